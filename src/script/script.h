// The script engine: the scenario image and its stream readers, the interpreter loop with its
// resume protocol, variables and flow, the message command, play control, the rewind ring and
// backlog recording, choices, screen and settings commands, picture paths and scene records,
// picture and sound commands.
//
// Pieces:
//   command.h            the handler contract, stream readers and the variable accessor
//   image.h              the scenario image, the read position, the call stack, condition lists
//   interpreter.h        ScriptRun, the resume slot, the stop flag and the script lock
//   script_state.h       state shared with play control, rewind and the screens; the skip test
//   message_state.h      the message's text style, line flag, read state, click icon place, voice
//   cmd_frame.h          stop codes, ignored and empty codes, 71 and the resting point 92
//   cmd_flow.h           jumps, call and return, the conditional and the switch
//   cmd_vars.h           arithmetic, random numbers, maximum and top two, flags, visit counts, getters
//   vars.h               visit counters and the values the scenario reads back
//   rewind_ring.h        RewindSnapshot, the ring of 40, recording and taking records in a replay
//   rewind_scene.h       the rewind command: the page before restored and its path replayed
//   scene_layers.h       SceneLayer and g_SceneLayers (the saved scene record), g_CharX, placement
//                        by count, the band picture, g_ForceRedraw, g_MsgLines
//   picture_path.h       MakeCgPath, MbsICmp, the effects gate of transition times
//   display_routines.h   the thirteen display routines between the picture commands and the engine
//   picture_steps.h      the steps and gates the picture commands share, their registration;
//                        cmd_backgrounds, cmd_scenes, cmd_screen_pictures, cmd_char_moves: the
//                        picture and effect commands
//   play_control.h       skip, auto and read skip: the sound sync, the auto wait, the read-skip
//                        decision, the speaker into the rewind record, 142
//   voice_wait.h         how long a wait for the message's voice may last
//   message_window.h     the window's page lines, name plate, opening, closing, button slides and
//                        redraws (message_window.cpp, message_lines.cpp, window_paint.cpp)
//   message_command.h    the message (80) and the page end (90) with the message's state
//   cmd_text.h           the text commands: colours, style, free line, wait state, speaker
//                        variants, frame (cmd_text.cpp); message ids (cmd_message_ids.cpp); timed
//                        input, timed waits, cursor park (cmd_timed_waits.cpp)
//   backlog_ring.h       the backlog ring of 200 entries and its view record
#pragma once
