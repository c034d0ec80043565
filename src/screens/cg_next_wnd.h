// The picture-viewer buttons (game mode 27): a 64 x 80 column at (4, 4) over a gallery picture
// the script shows, with back to the gallery, save the picture, automatic advance and next.
//
// Controls (push buttons, each its own group; hover looks in "CGNext_Btn", 64 x 20 each):
//   0 back      (4, 4)   look y 0     the scenario starts again, back at the gallery's page
//   1 save      (4, 24)  look y 20    the scene saved as a picture file; nothing resumes
//   2 next      (4, 64)  look y 60    g_CgViewerResult 2, the script resumes
//   3 automatic (4, 44)  look y 40    g_CgViewerResult 3, the script resumes
//   4 an inert region without size
// A click that hits no button counts as next.
#pragma once
#include <cstdint>

#include "ui/panel.h"

// The viewer's answer to the script: 0xFF none, 2 next, 3 automatic advance (the viewer's
// command then waits by itself, without the buttons).
constexpr uint8_t kViewerNone = 0xFF;
constexpr uint8_t kViewerNext = 2;
constexpr uint8_t kViewerAuto = 3;
extern uint8_t g_CgViewerResult;

constexpr int kViewerControls = 5;
constexpr int kViewerBack = 0, kViewerSave = 1, kViewerNextButton = 2, kViewerAutoButton = 3;

class CGNextWnd : public Panel {
 public:
  CGNextWnd();
  // After a device reset: background and controls again.
  void Recreate();
  // The index Panel::Click gave. Back restarts the scenario and next/automatic resume the
  // script; both delete this panel, so nothing of it is touched after them.
  int Click(int32_t x, int32_t y);
};

extern CGNextWnd* g_CgNextWnd;

// The buttons made, active panel, a frame drawn.
void OpenCgNextWnd();
// No active panel on them, deleted.
void DeleteCgNextWnd();
// Mode 27's clicks and moves (start-up); both do nothing while no buttons exist (the automatic
// advance holds mode 27 without them).
void InstallCgNextWndLinks();
