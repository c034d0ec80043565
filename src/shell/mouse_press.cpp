// The presses: the left press that advances the story, the double click as a second press and
// the right press that asks skip and auto mode to stop.
#include "platform/queue.h"
#include "script/interpreter.h"
#include "script/message_window.h"
#include "script/play_control.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "shell/input_state.h"
#include "shell/mouse_input.h"
#include "shell/read_mode_buttons.h"
#include "sound/movie_player.h"
#include "platform/clock.h"
#include "text/backlog_wnd.h"

namespace {

void Call(void (*f)(int, int), int x, int y) {
  if (f != nullptr) f(x, y);
}

// The story may go on with this press: the interpreter rests at the page after this message
// came, and nothing else takes the click.
bool PressAdvances() {
  return plat::TimeBefore(g_LastScriptTime, plat::GetMessageTime()) && g_ActivationClick == 0 &&
         g_ReadMode == 0 && g_SkipKeyHeld == 0 && g_MovieState == 0 && g_EffectState == 0 &&
         g_InputInterrupt == 0 && g_ClickMarker == ClickMarker::kReal && g_HoverBarState == 0;
}

}  // namespace

void OnLButtonDown(uintptr_t keys, int x, int y) {
  if (!InputPointOk(x, y)) return;
  // A new press: whatever an earlier press ran, its release has come by now (when the press's
  // own run took long, that release came within it and was dropped there, leaving the mark).
  g_PressRanRelease = 0;
  if (g_InputInterrupt == 1 || g_InputInterrupt == 2) g_InputInterrupt = kInterruptNow;
  if (g_MovieState == 2) g_MovieState = 3;
  switch (g_EffectState) {
    case 1:
      g_EffectState = 2;
      return;
    case 21:  // the page being typed is finished at once
      g_EffectState = 22;
      return;
    case 11:
      g_EffectState = 12;
      break;
    default:
      break;
  }
  if (!ReadModeButtonGoesOn(ReadModeButton::kLeftPress)) return;
  if (g_ActivationClick != 0 || g_InputBlocked != 0 || g_Repainting != 0 || g_Busy != 0) return;
  switch (g_GameMode) {
    case GameMode::kReading:
      if (MessageWindowOpen() && PressAdvances()) {
        g_ClickMarker = ClickMarker::kFromPress;
        OnLButtonUp(keys, x, y);
        g_ClickMarker = ClickMarker::kReal;
      }
      return;
    case GameMode::kTextEntry:
      Call(g_InputLinks.text_entry_press, x, y);
      return;
    case GameMode::kPictureMenu:
      Call(g_InputLinks.picture_menu_begin_drag, x, y);
      return;
    case GameMode::kSettings2:
      Call(g_InputLinks.settings2_begin_drag, x, y);
      return;
    case GameMode::kSettings1:
      Call(g_InputLinks.settings1_press, x, y);
      return;
    case GameMode::kBacklog:
      if (g_BacklogBusy == 0) Call(g_InputLinks.backlog_press, x, y);
      return;
    default:
      return;
  }
}

void OnLButtonDblClk(uintptr_t keys, int x, int y) {
  if (g_SuppressCount != 0 || !InputPointOk(x, y)) return;
  if (g_GameMode == GameMode::kLoadScreen || g_GameMode == GameMode::kSaveScreen) {
    Call(g_InputLinks.save_load_double_click, x, y);
    return;
  }
  plat::PostMessage(plat::kMainWindow, plat::msg::kLButtonDown, keys, plat::MakeXY(x, y));
}

void OnRButtonDown(uintptr_t, int x, int y) {
  if (!InputPointOk(x, y)) return;
  ReadModeButtonGoesOn(ReadModeButton::kRightPress);
}
