// The script's picture menu (the title menu, game mode 8): a full-screen background and up to
// five push-button items cut from one overlay picture, laid out by script command 133.
//
// The overlay picture holds each item as w x h: item i at rest at (0, i*h), hovered at
// (0, (count + i)*h). Of command 133's five layout words, word 2 is the item picture's width and
// word 3 its height (the others have no reader). The items sit at fixed places (216 x 48 each);
// when no save exists, item 1 (the one that loads) is left out and the others keep their places.
#pragma once
#include <cstdint>

#include "script/picture_path.h"
#include "ui/panel.h"

constexpr int kPictMenuItems = 5;
constexpr int kPictLayoutWords = 5;
constexpr int kPictItemWidthWord = 2;
constexpr int kPictItemHeightWord = 3;

// Command 133's setup (InitGame: empty names, track 0, count 4, words 16, 20, 320, 60, 100).
extern char g_PictBgName[kCgPathSize];
extern char g_PictOverlayName[kCgPathSize];
extern int32_t g_PictMusic;
extern int32_t g_PictItemCount;  // kept within 0..5
extern int32_t g_PictLayout[kPictLayoutWords];
// The setup back to InitGame's values.
void ResetPictMenuSetup();

class PictMenu : public Panel {
 public:
  // noSave: no save exists at all (the load item is left out).
  explicit PictMenu(bool noSave);
  // The items fade in over the background on the clock (16 steps of OVERLAP * 3 / 5 ms; none
  // with OVERLAP 0 or an inactive window), then the menu stands.
  void FadeIn();
  // After a device reset: background, overlays and controls again.
  void Recreate();
  bool IsItemEnabled(int i) const;

  bool m_noSave = false;
  ControlRect m_rects[kPictMenuItems] = {};
  ControlImageRect m_pictures[kPictMenuItems] = {};

 private:
  void Build();
};

extern PictMenu* g_PictMenu;

// Makes the menu (the no-save flag from the save file check), active panel, faded in.
void OpenPictMenu();
// No active panel on it, deleted.
void DeletePictMenu();
// Mode 8's clicks, moves and digit keys, and the load screen's removal and return of the menu
// (start-up).
void InstallPictMenuLinks();
