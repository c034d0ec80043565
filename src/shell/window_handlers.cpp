/*
 * Reacts to activation, moves, paints and ended sounds through globals shared with the rest of the
 * shell. Losing activation or starting a move can stop the wait timer and park its reason in
 * g_WaitReasonParked; getting activation back or ending the move can arm a timer again. A failed
 * device reset leaves g_DeviceResetPending set, and the next paint or activation tries again
 * before it draws. The sound handlers clear the record of what was playing and stop or close its
 * player.
 */
#include "shell/menu_commands.h"
#include "shell/window_handlers.h"

#include "graphics/gfx_engine.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "save/flags.h"
#include "save/options.h"
#include "save/save_file.h"
#include "screens/settings_links.h"
#include "script/message_window.h"
#include "shell/game_state.h"
#include "shell/sound_calls.h"
#include "shell/startup.h"
#include "shell/input_state.h"
#include "screens/screens.h"
#include "shell/wait_timer.h"
#include "sound/sound_control.h"
#include "sound/movie_player.h"
#include "sound/sound_setup.h"
#include "text/waku_bar.h"

uint8_t g_DeviceResetPending = 0;

namespace {

// Modes in which activation leaves the menu bar disabled.
bool MenuBarOffMode(uint8_t mode) {
  switch (mode) {
    case GameMode::kLoadScreen:
    case GameMode::kSaveScreen:
    case GameMode::kWindowHidden:
    case GameMode::kSettings1:
    case GameMode::kSettings2:
    case GameMode::kBacklog:
    case GameMode::kMessageDialog:
      return true;
    default:
      return false;
  }
}

// The click that activated the window: the layer reports it as click-activation, or the left
// button is still down when the activation arrives. Only inside the game area.
bool ActivatedByClick(uint32_t state) {
  // Bit 0x8000 of the key state means that the button is down now.
  const bool pressed = state == plat::kWaClickActive || (plat::GetAsyncKeyState(plat::kVkLButton) & 0x8000) != 0;
  if (!pressed) return false;
  const plat::GamePoint p = plat::GetCursorPos();
  return p.x >= 0 && p.x < plat::GameWidth() && p.y >= 0 && p.y < plat::GameHeight();
}

// Until the first write this flag keeps the zeros below from passing for a saved place, so a first
// move to (0, 0) is still written.
bool s_position_written = false;
int s_written_x = 0;
int s_written_y = 0;

}  // namespace

void ResetWindowHandlerState() {
  g_DeviceResetPending = 0;
  s_position_written = false;
}

void OnSize(uint32_t type, int width, int height) {
  if (type == plat::kSizeMaximized && g_FullScreen == 0 && g_DisplayChangeState == 0) {
    ToggleFullScreen();
    return;
  }
  // The window cannot be resized here, so its normal placement is already the game size at
  // (g_WindowX, g_WindowY); a minimised window and full screen keep theirs.
}

bool RetryDeviceReset() {
  // Without a graphics engine there is nothing to reset, so this counts as success; a caller that
  // draws afterwards has to check GfxExists itself.
  if (!GfxExists()) {
    g_DeviceResetPending = 0;
    return true;
  }
  for (int i = 0; i < kDeviceResetTries; ++i) {
    if (GfxResetDevice(1)) {
      g_DeviceResetPending = 0;
      return true;
    }
  }
  g_DeviceResetPending = 1;
  return false;
}

void OnActivate(uint32_t state, uint32_t minimised) {
  // These steps run on activation and deactivation alike, since state is not looked at yet. Moving
  // g_EffectState from 1 to 2 also ends a WaitTime of kind 4 early.
  if (g_MovieState == 2) g_MovieState = 3;
  if (g_EffectState == 5) g_EffectState = 6;
  // While loading, even g_WindowActive keeps its old value.
  if (g_Loading != 0) return;
  if (g_EffectState == 11) g_EffectState = 12;
  else if (g_EffectState == 1) g_EffectState = 2;
  else if (g_EffectState == 21) g_EffectState = 22;

  const bool active = state == plat::kWaActive || state == plat::kWaClickActive;
  if (!active) {
    g_WindowActive = 0;
    if (g_QuitAsking != 0) return;
    if (g_GameMode == GameMode::kReading || g_WaitReason == WaitReason::kIdle) {
      // Copied first, because the kill sets g_WaitReason to kNone.
      g_WaitReasonParked = g_WaitReason;
      SetWaitTimer(1, 0, 0);
    }
    return;
  }
  // An open picture menu enables the bar even when the shell is busy or the mode would keep it
  // off.
  EnableMenuBar(((g_Busy == 0 && !MenuBarOffMode(g_GameMode)) || PictureMenuOpen()) ? 1 : 0);
  g_WindowActive = 1;
  if (ActivatedByClick(state)) g_ActivationClick = 1;
  g_QuitAsking = 0;
  // Raised only from 0, so that a 2 from a display change is not lowered to 1.
  if (g_RepaintState == 0) g_RepaintState = 1;
  if (GfxExists()) {
    // The reset is tried even when none is pending. A window, or the backlog in full screen, gets
    // no frame from here.
    if (RetryDeviceReset() && g_FullScreen != 0 && g_GameMode != GameMode::kBacklog) GfxRenderFrame();
  }
  plat::SetMouseCapture(true);
  plat::SetMouseCapture(false);
  if (g_GameMode == GameMode::kReading && g_Busy == 0 && g_HoverBarState == 0) {
    // The mode decides what is armed now, not the reason that was parked.
    g_WaitReasonParked = WaitReason::kNone;
    SetWaitTimer(0, WaitReason::kClickWait, 100);
  } else if (g_GameMode == GameMode::kPictureMenu && g_Busy == 0) {
    g_WaitReasonParked = WaitReason::kNone;
    // Coming back to the picture menu starts the whole timeout afresh.
    StartIdleTimer();
  }
}

