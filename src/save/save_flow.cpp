// The save and load screens opened and closed, the entry checks, the re-arm after a load.
#include "save/save_flow.h"
#include "save/save_flow_internal.h"

#include <cstring>
#include <initializer_list>

#include "battle/battle_rules.h"
#include "graphics/gfx_engine.h"
#include "platform/menu.h"
#include "save/options.h"
#include "save/save_file.h"
#include "script/cmd_screens.h"
#include "script/command.h"
#include "script/display_routines.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/message_command.h"
#include "script/message_window.h"
#include "script/play_control.h"
#include "script/rewind_ring.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"
#include "shell/menu_strings.h"
#include "shell/utilities.h"
#include "shell/wait_timer.h"
#include "sound/sound_control.h"
#include "text/backlog_wnd.h"

SaveFlowLinks g_SaveFlowLinks;
int32_t g_SaveMode = 0;
char g_PathBuf[kPathBufSize] = {};  // the save screen's comment buffer

using namespace save_flow;

namespace {


bool ModeIn(uint8_t mode, std::initializer_list<uint8_t> modes) {
  for (uint8_t m : modes) {
    if (m == mode) return true;
  }
  return false;
}

void EnableItem(uint32_t id, bool on) { plat::EnableMenuItem(id, on); }

void UpdateMenuItems() {
  if (g_ScriptRunLinks.update_menu_items != nullptr) g_ScriptRunLinks.update_menu_items();
}

void ArmClickWait() { SetWaitTimer(0, WaitReason::kClickWait, 100); }

// Back to the mode the screen replaced (CloseSaveScreen step 3).
void LeaveScreen() {
  EnableMenuBar(1);
  CloseSaveFile();
  g_Speaker = g_KeptSpeaker;
  g_InputBlocked = 1;  // the redraw guard
  g_Result = 0;
  g_GameMode = g_GameModeSaved;
  const uint8_t busy = g_Busy;
  g_Busy = 0;
  UpdateMenuItems();
  g_Busy = busy;
  if (g_ResumeOffset != 0) ScriptJump(g_ResumeOffset);
  g_MsgWindowOpen = 1;
  GfxRenderFrame();
}

// CloseSaveScreen step 5: a pending resume offset runs the interpreter, else g_Busy as it was.
void ResumeAfterScreen(uint8_t old_busy) {
  g_InputBlocked = 0;
  if (g_ResumeOffset != 0) {
    g_ResumeOp = 0;
    g_ResumeOffset = 0;
    SetWaitTimer(0, WaitReason::kRunScript, 100);
    return;
  }
  g_Busy = old_busy;
}

// The rewind ring holds a page before the current one.
bool EarlierPageRecorded() {
  if (g_RewindIndex == kRewindLive) return g_RewindRing[kRewindNewest - 1].script_offset != 0;
  if (g_RewindIndex > 0 && g_RewindIndex < kRewindRingSize)
    return g_RewindRing[g_RewindIndex - 1].script_offset != 0;
  return false;
}

// What a load tears down once its record is known to be loadable.
void TearDownForLoad() {
  Call(g_SaveFlowLinks.delete_picture_menu);
  DeleteChoicePanel();
  DeleteBattlePanels();
  SetWaitTimer(1, WaitReason::kNone, 0);
  StopVoice();
}

}  // namespace

bool SaveLoadEntryPasses(SaveLoadCommand command, bool* killed_click_wait) {
  if (killed_click_wait != nullptr) *killed_click_wait = false;
  g_ActivationClick = 0;
  const bool saving = command == SaveLoadCommand::kSave || command == SaveLoadCommand::kQuickSave;
  if ((g_InputBlocked != 0) != (g_MenuItemMask != 0)) return false;
  if (ModeIn(g_GameMode, {1, 4, 5, 7, 16, 18, 22, 23, 25, 26, 27})) return false;
  if (saving && g_GameMode == GameMode::kPictureMenu) return false;
  if (g_Busy != 0 || g_CommandRunning != 0 || g_BacklogBusy != 0 || g_SaveFileKind != 0) return false;
  if (saving ? g_ScriptSwitch100 == 0 : g_ScriptSwitch70 == 0) return false;
  if (g_MenuItemMask != 0) CloseMenuAndResume();
  if (g_HoverBarState != 0) HideHoverButtons();
  if (command == SaveLoadCommand::kQuickLoad) g_Busy = 1;
  const int32_t reason = g_WaitReason;
  const bool kill = reason == WaitReason::kClickWait ||
                    (command == SaveLoadCommand::kLoad && reason == WaitReason::kCaret) ||
                    (!saving && reason == WaitReason::kIdle);
  if (kill) {
    SetWaitTimer(1, WaitReason::kNone, 0);
    if (killed_click_wait != nullptr) *killed_click_wait = reason == WaitReason::kClickWait;
  } else if (reason != WaitReason::kNone) {
    if (command == SaveLoadCommand::kQuickLoad) g_Busy = 0;
    return false;
  }
  return true;
}

void CreateSaveLoadScreen(int save_mode) {
  // A load screen asked for on the quick page (a settings screen's request) keeps the request for
  // the screen, which switches to that page.
  const bool quick_asked = save_mode == 0 && g_SaveBank2 == kSavePagesMax;
  g_SaveBank2 = g_SavePageBase == kQuickPageBase || quick_asked
                    ? kSavePagesMax
                    : (g_SavePageBase % kSaveBankSlots) / SaveSlotsPerPage();
  if (g_SaveFlowLinks.create_screen != nullptr) g_SaveFlowLinks.create_screen(g_SaveLoadLayout, save_mode);
  GfxRenderFrame();
  MoveCursor(save_mode != 0 ? 24 : 128, 36, false);
}

