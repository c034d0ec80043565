/*
 * Keeps a thumb's pixel offset on a vertical track, moves the thumb picture to match, and adapts
 * the bar to the panel's control table. Create and SetRange supply the geometry and the limits;
 * later changes of the value go through SetValue, which clamps and repositions the thumb.
 * HitThumb, Drag and Click share m_dragging: a hit sets it to 1, Drag needs it at 1, and the
 * closing Click resets it to -1 without stepping.
 */
#include "ui/scroll_bar_ctl.h"

#include <algorithm>

#include "graphics/gfx_device.h"
#include "graphics/gfx_engine.h"
#include "script/picture_path.h"
#include "shell/utilities.h"
#include "ui/control_table.h"
#include "ui/panel.h"
#include "ui/slider_ctl.h"

namespace {

// Half-open: the far edge is outside, and a length of 0 or less contains nothing.
bool InRange(int64_t p, int64_t from, int64_t length) { return from <= p && p < from + length; }

}  // namespace

void ScrollBarCtl::Create(int index, int32_t x, int32_t y, int32_t thumbW, int32_t thumbLength,
                          int32_t w, int32_t h) {
  m_index = index;
  m_x = x;
  m_y = y;
  m_w = w;
  m_h = h;
  m_thumbW = thumbW;
  m_thumbH = thumbLength;
  if (g_Gfx == nullptr) return;
  char path[kCgPathSize];
  CgPathOrEmpty(path, "BLOGBAR");
  const int cut = g_Gfx->CutImagePartCached(path, 0, 0, thumbW, thumbLength);
  m_thumb.CreateMasked(g_Device, path, g_Gfx->m_cutBmp, sizeof g_Gfx->m_cutBmp, x, y, 0, 0,
                       cut != 0 ? 1 : 0);
}

void ScrollBarCtl::SetRange(int32_t min, int32_t max) {
  m_min = min;
  m_max = max;
  // Only a step still at 0 is computed, so a later range keeps the first usable step.
  if (m_step == 0) m_step = TrackStep(min, max);
}

int32_t ScrollBarCtl::Step() {
  if (m_step == 0) m_step = TrackStep(m_min, m_max);
  return std::max(m_step, 1);
}

int32_t ScrollBarCtl::Clamped(int32_t v) const {
  // The upper limit is applied last and wins over m_min: with min 0, max 10 and a thumb of 24, any
  // value becomes -14.
  const int64_t highest = int64_t{m_max} - m_thumbH;
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(v, m_min), highest));
}

void ScrollBarCtl::SetValue(int32_t v) {
  if (m_dragging == 1) return;
  m_value = Clamped(v);
  m_thumb.SetPos(m_x, m_y + m_value);
}

void ScrollBarCtl::Draw() {
  if (!Disabled()) m_thumb.Draw(g_Device, plat::kGpuWhite);
}

bool ScrollBarCtl::HitThumb(int32_t px, int32_t py) {
  if (Disabled()) return false;
  const int64_t ty = int64_t{m_y} + m_value + g_LetterboxY;
  if (!InRange(px, int64_t{m_x} + g_LetterboxX, m_w) || !InRange(py, ty, m_thumbH)) return false;
  // Keeping the grab distance stops the thumb from jumping: grabbed 5 below its top and moved 10
  // down, it moves by 10.
  m_grab = static_cast<int32_t>(py - ty);
  m_dragging = 1;
  return true;
}

int32_t ScrollBarCtl::Click(int32_t px, int32_t py) {
  if (Disabled()) return m_value;
  if (m_dragging == 1) {
    m_dragging = -1;
    return m_value;
  }
  if (!InRange(px, int64_t{m_x} + g_LetterboxX, m_w)) return m_value;
  const int64_t top = int64_t{m_y} + g_LetterboxY;
  const int64_t ty = top + m_value;
  int32_t v;
  if (py >= top && py < ty) {
    v = StepTowardMin(m_value, Step());
  } else if (py >= ty + m_thumbH && py < top + m_h) {
    v = StepTowardMax(m_value, Step());
  } else {
    return m_value;
  }
  SetValue(Clamped(v));
  return m_value;
}

int32_t ScrollBarCtl::Drag(int32_t px, int32_t py) {
  (void)px;
  if (Disabled() || m_dragging != 1) return m_value;
  const int64_t top = int64_t{m_y} + g_LetterboxY;
  int64_t v;
  if (py <= top) {
    v = m_min;
  } else if (py >= top + m_max - m_thumbH) {
    v = int64_t{m_max} - m_thumbH;
  } else {
    v = py - m_grab - top;
    if (v < 0) {
      // With a grab of 5 and the pointer 3 below the track's top, v is -2, so the value is 0 and
      // the grab becomes 3; one pixel further down then gives 1.
      v = 0;
      // The thumb follows the pointer again from where it is now.
      if (m_grab != 0) m_grab = static_cast<int32_t>(py - top);
    }
  }
  m_dragging = -1;  // lifted for this one move
  SetValue(static_cast<int32_t>(v));
  m_dragging = 1;
  return m_value;
}

namespace {

constexpr int32_t kThumbWidth = 24;

void* CreateScrollBar(Panel& panel, int index, int rank, const char*, const ControlImageRect&) {
  const ControlSlot* slot = panel.Slot(index);
  auto* bar = new ScrollBarCtl();
  // The slot is looked up by control index, the thumb length by the bar's rank.
  bar->Create(rank, slot->x, slot->y, kThumbWidth, panel.ThumbLength(rank), slot->w, slot->h);
  return bar;
}

ScrollBarCtl* AsBar(void* control) { return static_cast<ScrollBarCtl*>(control); }

}  // namespace

ControlEntry ScrollBarControlEntry() {
  ControlEntry e;
  e.create = &CreateScrollBar;
  e.draw = [](void* c, int) { AsBar(c)->Draw(); };
  e.click = [](Panel&, int, void* c, int32_t x, int32_t y) { return AsBar(c)->Click(x, y); };
  e.grab = [](void* c, int32_t x, int32_t y) { return AsBar(c)->HitThumb(x, y); };
  e.drag = [](void* c, int32_t x, int32_t y) { return AsBar(c)->Drag(x, y); };
  e.set_value = [](void* c, int32_t v) { AsBar(c)->SetValue(v); };
  e.set_range = [](void* c, int32_t min, int32_t max) { AsBar(c)->SetRange(min, max); };
  // The table passes untyped pointers; the cast back lets delete run ScrollBarCtl's destructor.
  e.destroy = [](void* c) { delete AsBar(c); };
  return e;
}
