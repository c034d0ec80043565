// The menu bar is on after the interpreter leaves, except under the screens that own the window.
#include "script/menu_items.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/menu.h"
#include "shell/game_state.h"
#include "shell/menu_commands.h"

namespace {

// Runs UpdateMenuItems over pairs of busy state and game mode and compares the global flag with
// the state of both platform menus. Being busy is enough to turn the bar off: mode kReading gives
// on with busy 0 and off with busy 2. With busy 0 the mode alone decides.
TEST(MenuItemsTest, TheBarFollowsTheInterpreterAndTheScreens) {
  plat::headless::Reset();
  plat::ResetMenus();
  plat::SetMenuBar({{"a", false, {{1, "x", false, false}}}, {"b", false, {{2, "y", false, false}}}});
  struct Case {
    uint8_t busy, mode;
    bool on;
  } cases[] = {
      {0, GameMode::kReading, true},      {0, GameMode::kPictureMenu, true}, {0, GameMode::kSuspended, true},
      {2, GameMode::kReading, false},     {0, GameMode::kLoadScreen, false}, {0, GameMode::kSaveScreen, false},
      {0, GameMode::kWindowHidden, false}, {0, GameMode::kSettings1, false}, {0, GameMode::kSettings2, false},
      {0, GameMode::kBacklog, false},
  };
  for (const Case& c : cases) {
    g_Busy = c.busy;
    g_GameMode = c.mode;
    UpdateMenuItems();
    EXPECT_EQ(g_MenuBarEnabled, c.on ? 1 : 0) << "busy " << int(c.busy) << " mode " << int(c.mode);
    EXPECT_EQ(plat::IsMenuEnabled(0), c.on);
    EXPECT_EQ(plat::IsMenuEnabled(1), c.on);
  }
  // The busy state and the mode are globals that outlast the test, so they go back to their
  // resting values.
  g_Busy = 0;
  g_GameMode = GameMode::kReading;
  plat::ResetMenus();
}

}  // namespace
