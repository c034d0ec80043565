// The windowed game area on the headless backend: the window's size, where the game area is
// drawn inside it and the mouse mapped back, the fit into the desktop's usable area, and the size
// kept through full screen.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless.h"
#include "platform/headless/window_headless.h"
#include "platform/menu.h"
#include "platform/window.h"

namespace plat {
namespace {

class WindowAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    headless::ResetWindow();
    ResetMenus();
    headless::SetDesktopMode({1280, 1024, 32, 60});
  }
  void TearDown() override {
    ResetMenus();
    DestroyMainWindow();
    headless::ResetWindow();
  }
};

struct Size {
  int w = 0, h = 0;
};

Size Client() {
  Size s;
  GetClientSize(&s.w, &s.h);
  return s;
}

Size Area() {
  Size s;
  GetWindowGameArea(&s.w, &s.h);
  return s;
}

TEST_F(WindowAreaTest, TheWindowShowsTheGameAreaScaledAtTheChosenSize) {
  struct Case {
    int w, h;               // asked for
    Size area;              // shown at
    PresentRect present;    // the game area inside the client area
    int wx, wy, gx, gy;     // a window pixel and its game pixel
  };
  const Case cases[] = {
      {800, 600, {800, 600}, {0, 0, 800, 600}, 799, 599, 799, 599},
      {1024, 768, {1024, 768}, {0, 0, 1024, 768}, 1023, 767, 799, 599},
      {1024, 768, {1024, 768}, {0, 0, 1024, 768}, 32, 32, 25, 25},
      // Another shape: black bars left and right, points on them outside the game area.
      {1280, 720, {1280, 720}, {160, 0, 960, 720}, 160, 0, 0, 0},
      {1280, 720, {1280, 720}, {160, 0, 960, 720}, 159, 719, -1, 599},
      {1280, 720, {1280, 720}, {160, 0, 960, 720}, 1120, 0, 800, 0},
      // Larger than the desktop: the largest window of its shape that fits.
      {1600, 1200, {1280, 960}, {0, 0, 1280, 960}, 1279, 959, 799, 599},
      {2000, 1000, {1280, 640}, {213, 0, 853, 640}, 213, 639, 0, 599},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(CreateMainWindow("t", 800, 600, 0, 0));
    SetWindowGameArea(c.w, c.h);
    const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_EQ(Area().w, c.area.w) << at;
    EXPECT_EQ(Area().h, c.area.h) << at;
    EXPECT_EQ(Client().w, c.area.w) << at;
    EXPECT_EQ(Client().h, c.area.h) << at;
    const PresentRect r = GetPresentTransform();
    EXPECT_EQ(r.x, c.present.x) << at;
    EXPECT_EQ(r.y, c.present.y) << at;
    EXPECT_EQ(r.w, c.present.w) << at;
    EXPECT_EQ(r.h, c.present.h) << at;
    const GamePoint g = WindowToGame(c.wx, c.wy);
    EXPECT_EQ(g.x, c.gx) << at << " at " << c.wx;
    EXPECT_EQ(g.y, c.gy) << at << " at " << c.wy;
    DestroyMainWindow();
  }
}

TEST_F(WindowAreaTest, TheStripAndThePanelTakeTheirShareAndTheWindowStaysOnTheDesktop) {
  // A panel along the bottom leaves 1280 x 1000 from (0, 0).
  headless::SetUsableArea(0, 0, 1280, 1000);
  ASSERT_TRUE(CreateMainWindow("t", 800, 600, 300, 200));
  SetMenuBar({{"m", false, {{1, "i", false, false}}}});
  ASSERT_EQ(MenuStripReserve(), kMenuStripHeight);
  SetWindowGameArea(1024, 768);
  EXPECT_EQ(Client().w, 1024);
  EXPECT_EQ(Client().h, 768 + kMenuStripHeight);
  EXPECT_EQ(GetPresentTransform().y, kMenuStripHeight);
  EXPECT_EQ(GetPresentTransform().h, 768);
  GamePoint pos = GetMainWindowPosition();
  EXPECT_EQ(pos.x, 1280 - 1024) << "moved left to stay inside";
  EXPECT_EQ(pos.y, 200) << "inside already";

  // 4:3 in 1280 x (1000 - strip): limited by the width.
  SetWindowGameArea(1600, 1200);
  EXPECT_EQ(Area().w, 1280);
  EXPECT_EQ(Area().h, 960);
  EXPECT_EQ(Client().h, 960 + kMenuStripHeight);
  pos = GetMainWindowPosition();
  EXPECT_EQ(pos.x, 0);
  EXPECT_EQ(pos.y, 1000 - 960 - kMenuStripHeight);

  // The bar going away gives its height back to the window, not to the game area.
  RemoveMenuBar();
  EXPECT_EQ(Client().h, 960);
  EXPECT_EQ(GetPresentTransform().y, 0);
}

TEST_F(WindowAreaTest, FullScreenKeepsTheSizeForTheReturnToTheWindow) {
  ASSERT_TRUE(CreateMainWindow("t", 800, 600, 0, 0));
  SetFullScreen(true);
  SetWindowGameArea(1024, 768);
  EXPECT_EQ(Client().w, 1280) << "full screen stays the desktop";
  EXPECT_EQ(Client().h, 1024);
  EXPECT_EQ(GetPresentTransform().w, 1280);
  EXPECT_EQ(Area().w, 1024) << "kept for the return";
  SetFullScreen(false);
  EXPECT_EQ(Client().w, 1024);
  EXPECT_EQ(Client().h, 768);
  EXPECT_EQ(GetPresentTransform().w, 1024);
  EXPECT_EQ(WindowToGame(1023, 767).x, 799);
}

TEST_F(WindowAreaTest, NothingWithoutAWindowOrASize) {
  SetWindowGameArea(1024, 768);  // no window: nothing to resize, nothing kept
  ASSERT_TRUE(CreateMainWindow("t", 800, 600, 0, 0));
  EXPECT_EQ(Area().w, 800);
  for (Size s : {Size{0, 768}, Size{1024, 0}, Size{-1, -1}}) {
    SetWindowGameArea(s.w, s.h);
    EXPECT_EQ(Client().w, 800);
    EXPECT_EQ(Client().h, 600);
  }
}

TEST_F(WindowAreaTest, FitWithinKeepsTheShape) {
  struct Case {
    int w, h, max_w, max_h;
    Size want;
  };
  const Case cases[] = {
      {1024, 768, 1280, 1024, {1024, 768}},  // fits
      {1280, 1024, 1280, 1024, {1280, 1024}},
      {1600, 1200, 1280, 1004, {1280, 960}},  // width-limited
      {1600, 1200, 1366, 748, {997, 748}},    // height-limited
      {4000, 1, 1000, 1000, {1000, 1}},       // never 0
      {0, 600, 100, 100, {0, 600}},           // nothing to fit
  };
  for (const Case& c : cases) {
    Size out;
    FitAreaWithin(c.w, c.h, c.max_w, c.max_h, &out.w, &out.h);
    EXPECT_EQ(out.w, c.want.w) << c.w << "x" << c.h << " in " << c.max_w << "x" << c.max_h;
    EXPECT_EQ(out.h, c.want.h) << c.w << "x" << c.h << " in " << c.max_w << "x" << c.max_h;
  }
}

}  // namespace
}  // namespace plat
