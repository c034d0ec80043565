// The window's menu bar (resource 300), its trimming, and the accelerator table (resource 100).
//
// Menus by position: 0 file, 1 message, 2 options, 3 screen size, 4 help. Item texts are the
// game's own Japanese words (CP932), each naming its function and, after a tab, its keys.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/menu.h"

// Command ids of the menu items and accelerators.
enum MenuCommand : uint32_t {
  kCmdBackToStart = 32781,
  kCmdBackToMenu = 32924,
  kCmdSave = 32925,
  kCmdLoad = 32822,
  kCmdQuickSave = 32827,
  kCmdQuickLoad = 32840,
  kCmdQuit = 32823,
  kCmdAuto = 32927,
  kCmdRewind = 32928,
  kCmdHideWindow = 32926,
  kCmdSkip = 32920,
  kCmdConfig1 = 32842,
  kCmdConfig2 = 32923,
  kCmdToggleHal = 32846,
  kCmdFullScreen = 32813,
  kCmdHelp = 32824,
  kCmdHomePage = 32819,
  kCmdSaveBmp = 32815,
  kCmdShowParams = 32818,
  kCmdHelpBackToMenu = 32825,
  kCmdNone = 32800,
};

// Menu resource 300, whole.
std::vector<plat::Menu> LoadMainMenu();
// Takes the items the game never offers in a window out of the installed bar: the BMP file,
// show-parameters and back-to-menu items of the help menu and the hardware switch of the
// options menu; then redraws the bar.
void TrimMainMenu();

// Accelerator table 100.
extern const plat::Accelerator g_AcceleratorTable[];
extern const int g_AcceleratorCount;
