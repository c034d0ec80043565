// The menu model, the menu loop's messages and the accelerator table.
#include "platform/menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/queue.h"

namespace {

// These tests run the menu model without creating a window and record the messages that reach the
// window procedure, so their order can be compared with what was opened, highlighted and chosen.
// Menu choices are checked after Pump has dispatched the queue, while an accelerator's command is
// found in g_seen straight after TranslateAccelerator. SetUp resets the menus and g_seen; the
// accelerator tests set the modifier keys themselves, because matching depends on the key state as
// well as on the message.
struct Seen {
  uint32_t id;
  uintptr_t wparam;
};
std::vector<Seen> g_seen;

intptr_t Record(plat::WindowHandle, uint32_t id, uintptr_t w, intptr_t) {
  g_seen.push_back({id, w});
  return 0;
}

// Items are found by id across the whole bar, so the ids differ; menus have none and go by
// position, 0 to 2. The separator counts as an item position, which puts Load at 2, and Skip
// starts greyed.
std::vector<plat::Menu> SampleBar() {
  return {
      {"File", false, {{100, "Save", false, false}, {0, "", false, false}, {101, "Load", false, false}}},
      {"Message", false, {{200, "Auto", false, false}, {201, "Skip", true, false}}},
      {"Help", false, {{300, "Help", false, false}}},
  };
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::Reset();
    plat::ResetMenus();
    plat::SetWindowProc(plat::kMainWindow, Record);
    g_seen.clear();
    plat::SetMenuBar(SampleBar());
  }
  // Drops the parameters so that a whole run can be compared with one list of ids.
  std::vector<uint32_t> Ids() const {
    std::vector<uint32_t> ids;
    for (const Seen& s : g_seen) ids.push_back(s.id);
    return ids;
  }
  // Dispatches every posted message.
  void Pump() {
    plat::Message m;
    while (plat::PeekMessage(&m, 0, 0, true)) plat::DispatchMessage(m);
  }
};

TEST_F(MenuTest, ItemsAreEditedByIdAndMenusByPosition) {
  EXPECT_TRUE(plat::DeleteMenuItem(101));
  EXPECT_FALSE(plat::IsMenuItemPresent(101));
  // The first call removed the item, so the same id is now unknown and the call reports failure.
  EXPECT_FALSE(plat::DeleteMenuItem(101));
  EXPECT_FALSE(plat::DeleteMenuItem(0));  // separators have no id
  EXPECT_TRUE(plat::EnableMenuItem(200, false));
  EXPECT_FALSE(plat::IsMenuItemEnabled(200));
  EXPECT_TRUE(plat::CheckMenuItem(300, true));
  EXPECT_TRUE(plat::IsMenuItemChecked(300));
  EXPECT_FALSE(plat::EnableMenuItem(999, true));
  EXPECT_TRUE(plat::EnableMenu(1, false));
  EXPECT_FALSE(plat::IsMenuEnabled(1));
  // The bar has three menus, so position 3 is just past the end.
  EXPECT_FALSE(plat::EnableMenu(3, false));
  EXPECT_EQ(plat::MenuBarHeight(), plat::kMenuStripHeight);
  // Hiding the strip gives its height back even though the bar is still set.
  plat::SetMenuStripVisible(false);
  EXPECT_EQ(plat::MenuBarHeight(), 0);
  plat::SetMenuStripVisible(true);
  plat::RemoveMenuBar();
  EXPECT_EQ(plat::MenuBarHeight(), 0);
  EXPECT_FALSE(plat::OpenMenu(0));
}

TEST_F(MenuTest, ChoosingAnItemRunsTheMenuLoopMessagesThenTheCommand) {
  ASSERT_TRUE(plat::OpenMenu(0));
  EXPECT_EQ(plat::HighlightedItem(), 0);
  plat::MenuKey(plat::kVkDown);  // over the separator to Load
  EXPECT_EQ(plat::HighlightedItem(), 2);
  plat::MenuKey(plat::kVkReturn);
  EXPECT_FALSE(plat::IsMenuOpen());
  Pump();
  // The first select notice is for Save on opening, the second for Load after Down, the third for
  // the closing. The command comes after the loop's exit, so a handler sees the menu already
  // finished.
  std::vector<uint32_t> want = {plat::msg::kEnterMenuLoop, plat::msg::kInitMenuPopup, plat::msg::kMenuSelect,
                                plat::msg::kMenuSelect,    plat::msg::kMenuSelect,    plat::msg::kUninitMenuPopup,
                                plat::msg::kExitMenuLoop,  plat::msg::kCommand};
  EXPECT_EQ(Ids(), want);
  EXPECT_EQ(plat::LowWord(g_seen.back().wparam), 101u);
  // A high word of 0 marks a command from a menu; the accelerator test expects 1 in the same
  // place.
  EXPECT_EQ(plat::HighWord(g_seen.back().wparam), 0u);
  // Index 4 is the third select notice, after enter, init and the two highlights.
  EXPECT_EQ(plat::LowWord(g_seen[6 - 2].wparam), 0xFFFFu);  // the closing select notice
}

TEST_F(MenuTest, GreyedItemsAndMenusAreSkippedAndEscapeChoosesNothing) {
  ASSERT_TRUE(plat::OpenMenu(1));
  EXPECT_EQ(plat::HighlightedItem(), 0);
  plat::MenuKey(plat::kVkDown);  // Skip is greyed: stays on Auto
  EXPECT_EQ(plat::HighlightedItem(), 0);
  // Greying a menu while another is open takes effect on the next move: Right goes from 1 past 2
  // and round to 0.
  plat::EnableMenu(2, false);
  plat::MenuKey(plat::kVkRight);  // Help greyed: wraps to File
  EXPECT_EQ(plat::OpenMenuPosition(), 0);
  plat::MenuKey(plat::kVkEscape);
  Pump();
  EXPECT_FALSE(plat::IsMenuOpen());
  for (const Seen& s : g_seen) EXPECT_NE(s.id, plat::msg::kCommand);
  EXPECT_EQ(g_seen.back().id, plat::msg::kExitMenuLoop);
  // A greyed menu is refused when opened by position too, not only passed over by the arrow keys.
  EXPECT_FALSE(plat::OpenMenu(2));
}

