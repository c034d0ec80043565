// The menu strip above the game area: the window's room for it, its layout and pixels, and the
// mouse and keys it takes before the game.
#include "platform/menu_strip.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/headless/headless.h"
#include "platform/headless/window_headless.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/queue.h"
#include "platform/window.h"

namespace {

// The fixture opens an 800 by 600 headless window, gives it a two-menu bar and routes window
// messages to a recorder that keeps the id of the last command. Mouse and key calls answer at once
// whether the menu took the input, but the command of a chosen item is read only after Pump has
// emptied the queue. The layout is computed from the menu state at the time of the call, so a test
// computes it again after opening a menu. The window, the bar and g_command outlive a single test,
// which is why SetUp resets them first.
uint32_t g_command = 0;
intptr_t Record(plat::WindowHandle, uint32_t id, uintptr_t w, intptr_t) {
  // The item id is in the low word of wparam; other messages leave g_command as it was.
  if (id == plat::msg::kCommand) g_command = plat::LowWord(w);
  return 0;
}

// Item 10 can be chosen, id 0 is the separator and item 11 is greyed. The tab also ends the hex
// escape before F10, whose F would otherwise be read as one more hex digit.
std::vector<plat::Menu> Bar() {
  // "ファイル" / "セーブ<tab>F10", "ロード"; "ヘルプ" / "ヘルプ<tab>F1"
  return {
      {"\x83\x74\x83\x40\x83\x43\x83\x8B", false,
       {{10, "\x83\x5A\x81\x5B\x83\x75\tF10", false, false}, {0, "", false, false},
        {11, "\x83\x8D\x81\x5B\x83\x68", true, false}}},
      {"\x83\x77\x83\x8B\x83\x76", false, {{20, "\x83\x77\x83\x8B\x83\x76\tF1", false, true}}},
  };
}

class MenuStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::Reset();
    plat::headless::ResetWindow();
    plat::ResetMenus();
    plat::SetWindowProc(plat::kMainWindow, Record);
    g_command = 0;
    ASSERT_TRUE(plat::CreateMainWindow("t", 800, 600, 0, 0));
    // The window already exists here, so setting the bar has to make its client area taller.
    plat::SetMenuBar(Bar());
  }
  void TearDown() override {
    plat::ResetMenus();
    plat::DestroyMainWindow();
  }
  // Passing true removes each message as it is read, which is what lets the loop reach an empty
  // queue.
  void Pump() {
    plat::Message m;
    while (plat::PeekMessage(&m, 0, 0, true)) plat::DispatchMessage(m);
  }
};

TEST_F(MenuStripTest, TheWindowMakesRoomForTheStripOnlyInAWindow) {
  int w = 0, h = 0;
  plat::GetClientSize(&w, &h);
  EXPECT_EQ(h, 600 + plat::kMenuStripHeight);
  EXPECT_EQ(plat::GetPresentTransform().y, plat::kMenuStripHeight);
  // Window row kMenuStripHeight + 5 is game row 5: the strip's height is taken off on the way to
  // the game.
  EXPECT_EQ(plat::WindowToGame(10, plat::kMenuStripHeight + 5).y, 5);
  plat::RemoveMenuBar();
  plat::GetClientSize(&w, &h);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(plat::StripHeight(), 0);
  plat::SetMenuBar(Bar());
  // The bar is set again first, so the zero height below comes from full screen and not from a
  // missing bar.
  plat::SetFullScreen(true);
  EXPECT_EQ(plat::StripHeight(), 0);
  EXPECT_FALSE(plat::MenuMouse(plat::MenuMouseKind::LeftDown, 5, 5));
}

