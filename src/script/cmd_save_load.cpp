/*
 * Runs the load screen as a command entered more than once. The first entry opens the save file,
 * builds the screen and yields with g_ResumeOp set; a re-entry with result 99 closes the file and
 * returns to reading, while one with another result builds the screen again. The file stays open
 * across the yield.
 */
#include "script/cmd_save_load.h"

#include <cstdio>
#include <cstring>

#include "graphics/gfx_engine.h"
#include "save/save_file.h"
#include "save/save_flow.h"
#include "script/cmd_screens.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/message_window.h"
#include "script/script_state.h"
#include "shell/game_state.h"

namespace {

constexpr uint8_t kLeft = 99;

}  // namespace

CmdResult CmdSaveLoadScreen() {
  const bool reentry = g_ResumeOp == kResumeSaveLoadScreen;
  if (reentry && g_Result == kLeft) {
    CloseSaveFile();
    g_ResumeOp = 0;
    g_GameMode = GameMode::kReading;
    g_Result = 0;
    ClearMessageText(1);
    // An offset of 0 means no jump; a used one is cleared so that it is not taken twice.
    if (g_ResumeOffset != 0) {
      ScriptJump(g_ResumeOffset);
      g_ResumeOffset = 0;
    }
    return CmdResult::Continue;
  }
  std::snprintf(g_SaveFileName, sizeof g_SaveFileName, "%s", "SAVE\\SaveData.SAV");
  if (g_Gfx != nullptr) g_Gfx->MakeThumbnail(nullptr);
  if (OpenSaveFile(0, -1) < 0) {
    // Nothing to show: the command goes on, and a re-entry does not come back to it.
    CloseSaveFile();
    if (reentry) {
      g_ResumeOp = 0;
      g_GameMode = GameMode::kReading;
      g_Result = 0;
    }
    return CmdResult::Continue;
  }
  std::memset(g_PathBuf, 0, sizeof g_PathBuf);
  CreateSaveLoadScreen(0);
  g_MenuItemIndex = 0;
  g_GameMode = GameMode::kLoadScreen;
  g_Result = 0;
  g_ResumeOp = kResumeSaveLoadScreen;
  return CmdResult::Yield;
}

// Command numbers start at 1 and the table at 0, so 69 goes to entry 68.
void RegisterSaveLoadCommand(CommandHandler* table) { table[kResumeSaveLoadScreen - 1] = CmdSaveLoadScreen; }
