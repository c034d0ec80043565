/*
 * Turns a left release on an open screen into its consequence. The screen's own handler, reached
 * through g_InputLinks, returns a small code, and the functions here then close the screen, open
 * another, resume the script or return to the title. Answers for the script travel in g_Result,
 * which is written before g_ScriptResume is called. The mode is sampled before a screen is closed,
 * since closing can change g_GameMode. Hooks are optional: a null one is skipped or replaced by a
 * neutral value.
 */
#include "save/save_flow.h"
#include "script/cmd_screens.h"
#include "shell/menu_commands.h"
#include "shell/screen_clicks.h"

#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "save/save_file.h"
#include "screens/config_page2.h"
#include "screens/extras_pages.h"
#include "script/command.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "shell/input_state.h"
#include "shell/message_window_click.h"
#include "shell/shutdown.h"
#include "shell/wait_timer.h"
#include "sound/sound_control.h"
#include "text/waku_bar.h"

namespace {

constexpr uint8_t kCancelled = 99;
constexpr int kFirstPage = 21, kPreviousPage = 22, kNextPage = 23, kLastPage = 24;
constexpr int kGalleryPages = 4, kSceneListPages = 5, kThirdListPages = 1;
constexpr int kQuickSavePage = 5;
constexpr uint8_t kQuitLock = 255;

// The caller passes its own value for nothing hit: 0 for the save, settings and music room
// handlers, -1 for the lists, where item 0 is a real item.
int Call(int (*f)(int, int), int x, int y, int none) { return f != nullptr ? f(x, y) : none; }
void Call(void (*f)()) {
  if (f != nullptr) f();
}

void ReturnToTitleLink() {
  if (g_ShellLinks.return_to_title != nullptr) g_ShellLinks.return_to_title();
}

bool LoadScreen() { return g_GameMode == GameMode::kLoadScreen; }

bool OpenedByScript() {
  return g_InputLinks.save_load_opened_by_script != nullptr && g_InputLinks.save_load_opened_by_script();
}

// The screen's own close; the script that opened a load screen itself gets the answer instead.
void CloseSaveLoad(bool load) {
  Call(g_InputLinks.save_load_delete);
  WakuBarRelayout();
  g_Result = kCancelled;
  if (!load) {
    Call(g_InputLinks.close_save_screen);
  } else if (OpenedByScript() || g_ResumeOp == kResumeScriptScreen) {
    // The script continues here in place of close_load_screen, and the tag tells it which of the
    // two layouts was showing.
    CloseSaveFile();
    g_ScriptResume(g_SaveLoadLayout != 0 ? ResumeTag::kSaveLoadGrid : ResumeTag::kSaveLoadList);
  } else {
    Call(g_InputLinks.close_load_screen);
  }
}

void ToggleFullScreenFromScreen() {
  const int32_t mask = g_MenuItemMask;
  g_MenuItemMask = -1;  // the switch runs although the click holds the input
  ToggleFullScreen();
  g_MenuItemMask = mask;
}

void AfterSettingsClosed(uint8_t mode) {
  WakuBarRelayout();
  // With a resume offset pending, the script position moves and the choice closes before the frame
  // is drawn; the kRunScript timer below then sets the script going.
  if (mode == GameMode::kSettings1 && g_ResumeOffset != 0) {
    ScriptJump(g_ResumeOffset);
    Call(g_InputLinks.choice_close);
  }
  GfxRenderFrame();
  if (g_ResumeOp == kResumeScriptScreen) {
    g_ScriptResume(mode == GameMode::kSettings1 ? ResumeTag::kSettings1Closed : ResumeTag::kSettings2Closed);
  } else if (mode == GameMode::kSettings1 && g_ResumeOffset != 0) {
    g_ResumeOp = 0;
    g_ResumeOffset = 0;
    SetWaitTimer(0, WaitReason::kRunScript, 100);
  } else if (g_GameMode == GameMode::kReading) {
    if (g_Busy == 0 && g_HoverBarState == 0) SetWaitTimer(0, WaitReason::kClickWait, 100);
  } else if (g_GameMode == GameMode::kPictureMenu && g_Busy == 0) {
    StartIdleTimer();
  }
}

}  // namespace