TEST_F(MenuStripTest, LayoutAndPixelsShowTitlesAndTheOpenMenu) {
  plat::MenuLayout layout = plat::ComputeMenuLayout();
  ASSERT_EQ(layout.titles.size(), 2u);
  // The + 1 lets titles touch but not overlap: an end at 40 passes with the next title starting at
  // 40 and fails at 39.
  EXPECT_LT(layout.titles[0].x + layout.titles[0].w, layout.titles[1].x + 1);
  EXPECT_EQ(layout.popup.w, 0);
  std::vector<uint32_t> strip;
  plat::RenderMenuStrip(800, &strip);
  ASSERT_EQ(strip.size(), 800u * plat::kMenuStripHeight);
  std::set<uint32_t> colours(strip.begin(), strip.end());
  EXPECT_GT(colours.size(), 3u) << "the titles' text is drawn";

  ASSERT_TRUE(plat::OpenMenu(0));
  layout = plat::ComputeMenuLayout();
  ASSERT_EQ(layout.items.size(), 3u);
  EXPECT_EQ(layout.popup.y, plat::kMenuStripHeight);
  EXPECT_LT(layout.items[1].h, layout.items[0].h) << "a separator is thinner than an item";
  std::vector<uint32_t> popup;
  plat::RenderMenuPopup(layout, &popup);
  EXPECT_EQ(popup.size(), static_cast<size_t>(layout.popup.w) * layout.popup.h);
}

TEST_F(MenuStripTest, MouseOpensHighlightsAndChoosesAndTheGameNeverSeesIt) {
  plat::MenuLayout layout = plat::ComputeMenuLayout();
  const plat::MenuBox& file = layout.titles[0];
  EXPECT_FALSE(plat::MenuMouse(plat::MenuMouseKind::LeftDown, 100, 300)) << "the game area is the game's";
  EXPECT_TRUE(plat::MenuMouse(plat::MenuMouseKind::Move, 700, 5)) << "the strip is the menu's";
  EXPECT_TRUE(plat::MenuMouse(plat::MenuMouseKind::LeftDown, file.x + 2, 5));
  EXPECT_EQ(plat::OpenMenuPosition(), 0);
  layout = plat::ComputeMenuLayout();
  const plat::MenuBox save = layout.items[0];
  const plat::MenuBox load = layout.items[2];  // greyed
  EXPECT_TRUE(plat::MenuMouse(plat::MenuMouseKind::Move, load.x + 5, load.y + 5));
  EXPECT_EQ(plat::HighlightedItem(), 0) << "a greyed item is never highlighted";
  // The release on the greyed item is taken from the game, yet it chooses nothing and leaves the
  // menu open.
  EXPECT_TRUE(plat::MenuMouse(plat::MenuMouseKind::LeftUp, load.x + 5, load.y + 5));
  EXPECT_TRUE(plat::IsMenuOpen());
  EXPECT_TRUE(plat::MenuMouse(plat::MenuMouseKind::LeftUp, save.x + 5, save.y + 5));
  EXPECT_FALSE(plat::IsMenuOpen());
  Pump();
  EXPECT_EQ(g_command, 10u);
  // A press outside closes the menu, and is taken too.
  ASSERT_TRUE(plat::OpenMenu(1));
  // The point is in the game area, where a press was refused above while no menu was open.
  EXPECT_TRUE(plat::MenuMouse(plat::MenuMouseKind::LeftDown, 700, 500));
  EXPECT_FALSE(plat::IsMenuOpen());
}

TEST_F(MenuStripTest, AltAloneOpensTheFirstMenuAndKeysGoToItWhileOpen) {
  plat::MenuAltTapped();
  EXPECT_EQ(plat::OpenMenuPosition(), 0);
  EXPECT_TRUE(plat::MenuKeyDown(plat::kVkRight));
  EXPECT_EQ(plat::OpenMenuPosition(), 1);
  // Return takes the highlighted item of the second menu, its only one, with id 20.
  EXPECT_TRUE(plat::MenuKeyDown(plat::kVkReturn));
  Pump();
  EXPECT_EQ(g_command, 20u);
  EXPECT_FALSE(plat::MenuKeyDown(plat::kVkReturn)) << "closed: keys are the game's";
  plat::EnableMenu(0, false);
  plat::MenuAltTapped();
  EXPECT_EQ(plat::OpenMenuPosition(), 1) << "a greyed menu is passed over";
}

}  // namespace
