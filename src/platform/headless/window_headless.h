// Headless side of the window: the facts of the simulated desktop and the window's state, set by
// tests (and by the headless input script when it delivers an activation).
// After ResetWindow: no window; desktop 1024 x 768, 32 bits, 60 Hz; the display-mode list is the
// desktop mode alone; the usable area is the whole desktop; screen saver on; cursor shown; warps
// are obeyed; no input-method records.
#pragma once
#include <vector>

#include "platform/window.h"

namespace plat::headless {

void ResetWindow();
void SetDesktopMode(const DisplayMode& mode);
void SetDisplayModes(const std::vector<DisplayMode>& modes);  // empty: the desktop mode alone
// The part of the desktop windows may take (a panel takes the rest), desktop coordinates; the
// headless window has no frame. A size of 0 x 0: the whole desktop.
void SetUsableArea(int x, int y, int w, int h);
// State changes as the desktop would make them (no messages are posted).
void SetWindowActive(bool active);
void SetWindowMinimized(bool minimized);
void SetWindowPosition(int x, int y);
// A refused warp leaves the cursor where it was; every warp is recorded either way.
void SetWarpRefused(bool refused);
std::vector<GamePoint> CursorWarps();
// Every place the input method was asked to show its windows at (SetTextInputPosition), in
// order, and the composition cancels asked for (CancelComposition), since ResetWindow.
struct TextInputSpot {
  int x, y, h;
  bool operator==(const TextInputSpot&) const = default;
};
std::vector<TextInputSpot> TextInputSpots();
int CompositionCancels();

}  // namespace plat::headless