void SaveLoadRelease(int x, int y) {
  const int r = Call(g_InputLinks.save_load_click, x, y, 0);
  const bool load = LoadScreen();
  if (r == 2) {
    CloseSaveLoad(load);
    return;
  }
  // Zero and the remaining positive codes ask for nothing, so the screen stays open; negative
  // codes replace it.
  if (r >= 0) return;
  Call(g_InputLinks.save_load_delete);
  if (r != -3) {
    if (g_InputLinks.save_load_reopen != nullptr) g_InputLinks.save_load_reopen(r);
    return;
  }
  g_Result = kCancelled;
  Call(load ? g_InputLinks.close_load_screen : g_InputLinks.close_save_screen);
  // Read again after the close: a load screen that gave way to the picture menu ends here, without
  // the return to the title.
  if (load && g_GameMode == GameMode::kPictureMenu) return;
  g_ReturnTarget = 1;
  ReturnToTitleLink();
}

bool SettingsRelease(int x, int y) {
  const uint8_t mode = g_GameMode;
  const bool first = mode == GameMode::kSettings1;
  const int r = Call(first ? g_InputLinks.settings1_click : g_InputLinks.settings2_click, x, y, 0);
  if (r == 0 || r > 2) return true;
  // Asked while the screen still exists, but acted on after settings_close. Result 2 leaves the
  // display as it is.
  const bool change_screen = first && r != 2 && g_InputLinks.settings1_full_screen_changed != nullptr &&
                             g_InputLinks.settings1_full_screen_changed();
  Call(g_InputLinks.settings_close);
  // Tested before the result is looked at, so any code that closes the second screen ends the
  // program here, even one that asks for another screen.
  if (!first && (g_ScriptLock == kQuitLock || g_QuitAfterSettings != 0)) {
    QuitApp();
    return false;
  }
  if (change_screen) ToggleFullScreenFromScreen();
  switch (r) {
    case -3:
      if (g_InputLinks.music_room_open != nullptr && g_InputLinks.music_room_open()) {
        Call(g_InputLinks.music_room_restore_setting);
      }
      g_ReturnTarget = 1;
      ReturnToTitleLink();
      break;
    case -1:
      if (g_InputLinks.settings_open_other != nullptr) g_InputLinks.settings_open_other(mode);
      break;
    case -2:
      if (g_ScriptSwitch100 != 0) OpenSaveScreen();
      break;
    case -4:
      if (g_ScriptSwitch70 != 0 && CheckSaveFileNow() >= 0) OpenLoadScreen();
      break;
    case -5:
      // Stricter than -4 above: a check result of 0 is enough there, while this request needs at
      // least 1.
      if (CheckSaveFileNow() >= 1) {
        g_SaveBank2 = kQuickSavePage;
        OpenLoadScreen();
      }
      break;
    case 1:
    case 2:
      AfterSettingsClosed(mode);
      break;
    default:
      break;
  }
  return true;
}

void OnListClick(int x, int y) {
  const int item = Call(g_InputLinks.list_click, x, y, -1);
  // The shift by one makes a miss (-1) into 0, and items 20 to 23 into the page buttons 21 to 24.
  g_Result = static_cast<uint8_t>(item + 1);
  const int r = g_Result;
  if (r < kFirstPage || r > kLastPage) {
    if (r != 0) g_ScriptResume(ResumeTag::kListItem);
    return;
  }
  const int pages = g_ListKind == 0 ? kGalleryPages : g_ListKind == 1 ? kSceneListPages : kThirdListPages;
  const int page = g_InputLinks.list_page_index != nullptr ? g_InputLinks.list_page_index() : 0;
  int to = page;
  if (r == kFirstPage) to = 0;
  if (r == kLastPage) to = pages - 1;
  // Previous and next wrap around. With four pages, previous on page 0 gives 3 and next on page 3
  // gives 0; a single-page list stays put.
  if (pages > 1 && r == kPreviousPage) to = page == 0 ? pages - 1 : page - 1;
  if (pages > 1 && r == kNextPage) to = page == pages - 1 ? 0 : page + 1;
  if (to == page) return;
  EnableMenuBar(0);
  ScriptSetVar(g_MenuVarIndex, static_cast<uint16_t>(to + 1));
  if (g_InputLinks.list_change_page != nullptr) {
    // The direction follows the button, not the page numbers, so next wrapping from the last page
    // to the first still passes 2.
    g_InputLinks.list_change_page(to + 1, r <= kPreviousPage ? 1 : 2);
  }
  EnableMenuBar(1);
  g_Result = 0;
}

void OnMode4Click(int x, int y) {
  const int r = Call(g_InputLinks.music_room_click, x, y, 0);
  if (r == 0) return;
  g_Result = static_cast<uint8_t>(r + 1);
  PlayBgm(0, 0, 0);
  g_ScriptResume(ResumeTag::kMusicRoom);
}
