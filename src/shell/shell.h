// The application shell: the process entry and its two-stage start-up, the message loop, the
// window procedure and its handlers, the single wait timer with its reasons, input routing by
// game mode, the menu bar and its commands, the system strings file, the in-game message box and
// the shared utilities.
//
// Pieces (one header each):
//   game_state.h     GameMode, WaitReason, g_GameMode, g_WaitReason, g_Busy and the shell's globals
//   wait_timer.h     SetWaitTimer, OnTimer, StartIdleTimer
//   waits.h          WaitTime, PumpMessages, PollClick
//   utilities.h      ZeroMem, CopyMem, Random, ScaleVolume, the double-byte string helpers,
//                    ExpandMessageVars, the cursor stack, CopyFileWritable and the small tables
//   pack_decoder.h   PackDecoder: run-length, stored and LZSS data behind a size word
//   text_file.h      TextFile: CR LF text files read and written line by line
//   menu_strings.h   ReadMenuStrings and the globals of the system strings file
#pragma once
