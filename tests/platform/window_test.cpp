// The window model on the headless backend: state, full screen and the present transform,
// display facts, cursor, and closing through the default procedure.
#include "platform/window.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless.h"
#include "platform/headless/window_headless.h"
#include "platform/queue.h"

namespace plat {
namespace {

// Exercises the main window through its public functions, with the headless backend standing in
// for the desktop, the user's focus changes and a system that refuses cursor warps. The tests
// cover the window's life from creation to closing, the rectangle the game area is drawn in, the
// mapping of points through it, the display mode list and the cursor. There is a single main
// window and its state is global, so the fixture resets the backend before and after each test and
// destroys the window in between. Messages wait in a queue until a test peeks at them or
// dispatches them.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    headless::ResetWindow();
  }
  void TearDown() override {
    DestroyMainWindow();
    headless::ResetWindow();
  }
};

TEST_F(WindowTest, LifecycleOfShowMinimiseRestoreAndMove) {
  EXPECT_FALSE(MainWindowExists());
  EXPECT_FALSE(IsMainWindowActive());
  // The title holds bytes outside ASCII, and the check below wants the same bytes back.
  ASSERT_TRUE(CreateMainWindow("\x83\x51\x81\x5B\x83\x80", 800, 600, kWindowPosCentered, kWindowPosCentered));
  EXPECT_FALSE(CreateMainWindow("x", 800, 600, 0, 0)) << "one window only";
  EXPECT_STREQ(MainWindowTitle(), "\x83\x51\x81\x5B\x83\x80");
  EXPECT_EQ(GameWidth(), 800);
  EXPECT_EQ(GameHeight(), 600);
  int w = 0, h = 0;
  GetClientSize(&w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600 + MenuStripReserve());
  GamePoint pos = GetMainWindowPosition();
  // Centred on the headless desktop of 1024 x 768, which puts the corner at (112, 84).
  EXPECT_EQ(pos.x, (1024 - 800) / 2);
  EXPECT_EQ(pos.y, (768 - 600) / 2);

  EXPECT_FALSE(IsMainWindowVisible()) << "created hidden";
  ShowMainWindow();
  EXPECT_TRUE(IsMainWindowVisible());
  EXPECT_TRUE(IsMainWindowActive());
  Message m;
  // Takes the message out of the queue, so the peek after the second ShowMainWindow can only find
  // a new one.
  ASSERT_TRUE(PeekMessage(&m, 0, 0, true));
  EXPECT_EQ(m.id, msg::kActivate);
  EXPECT_EQ(m.wparam, kWaActive);
  ShowMainWindow();
  EXPECT_FALSE(PeekMessage(&m, msg::kActivate, msg::kActivate, false)) << "already active";

  // A minimised window counts as neither visible nor active, and restoring it makes it visible
  // again.
  MinimizeMainWindow();
  EXPECT_TRUE(IsMainWindowMinimized());
  EXPECT_FALSE(IsMainWindowVisible());
  EXPECT_FALSE(IsMainWindowActive());
  RestoreMainWindow();
  EXPECT_FALSE(IsMainWindowMinimized());
  EXPECT_TRUE(IsMainWindowVisible());

  headless::SetWindowActive(true);
  EXPECT_TRUE(IsMainWindowActive());
  headless::SetWindowActive(false);
  EXPECT_FALSE(IsMainWindowActive());

  // A negative position is kept as it is, not moved back onto the desktop.
  EXPECT_TRUE(MoveMainWindow(-5, 40));
  pos = GetMainWindowPosition();
  EXPECT_EQ(pos.x, -5);
  EXPECT_EQ(pos.y, 40);

  SetMainWindowTitle("abc");
  EXPECT_STREQ(MainWindowTitle(), "abc");
  HideMainWindow();
  EXPECT_FALSE(IsMainWindowVisible());
}

TEST_F(WindowTest, RefusesAnEmptyGameArea) {
  EXPECT_FALSE(CreateMainWindow("x", 0, 600, 0, 0));
  EXPECT_FALSE(CreateMainWindow("x", 800, -1, 0, 0));
  EXPECT_FALSE(MainWindowExists());
}

