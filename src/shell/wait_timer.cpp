/*
 * Runs one window timer whose meaning is the reason held in g_WaitReason. SetWaitTimer arms or
 * kills it and keeps the game mode in step: arming saves the mode, and killing a reason that took
 * the input puts it back. OnTimer acts on the current reason at each tick, killing the timer
 * before it runs the script or goes back to the title.
 */
#include "shell/wait_timer.h"

#include "platform/clock.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "script/interpreter.h"
#include "shell/utilities.h"

namespace {

// Reasons whose ticks never take the input away.
bool KeepsInput(int32_t reason) {
  return reason == WaitReason::kClickWait || reason == WaitReason::kCaret || reason == WaitReason::kIdle;
}

void SoundTick() {
  if (g_ShellLinks.sound_tick != nullptr) g_ShellLinks.sound_tick();
}

}  // namespace

void StirRandom() { Random(64); }

void SetWaitTimer(int kill, int32_t reason, uint32_t ms) {
  if (!plat::MainWindowExists()) return;
  if (kill == 0) {
    if (g_WaitReason == WaitReason::kNone) plat::KillTimer(plat::kMainWindow, kWaitTimerId);
    g_WaitTimer = plat::SetTimer(plat::kMainWindow, kWaitTimerId, ms) ? kWaitTimerId : 0;
    g_WaitInterval = ms;
    g_WaitReason = reason;
    g_WaitReasonParked = WaitReason::kNone;  // a newly armed reason replaces a parked one
    g_GameModeBeforeWait = g_GameMode;
    if (!KeepsInput(reason)) g_GameMode = GameMode::kWaiting;
    return;
  }
  // Killing the idle timeout puts back the mode from before StartIdleTimer set 8.
  if (g_WaitReason != WaitReason::kClickWait && g_WaitReason != WaitReason::kCaret &&
      g_WaitReason != WaitReason::kNone) {
    g_GameMode = g_GameModeBeforeWait;
  }
  g_GameModeBeforeWait = 0;
  if (g_WaitReason == WaitReason::kNone) return;
  if (g_WaitReason == WaitReason::kClickWait && g_ShellLinks.hide_click_frame != nullptr) {
    g_ShellLinks.hide_click_frame();
  }
  plat::KillTimer(plat::kMainWindow, kWaitTimerId);
  // Cleared last, because the tests above still need the reason that was running.
  g_WaitReason = WaitReason::kNone;
}

void OnTimer() {
  StirRandom();
  SoundTick();
  switch (g_WaitReason) {
    case WaitReason::kStartup:
      if (g_ShellLinks.startup_stage2 != nullptr) g_ShellLinks.startup_stage2();
      break;
    case WaitReason::kRunScript:
      if (g_Busy == 2) {  // the interpreter runs further down the stack
        SetWaitTimer(1, 0, 0);
        break;
      }
      g_Busy = 1;
      // Killed before ScriptRun so that messages pumped by the script bring no second run, and so
      // that the mode saved at arming is back before the script starts.
      SetWaitTimer(1, 0, 0);
      ScriptRun(7);
      break;
    case WaitReason::kClickWait:
      if (g_GameMode != GameMode::kBacklog && g_ShellLinks.render_frame != nullptr) g_ShellLinks.render_frame();
      break;
    case WaitReason::kIdle:
      if (plat::TimeBefore(g_IdleDeadline, plat::NowMs())) {
        SetWaitTimer(1, 0, 0);
        if (g_ShellLinks.return_to_title != nullptr) g_ShellLinks.return_to_title();
      }
      break;
    default:
      break;
  }
}

void StartIdleTimer() {
  g_IdleDeadline = plat::NowMs() + kIdleTimeoutMs;
  SetWaitTimer(0, WaitReason::kIdle, 100);
  // Set after SetWaitTimer, which saves the current mode; set earlier, mode 8 itself would be
  // saved and a kill would put it back.
  g_GameMode = GameMode::kPictureMenu;
}
