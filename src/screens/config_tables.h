// The definition tables of the two settings screens: for each control its rectangle, its
// pictures in the page's button sheet (hover look at x 0, "on" look at x 160, one row of 24 per
// control) and its type, and the groups a click is looked up in. They are laid out against the
// demo's own art (tools/gamekit settings art); the sheet sizes below are what the tables cut from.
#pragma once
#include <cstdint>

#include "ui/control_table.h"

constexpr int kConfig1Controls = 43;
constexpr int kConfig1Groups = 26;
constexpr int kConfig2Controls = 62;
constexpr int kConfig2Groups = 44;

struct PageTables {
  const ControlRect* rects;
  const ControlImageRect* pictures;
  const uint32_t* types;
  int count;
  const ControlGroup* groups;
  int groupCount;
};

// The button sheets: 320 wide (two looks of up to 160), 24 rows per control with a picture.
constexpr int32_t kConfigSheetWidth = 320;
constexpr int32_t kConfig1SheetHeight = 36 * 24;  // "MENUS_1B"
constexpr int32_t kConfig2SheetHeight = 38 * 24;  // "MENUS_2B"

extern const PageTables g_Config1Tables;
extern const PageTables g_Config2Tables;

// The group of control i: the last group whose first index is not above it (-1 before the
// first); *k its index within the group.
int GroupOf(const PageTables& tables, int i, int* k);