TEST_F(WindowTest, FullScreenFillsTheDesktopAndFitsTheGameArea) {
  // Set before the window is created; full screen below must take this size and not the default
  // one.
  headless::SetDesktopMode({1280, 1024, 32, 60});
  ASSERT_TRUE(CreateMainWindow("t", 800, 600, 0, 0));
  PresentRect r = GetPresentTransform();
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, MenuStripReserve());
  EXPECT_EQ(r.w, 800);
  EXPECT_EQ(r.h, 600);

  SetFullScreen(true);
  EXPECT_TRUE(IsFullScreen());
  int w = 0, h = 0;
  GetClientSize(&w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 1024);
  r = GetPresentTransform();
  EXPECT_EQ(r.x, 0);
  // The smaller scale wins: 1280 / 800 = 1.6 against 1024 / 600 = 1.7. That gives 960 rows, and
  // the 64 left over are split into bars of 32.
  EXPECT_EQ(r.y, 32);  // 1280 x 960, letterboxed
  EXPECT_EQ(r.w, 1280);
  EXPECT_EQ(r.h, 960);
  GamePoint g = WindowToGame(1279, 32 + 959);
  EXPECT_EQ(g.x, 799);
  EXPECT_EQ(g.y, 599);
  g = WindowToGame(0, 0);  // in the bar above the game area
  EXPECT_EQ(g.x, 0);
  // 32 rows above the game area has to come out negative, so that a click on the bar is not taken
  // for one on row 0.
  EXPECT_LT(g.y, 0);

  SetFullScreen(false);
  GetClientSize(&w, &h);
  EXPECT_EQ(w, 800);
  r = GetPresentTransform();
  EXPECT_EQ(r.w, 800);
  EXPECT_EQ(r.h, 600);
}

TEST_F(WindowTest, MappingThroughThePresentTransform) {
  ASSERT_TRUE(CreateMainWindow("t", 800, 600, 0, 0));
  struct Case {
    PresentRect rect;
    int wx, wy;
    int gx, gy;
  };
  // The pixel's centre is what gets mapped, and the result is rounded down. At half size, 200
  // becomes 200.5 * 2 = 401. One pixel into the left bar is -0.5 * 800 / 1024 = -0.39, which gives
  // -1; rounding towards zero would put it on column 0.
  const Case cases[] = {
      {{0, 0, 800, 600}, 0, 0, 0, 0},
      {{0, 0, 800, 600}, 799, 599, 799, 599},
      {{0, 0, 800, 600}, -3, 650, -3, 650},          // outside stays outside
      {{0, 0, 1024, 768}, 1023, 767, 799, 599},      // stretched 32:25
      {{0, 0, 1024, 768}, 32, 32, 25, 25},
      {{128, 0, 1024, 768}, 127, 0, -1, 0},          // left bar: negative, not 0
      {{128, 0, 1024, 768}, 128 + 512, 384, 400, 300},
      {{0, 84, 400, 300}, 200, 84 + 150, 401, 301},  // shrunk: by the pixel's centre
  };
  for (const Case& c : cases) {
    SetPresentTransform(c.rect);
    GamePoint g = WindowToGame(c.wx, c.wy);
    EXPECT_EQ(g.x, c.gx) << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h << " at " << c.wx;
    EXPECT_EQ(g.y, c.gy) << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h << " at " << c.wy;
  }
  // Game -> window -> game lands on the same game pixel, for scales up and down.
  for (PresentRect rect : {PresentRect{0, 0, 1024, 768}, PresentRect{80, 10, 1366, 1024}, PresentRect{0, 0, 400, 300}}) {
    SetPresentTransform(rect);
    for (int x : {0, 1, 399, 400, 799}) {
      GamePoint back = WindowToGame(GameToWindow(x, 599).x, GameToWindow(x, 599).y);
      // At a scale of 1 or more each game pixel has a window pixel of its own and must come back
      // exactly. At 400 wide two share one: window pixel 200 covers 400 and 401 and maps back to
      // 401, so being one off is allowed.
      if (rect.w >= 800) {
        EXPECT_EQ(back.x, x) << rect.w;
        EXPECT_EQ(back.y, 599) << rect.w;
      } else {
        EXPECT_NEAR(back.x, x, 1) << rect.w;
      }
    }
  }
  SetPresentTransform({0, 0, 0, 0});  // an empty rectangle is ignored
  // 400 is the width of the last rectangle set in the loop above, so the empty one has changed
  // nothing.
  EXPECT_EQ(GetPresentTransform().w, 400);
}

TEST_F(WindowTest, FitKeepsTheAspect) {
  struct Case {
    int dw, dh;
    PresentRect want;
  };
  // The tighter side sets the scale and the rest is halved into bars: in 1920 x 1080 it is 1080 /
  // 600 = 1.8, so the width is 1440 and x is (1920 - 1440) / 2 = 240.
  const Case cases[] = {
      {800, 600, {0, 0, 800, 600}},
      {1920, 1080, {240, 0, 1440, 1080}},
      {1280, 1024, {0, 32, 1280, 960}},
      {1024, 768, {0, 0, 1024, 768}},
  };
  for (const Case& c : cases) {
    PresentRect r = FitGameArea(800, 600, c.dw, c.dh);
    EXPECT_EQ(r.x, c.want.x) << c.dw << "x" << c.dh;
    EXPECT_EQ(r.y, c.want.y) << c.dw << "x" << c.dh;
    EXPECT_EQ(r.w, c.want.w) << c.dw << "x" << c.dh;
    EXPECT_EQ(r.h, c.want.h) << c.dw << "x" << c.dh;
  }
}

