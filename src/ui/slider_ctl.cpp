/*
 * Turns pointer positions into values on a horizontal track and values back into knob positions,
 * and holds the stepping arithmetic that the scroll bar also uses. KnobX maps value to pixel and
 * Drag does the reverse, so the two formulas must change together. Value changes go through
 * SetValue, which clamps and moves the knob. HitKnob sets m_dragging to 1, Drag needs it there,
 * and the next Click clears it without stepping.
 */
#include "ui/slider_ctl.h"

#include <algorithm>

#include "graphics/gfx_device.h"
#include "graphics/gfx_engine.h"
#include "script/picture_path.h"
#include "shell/utilities.h"
#include "ui/control_table.h"
#include "ui/panel.h"

int32_t TrackStep(int32_t min, int32_t max) {
  // Subtracted in 64 bits, as max - min can exceed int32_t. The ranges 0 to 255, 0 to 40 and 0 to
  // 100 give steps of 16, 5 and 10.
  int64_t range = int64_t{max} - min;
  if (range == 255) range = 256;
  int64_t step = 0;
  if (range % 16 == 0) {
    step = range / 16;
  } else if (range % 8 == 0) {
    step = range / 8;
  }
  if (step == 0) step = range / 10;
  return step > 0 && step <= INT32_MAX ? static_cast<int32_t>(step) : 0;
}

int32_t StepTowardMin(int32_t value, int32_t step) {
  const int64_t v = value, s = std::max(step, 1);
  // With step 10, 30 goes to 20 and 37 to 30, but 33 goes to 20: half a step is taken off before
  // the division, so a grid point that close is skipped.
  const int64_t r = v % s == 0 ? v - s : ((v - s / 2) / s) * s;
  return static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

int32_t StepTowardMax(int32_t value, int32_t step) {
  const int64_t v = value, s = std::max(step, 1);
  // With step 10, 30 and 33 go to 40, but 37 goes to 50, as 40 is less than half a step away.
  const int64_t r = v % s == 0 ? v + s : ((v + s / 2) / s + 1) * s;
  return static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

void SliderCtl::Create(int32_t x, int32_t y, int32_t knobW, int32_t knobH, int32_t w, int32_t h) {
  m_x = x;
  m_y = y;
  m_w = w;
  m_h = h;
  m_knobW = knobW;
  m_knobH = knobH;
  // Without the engine the track is still stored; only the picture is left out.
  if (g_Gfx == nullptr) return;
  char path[kCgPathSize];
  CgPathOrEmpty(path, "CURSOR");
  const int cut = g_Gfx->CutImagePart(path, 0, 0, knobW, knobH);
  m_knob.CreateMasked(g_Device, path, g_Gfx->m_cutBmp, sizeof g_Gfx->m_cutBmp, x, y, 0, 0,
                      cut != 0 ? 1 : 0);
}

void SliderCtl::SetRange(int32_t min, int32_t max) {
  m_min = min;
  m_max = max;
  if (m_step == 0) m_step = TrackStep(min, max);
}

int32_t SliderCtl::Step() {
  if (m_step == 0) m_step = TrackStep(m_min, m_max);
  // At least 1, so a click can still move the value when the range gave no step.
  return std::max(m_step, 1);
}

int32_t SliderCtl::KnobX() const {
  if (Degenerate()) return m_x;
  // Multiplied before dividing to keep precision: on a track 212 wide with a range of 0 to 100,
  // value 25 lies 25 * 200 / 100 = 50 pixels in.
  const int64_t off = (int64_t{m_value} - m_min) * (m_w - kKnobSpan) / (int64_t{m_max} - m_min);
  return static_cast<int32_t>(m_x + off);
}

void SliderCtl::SetValue(int32_t v) {
  // std::clamp needs a lower bound that is not above the upper one, so the degenerate case is
  // settled first.
  m_value = Degenerate() ? m_min : std::clamp(v, m_min, m_max);
  m_knob.SetPos(KnobX(), m_y);
}

void SliderCtl::Draw() {
  if (!Disabled()) m_knob.Draw(g_Device, plat::kGpuWhite);
}

namespace {

bool InRange(int64_t p, int64_t from, int64_t length) { return from <= p && p < from + length; }

}  // namespace

bool SliderCtl::HitKnob(int32_t px, int32_t py) {
  if (Disabled()) return false;
  const int64_t kx = int64_t{KnobX()} + g_LetterboxX;
  if (!InRange(px, kx, kKnobSpan) || !InRange(py, int64_t{m_y} + g_LetterboxY, m_h)) return false;
  m_dragging = 1;
  return true;
}

int32_t SliderCtl::Click(int32_t px, int32_t py) {
  if (Disabled()) return m_value;
  if (m_dragging == 1) {
    // The release that ends a drag arrives here too and must not count as a step.
    m_dragging = -1;
    return m_value;
  }
  if (!InRange(py, int64_t{m_y} + g_LetterboxY, m_h)) return m_value;
  const int64_t left = int64_t{m_x} + g_LetterboxX;
  const int64_t kx = int64_t{KnobX()} + g_LetterboxX;
  int32_t v = m_value;
  if (px >= left && px < kx) {
    v = StepTowardMin(m_value, Step());
  } else if (px >= kx + kKnobSpan && px < left + m_w) {
    v = StepTowardMax(m_value, Step());
  } else {
    return m_value;
  }
  SetValue(v);
  return m_value;
}

int32_t SliderCtl::Drag(int32_t px, int32_t py) {
  (void)py;
  if (Disabled() || m_dragging != 1) return m_value;
  const int64_t left = int64_t{m_x} + g_LetterboxX;
  int32_t v;
  if (Degenerate() || px <= left) {
    v = m_min;
  } else if (px >= left + m_w - kKnobSpan) {
    v = m_max;
  } else {
    // The pointer is taken as the knob's left edge, with no grab distance: 50 pixels into a track
    // 212 wide, a range of 0 to 100 gives 25.
    const int64_t t = (px - left) * (int64_t{m_max} - m_min) / (m_w - kKnobSpan) + m_min;
    v = static_cast<int32_t>(std::min<int64_t>(t, m_max));
  }
  SetValue(v);
  return m_value;
}

namespace {

void* CreateSlider(Panel& panel, int index, int, const char*, const ControlImageRect&) {
  const ControlSlot* slot = panel.Slot(index);
  auto* slider = new SliderCtl();
  slider->Create(slot->x, slot->y, 16, 16, slot->w, slot->h);
  return slider;
}

SliderCtl* AsSlider(void* control) { return static_cast<SliderCtl*>(control); }

}  // namespace

ControlEntry SliderControlEntry() {
  ControlEntry e;
  e.create = &CreateSlider;
  e.draw = [](void* c, int) { AsSlider(c)->Draw(); };
  e.click = [](Panel&, int, void* c, int32_t x, int32_t y) { return AsSlider(c)->Click(x, y); };
  e.grab = [](void* c, int32_t x, int32_t y) { return AsSlider(c)->HitKnob(x, y); };
  e.drag = [](void* c, int32_t x, int32_t y) { return AsSlider(c)->Drag(x, y); };
  e.set_value = [](void* c, int32_t v) { AsSlider(c)->SetValue(v); };
  e.set_range = [](void* c, int32_t min, int32_t max) { AsSlider(c)->SetRange(min, max); };
  e.destroy = [](void* c) { delete AsSlider(c); };
  return e;
}
