// The list of full-screen display modes offered by settings screen 1, the chosen full-screen size
// and the factor by which full screen scales the game area.
//
// The list takes from the display's real modes those of the desktop depth, about 60 Hz (an
// integer rate of 59 or 60, or 0 when the display does not tell), at least the game size and at
// most the desktop size, whose reduced aspect terms are both below 100; at most 26, each size once,
// largest width first, then largest height. When nothing qualifies, the desktop mode is the one
// entry, so a full-screen size always exists.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/window.h"

constexpr uint32_t kDmPelsWidth = 0x00080000;
constexpr uint32_t kDmPelsHeight = 0x00100000;

struct DisplayModeRecord {
  int32_t bits_per_pixel = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t frequency = 0;
  uint32_t fields = 0;
};

constexpr int kDisplayModeRoom = 32;
constexpr int kDisplayModeMax = 26;

extern DisplayModeRecord g_DisplayModes[kDisplayModeRoom];
extern int32_t g_DisplayModeCount;
extern int32_t g_DisplayModeIndex;
extern DisplayModeRecord g_GameSizeMode;  // the game size at the desktop depth (last one seen)
extern int32_t g_StretchX, g_StretchY;

// Fills g_DisplayModes, g_DisplayModeCount and g_GameSizeMode from the modes the display reports.
void BuildDisplayModeList(const std::vector<plat::DisplayMode>& modes, const plat::DisplayMode& desktop,
                          int game_width, int game_height);

// Chooses the full-screen mode: the first listed mode of *display_w x *display_h gives the index;
// when none matches, index 0 and its size becomes the full-screen size. Then the stretch ratio.
void ChooseFullScreenMode(int32_t* display_w, int32_t* display_h, int game_width, int game_height);
