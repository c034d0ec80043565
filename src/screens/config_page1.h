// ConfigPage1: settings screen 1 (game mode 22), display and text. Window or full screen, the
// full-screen size with a filter for the desktop's aspect ratio, the text, auto, effect and
// opacity sliders, the backlog kind, the button-bar lock, the skip switches and the buttons that
// leave for screen 2, the save and load screens, the title, help or quitting.
//
// The page edits a copy of the settings; Apply compares the copy with the live settings and
// writes back, through SetOption, only what changed. On Linux the real display mode never
// changes: the chosen size (FULLSZ) is the size the game area is shown at in a window, taken at
// once in a window and on the return from full screen.
//
// Click results: 0 stay, 1 close, -1 settings screen 2, -2 save screen, -3 title, -4 load screen,
// -5 load screen on the quick-save page.
#pragma once
#include <cstdint>

#include "screens/config_tables.h"
#include "ui/panel.h"

constexpr int kModeListRoom = 32;
constexpr int kModeGlyphs = 16;
constexpr int kConfig1Combo = 4;

struct ModeRow {
  int32_t w = 0, h = 0, a = 0, b = 0;  // the size and its reduced aspect a:b
};

// The modes of the display-mode table the page lists: every entry, or with keepAspect only those
// of the desktop's aspect, in table order; chosenIndex and chosenRow locate chosenW x chosenH
// (both -1 when it is not listed).
struct ModeList {
  ModeRow rows[kModeListRoom];
  int32_t count = 0;
  int32_t chosenIndex = -1;
  int32_t chosenRow = -1;
};
ModeList ListDisplayModes(bool keepAspect, int32_t chosenW, int32_t chosenH);
// "%4dx%4d[%2d:%2d]" of the row as digit codes: '0'..'9' 0..9, ':' 10, '[' 11, ']' 12, 'x' 13,
// anything else 255; at most 16 codes into out. Returns the count.
int ModeTextToGlyphs(const ModeRow& row, uint8_t out[kModeGlyphs]);

class ConfigPage1 : public Panel {
 public:
  ConfigPage1();
  ~ConfigPage1() override;

  int Click(int32_t px, int32_t py);
  void OnMouseMove(int32_t px, int32_t py) { Hover(px, py); }
  void OnLButtonDown(int32_t px, int32_t py) { BeginDrag(px, py); }
  // The row picked in the drop-down list; rows outside the list are ignored.
  void SelectDisplayMode(int row);
  void Apply();
  void SetDefaults();
  // Clears the sample areas of the page's layer and renders the page when it is active.
  void RefreshSample();
  // Builds the page again from its copy after a device reset released it.
  void Recreate();
  void BuildModeList();
  void FillModeCombo();

  uint32_t m_fullScreen = 0;
  uint32_t m_keepAspect = 0;
  int32_t m_effect = 0;   // 200 - OVERLAP
  int32_t m_auto = 0;     // 60 - ASPEED
  int32_t m_text = 0;     // 60 - SPEED
  int32_t m_opacity = 0;  // 255 - WINDWPNTR
  uint32_t m_backlogType = 0;
  uint32_t m_wakuBtnLock = 0;
  uint8_t m_midoku = 0, m_kidoku = 0, m_skipStop = 0, m_autoStop = 0;
  uint32_t m_cursorClear = 0, m_exhsInvMsg = 0, m_wheelBtn = 0;
  uint8_t m_skipKey = 0;
  int32_t m_chosenW = 0, m_chosenH = 0;
  ModeList m_modes;

 private:
  void Build();
  void SetControls();
  void ShowChosenMode();
  bool m_savable = false, m_loadable = false, m_quickLoadable = false;
  ControlRect m_rects[kConfig1Controls] = {};
};

extern ConfigPage1* g_ConfigPage1;
