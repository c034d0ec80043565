// Which commands the game state allows: the blocking lists, the menu's disable flags, the common
// guard of the commands, and the two steps that end a menu state or a hovering bar.
#include <initializer_list>

#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "screens/cg_next_wnd.h"
#include "screens/config_page1.h"
#include "screens/settings_links.h"
#include "script/backlog_ring.h"
#include "script/cmd_settings.h"
#include "script/interpreter.h"
#include "script/menu_items.h"
#include "script/message_window.h"
#include "script/play_control.h"
#include "script/rewind_ring.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/message_window_click.h"
#include "shell/wait_timer.h"

namespace {

// Answers from the game state whether a command may run, in two separate ways. IsCommandBlocked
// looks the current mode up in a per-command list, while GetMenuDisableFlags fills an array from
// the mode, the script switches, the save file and the rewind ring. CommandGuardPasses runs its
// refusals first and only then closes a menu state or a hovering bar, both of which may restart
// the click wait. SettingsCommandPasses builds on it and stops that wait before a settings screen
// opens.
constexpr uint32_t kResumeSaveLoadCommand = 69;  // the script's own load screen waits

// The modes each list blocks, 0-terminated.
constexpr uint8_t kReadingLists[] = {1, 4, 5, 7, 8, 16, 18, 22, 23, 25, 26, 28, 0};
constexpr uint8_t kHideList[] = {1, 4, 5, 7, 8, 16, 22, 23, 25, 26, 28, 0};
// Unlike the reading lists, modes 4, 5, 7 and 8 are absent, so in mode 8 auto is blocked but a
// settings screen is not.
constexpr uint8_t kScreenList[] = {1, 16, 18, 22, 23, 25, 26, 28, 0};
constexpr uint8_t kHelpList[] = {18, 25, 26, 0};
// Indexed by the BlockList constants, so the order must match them; entry 5 serves both
// kFullScreen and kConfig1.
constexpr const uint8_t* kLists[kBlockLists] = {kReadingLists, kReadingLists, kHideList,
                                                kReadingLists, kScreenList,   kScreenList,
                                                kScreenList,   kHelpList};

bool InModes(uint8_t mode, std::initializer_list<uint8_t> modes) {
  for (uint8_t m : modes) {
    if (m == mode) return true;
  }
  return false;
}

void Disable(int32_t* flags, std::initializer_list<int> which) {
  for (int i : which) flags[i] = 1;
}

// No earlier page can be reached: in live play the second newest snapshot is empty; in a replay
// the replay stands at the oldest snapshot or the one before it is empty.
bool NoEarlierPage() {
  if (!RewindReplaying()) return g_RewindRing[kRewindNewest - 1].script_offset == 0;
  // Index 0 is the oldest snapshot; the range check also keeps the read below within slots 0 to
  // kRewindNewest - 1.
  if (g_RewindIndex <= 0 || g_RewindIndex > kRewindNewest) return true;
  return g_RewindRing[g_RewindIndex - 1].script_offset == 0;
}

}  // namespace

int IsCommandBlocked(int i) {
  if (i < 0 || i >= kBlockLists) return 0;
  // The scan stops at the terminator before comparing it, so mode 0 is never blocked.
  for (const uint8_t* m = kLists[i]; *m != 0; ++m) {
    if (*m == g_GameMode) return 1;
  }
  return 0;
}

void GetMenuDisableFlags(int32_t flags[kMenuFlagCount]) {
  using namespace MenuFlag;
  // After this reset flags are only ever set to 1, so the rules below add up and none undoes
  // another.
  for (int i = 0; i < kMenuFlagCount; ++i) flags[i] = 0;
  flags[kBmp] = 1;
  if (g_ResumeOp != kResumeSaveLoadCommand) {
    const int check = CheckSaveFileNow();
    // A negative result disables both loads, zero only the quick load.
    if (check < 0) Disable(flags, {kLoad, kQuickLoad});
    if (check == 0) flags[kQuickLoad] = 1;
  }
  const uint8_t mode = g_GameMode;
  // These mode groups are separate from the blocking lists; a change to one does not reach the
  // other.
  const bool no_play = InModes(mode, {4, 5, 7, 18, 27});
  if (no_play) Disable(flags, {kSkip, kAuto, kHide, kLoad, kSave, kQuickSave, kQuickLoad});
  if (InModes(mode, {8, 25})) Disable(flags, {kQuickSave, kSave, kHide, kRewind});
  if (mode == 25) Disable(flags, {kLoad, kQuickLoad});
  if (InModes(mode, {8, 11, 25})) Disable(flags, {kSkip, kAuto});
  if (no_play || NoEarlierPage()) flags[kRewind] = 1;
  if (g_FileAccessSwitch == 0) {
    Disable(flags, {kBackToStart, kBackToMenu, kLoad, kSave, kQuickSave, kQuickLoad, kQuit});
  }
  if (g_ScriptSwitch100 == 0) Disable(flags, {kSave, kQuickSave});
  if (g_ScriptSwitch70 == 0) Disable(flags, {kLoad, kQuickLoad});
  if (g_ScriptSwitch143 == 0) flags[kSkip] = 1;
  if (g_HideAllowed == 0) flags[kHide] = 1;
  if (mode == GameMode::kSuspended) Disable(flags, {kRewind, kSkip, kAuto, kHide});
  if (g_BacklogOn == 0) flags[kRewind] = 1;
}

bool CommandGuardPasses(int list, bool check_reason) {
  // Cleared even when the command is then refused.
  g_ActivationClick = 0;
  if (g_MenuItemMask != 0 && g_InputBlocked == 0) return false;
  if (IsCommandBlocked(list) != 0 || g_Busy != 0) return false;
  if (check_reason && g_WaitReason != WaitReason::kNone && g_WaitReason != WaitReason::kClickWait &&
      g_WaitReason != WaitReason::kIdle) {
    return false;
  }
  // Reached with a non-zero mask only while g_InputBlocked is set, as the first test refused the
  // other case.
  if (g_MenuItemMask != 0) CloseMenuAndResume();
  if (g_HoverBarState != 0) HideHoverButtons();
  return true;
}

void CloseMenuAndResume() {
  g_CgViewerResult = 255;
  g_Result = 0;
  EnableMenuBar(1);
  UpdateMenuItems();
  // While the script lock is held no wait is started here.
  if (g_ScriptLock != 0) return;
  if (g_GameMode == GameMode::kPictureMenu) {
    StartIdleTimer();
  } else if (g_GameMode == GameMode::kReading) {
    SetWaitTimer(0, WaitReason::kClickWait, 100);
  }
}

void HideHoverButtons() {
  // A locked button bar stays visible; only the hover state ends.
  if (g_OptWakuBtnLock == 0) HideWindowButtons();
  g_HoverBarState = 0;
  SetWaitTimer(0, WaitReason::kClickWait, 100);
}

bool SettingsCommandPasses(int list) {
  if (!CommandGuardPasses(list, true)) return false;
  if (g_ConfigPage1 != nullptr || ConfigPage2Open() || g_CommandRunning != 0) return false;
  // The reason is read afresh because the guard may itself have just started a click wait.
  if (g_WaitReason == WaitReason::kClickWait || g_WaitReason == WaitReason::kIdle) SetWaitTimer(1, 0, 0);
  return true;
}

