// The script's own load screen (command 69): the first entry opens the load screen of the current
// layout and yields in game mode 1; a load continues the loaded game, and the re-entry after the
// screen was left (result 99) goes on after the command.
#pragma once
#include <cstdint>

#include "script/command.h"

constexpr uint32_t kResumeSaveLoadScreen = 69;

CmdResult CmdSaveLoadScreen();

void RegisterSaveLoadCommand(CommandHandler* table);
