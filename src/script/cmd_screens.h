// The script's screen commands: each opens a screen, yields in its game mode with its own
// resume code, and on the re-entry (the screen's answer in g_Result) stores the answer in the
// command's variable and deletes the screen.
//
//   cmd_screens.cpp         the picture (title) menu: its setup (133) and the menu itself (109)
//   cmd_screens_viewer.cpp  the picture viewer's buttons and automatic advance (105)
#pragma once
#include <cstdint>

#include "script/command.h"

constexpr uint32_t kResumePictureMenu = 109;
constexpr uint32_t kResumeViewer = 105;

// 133: background, overlay, music track, item count (kept within 0..5) and five layout words.
CmdResult CmdPictMenuSetup();
// 109 (v): the menu faded in with its music and the idle timeout; the variable takes the item
// picked (1..5).
CmdResult CmdRunPictureMenu();

// 105 (v): the viewer buttons; the variable takes 2 (next) or 3 (automatic advance). While the
// advance is automatic the command makes no buttons: it waits 1000 + OVERLAP x 20 ms and gives
// 3, or 0xFF when a click ended the wait (and the automatic advance with it).
CmdResult CmdRunCgViewerNext();

void RegisterScreenCommands(CommandHandler* table);
