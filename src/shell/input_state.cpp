/*
 * Holds the variables the mouse and key handlers share, and puts them back to their start values.
 * The handlers reach the screens through g_InputLinks and the interpreter through g_ScriptResume;
 * ResetInputRouting leaves both as they are.
 */
#include "shell/input_state.h"

#include <cstring>

#include "platform/window.h"
#include "script/interpreter.h"
#include "shell/input_links.h"
#include "save/options.h"
#include "shell/startup.h"

int32_t g_ClickMarker = ClickMarker::kReal;
uint32_t g_ClickDebounce = 0;
uint8_t g_InputBlocked = 0;
uint8_t g_SuppressCount = 0;
uint8_t g_IgnoreNextRelease = 0;  // a double click's release is dropped
uint8_t g_ActivationClick = 0;
uint8_t g_RightGuard = 0;
uint8_t g_MiddleGuard = 0;
uint8_t g_WheelGuard = 0;
int32_t g_HoverBarState = 0;
uint8_t g_LastHitCode = HitCode::kNone;
uint8_t g_PressRanRelease = 0;
uint8_t g_KeyDownGuard = 0;
uint8_t g_GameModeSaved = 0;
int32_t g_SavedCursor = 0;
uint8_t g_CursorHidden = 0;
int32_t g_InputValue = 0;

InputLinks g_InputLinks;

// Callers such as ChoiceKey do not test this pointer, so it must not be null.
void (*g_ScriptResume)(int tag) = &ScriptRun;

namespace {

// Layouts 2 to 5 are the bar's buttons at the window's lower right; 6 (no button) lies below them.
constexpr int32_t kInitialLayouts[kWakuButtonLayouts][4] = {
    {0, 0, 0, 0},       {653, 460, 38, 40}, {696, 460, 38, 40}, {739, 460, 38, 40},
    {653, 505, 124, 40}, {653, 550, 124, 40}, {0, 0, 0, 0},     {0, 0, 0, 0},
    {0, 0, 0, 0},       {0, 0, 0, 0},
};

}  // namespace

int32_t g_WakuButton[kWakuButtonLayouts][kWakuButtonWords] = {};

void ResetWakuButtons() {
  // Clears all six words of each layout; the table below fills four, so the last two start at 0.
  std::memset(g_WakuButton, 0, sizeof g_WakuButton);
  for (int k = 0; k < kWakuButtonLayouts; ++k) {
    for (int w = 0; w < 4; ++w) g_WakuButton[k][w] = kInitialLayouts[k][w];
  }
}

bool InputPointOk(int x, int y) {
  if (x == -1 && y == -1) return true;
  int32_t width = plat::GameWidth();
  int32_t height = plat::GameHeight();
  if (g_FullScreen == 0) {
    // In a window the limits grow by the frame on both sides, the caption and the menu. With a
    // game width of 800 and g_FrameCx 4, x passes up to 807; in full screen it stops at 799.
    width += 2 * g_FrameCx;
    height += 2 * g_FrameCy + g_CaptionCy + g_MenuCy;
  }
  return x >= 0 && x < width && y >= 0 && y < height;
}

void ResetInputRouting() {
  g_ClickMarker = ClickMarker::kReal;
  g_ClickDebounce = 0;
  g_InputBlocked = 0;
  g_SuppressCount = 0;
  g_ActivationClick = 0;
  g_RightGuard = g_MiddleGuard = g_WheelGuard = 0;
  g_HoverBarState = 0;
  g_LastHitCode = HitCode::kNone;
  g_PressRanRelease = 0;
  g_KeyDownGuard = 0;
  g_GameModeSaved = 0;
  g_SavedCursor = 0;
  g_CursorHidden = 0;
  g_InputValue = 0;
  ResetWakuButtons();
}
