// ScrollBarCtl: the vertical scroll bar (control type 5) of the backlog window. A thumb picture
// cut from "BLOGBAR" (its last 4 rows are the sheet's bottom rows, the thumb's end cap) whose
// value is its offset in pixels from the top of the track: the thumb is drawn at
// (track x, track y + value) and the value runs from the minimum to the maximum less the thumb's
// length. A press on the thumb starts a drag, a click on the track above or below it moves the
// value by one step on a grid of steps (the step rule of the slider, slider_ctl.h).
//
// A maximum of -1 disables the bar (it neither draws nor reacts). A maximum below the minimum plus
// the thumb's length pins the value at the maximum less the length. A value set while the thumb
// is dragged is ignored: the drag owns it. Points are client coordinates.
#pragma once
#include <cstdint>

#include "graphics/ordered_sprite.h"

class ScrollBarCtl {
 public:
  int32_t m_index = 0;                          // rank among the scroll bars of its panel
  OrderedSprite m_thumb;
  int32_t m_x = 0, m_y = 0, m_w = 0, m_h = 0;  // the track
  int32_t m_max = 100;                          // -1: switched off
  int32_t m_min = 0;
  int32_t m_value = 0;                          // the thumb's offset from the track's top
  int32_t m_step = 0;
  int32_t m_dragging = -1;
  int32_t m_grab = 0;                           // the pointer's distance from the thumb's top
  int32_t m_thumbW = 0, m_thumbH = 0;           // the thumb's width and length

  // The track and the thumb, the (0, 0, thumbW, thumbLength) cached cut of "BLOGBAR", at (x, y).
  void Create(int index, int32_t x, int32_t y, int32_t thumbW, int32_t thumbLength, int32_t w,
              int32_t h);
  void SetRange(int32_t min, int32_t max);
  // Nothing during a drag; else value := v within [min, max - length] and the thumb moves.
  void SetValue(int32_t v);
  void Draw();
  // A press on the thumb starts the drag and keeps the grab offset.
  bool HitThumb(int32_t px, int32_t py);
  // A release on the track: one step towards the side of the thumb the point lies on; a drag in
  // progress ends instead, with the value unchanged. Gives the value.
  int32_t Click(int32_t px, int32_t py);
  // The value under the pointer during a drag, pinned at the ends of the track.
  int32_t Drag(int32_t px, int32_t py);

  bool Disabled() const { return m_max == -1; }
  // The highest value the thumb can take.
  int32_t Highest() const { return m_max - m_thumbH; }

 private:
  int32_t Clamped(int32_t v) const;
  int32_t Step();
};

struct ControlEntry;
// The scroll bar's entry of the panel's control table: a thumb 24 wide, as long as the panel's
// thumb length of the bar's rank.
ControlEntry ScrollBarControlEntry();
