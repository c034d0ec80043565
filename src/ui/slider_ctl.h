// SliderCtl: the horizontal slider of the settings screens (control type 4). A knob picture
// ("CURSOR") on a track that the panel's background draws; its value runs from the minimum to the
// maximum. A press on the knob starts a drag, a click on the track moves the value by one step on
// a grid of steps.
//
// The knob's geometry takes it as 12 pixels wide whatever its picture: its left edge is at
// track x + (value - min) x (w - 12) / (max - min). A maximum of -1 disables the slider (it
// neither draws nor reacts); a real range ending at -1 therefore cannot be shown, and no screen
// has one. A range whose maximum is not above the minimum, or a track of 12 pixels or less, keeps
// the knob at the track's start with the value at the minimum. Points are client coordinates: the
// letterbox offset is added to the track in every test.
#pragma once
#include <cstdint>

#include "graphics/ordered_sprite.h"

constexpr int32_t kTrackDisabled = -1;  // a maximum of -1: the control is switched off
constexpr int32_t kKnobSpan = 12;       // the knob's width in the slider's geometry

// The step of a track over [min, max], fixed by its first range: range / 16 when 16 divides it,
// else range / 8 when 8 does, else range / 10 (a range of 255 counts as 256). 0 when that gives
// nothing positive (ranges below 10 that neither divides, empty or reversed ranges).
int32_t TrackStep(int32_t min, int32_t max);
// One step towards the minimum or the maximum on the grid of multiples of step: a value on the
// grid moves by a whole step, one between grid points to the nearest grid point one step further
// (integer division, truncating towards zero). step is at least 1.
int32_t StepTowardMin(int32_t value, int32_t step);
int32_t StepTowardMax(int32_t value, int32_t step);

class SliderCtl {
 public:
  OrderedSprite m_knob;
  int32_t m_x = 0, m_y = 0, m_w = 0, m_h = 0;  // the track
  int32_t m_max = 100;                          // kTrackDisabled: switched off
  int32_t m_min = 0;
  int32_t m_value = 0;
  int32_t m_step = 0;                           // 0 until a range gives one
  int32_t m_dragging = -1;                      // 1 while the knob is dragged
  int32_t m_knobW = 0, m_knobH = 0;             // of the knob's picture

  // The track (x, y, w, h) and the knob, the (0, 0, knobW, knobH) cut of "CURSOR", at (x, y).
  void Create(int32_t x, int32_t y, int32_t knobW, int32_t knobH, int32_t w, int32_t h);
  // The range; the step is computed while it is still 0.
  void SetRange(int32_t min, int32_t max);
  // value := v within [min, max]; the knob moves to it.
  void SetValue(int32_t v);
  // The knob, opaque; nothing while disabled.
  void Draw();
  // A press: on the knob the drag starts (true).
  bool HitKnob(int32_t px, int32_t py);
  // A release on the track: one step towards the side of the knob the point lies on; a drag in
  // progress ends instead, with the value unchanged. Gives the value.
  int32_t Click(int32_t px, int32_t py);
  // The value under the pointer during a drag, pinned at the ends of the track.
  int32_t Drag(int32_t px, int32_t py);

  bool Disabled() const { return m_max == kTrackDisabled; }
  // The knob's left edge in game coordinates.
  int32_t KnobX() const;

 private:
  bool Degenerate() const { return m_max <= m_min || m_w <= kKnobSpan; }
  int32_t Step();
};

// The slider's entry of the panel's control table (CreateControls makes a 16 x 16 knob).
struct ControlEntry;
ControlEntry SliderControlEntry();
