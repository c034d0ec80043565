// The extras menus: the picture gallery (CgMenu, game mode 5) and the scene replay list
// (SceneMenu, mode 7) on their shared base ExtraMenu, and the music room (BgmMenu, mode 4).
//
// A list page shows 4 x 5 cells cut from its page picture ("MenuCG%d1", "MenuH%d1"), locked
// cells a placeholder and empty ones nothing, with the page buttons, the list buttons and the
// return button; its controls, 28 push buttons each its own group:
//   0..19  the cells, row-major (5r + c), only for entries shown: result 1..20
//   20..23 first, previous, next, last page: 21..24 (the shell pages on these)
//   24..27 the gallery list, the scene list, the third list and return: 25..28; the current
//          list's own button has no rectangle
// The music room shows 18 track toggles in one group (track k plays music k + 1) and four
// buttons (24..27).
//
// A page change runs a 16-step transition: 0 fades the page in over the scene, 1 and 2 slide it
// in from the left and from the right, 3 fades the scene to black behind it. Each step waits
// (OVERLAP + 1) / 2 ms in the lists, OVERLAP ms in the music room; OVERLAP 0 or an inactive
// window shows the end at once. Every transition leaves g_EffectState at 0.
#pragma once
#include <cstdint>

#include "graphics/text_layer.h"
#include "screens/extras_pages.h"
#include "script/picture_path.h"
#include "shell/utilities.h"
#include "ui/panel.h"

constexpr int kListControls = 28;
constexpr int kListPieces = 29;
constexpr int kFirstPageButton = 20;
constexpr int kListButtons = 24;
constexpr int kBgmTracks = 24;
constexpr int kBgmTracksUsed = 18;
constexpr int kBgmControls = 28;
constexpr int kBgmPieces = 6;

class ExtraMenu : public Panel {
 public:
  explicit ExtraMenu(int kind) : m_kind(kind) {}
  // The three picture paths, then Layout.
  void SetNamesAndLayout(int kind, const char* background, const char* sheet,
                         const char* pagePicture);
  // Controls, thumbnails, placeholders and decorations of the shown page (g_ListCells).
  void Layout();
  void PageTransition(int effect);

  int32_t m_kind = 0;
  char m_bgName[kCgPathSize] = {};
  char m_sheetName[kCgPathSize] = {};
  char m_pageName[kCgPathSize] = {};
  ControlRect m_rects[kListControls] = {};
  ControlImageRect m_pictures[kListControls] = {};
  BlitRect m_pieces[kListPieces] = {};
};

class CgMenu : public ExtraMenu {
 public:
  explicit CgMenu(int32_t page);
  void BuildPage(int32_t page);
  // "seen/count" over each shown cell, on the panel's text layer.
  void DrawPageNumber();
  void ChangePage(int32_t page, int effect);
  // After a device reset: the layout and the page numbers again.
  void Recreate();

  // Where the numbers now on the text layer lie ([x0, x1) x [y0, y1) each): the next page
  // clears only these.
  struct NumberArea {
    int32_t x0, y0, x1, y1;
  };
  NumberArea m_numberAreas[kListCells] = {};
  int32_t m_numberCount = 0;
};

class SceneMenu : public ExtraMenu {
 public:
  explicit SceneMenu(int32_t page);
  void BuildPage(int32_t page);
  void ChangePage(int32_t page, int effect);
};

class BgmMenu : public Panel {
 public:
  BgmMenu();
  // Background, decorations and controls, the selected track's toggle on; also the rebuild.
  void Layout();
  // 0 (stay: a track, a miss, the track already on) or the button index 24..27.
  int Click(int32_t px, int32_t py);
  void PageTransition(int effect);

  int32_t m_selected = -1;
  ControlRect m_rects[kBgmControls] = {};
};

extern CgMenu* g_CgMenu;
extern SceneMenu* g_SceneMenu;
extern BgmMenu* g_BgmMenu;

// The page transition of a panel: its background over the scene (step waits in ms).
void RunPageTransition(Panel& panel, int effect, uint32_t stepMs);

// The entries of g_InputLinks for modes 4, 5 and 7 (start-up).
void InstallExtrasLinks();
// Deletes the open extras menus (no active panel left on them).
void DeleteExtrasMenus();
// After a device reset: the gallery's Recreate, the scene list's and the music room's Layout.
void RebuildExtrasMenus();
