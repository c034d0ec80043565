// The script's screen commands: each opens a screen, yields in its game mode with its own
// resume code, and on the re-entry (the screen's answer in g_Result) stores the answer in the
// command's variable and deletes the screen.
//
//   cmd_screens.cpp  the picture (title) menu: its setup (133) and the menu itself (109)
#pragma once
#include <cstdint>

#include "script/command.h"

constexpr uint32_t kResumePictureMenu = 109;

// 133: background, overlay, music track, item count (kept within 0..5) and five layout words.
CmdResult CmdPictMenuSetup();
// 109 (v): the menu faded in with its music and the idle timeout; the variable takes the item
// picked (1..5).
CmdResult CmdRunPictureMenu();

void RegisterScreenCommands(CommandHandler* table);
