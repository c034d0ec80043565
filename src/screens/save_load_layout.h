// The save and load screens' definition tables: the controls of the list layout (37) and of the
// grid layout (113) in game coordinates, and where their looks lie in the button sheet "SVLDB".
//
// "SVLDB" (800 x 400, our own sheet) holds for each button a column of four looks of its size:
// at rest (drawn into the background), hovered (the button's picture 0), on (a toggle's
// picture 1) and greyed (drawn into the background instead of the rest look when the control
// is not available). The columns, by band:
//   band 16 (y 0): the six page tabs (24 x 16, x 24 k), execute (144, 116 x 16), delete (260,
//                  72 x 16), list layout (332, 88 x 16), grid layout (420, 88 x 16);
//   band 16 (y 64): the grid's slot-page and quick-page toggles (0 and 96, 96 x 16);
//   band 24 (y 280): help (0, 80), title (80, 128), quit (208, 132), Save (340, 52), Load (392,
//                  52), quick-page switch (444, 84), close (528, 160), all 24 high;
//   the empty cell of the grid, 72 x 14: (640, 0), selected (640, 14);
//   the greyed Save, Load and quick looks also at (480, 200), (480, 224), (480, 248) (52, 52 and
//   84 x 24), where the settings screens take them;
//   the mode captions (200 x 24): saving at (0, 376), loading at (200, 376).
// The decorations a screen blits are its buttons' rest or greyed looks and the mode caption at
// (296, 16): 18 pieces in the list, 14 in the grid.
#pragma once
#include <cstdint>

#include "ui/control_table.h"

namespace save_load_layout {

constexpr int kListControls = 37;
constexpr int kGridControls = 113;
constexpr int kListSlots = 10;
constexpr int kGridCells = 50;
constexpr int kQuickSaveCells = 10;  // the quick page shows ten

// List controls.
constexpr int kListThumb0 = 0;   // 0..9 thumbnails
constexpr int kListText0 = 10;   // 10..19 text areas
constexpr int kListTab0 = 20;    // 20..24 pages 1..5, 25 the quick-save page
constexpr int kListQuickTab = 25;
// Grid controls.
constexpr int kGridCell0 = 0;     // 0..49 cells
constexpr int kGridLabel0 = 50;   // 50..99 their label areas
constexpr int kGridSlotPage = 100;
constexpr int kGridQuickPage = 101;
// The controls both layouts share, as offsets from their first (26 in the list, 102 in the grid).
constexpr int kListCommon = 26;
constexpr int kGridCommon = 102;
enum Common : int {
  kExecute = 0,
  kDelete = 1,
  kHelp = 2,
  kTitle = 3,
  kQuit = 4,
  kSaveButton = 5,
  kLoadButton = 6,
  kQuickSwitch = 7,
  kListLayout = 8,
  kGridLayout = 9,
  kClose = 10,
  kCommonCount = 11,
};

// The list's slot areas and the detail panel of the grid (376 x 90).
constexpr int32_t kSlotAreaW = 376, kSlotAreaH = 90;
constexpr int32_t kDetailX = 20, kDetailY = 444;
constexpr int32_t kCellW = 72, kCellH = 54, kCellLabelH = 14;

// Where a look of a button lies in "SVLDB".
struct Look {
  int32_t x, y, w, h;  // the rest look; hover, on and greyed follow at +h, +2h, +3h
};
constexpr int32_t kHoverRow = 1, kOnRow = 2, kGreyRow = 3;
constexpr ControlRect LookAt(const Look& l, int row) { return {l.x, l.y + row * l.h, l.w, l.h}; }

struct CommonControl {
  ControlRect rect;
  Look look;
  uint32_t type;
};
constexpr CommonControl kCommonControls[kCommonCount] = {
    {{52, 56, 116, 16}, {144, 0, 116, 16}, kPushButton},    // execute
    {{200, 56, 72, 16}, {260, 0, 72, 16}, kPushButton},     // delete
    {{68, 560, 80, 24}, {0, 280, 80, 24}, kPushButton},     // help
    {{164, 560, 128, 24}, {80, 280, 128, 24}, kPushButton}, // back to the title
    {{312, 560, 132, 24}, {208, 280, 132, 24}, kPushButton},// quit
    {{56, 16, 52, 24}, {340, 280, 52, 24}, kToggle},        // Save
    {{128, 16, 52, 24}, {392, 280, 52, 24}, kToggle},       // Load
    {{200, 16, 84, 24}, {444, 280, 84, 24}, kToggle},       // quick-page switch
    {{296, 56, 88, 16}, {332, 0, 88, 16}, kToggle},         // list layout
    {{408, 56, 88, 16}, {420, 0, 88, 16}, kToggle},         // grid layout
    {{592, 16, 160, 24}, {528, 280, 160, 24}, kPushButton}, // close
};
// The greyed Save, Load and quick looks the settings screens share.
constexpr ControlRect kGreySave = {480, 200, 52, 24};
constexpr ControlRect kGreyLoad = {480, 224, 52, 24};
constexpr ControlRect kGreyQuick = {480, 248, 84, 24};

constexpr Look kTabLook(int k) { return {24 * k, 0, 24, 16}; }
constexpr ControlRect kTabRect(int k) { return {580 + 24 * k, 56, 24, 16}; }
constexpr Look kGridPageLook[2] = {{0, 64, 96, 16}, {96, 64, 96, 16}};
constexpr ControlRect kGridPageRect[2] = {{580, 56, 96, 16}, {700, 56, 96, 16}};

constexpr ControlRect kEmptyCell = {640, 0, kCellW, kCellLabelH};
constexpr ControlRect kEmptyCellSelected = {640, 14, kCellW, kCellLabelH};
constexpr ControlRect kCaptionSave = {0, 376, 200, 24};
constexpr ControlRect kCaptionLoad = {200, 376, 200, 24};
constexpr int32_t kCaptionX = 296, kCaptionY = 16;
constexpr int32_t kSheetW = 800, kSheetH = 400;

// Slot p of a list page: its thumbnail, its text area, its whole area.
constexpr ControlRect ListThumbRect(int p) { return {20 + 380 * (p / 5), 76 + 92 * (p % 5), 120, 90}; }
constexpr ControlRect ListTextRect(int p) { return {144 + 380 * (p / 5), 76 + 92 * (p % 5), 256, 90}; }
constexpr ControlRect ListAreaRect(int p) {
  return p < 0 ? ControlRect{kDetailX, kDetailY, kSlotAreaW, kSlotAreaH}
               : ControlRect{20 + 380 * (p / 5), 76 + 92 * (p % 5), kSlotAreaW, kSlotAreaH};
}
// Cell i of the grid (column i mod 10, row i / 10) and the label area under it.
constexpr ControlRect GridCellRect(int i) { return {20 + 76 * (i % 10), 76 + 72 * (i / 10), kCellW, kCellH}; }
constexpr ControlRect GridLabelRect(int i) {
  return {20 + 76 * (i % 10), 76 + 72 * (i / 10) + kCellH, kCellW, kCellLabelH};
}

}  // namespace save_load_layout
