// The full-screen mode list, the chosen full-screen size and the stretch ratio.
#include <gtest/gtest.h>

#include <vector>

#include "shell/display_modes.h"

namespace {

using Modes = std::vector<plat::DisplayMode>;

struct Size {
  int w, h;
  bool operator==(const Size& o) const { return w == o.w && h == o.h; }
};

// Copies only the entries below the count; whatever an earlier build left beyond it is ignored.
std::vector<Size> Listed() {
  std::vector<Size> out;
  for (int i = 0; i < g_DisplayModeCount; ++i) out.push_back({g_DisplayModes[i].width, g_DisplayModes[i].height});
  return out;
}

const plat::DisplayMode kDesktop{1920, 1200, 32, 60};

TEST(DisplayModeList, FilterAndOrder) {
  const Modes modes = {
      {800, 600, 32, 60},   {1024, 768, 32, 60},  {1024, 768, 32, 75},  // the same size once
      {1280, 1024, 32, 59}, {1600, 900, 32, 0},                      // about 60 Hz, unknown rate
      {1280, 720, 32, 75},  {1152, 864, 16, 60},                     // 75 Hz, other depth
      {640, 480, 32, 60},   {2560, 1600, 32, 60},                    // below the game, above the desktop
      {1366, 768, 32, 60},                                           // 683:384, terms not below 100
      {1920, 1200, 32, 60},
  };
  BuildDisplayModeList(modes, kDesktop, 800, 600);
  // Five of the eleven modes remain, widest first, although the input is in no order.
  const std::vector<Size> want = {{1920, 1200}, {1600, 900}, {1280, 1024}, {1024, 768}, {800, 600}};
  EXPECT_EQ(Listed(), want);
  for (int i = 0; i < g_DisplayModeCount; ++i) EXPECT_EQ(g_DisplayModes[i].fields, kDmPelsWidth | kDmPelsHeight);
  EXPECT_EQ(g_GameSizeMode.width, 800);
  EXPECT_EQ(g_GameSizeMode.height, 600);
}

TEST(DisplayModeList, EqualWidthsGoLargestHeightFirstAndTheListStopsAt26) {
  Modes modes;
  // The widths run from 800 to 1112 without repeating, so this part checks the order by width.
  // Some sizes have large terms, such as 808 x 640 = 101:80, so the count is only held to an upper
  // bound.
  for (int i = 0; i < 40; ++i) modes.push_back({800 + 8 * i, 600 + (i % 2) * 40, 32, 60});
  BuildDisplayModeList(modes, {4000, 3000, 32, 60}, 800, 600);
  EXPECT_LE(g_DisplayModeCount, kDisplayModeMax);
  for (int i = 1; i < g_DisplayModeCount; ++i) {
    const DisplayModeRecord& a = g_DisplayModes[i - 1];
    const DisplayModeRecord& b = g_DisplayModes[i];
    EXPECT_TRUE(a.width > b.width || (a.width == b.width && a.height >= b.height));
  }
  // Now the width is fixed and the heights come as 768, 640, 800, so only the height can decide
  // the order. The mode equal to the desktop is kept.
  BuildDisplayModeList({{1024, 768, 32, 60}, {1024, 640, 32, 60}, {1024, 800, 32, 60}}, {1024, 800, 32, 60}, 800, 600);
  const std::vector<Size> want = {{1024, 800}, {1024, 768}, {1024, 640}};
  EXPECT_EQ(Listed(), want);
}

TEST(DisplayModeList, NothingQualifyingLeavesTheDesktopModeAlone) {
  // One list is empty, the other has only rates far from 60 Hz. The desktop runs at 75 Hz itself
  // and is still listed, so the rate rule does not apply to this fallback.
  for (const Modes& modes : {Modes{}, Modes{{1024, 768, 32, 75}, {1280, 1024, 32, 144}}}) {
    BuildDisplayModeList(modes, {1280, 1024, 32, 75}, 800, 600);
    ASSERT_EQ(g_DisplayModeCount, 1);
    EXPECT_EQ(g_DisplayModes[0].width, 1280);
    EXPECT_EQ(g_DisplayModes[0].height, 1024);
    // The size is passed in and out: 1024 x 768 is not listed, so the call overwrites it with the
    // one entry there is.
    int32_t w = 1024, h = 768;
    ChooseFullScreenMode(&w, &h, 800, 600);
    EXPECT_EQ(g_DisplayModeIndex, 0);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 1024);
    EXPECT_GT(g_StretchX, 0);
    EXPECT_GT(g_StretchY, 0);
  }
}

TEST(DisplayModeList, ADesktopSmallerThanTheGameStillGivesAMode) {
  BuildDisplayModeList({{640, 480, 32, 60}}, {640, 480, 32, 60}, 800, 600);
  ASSERT_EQ(g_DisplayModeCount, 1);
  // A request of 0 x 0 matches no entry, so the first one is taken.
  int32_t w = 0, h = 0;
  ChooseFullScreenMode(&w, &h, 800, 600);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  // The ratio may fall below 1: 480:600 reduces to 4:5, which shrinks the picture to fit.
  EXPECT_EQ(g_StretchX, 4);  // 480 : 600
  EXPECT_EQ(g_StretchY, 5);
}

TEST(FullScreenMode, IndexSizeAndStretch) {
  struct Case {
    int32_t want_w, want_h;  // FULLSZ
    int index, w, h, sx, sy;
  };
  const Modes modes = {{1920, 1200, 32, 60}, {1600, 900, 32, 60}, {1024, 768, 32, 60}, {800, 600, 32, 60}};
  // For the first row, 768:600 divided by 24 gives 32:25. The index counts in the sorted list, so
  // 0 is the largest mode.
  const Case cases[] = {
      {1024, 768, 2, 1024, 768, 32, 25},  // the same aspect: by height
      {1600, 900, 1, 1600, 900, 3, 2},    // wider than the game: by height, 900 : 600
      {800, 600, 3, 800, 600, 1, 1},
      {1280, 1024, 0, 1920, 1200, 2, 1},  // not listed: the largest, 1200 : 600
  };
  BuildDisplayModeList(modes, kDesktop, 800, 600);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want_w);
    // Fresh copies, because the call writes the chosen size back through the pointers.
    int32_t w = c.want_w, h = c.want_h;
    ChooseFullScreenMode(&w, &h, 800, 600);
    EXPECT_EQ(g_DisplayModeIndex, c.index);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(g_StretchX, c.sx);
    EXPECT_EQ(g_StretchY, c.sy);
  }
  // Narrower than the game (5:4): by width, 1280 : 800 (8 : 5, which the reduction reports as 16 : 10).
  BuildDisplayModeList({{1280, 1024, 32, 60}}, {1280, 1024, 32, 60}, 800, 600);
  int32_t w = 1280, h = 1024;
  ChooseFullScreenMode(&w, &h, 800, 600);
  // By height the ratio would be 1024:600, or 128:75, so these values show that the width was
  // used.
  EXPECT_EQ(g_StretchX, 16);
  EXPECT_EQ(g_StretchY, 10);
}

}  // namespace
