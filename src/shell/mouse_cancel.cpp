// The right button's release (cancel: screens close, the message window hides) and the middle
// button's (the WHEELBTN action).
#include "graphics/gfx_engine.h"
#include "platform/queue.h"
#include "save/options.h"
#include "save/save_flow.h"
#include "screens/config_page2.h"
#include "script/cmd_choice.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/menu_items.h"
#include "script/message_window.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/startup.h"
#include "shell/menu_strings.h"
#include "shell/menu_resources.h"
#include "shell/mouse_input.h"
#include "shell/read_mode_buttons.h"
#include "shell/shutdown.h"
#include "shell/wait_timer.h"
#include "shell/wndproc.h"
#include "text/backlog_wnd.h"
#include "text/waku_bar.h"

namespace {

constexpr uint8_t kCancelled = 99;
// The g_ScriptLock value with which leaving the second settings page ends the program.
constexpr uint8_t kQuitLock = 255;

// Entries of the input links may be null; such a call does nothing.
void Call(void (*f)()) {
  if (f != nullptr) f();
}

// A missing entry answers false, so without settings1_full_screen_changed the screen mode is left
// as it is.
bool Call(bool (*f)()) { return f != nullptr && f(); }

// A choice panel's saved read mode of skip or auto (199, 201) becomes normal reading (200).
void ForgetChoiceReadMode() {
  if (g_SavedReadMode == 199 || g_SavedReadMode == 201) g_SavedReadMode = 200;
}

// Changes are applied first and the page is closed before the screen mode is switched. The
// question whether the mode changed is asked while the page is still open.
void CancelSettings1() {
  Call(g_InputLinks.settings1_apply);
  const bool change_screen = Call(g_InputLinks.settings1_full_screen_changed);
  Call(g_InputLinks.settings_close);
  if (change_screen) {
    const int32_t mask = g_MenuItemMask;
    // The mask is -1 during the switch and then restored. The wheel handler sends its rewind
    // command only at 0, so none is sent meanwhile.
    g_MenuItemMask = -1;
    ToggleFullScreen();
    g_MenuItemMask = mask;
  }
  // A nonzero offset is a script position to go back to. The jump is set here, but the script runs
  // later: at once through g_ScriptResume for a script screen, otherwise through the timer, and
  // only the timer route clears the offset and the op.
  if (g_ResumeOffset != 0) {
    ScriptJump(g_ResumeOffset);
    Call(g_InputLinks.choice_close);
  }
  GfxRenderFrame();
  if (g_ResumeOp == kResumeScriptScreen) {
    g_ScriptResume(ResumeTag::kSettings1Cancelled);
  } else if (g_ResumeOffset != 0) {
    g_ResumeOffset = 0;
    g_ResumeOp = 0;
    SetWaitTimer(0, WaitReason::kRunScript, 100);
  }
}

// False when the program ended.
bool CancelSettings2() {
  // Applied before the quit test, so the changes take effect even when closing the page ends the
  // program.
  Call(g_InputLinks.settings2_apply);
  Call(g_InputLinks.settings_close);
  if ((g_ScriptLock == kQuitLock || g_QuitAfterSettings != 0)) {
    QuitApp();
    return false;
  }
  GfxRenderFrame();
  if (g_ResumeOp == kResumeScriptScreen) g_ScriptResume(ResumeTag::kSettings2Cancelled);
  return true;
}

void CancelSaveLoad() {
  // Must be read before the next line overwrites the mode.
  const bool load = g_GameMode == GameMode::kLoadScreen;
  g_GameMode = GameMode::kReading;
  Call(g_InputLinks.save_load_delete);
  WakuBarRelayout();
  // Stored before any resume below, so a script that goes on finds 99 as the result.
  g_Result = kCancelled;
  if (!load) {
    // A cancelled save closes its screen and resumes nothing here. A load the script opened itself
    // only resumes the script; any other load closes the screen and resumes only when a script
    // screen is waiting.
    Call(g_InputLinks.close_save_screen);
  } else if (Call(g_InputLinks.save_load_opened_by_script)) {
    g_ScriptResume(ResumeTag::kLoadCancelledByScript);
  } else {
    Call(g_InputLinks.close_load_screen);
    if (g_ResumeOp == kResumeScriptScreen) g_ScriptResume(ResumeTag::kLoadCancelled);
  }
}

void CancelTextEntry() {
  Call(g_InputLinks.text_entry_delete);
  Call(g_InputLinks.save_load_clear_pending_slot);
  UpdateMenuItems();
  GfxRenderFrame();
}

// The modes whose cancel is not taken while a menu is open or the bar hovers.
void CancelOther() {
  // The settings pages and the drop-down list are handled in OnRButtonUp before this test, so they
  // can be cancelled regardless.
  if (g_MenuPopupOpen != 0 || g_HoverBarState != 0) return;
  switch (g_GameMode) {
    case GameMode::kBacklog:
      // A busy backlog is not left; the click hides the window instead.
      if (g_BacklogBusy != 0) {
        HideWindowCmd();
      } else {
        Call(g_InputLinks.backlog_exit);
      }
      return;
    case GameMode::kTextEntry:
      CancelTextEntry();
      return;
    case GameMode::kLoadScreen:
    case GameMode::kSaveScreen:
      CancelSaveLoad();
      return;
    default:
      HideWindowCmd();
      return;
  }
}

}  // namespace

