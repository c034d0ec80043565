// WakuBar: the strip of buttons under the message window, a Panel owned by the message layer.
//
// Ten push buttons, each in a group of its own: lock the bar, rewind or backlog screen, save,
// load, settings, skip, auto, quick save, quick load, and the voice replay over the name plate.
// Their rectangles come from the script's button layouts (g_WakuButton, with g_WakuBarOffsetY
// added to every y); the resting looks are overlays on the base strip "WAKUB_BASE", the hover
// looks the buttons' own pictures, both cut from the sheet "WAKUB" (row 0 resting, row 20 hover,
// row 40 greyed). A greyed button is disabled: it is neither hovered nor clicked. The shell's
// mouse handlers hit-test the same layouts and carry out the commands; the bar only shows, moves,
// slides and highlights.
#pragma once
#include <cstdint>

#include "ui/control_table.h"
#include "ui/panel.h"

// How far the device reset moved the bar and the message window down (0 in a window).
extern int32_t g_WakuBarOffsetY;

constexpr int kWakuBarButtons = 10;
constexpr int kWakuVoiceButton = 9;
constexpr int32_t kWakuBaseWidth = 800;
constexpr int32_t kWakuBaseHeight = 20;
constexpr int32_t kWakuHoverRow = 20;
constexpr int32_t kWakuGreyRow = 40;

class WakuBar : public Panel {
 public:
  WakuBar();
  ~WakuBar() override;

  // Greying from the menu's disable flags, the rectangles from the layouts, the lock's and the
  // backlog type's pictures, the resting looks; shown while the bar is locked or hovering.
  void Relayout();
  // After a device reset: the background and the controls again with the stored rectangles.
  void Recreate();
  // The strip and its resting looks at x, dy below their place.
  void Move(int32_t x, int32_t dy);
  void Show(int on);

  int32_t m_shownFlag = 0;
  ControlRect m_rects[kWakuBarButtons] = {};

 private:
  void Build();
  void TakeRects();
  int32_t HomeY() const;
};

// The engine's and the message layer's calls on the bar of the message window (each does nothing
// without an engine or a bar).
WakuBar* WakuBarMake();
void WakuBarShow(WakuBar* bar, int on);
void WakuBarDelete(WakuBar* bar);
Panel* WakuBarPanel(WakuBar* bar);
void WakuBarEnableControl(WakuBar* bar, int control, int on);
void WakuBarClearHover(WakuBar* bar);
void WakuBarRelayout();
void ShowWakuBarNow(int render);
void SlideInWakuBar(int n);
void SlideOutWakuBar(int n);
void HoverWakuBar(int x, int y);
// The engine's bar made again (GfxEngine::RecreateWakuBar).
void RecreateWakuBar();

// The step offsets of a slide over n steps of period_ms in all, started at t0: each step i is
// drawn while its time (t0 + i x period / n) has not passed at now(), the last always.
// draw(i) is called for each step drawn; returns how many were.
int SlideSteps(int n, uint32_t period_ms, uint32_t t0, uint32_t (*now)(), void (*draw)(int i, void* ctx),
               void* ctx);
