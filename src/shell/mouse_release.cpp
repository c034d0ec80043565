// The left button's release: the centre of the mouse routing.
#include "graphics/gfx_engine.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/message.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "save/options.h"
#include "script/backlog_ring.h"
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
#include "shell/message_window_click.h"
#include "shell/mouse_input.h"
#include "shell/read_mode_buttons.h"
#include "shell/screen_clicks.h"
#include "shell/startup.h"
#include "sound/movie_player.h"
#include "shell/utilities.h"
#include "shell/wait_timer.h"
#include "sound/sound_control.h"
#include "text/backlog_wnd.h"
#include "text/msg_layer.h"
#include "text/waku_bar.h"

namespace {

constexpr uint32_t kDebounceMs = 10;

int Call(int (*f)(int, int), int x, int y, int none) { return f != nullptr ? f(x, y) : none; }
void Call(void (*f)(int, int), int x, int y) {
  if (f != nullptr) f(x, y);
}

// The wait timer's reasons that leave clicks to the player: none, the click wait, the caret and
// the idle timeout.
bool ReasonTakesClicks() {
  switch (g_WaitReason) {
    case WaitReason::kNone: case WaitReason::kClickWait: case WaitReason::kCaret: case WaitReason::kIdle:
      return true;
    default:
      return false;
  }
}

// A choice answered while the backlog records goes into the newest backlog entry (the set of
// choices just recorded), when the ring holds one.
void NoteChoiceInBacklog() {
  if (!BacklogRecording()) return;
  const int32_t newest = BacklogPrevious();
  if (newest >= 0) g_BacklogRing[newest].kind = g_Result;
}

// Mode 18: the window the player hid comes back.
void ShowHiddenWindow() {
  EnableMenuBar(1);
  g_GameMode = g_GameModeSaved;
  g_Repainting = 0;
  if (g_GameMode == GameMode::kSelect && g_InputLinks.choice_make_active != nullptr) {
    g_InputLinks.choice_make_active();
  }
  if (g_GameMode == GameMode::kReading && g_Gfx != nullptr) {
    MsgLayer& layer = g_Gfx->m_msgLayer;
    layer.m_shown = 1;  // a pending name plate is drawn by the frame
    if (WakuBar* bar = MessageWindowBar(); bar != nullptr) {
      if (g_OptWakuBtnLock != 0 || g_HoverBarState != 0) {
        g_Gfx->SetActivePanel(WakuBarPanel(bar));
        WakuBarShow(bar, 1);
      }
      WakuBarRelayout();
      if (MsgVoicePlayable()) {
        layer.DrawVoiceButton();
      } else {
        layer.ClearVoiceButton();
      }
    }
  }
  GfxRenderFrame();
  // The pointer's place as the window saw it last, so that hovering starts again there.
  const plat::GamePoint p = plat::GetCursorPos();
  plat::PostMessage(plat::kMainWindow, plat::msg::kMouseMove, plat::MouseButtonWord(), plat::MakeXY(p.x, p.y));
  if (g_GameMode == GameMode::kReading) SetWaitTimer(0, WaitReason::kClickWait, 100);
}

// Steps after the guard is taken; returns the command to send once it is off.
uint32_t DispatchRelease(int x, int y) {
  switch (g_GameMode) {
    case GameMode::kReading:
      return MessageWindowRelease(x, y);
    case GameMode::kLoadScreen:
    case GameMode::kSaveScreen:
      SaveLoadRelease(x, y);
      return 0;
    case GameMode::kSuspended:
    case GameMode::kStaffRoll:
      g_ScriptResume(ResumeTag::kSuspended);
      return 0;
    case GameMode::kMusicRoom:
      OnMode4Click(x, y);
      return 0;
    case GameMode::kGallery:
    case GameMode::kSceneReplay:
      OnListClick(x, y);
      return 0;
    case GameMode::kPictureMenu: {
      const int item = Call(g_InputLinks.picture_menu_click, x, y, -1);
      if (item < 0) return 0;
      g_ResultIndex = item;
      g_Result = static_cast<uint8_t>(item + 1);
      g_ScriptResume(ResumeTag::kPictureMenuClick);
      return 0;
    }
    case GameMode::kSelectWait:
    case GameMode::kSelect: {
      const int item = Call(g_InputLinks.choice_click, x, y, -1);
      if (item < 0) return 0;
      g_ResultIndex = item;
      g_Result = static_cast<uint8_t>(item + 1);
      if (g_Result != 0 && !RewindReplaying()) NoteChoiceInBacklog();
      g_ScriptResume(ResumeTag::kChoiceClick);
      return 0;
    }
    case GameMode::kTextEntry:
      Call(g_InputLinks.text_entry_release, x, y);
      return 0;
    case GameMode::kWindowHidden:
      ShowHiddenWindow();
      return 0;
    case GameMode::kSettings1:
    case GameMode::kSettings2:
      SettingsRelease(x, y);
      return 0;
    case GameMode::kBacklog:
      if (g_BacklogBusy == 0) Call(g_InputLinks.backlog_release, x, y);
      return 0;
    case GameMode::kMessageDialog:
      Call(g_InputLinks.message_dialog_click, x, y);
      return 0;
    case GameMode::kViewerButtons:
      Call(g_InputLinks.viewer_click, x, y);
      return 0;
    case GameMode::kDropDown: {
      const int index = Call(g_InputLinks.drop_list_click, x, y, -1);
      if (g_InputLinks.drop_list_close != nullptr) g_InputLinks.drop_list_close();
      if (g_GameMode == GameMode::kSettings1 && index >= 0 &&
          g_InputLinks.settings1_select_display_mode != nullptr) {
        g_InputLinks.settings1_select_display_mode(index);
      }
      return 0;
    }
    case GameMode::kBattleSelect: {
      const int r = Call(g_InputLinks.battle_click, x, y, 255);
      if (r == 255) return 0;
      g_Result = static_cast<uint8_t>(r + 1);
      g_ScriptResume(ResumeTag::kBattleClick);
      return 0;
    }
    default:
      return 0;
  }
}

// Steps 6 to 9 of a release the handler takes: the activation click, the stale and suppressed
// clicks, the voice cut on the screens, then the mode's own handling.
uint32_t HandleRelease(int x, int y) {
  Random(64);
  g_InputValue = 1;
  if (g_ActivationClick != 0) {
    g_ActivationClick = 0;
    if (g_GameMode == GameMode::kReading && g_Busy == 0 && g_HoverBarState == 0) {
      SetWaitTimer(0, WaitReason::kClickWait, 100);
    }
    return 0;
  }
  if (g_SuppressCount != 0 || !ReasonTakesClicks() ||
      !plat::TimeBefore(g_LastScriptTime, plat::GetMessageTime())) {
    return 0;
  }
  if (IsScriptAtMessage() != 0 && g_VoicePlaying != 0 && g_OptVoiceCut != 0 &&
      g_GameMode != GameMode::kReading && g_GameMode != GameMode::kWindowHidden) {
    StopVoice();
  }
  return DispatchRelease(x, y);
}

}  // namespace

