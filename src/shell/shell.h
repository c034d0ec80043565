// The application shell: the process entry and its two-stage start-up, the message loop, the
// window procedure and its handlers, the single wait timer with its reasons, input routing by
// game mode, the menu bar and its commands, the system strings file, the in-game message box and
// the shared utilities.
//
// Pieces (one header each):
//   startup.h          WinMain: the first stage, the message loop and the teardown; the font check
//   init_game.h        InitGame with its defaults, the scenario buffer
//   startup_links.h    the hook-table entries whose owners exist, installed at start-up
//   cpu_check.h        the processor test of the first stage
//   display_modes.h    the full-screen mode list, the chosen size and the stretch ratio
//   shutdown.h         QuitApp, ReleaseScreens, ReleaseSubsystems and the quit question
//   wndproc.h          WndProc: every window message to its handler
//   window_handlers.h  geometry, activation, paint, the input-method routing, the end-of-sound messages
//   game_state.h       GameMode, WaitReason, g_GameMode, g_WaitReason, g_Busy and the shell's hook table
//   wait_timer.h       SetWaitTimer, OnTimer, StartIdleTimer
//   waits.h            WaitTime, PumpMessages, PollClick
//   mouse_input.h      the mouse handlers (mouse_press, mouse_release, mouse_cancel, mouse_move)
//   key_input.h        the key handlers and PostClick (key_down, key_up)
//   input_state.h      the routing's state, the button layouts, the point check and its guards
//   input_links.h      g_InputLinks: the screens' handlers the routing calls
//   read_mode_buttons.h  how each mouse button stops or asks to stop skip and auto mode
//   message_window_click.h  the message window's buttons under the pointer and the advance
//   screen_clicks.h    the results of the save/load, settings, extras and music room clicks
//   menu_resources.h   menu resource 300, its trimming, accelerator table 100
//   menu_strings.h     ReadMenuStrings and the globals of the system strings file
//   pack_decoder.h     PackDecoder: run-length, stored and LZSS data behind a size word
//   text_file.h        TextFile: CR LF text files read and written line by line
//   utilities.h        ZeroMem, CopyMem, Random, ScaleVolume, the double-byte string helpers,
//                      ExpandMessageVars, the cursor stack, CopyFileWritable and the small tables
#pragma once
