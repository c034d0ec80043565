#include "shell/read_mode_buttons.h"

#include "save/options.h"
#include "script/play_control.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/wndproc.h"

namespace {

bool Requested() { return g_ReadMode == 1 || g_ReadMode == -1; }
bool Reading() { return g_GameMode == GameMode::kReading; }

void Request() { g_ReadMode = g_ReadMode > 0 ? 1 : -1; }

// Auto mode ended without the sound sync: the speed from its option line, read mode 0.
void EndAutoQuietly() {
  g_AutoSpeed = OptionValue(kOptASpeed);
  g_ReadMode = 0;
}

// The releases of the left and middle buttons: a stop while the interpreter runs, after a
// request, and at once for auto mode over the story; else a request.
bool ReleaseGoesOn() {
  if (g_Busy != 0 || g_ReadMode == 1 || (g_ReadMode == -1 && Reading())) {
    StopFastReading();
    return false;
  }
  Request();
  return true;
}

}  // namespace

void StopFastReading() {
  if (g_ReadMode == -1) g_AutoSpeed = OptionValue(kOptASpeed);
  SyncSoundAfterSkip();
  g_ReadMode = 0;
}

bool ReadModeButtonGoesOn(ReadModeButton button) {
  if (g_ReadMode == 0) return true;
  const bool active = g_WindowActive != 0;
  switch (button) {
    case ReadModeButton::kLeftPress:
      if (!active) return true;
      if (Requested()) {
        if (!Reading()) return true;
        StopFastReading();
        return false;
      }
      Request();
      return true;
    case ReadModeButton::kLeftRelease:
      return active ? ReleaseGoesOn() : true;
    case ReadModeButton::kMiddleRelease:
      return ReleaseGoesOn();
    case ReadModeButton::kRightPress:
      if (!active) return true;
      if (Requested()) {
        SyncSoundAfterSkip();
      } else {
        Request();
      }
      return true;
    case ReadModeButton::kRightRelease:
      if (active && g_Busy != 0) return ReleaseGoesOn();
      if (active) {
        if (g_ReadMode > 0) {
          g_ReadMode = 1;
          return true;
        }
        if (Reading()) {
          EndAutoQuietly();
          return false;
        }
        g_ReadMode = -1;
        return true;
      }
      if (g_ReadMode < 0 && Reading()) {
        EndAutoQuietly();
        return false;
      }
      return true;
  }
  return true;
}