void OnLButtonUp(uintptr_t, int x, int y) {
  if (!InputPointOk(x, y)) return;
  if (g_PressRanRelease != 0 && g_ClickMarker == ClickMarker::kReal) {
    // The press advanced the story or pressed a button: its own release only re-arms the wait.
    g_PressRanRelease = 0;
    if (g_Busy == 0 && g_GameMode == GameMode::kReading && g_WaitReason == WaitReason::kNone &&
        g_HoverBarState == 0) {
      SetWaitTimer(0, WaitReason::kClickWait, 100);
    }
    return;
  }
  if (!(g_ReadMode == 2 || g_ReadMode < 0) && plat::TimeBefore(plat::NowMs(), g_ClickDebounce)) return;
  if (g_SkipKeyHeld == 2) g_SkipKeyHeld = 1;
  RestorePendingTextSpeed();
  if (g_IgnoreNextRelease != 0) {
    g_IgnoreNextRelease = 0;
    return;
  }
  if (!ReadModeButtonGoesOn(ReadModeButton::kLeftRelease) || g_Busy != 0) return;
  if (g_InputBlocked != 0 || g_Repainting != 0) {
    g_ClickDebounce = plat::NowMs() + kDebounceMs;
    return;
  }
  uint32_t command = 0;
  {
    const InputBlockedScope blocked;
    command = HandleRelease(x, y);
    g_ClickDebounce = plat::NowMs() + kDebounceMs;
  }
  if (g_Quitting != 0 || command == 0) return;
  plat::SendMessage(plat::kMainWindow, plat::msg::kCommand, command, 0);
  if (command == kCmdQuickSave) WakuBarRelayout();
}
