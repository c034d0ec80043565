// Commands whose behaviour comes with later work. Until then each is an entry of the dispatch
// table that reads its operands, exactly as the command does, and does nothing else, so the
// scenario stays aligned. An entry leaves this table when its handler lands.
//
// Operand letters, in file order:
//   w  u16            d  u32            s  NUL-terminated string
//   v  variable index (u16)             x  value: bit 15 set = variable (w & 0x7FFF), else literal
//   c  condition list (words with bit 15 set, up to the next command's code)
//   M  message: w n, then n items; an item is s, and one that starts with 'V' or 'v' is followed
//      by w archive and d clip offset
//   T  w n, then n strings             J  v, w n, then n u32 targets
#pragma once
#include <cstdint>

struct PendingCommand {
  uint16_t code;
  const char* name;
  const char* operands;
  const char* comes_with;  // the work that builds it
};

inline constexpr PendingCommand kPendingCommands[] = {
  {14, "CmdOpenConfigPage1", "", "screen and settings"},
  {19, "CmdSetNoGalleryMark", "w", "screen and settings"},
  {31, "CmdQuitGame", "", "screen and settings"},
  {34, "CmdSetFileAccessSwitch", "w", "screen and settings"},
  {40, "CmdReturnToTitle", "w", "screen and settings"},
  {70, "CmdSetLoadAllowed", "w", "screen and settings"},
  {72, "CmdSetSavedPair", "ww", "screen and settings"},
  {74, "CmdEnableMenu", "w", "screen and settings"},
  {75, "CmdSetHideAllowed", "w", "screen and settings"},
  {96, "CmdSetSaveLoadWord", "w", "screen and settings"},
  {100, "CmdSetSaveAllowed", "w", "screen and settings"},
  {101, "CmdSetString478", "s", "screen and settings"},
  {102, "CmdRunMusicRoom", "v", "screen and settings"},
  {103, "CmdRunCgGallery", "vv", "screen and settings"},
  {104, "CmdGalleryNext", "v", "screen and settings"},
  {108, "CmdRunSceneGallery", "vv", "screen and settings"},
  {118, "CmdSetGalleryCounts", "wwwww", "screen and settings"},
  {121, "CmdSetWakuButton1", "wwwwww", "screen and settings"},
  {122, "CmdSetWakuButton2", "wwwwww", "screen and settings"},
  {123, "CmdSetWakuButton3", "wwwwww", "screen and settings"},
  {124, "CmdSetWakuButton4", "wwwwww", "screen and settings"},
  {125, "CmdSetWakuButton5", "wwwwww", "screen and settings"},
  {126, "CmdSetWakuButton6", "wwwwww", "screen and settings"},
  {127, "CmdSetWakuButton7", "wwwwww", "screen and settings"},
  {128, "CmdSetWakuButton8", "wwwwww", "screen and settings"},
  {129, "CmdSetWakuButton9", "wwwwww", "screen and settings"},
  {130, "CmdSetWakuButton10", "wwwwww", "screen and settings"},
  {134, "CmdSetInitParams", "wwwwwwwwwww", "screen and settings"},
  {135, "CmdSetGalleryLayout", "wwwwwwww", "screen and settings"},
  {136, "CmdSetLayoutBlockA", "wwwwww", "screen and settings"},
  {137, "CmdSetLayoutBlockB", "wwwwww", "screen and settings"},
  {138, "CmdSetLayoutBlockC", "wwwwww", "screen and settings"},
  {141, "CmdSetSavedWord", "w", "screen and settings"},
  {143, "CmdSetSkipAllowed", "w", "screen and settings"},
  {227, "CmdOpenHelp", "", "screen and settings"},
  {228, "CmdOpenHomePage", "", "screen and settings"},
};

inline constexpr int kPendingCommandCount = sizeof(kPendingCommands) / sizeof(kPendingCommands[0]);