TEST_F(MenuTest, AcceleratorsMatchKeyAndModifiersExactly) {
  // Two entries may give the same command, here Ctrl+A and F5. Modifiers must be equal, not merely
  // included: Ctrl+Alt+A and Ctrl+F5 both fail to match.
  const plat::Accelerator table[] = {
      {'A', plat::kAccelCtrl, 32927},
      {plat::kVkF5, 0, 32927},
      {plat::kVkReturn, plat::kAccelAlt, 32813},
  };
  struct Case {
    bool ctrl, alt;
    uint32_t id;
    int vk;
    uint32_t want;  // 0: not translated
  } cases[] = {
      {true, false, plat::msg::kKeyDown, 'A', 32927},
      {false, false, plat::msg::kKeyDown, 'A', 0},
      {true, true, plat::msg::kKeyDown, 'A', 0},
      {false, false, plat::msg::kKeyDown, plat::kVkF5, 32927},
      {true, false, plat::msg::kKeyDown, plat::kVkF5, 0},
      {false, true, plat::msg::kSysKeyDown, plat::kVkReturn, 32813},
      {false, false, plat::msg::kKeyDown, plat::kVkReturn, 0},
      {false, false, plat::msg::kKeyUp, plat::kVkF12, 0},
  };
  for (const Case& c : cases) {
    // Keys held in the row before would otherwise change the match of this one.
    plat::ClearKeyState();
    plat::SetKeyDown(plat::kVkControl, c.ctrl);
    plat::SetKeyDown(plat::kVkMenu, c.alt);
    g_seen.clear();
    plat::Message m;
    m.window = plat::kMainWindow;
    m.id = c.id;
    m.wparam = static_cast<uintptr_t>(c.vk);
    // Bit 29 says that Alt was held, as in a system key message, and the low 1 is the repeat
    // count.
    m.lparam = c.alt ? (1 << 29) | 1 : 1;
    bool done = plat::TranslateAccelerator(m, table, 3);
    EXPECT_EQ(done, c.want != 0) << "vk " << c.vk << " ctrl " << c.ctrl << " alt " << c.alt;
    plat::ResetMenus();  // no key-up of this row waits to be taken
    if (c.want) {
      // No pump is needed: the command has reached Record by the time the translation returns.
      ASSERT_EQ(g_seen.size(), 1u);
      EXPECT_EQ(g_seen[0].id, plat::msg::kCommand);
      EXPECT_EQ(plat::LowWord(g_seen[0].wparam), c.want);
      EXPECT_EQ(plat::HighWord(g_seen[0].wparam), 1u);
    }
  }
}

// The key-up of a key whose key-down became a command is taken once, in the loop's translation
// or in a nested pump's dispatch, with or without the modifier; other key-ups go through.
TEST_F(MenuTest, TheKeyUpOfAnAcceleratedKeyIsTakenOnceWhicheverWayItComes) {
  const plat::Accelerator table[] = {{plat::kVkReturn, plat::kAccelAlt, 32813}};
  // Builds a key message whose lparam agrees with the Alt state; the key state itself is set
  // separately by the test.
  auto key = [](uint32_t id, int vk, bool alt) {
    plat::Message m;
    m.window = plat::kMainWindow;
    m.id = id;
    m.wparam = static_cast<uintptr_t>(vk);
    m.lparam = alt ? (1 << 29) | 1 : 1;
    return m;
  };
  struct Case {
    bool alt_held_at_release;  // Enter let go before Alt (a system key-up) or after it
    bool nested;               // the key-up reaches a pump without translation
  };
  for (const Case c : {Case{true, false}, Case{false, false}, Case{false, true}}) {
    // Alt has to be down in the key state for the table entry to match, whatever the message says.
    plat::SetKeyDown(plat::kVkMenu, true);
    g_seen.clear();
    ASSERT_TRUE(plat::TranslateAccelerator(key(plat::msg::kSysKeyDown, plat::kVkReturn, true), table, 1));
    // Letting go of Alt first turns the release of Enter into a plain key-up, which no longer
    // looks like the accelerator but must still be taken.
    plat::SetKeyDown(plat::kVkMenu, c.alt_held_at_release);
    const plat::Message up = key(c.alt_held_at_release ? plat::msg::kSysKeyUp : plat::msg::kKeyUp,
                                 plat::kVkReturn, c.alt_held_at_release);
    if (c.nested) {
      // Record returns 0 as well, so it is the count of messages below that shows the release did
      // not reach it.
      EXPECT_EQ(plat::DispatchMessage(up), 0);
    } else {
      EXPECT_TRUE(plat::TranslateAccelerator(up, table, 1));
    }
    ASSERT_EQ(g_seen.size(), 1u) << "the command only";
    EXPECT_EQ(g_seen[0].id, plat::msg::kCommand);
    // The next release of the key is an ordinary one again.
    EXPECT_FALSE(plat::TranslateAccelerator(key(plat::msg::kKeyUp, plat::kVkReturn, false), table, 1));
    plat::DispatchMessage(key(plat::msg::kKeyUp, plat::kVkReturn, false));
    // The command and this one ordinary release make two; the taken release is not among them.
    EXPECT_EQ(g_seen.size(), 2u);
  }
  plat::ClearKeyState();
}

}  // namespace
