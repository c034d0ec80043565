// The save and load screens opened.
#include <cstring>
#include <initializer_list>

#include "graphics/gfx_engine.h"
#include "platform/menu.h"
#include "save/save_file.h"
#include "save/save_flow.h"
#include "save/save_flow_internal.h"
#include "script/play_control.h"
#include "shell/game_state.h"
#include "shell/menu_resources.h"
#include "shell/menu_strings.h"
#include "sound/sound_control.h"

using namespace save_flow;

// Both commands pass the entry checks, clear panels and take the thumbnail while the scene still
// shows, then let EnterScreen swap the game mode before the slot file is opened. Without a page to
// show they leave through their own close function; otherwise the screen is created and g_Busy is
// cleared.
void OpenSaveScreen() {
  if (g_SaveFlowLinks.create_screen == nullptr) return;  // no screen to show yet
  if (!SaveLoadEntryPasses(SaveLoadCommand::kSave, nullptr)) return;
  DeleteChoicePanel();
  MakeSaveThumbnail();
  EnterScreen(GameMode::kSaveScreen);
  g_SaveMode = 1;
  const int page = OpenSaveFile(1, PageToOpen());
  if (page == -1) {
    // EnterScreen left g_Result at 0, which CloseSaveScreen would take as slot 0 and save into.
    g_Result = kLeft;
    CloseSaveScreen();
    return;
  }
  std::memset(g_PathBuf, 0, sizeof g_PathBuf);
  CreateSaveLoadScreen(1);
  StampInputTime();
  g_Busy = 0;
}

void OpenLoadScreen() {
  if (g_SaveFlowLinks.create_screen == nullptr) return;
  if (!SaveLoadEntryPasses(SaveLoadCommand::kLoad, nullptr)) return;
  DeleteChoicePanel();
  // Tested before EnterScreen replaces g_GameMode; CloseLoadScreen recreates the menu once the old
  // mode is back.
  if (g_GameMode == GameMode::kPictureMenu) Call(g_SaveFlowLinks.delete_picture_menu);
  DeleteBattlePanels();
  if (g_Gfx != nullptr) g_Gfx->MakeThumbnail(nullptr);
  EnterScreen(GameMode::kLoadScreen);
  g_SaveMode = 0;
  const int page = OpenSaveFile(0, PageToOpen());
  if (page == -1) {
    g_Result = kLeft;
    CloseLoadScreen();
    return;
  }
  std::memset(g_PathBuf, 0, sizeof g_PathBuf);
  CreateSaveLoadScreen(0);
  StopVoice();
  UnduckAfterVoice();
  StampInputTime();
  g_Busy = 0;
  for (uint32_t id : {kCmdSkip, kCmdAuto, kCmdRewind, kCmdHideWindow, kCmdSave, kCmdLoad}) plat::EnableMenuItem(id, false);
}