void OnMoving(const MovingRect* rect) {
  // Only the first message of a move finds a running reason; later ones see kNone and so do not
  // overwrite the parked one.
  if (g_WaitReason != WaitReason::kNone) {
    g_WaitReasonParked = g_WaitReason;
    SetWaitTimer(1, 0, 0);
  }
  if (g_FullScreen == 0 && rect != nullptr) {
    g_WindowX = rect->left;
    g_WindowY = rect->top;
  }
}

void OnMove(int x, int y) {
  if (g_FullScreen != 0) return;
  g_WindowX = x;
  g_WindowY = y;
  // One write per finished move: the same place again is not written twice.
  if (s_position_written && s_written_x == x && s_written_y == y) return;
  s_position_written = true;
  s_written_x = x;
  s_written_y = y;
  SetOption(kOptPosition, g_WindowX, g_WindowY);
}

void OnExitSizeMove() {
  if (g_WaitReasonParked == WaitReason::kNone) return;
  const int32_t reason = g_WaitReasonParked;
  g_WaitReasonParked = WaitReason::kNone;
  // The interval is 100 ms whatever it was before. g_IdleDeadline is not touched, so an idle
  // timeout keeps counting through the move.
  SetWaitTimer(0, reason, 100);
}

void OnPaint() {
  const int visible = IsClientVisible();
  if (visible != 0) g_RepaintState = visible;
  // Drawing may lead back here. The first paint raises the depth to 1 and a nested one to 2; a
  // third only validates the window, which stops the system from asking again.
  if (g_PaintDepth >= 2) {
    plat::ValidateWindow(plat::kMainWindow);
    return;
  }
  ++g_PaintDepth;
  if (g_DeviceResetPending != 0) RetryDeviceReset();
  // If the reset failed again nothing is drawn, but the window is still validated below and the
  // flag stays set for the next paint.
  if (GfxExists() && g_DeviceResetPending == 0) Repaint();
  plat::ValidateWindow(plat::kMainWindow);
  if (g_FullScreen == 0) plat::DrawMenuBar();
  if (g_OptWakuBtnLock != 0 && MessageWindowOpen()) WakuBarRelayout();
  --g_PaintDepth;
}

void OnSoundEnd(int channel) {
  switch (channel) {
    case 3:
      g_VoicePlaying = 0;
      // While the shell is busy, with no second settings page open and g_NoCgMark 0, the volumes
      // are left as they are. g_BgmDucked is cleared before UnduckBgm, so a repeated end message
      // takes the other branch unless the music was lowered again.
      if (ConfigPage2Open() || g_Busy == 0 || g_NoCgMark != 0) {
        if (g_OptMusicDown != 0 && g_DuckPercent < 100 && g_BgmDucked != 0) {
          g_BgmDucked = 0;
          UnduckBgm();
        } else {
          UnduckVoiceSe();
        }
      }
      if (VoicePlayerRunning()) StopVoicePlayer();
      // Channel 3 is the voice player and must not reach StopSoundChannel below, which here serves
      // channels 0 to 2.
      return;
    case 1:
      g_VseNo = 0;
      g_VseLoops = 0;
      g_LoopVseNo = 0;
      g_LoopVseParam = 0;
      break;
    case 0:
      g_BgmNo = 0;
      g_BgmLoops = 0;
      g_BgmNoCopy = 0;
      g_BgmParam = 0;
      break;
    case 2:
      g_SeFlag = 0;
      g_SeNo = 0;
      g_SeLoops = 0;
      break;
    default:
      return;
  }
  if (SoundChannelRunning(channel)) StopSoundChannel(channel);
}

void OnWaveOutEnd(int type) {
  switch (type) {
    case 0:
      g_BgmNo = 0;
      g_BgmNoCopy = 0;
      CloseWavePlayer(0);
      break;
    case 2:
      g_SeNo = 0;
      CloseWavePlayer(2);
      break;
    case 3:
      g_VoicePlaying = 0;
      CloseWavePlayer(3);
      break;
    default:
      break;
  }
}