void OnRButtonUp(uintptr_t, int x, int y) {
  if (!InputPointOk(x, y)) return;
  // Done ahead of the guards below, so a click they refuse still breaks off the wait.
  if (g_InputInterrupt == 1) g_InputInterrupt = kInterruptNow;  // a wait of kind 2 takes the left button only
  if (g_CommandRunning != 0) return;
  if (!ReadModeButtonGoesOn(ReadModeButton::kRightRelease)) return;
  if (g_SuppressCount != 0 || g_Busy != 0 || g_ActivationClick != 0 || g_InputBlocked != 0 ||
      g_Repainting != 0 || g_ImeKeyGuard != 0) {
    return;
  }
  // Skip and auto end here even if the cancel itself is then refused because an effect runs or
  // another cancel is in progress.
  g_ReadMode = 0;
  ForgetChoiceReadMode();
  if (g_EffectState != 0 || g_RightGuard != 0) return;
  // Held for the whole cancel, so a right release arriving during it is dropped; OnMouseMove also
  // ignores moves while this guard is set.
  const ReentryScope guard(&g_RightGuard);
  switch (g_GameMode) {
    case GameMode::kSettings1:
      CancelSettings1();
      return;
    case GameMode::kSettings2:
      CancelSettings2();
      return;
    case GameMode::kDropDown:
      Call(g_InputLinks.drop_list_close);
      return;
    default:
      CancelOther();
      return;
  }
}

void OnMButtonUp(uintptr_t, int x, int y) {
  if (!InputPointOk(x, y)) return;
  if (g_InputInterrupt == 1) g_InputInterrupt = kInterruptNow;
  if (g_EffectState != 0) return;
  if (!ReadModeButtonGoesOn(ReadModeButton::kMiddleRelease)) return;
  if (g_HoverBarState != 0 || g_MenuPopupOpen != 0) return;
  // Leaving the backlog does not use up the click: the WHEELBTN action below still runs, in
  // whatever mode is then current.
  if (g_GameMode == GameMode::kBacklog && g_BacklogBusy == 0) Call(g_InputLinks.backlog_exit);
  if (g_MiddleGuard != 0) return;
  {
    const ReentryScope guard(&g_MiddleGuard);
    // The value 4, like any other not listed, does nothing.
    switch (g_OptWheelBtn) {
      case 0: SkipModeCmd(); break;
      case 1: OpenSaveScreen(); break;
      case 2: OpenConfigPage1(); break;
      case 3: QuickSave(); break;
      case 5:
        if (g_GameMode != GameMode::kTextEntry) {
          // Posted, so quitting is handled after this handler has returned and its guard is
          // released.
          plat::PostMessage(plat::kMainWindow, plat::msg::kCommand, kCmdQuit, 0);
        }
        break;
      default:
        break;
    }
  }
  // The action may have ended the program; nothing more is touched then.
  if (g_Quitting != 0) return;
  // Hides the pointer at once instead of waiting for the next move.
  if (g_GameMode == GameMode::kReading && g_OptCursorClear != 0 && y < g_MsgWindowY) {
    HidePointerOverPicture(y);
  }
}
