/*
 * Builds the sorted full-screen mode list, then picks from it the mode and the stretch factor.
 * BuildDisplayModeList must run before ChooseFullScreenMode, which searches that list and falls
 * back to entry 0, the widest mode. A rebuilt list needs a new choice, because g_DisplayModeIndex
 * is a position in the sorted order.
 */
#include "shell/display_modes.h"

#include <algorithm>

#include "shell/utilities.h"

DisplayModeRecord g_DisplayModes[kDisplayModeRoom];
int32_t g_DisplayModeCount = 0;
int32_t g_DisplayModeIndex = 0;
DisplayModeRecord g_GameSizeMode;
int32_t g_StretchX = 1;
int32_t g_StretchY = 1;

namespace {

// Integer rates of about 60 Hz: 59 is how a 59.94 Hz panel is reported; 0 is unknown.
bool AboutSixtyHz(int hz) { return hz == 0 || hz == 59 || hz == 60; }

DisplayModeRecord RecordOf(const plat::DisplayMode& m) {
  DisplayModeRecord r;
  r.bits_per_pixel = m.bits_per_pixel;
  r.width = m.width;
  r.height = m.height;
  r.frequency = m.refresh_hz;
  return r;
}

// Rounded aspect in hundredths; 0 for a zero height.
int Aspect(int w, int h) { return h > 0 ? (w * 100 + h / 2) / h : 0; }

}  // namespace

void BuildDisplayModeList(const std::vector<plat::DisplayMode>& modes, const plat::DisplayMode& desktop,
                          int game_width, int game_height) {
  for (DisplayModeRecord& r : g_DisplayModes) r = DisplayModeRecord();
  g_DisplayModeCount = 0;
  const int depth = desktop.bits_per_pixel;
  for (const plat::DisplayMode& m : modes) {
    if (g_DisplayModeCount >= kDisplayModeMax) break;
    DisplayModeRecord r = RecordOf(m);
    if (r.bits_per_pixel != depth || r.width < game_width || r.height < game_height) continue;
    r.fields = kDmPelsWidth | kDmPelsHeight;
    // Recorded before the duplicate, rate and desktop-size tests, so a game-size mode at 75 Hz
    // still lands here and the last one seen wins.
    if (r.width == game_width && r.height == game_height) g_GameSizeMode = r;
    bool listed = false;
    for (int i = 0; i < g_DisplayModeCount; ++i) {
      if (g_DisplayModes[i].width == r.width && g_DisplayModes[i].height == r.height) listed = true;
    }
    if (listed || !AboutSixtyHz(r.frequency) || r.width > desktop.width || r.height > desktop.height) continue;
    AspectRatio ratio;
    ReduceAspectRatio(r.width, r.height, &ratio);
    // 1366 x 768 reduces to 683:384 and is dropped, while 1920 x 1080 gives 16:9 and stays.
    if (ratio.w >= 100 || ratio.h >= 100) continue;
    g_DisplayModes[g_DisplayModeCount++] = r;
  }
  if (g_DisplayModeCount == 0) {
    DisplayModeRecord r = RecordOf(desktop);
    r.fields = kDmPelsWidth | kDmPelsHeight;
    g_DisplayModes[g_DisplayModeCount++] = r;
  }
  std::stable_sort(g_DisplayModes, g_DisplayModes + g_DisplayModeCount,
                   [](const DisplayModeRecord& a, const DisplayModeRecord& b) {
                     if (a.width != b.width) return a.width > b.width;
                     return a.height > b.height;
                   });
}

void ChooseFullScreenMode(int32_t* display_w, int32_t* display_h, int game_width, int game_height) {
  g_DisplayModeIndex = -1;
  for (int i = 0; i < g_DisplayModeCount; ++i) {
    if (g_DisplayModes[i].width == *display_w && g_DisplayModes[i].height == *display_h) {
      g_DisplayModeIndex = i;
      break;
    }
  }
  if (g_DisplayModeIndex < 0) {
    g_DisplayModeIndex = 0;
    *display_w = g_DisplayModes[0].width;
    *display_h = g_DisplayModes[0].height;
  }
  AspectRatio ratio;
  // A display at least as wide in shape as the game is limited by its height, a narrower one by
  // its width. For 1920 x 1080 and a game of 800 x 600 the aspects are 178 and 133, so the factor
  // is 1080:600, reduced to 9:5.
  if (Aspect(*display_w, *display_h) >= Aspect(game_width, game_height)) {
    ReduceAspectRatio(*display_h, game_height, &ratio);
  } else {
    ReduceAspectRatio(*display_w, game_width, &ratio);
  }
  g_StretchX = ratio.w;
  g_StretchY = ratio.h;
}