TEST_F(WindowTest, DisplayModesAreNeverEmpty) {
  std::vector<DisplayMode> modes = GetDisplayModes();
  // No modes have been set yet, and the list still holds one entry, the desktop's own mode.
  ASSERT_EQ(modes.size(), 1u);
  EXPECT_EQ(modes[0].width, 1024);
  EXPECT_EQ(modes[0].height, 768);
  EXPECT_EQ(modes[0].bits_per_pixel, 32);

  headless::SetDisplayModes({{1920, 1080, 32, 60}, {1280, 720, 32, 0}});
  modes = GetDisplayModes();
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[1].width, 1280);
  // A refresh rate of 0 is passed on as it is, and the mode is not dropped for it.
  EXPECT_EQ(modes[1].refresh_hz, 0);

  headless::SetDesktopMode({1600, 900, 16, 0});
  // Clearing the list brings back the fallback, which follows the desktop mode set just before.
  headless::SetDisplayModes({});
  modes = GetDisplayModes();
  ASSERT_EQ(modes.size(), 1u);
  EXPECT_EQ(modes[0].width, 1600);
  EXPECT_EQ(GetDesktopMode().bits_per_pixel, 16);
}

TEST_F(WindowTest, ScreenSaverCursorAndCapture) {
  // The screen saver switch is tested before any window exists, as it does not depend on one.
  EXPECT_TRUE(IsScreenSaverEnabled());
  SetScreenSaverEnabled(false);
  EXPECT_FALSE(IsScreenSaverEnabled());
  SetScreenSaverEnabled(true);
  EXPECT_TRUE(IsScreenSaverEnabled());

  ASSERT_TRUE(CreateMainWindow("t", 800, 600, 0, 0));
  EXPECT_TRUE(IsCursorShown());
  ShowCursor(false);
  EXPECT_FALSE(IsCursorShown());

  WarpCursor(100, 200);
  GamePoint p = GetCursorPos();
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 200);
  headless::SetWarpRefused(true);
  WarpCursor(5, 6);  // refused: ignored, the cursor stays
  p = GetCursorPos();
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 200);
  // The backend logs the refused warp too, so the log has two entries although the cursor moved
  // once.
  ASSERT_EQ(headless::CursorWarps().size(), 2u);
  EXPECT_EQ(headless::CursorWarps()[1].x, 5);

  EXPECT_FALSE(HasMouseCapture());
  SetMouseCapture(true);
  EXPECT_TRUE(HasMouseCapture());
  SetMouseCapture(false);
  EXPECT_FALSE(HasMouseCapture());
}

// Global because a window procedure is a plain function pointer and has no object to keep its
// record in. Clear it before use.
std::vector<uint32_t> g_seen;
// Notes each message, then hands it to DefaultWindowProc, which carries the close forward.
intptr_t RecordingProc(WindowHandle w, uint32_t id, uintptr_t wp, intptr_t lp) {
  g_seen.push_back(id);
  // Ends the GetMessage loop of the test; without a quit message the loop would have nothing to
  // stop it.
  if (id == msg::kDestroy) PostQuitMessage(0);
  return DefaultWindowProc(w, id, wp, lp);
}

TEST_F(WindowTest, CloseCommandDestroysTheWindow) {
  ASSERT_TRUE(CreateMainWindow("t", 800, 600, 0, 0));
  // Showing the window queues an activate message. The procedure is set before the loop dispatches
  // it, so it is the first one recorded.
  ShowMainWindow();
  g_seen.clear();
  SetWindowProc(kMainWindow, &RecordingProc);
  // Only this command is posted. The default procedure turns it into a close message, and that one
  // into the destruction of the window.
  PostMessage(kMainWindow, msg::kSysCommand, kScClose, 0);
  Message m;
  while (GetMessage(&m)) DispatchMessage(m);
  // The loop ends on the quit message, whose wparam carries the exit code given to
  // PostQuitMessage.
  EXPECT_EQ(m.wparam, 0u);
  EXPECT_EQ(g_seen, (std::vector<uint32_t>{msg::kActivate, msg::kSysCommand, msg::kClose, msg::kDestroy}));
  EXPECT_FALSE(MainWindowExists());
  EXPECT_FALSE(IsMainWindowActive());
}

}  // namespace
}  // namespace plat
