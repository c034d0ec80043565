// The control table of a panel: the records of the static definition tables a screen builds its
// controls from, the slot each control lives in, and the entry table through which the panel
// reaches the controls of the types that have their own code (slider, scroll bar, edit box,
// combo box).
#pragma once
#include <cstdint>

class Panel;

enum ControlType : uint32_t {
  kInertRegion = 0,     // hit always, absorbs the click, never drawn
  kPushButton = 1,      // PanelButton
  kToggle = 2,          // PanelButton in a group: one of the group is on
  kInvisibleButton = 3,
  kSlider = 4,
  kScrollBar = 5,
  kReservedRegion = 6,
  kTextButton = 7,      // TextButton
  kEditBox = 8,
  kComboBox = 9,
  kTextRow = 10,        // StaticPict rows, drawn only while hovered
  kNumberRow = 11,
  kPictureRow = 12,
};
constexpr int kControlTypeCount = 13;

struct ControlRect {
  int32_t x, y, w, h;
};
// The pictures of a control in the button sheet: the normal look and the alternate one; a width
// or height of 0 means no picture.
struct ControlImageRect {
  ControlRect normal, alt;
};
// A toggle group: count controls from index first. The list of a table is in ascending order of
// first.
struct ControlGroup {
  int32_t count, first;
};

struct ControlSlot {
  int32_t x, y, w, h;  // game coordinates, without the letterbox offset
  uint32_t type;       // ControlType
  int32_t value;       // toggle state, slider value, scroll-bar thumb offset
  int32_t groupSize;   // in a toggle group's first control: the group's size, else 0
  int32_t groupHead;   // elsewhere: the last group head before it (0 before the first group)
  void* control;       // owned; null for the types without an object
};

// The operations of the controls of one type that have code of their own. An entry left empty
// makes no control: its slots are hit and clicked like their type says, with nothing to act on.
struct ControlEntry {
  // Makes the control of slot index at the slot's rectangle; rank counts the controls of its
  // type made before it in the table.
  void* (*create)(Panel& panel, int index, int rank, const char* sheet,
                  const ControlImageRect& picture) = nullptr;
  // state 1 while it is the highlighted control (combo box), else 0.
  void (*draw)(void* control, int state) = nullptr;
  // A release over the control: sliders and scroll bars return their new value (a drag in
  // progress ends with the value as it is); the edit box takes the focus and the combo box opens
  // its list (their result is not used).
  int32_t (*click)(Panel& panel, int index, void* control, int32_t x, int32_t y) = nullptr;
  // A press: whether the knob or thumb is under the pointer, which starts its drag.
  bool (*grab)(void* control, int32_t x, int32_t y) = nullptr;
  // The value under the pointer while the drag goes on.
  int32_t (*drag)(void* control, int32_t x, int32_t y) = nullptr;
  void (*set_value)(void* control, int32_t v) = nullptr;
  // The range of a slider or scroll bar.
  void (*set_range)(void* control, int32_t min, int32_t max) = nullptr;
  // New pictures from another rectangle of a sheet (the edit box's background).
  void (*reload)(void* control, const char* sheet, const ControlImageRect& picture) = nullptr;
  void (*destroy)(void* control) = nullptr;
};
// Indexed by ControlType; the slider and scroll bar have theirs (slider_ctl.h, scroll_bar_ctl.h),
// the edit-box and combo-box code fill theirs.
extern ControlEntry g_ControlEntries[kControlTypeCount];