void CloseSaveScreen() {
  const uint8_t old_busy = g_Busy;
  g_Busy = 1;
  if (g_Result != kLeft) {
    SaveToSlot(g_SavePageBase + g_Result);
    g_MenuItemIndex = 0;
    g_Result = 0;
    return;
  }
  LeaveScreen();
  if (IsScriptAtMessage() != 0 && old_busy == 0 && g_MsgWindowOpen != 0) ArmClickWait();
  ResumeAfterScreen(old_busy);
}

void CloseLoadScreen() {
  EnableMenuBar(0);
  const uint8_t old_busy = g_Busy;
  g_Busy = 1;
  if (g_Result == kLeft) {
    LeaveScreen();
    EnableMenuBar(1);
    if (g_GameMode == GameMode::kPictureMenu) {
      Call(g_SaveFlowLinks.recreate_picture_menu);
      UpdateMenuItems();
    } else if (g_BattleState == 0) {
      if (IsScriptAtMessage() != 0 && old_busy == 0 && g_MsgWindowOpen != 0) ArmClickWait();
    } else {
      if (g_GameMode == GameMode::kBattleSelect) Call(g_BattleLinks.open_select_panel);
      if (g_BattleLinks.create_hp_bar != nullptr) g_BattleLinks.create_hp_bar(g_BattleHp, g_BattleHpMax);
    }
    ResumeAfterScreen(old_busy);
    return;
  }
  const int selection = g_Result;
  const bool quick = g_SavePageBase == kQuickPageBase && g_QuickSaveExists != 0;
  bool loaded;
  if (quick) {
    CloseSaveFile();
    loaded = QuickLoadSlot(selection);
  } else {
    loaded = LoadSlot(g_SavePageBase + selection);
  }
  if (!loaded) {
    // The record was refused before anything changed: the screen stays as it was.
    g_Busy = old_busy;
    if (g_SaveFileKind == 0) OpenSaveFile(0, g_SavePageBase == kQuickPageBase ? -1 : g_SavePageBase);
    EnableMenuBar(0);
    return;
  }
  ReArmAfterLoad();
}

void ReArmAfterLoad() {
  if (g_ResumeOp == 0 || g_ResumeOp == kResumeMessage) {
    EnableItem(kCmdRewind, EarlierPageRecorded());
    if (g_ScriptSwitch143 != 0) EnableItem(kCmdSkip, true);
    EnableItem(kCmdAuto, true);
    EnableItem(kCmdHideWindow, true);
    ArmClickWait();
    g_Busy = 0;
  } else {
    if (g_ResumeOp == 111 || g_ResumeOp == 112 || g_ResumeOp == 204) {
      g_ResumeOp = 0;
      g_GameMode = GameMode::kReading;
    }
    SetWaitTimer(1, WaitReason::kNone, 0);
    SetWaitTimer(0, WaitReason::kRunScript, 100);
  }
  EnableMenuBar(1);
}

int IsInScriptSaveLoad() { return g_ResumeOp == 69 ? 1 : 0; }

namespace save_flow {

uint8_t g_KeptSpeaker = 0;

void Call(void (*f)()) {
  if (f != nullptr) f();
}

// The choice panel closed (its active-panel slot cleared) when a choice waits.
void DeleteChoicePanel() {
  if (g_GameMode == GameMode::kSelect) Call(g_InputLinks.choice_close);
}

void DeleteBattlePanels() {
  Call(g_BattleLinks.close_select_panel);
  Call(g_BattleLinks.delete_hp_bar);
}

// The script's temporary speed undone, skip and auto off.
static void EndReadMode() {
  if (g_ReadMode < 0 && !IsSkipping()) {
    g_AutoSpeed = OptionValue(kOptASpeed);
  } else {
    g_TextSpeed = OptionValue(kOptSpeed);
  }
  g_ReadMode = 0;
}

// What both screens do before they open, up to the game mode.
void EnterScreen(uint8_t mode) {
  EndReadMode();
  g_KeptSpeaker = g_Speaker;
  g_Speaker = 0;
  g_Busy = 1;
  StopVoice();
  UnduckAfterVoice();
  if (g_ResumeOffset != 0) ClearMessageText(1);
  g_GameModeSaved = g_GameMode;
  g_GameMode = mode;
  g_Result = 0;
  g_MenuItemIndex = 0;
  g_MsgWindowOpen = 0;
}

int PageToOpen() { return g_SavePageBase == kQuickPageBase ? -1 : g_SavePageBase; }

// The tear-down of a load whose record is loadable: for the load screen, the screen goes and the
// scene turns black; for every load, the panels and timers of the mode left.
void LoadTearDown() {
  if (g_GameMode == GameMode::kLoadScreen) {
    Call(g_SaveFlowLinks.delete_screen);
    EnableMenuBar(0);
    g_FullPicName[0] = '\0';
    g_MsgWindowOpen = 1;
    CloseMessageWindow();
    ScriptShowCg("BLACK", 0, 0, g_ScreenWidth, g_ScreenHeight, 0, 0);
    g_GameMode = GameMode::kReading;
    g_ResumeOffset = 0;
    g_NoReadSkip = 0;
    return;
  }
  TearDownForLoad();
}

}  // namespace save_flow
