// The menu bar's items and their trimming, and the accelerator table's keys.
#include "shell/menu_resources.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/queue.h"

namespace {

// Checks the menu bar and the accelerator table against the command ids they must produce. The
// menu test installs the loaded menus, trims them and asks the platform which ids are left. The
// shortcut test makes Record the main window's procedure, feeds made-up key messages through
// TranslateAccelerator and reads the command that Record left in g_command.
uint32_t g_command = 0;
intptr_t Record(plat::WindowHandle, uint32_t id, uintptr_t w, intptr_t) {
  if (id == plat::msg::kCommand) g_command = plat::LowWord(w);
  return 0;
}

TEST(MenuResourcesTest, FiveMenusWithEveryCommandAndTrimmingRemovesTheHiddenOnes) {
  plat::headless::Reset();
  plat::ResetMenus();
  auto menus = LoadMainMenu();
  ASSERT_EQ(menus.size(), 5u);
  const size_t counts[] = {7, 4, 3, 1, 5};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(menus[i].items.size(), counts[i]) << "menu " << i;
    EXPECT_FALSE(menus[i].title.empty());
    for (const auto& it : menus[i].items) EXPECT_FALSE(it.text.empty());
  }
  EXPECT_EQ(menus[1].items[1].id, kCmdRewind);
  plat::SetMenuBar(menus);
  // Trimming works on the installed bar, not on the local menus vector, so it has to follow
  // SetMenuBar.
  TrimMainMenu();
  for (uint32_t gone : {kCmdSaveBmp, kCmdShowParams, kCmdHelpBackToMenu, kCmdToggleHal})
    EXPECT_FALSE(plat::IsMenuItemPresent(gone)) << gone;
  for (uint32_t kept : {kCmdHelp, kCmdHomePage, kCmdConfig1, kCmdFullScreen, kCmdQuit})
    EXPECT_TRUE(plat::IsMenuItemPresent(kept)) << kept;
}

TEST(MenuResourcesTest, EveryShortcutReachesItsCommand) {
  plat::headless::Reset();
  plat::SetWindowProc(plat::kMainWindow, Record);
  struct Key {
    int vk;
    bool ctrl, alt;
    uint32_t command;
  } keys[] = {
      {'A', true, false, kCmdAuto},       {plat::kVkF5, false, false, kCmdAuto},
      {'D', true, false, kCmdConfig1},    {plat::kVkF2, false, false, kCmdConfig1},
      {'V', true, false, kCmdConfig2},    {plat::kVkF3, false, false, kCmdConfig2},
      {plat::kVkReturn, false, true, kCmdFullScreen},
      {plat::kVkF1, false, false, kCmdHelp},
      {'E', true, false, kCmdHideWindow}, {plat::kVkF7, false, false, kCmdHideWindow},
      {'O', true, false, kCmdLoad},       {plat::kVkF9, false, false, kCmdLoad},
      {'S', true, false, kCmdSave},       {plat::kVkF10, false, false, kCmdSave},
      {'Q', true, false, kCmdQuickSave},  {plat::kVkF11, false, false, kCmdQuickSave},
      {'L', true, false, kCmdQuickLoad},  {plat::kVkF12, false, false, kCmdQuickLoad},
      {'R', true, false, kCmdRewind},     {plat::kVkF6, false, false, kCmdRewind},
      {'F', true, false, kCmdSkip},       {plat::kVkF8, false, false, kCmdSkip},
  };
  // The sizes must agree, so a shortcut added to the table without a row here fails even though
  // each listed key still works.
  EXPECT_EQ(g_AcceleratorCount, static_cast<int>(std::size(keys)));
  for (const Key& k : keys) {
    plat::ClearKeyState();
    plat::SetKeyDown(plat::kVkControl, k.ctrl);
    plat::SetKeyDown(plat::kVkMenu, k.alt);
    // Neighbouring rows often share a command: Ctrl+A and F5 both give kCmdAuto. Without this
    // reset, an F5 that sent nothing would still match the value left by Ctrl+A.
    g_command = 0;
    plat::Message m;
    m.window = plat::kMainWindow;
    // A key pressed with Alt held arrives as a system key message, so the Alt+Enter row needs the
    // other id.
    m.id = k.alt ? plat::msg::kSysKeyDown : plat::msg::kKeyDown;
    m.wparam = static_cast<uintptr_t>(k.vk);
    EXPECT_TRUE(plat::TranslateAccelerator(m, g_AcceleratorTable, g_AcceleratorCount)) << k.vk;
    EXPECT_EQ(g_command, k.command) << k.vk;
  }
  // Plain Enter and Ctrl+Enter are not shortcuts.
  plat::ClearKeyState();
  plat::Message enter;
  enter.window = plat::kMainWindow;
  enter.id = plat::msg::kKeyDown;
  enter.wparam = plat::kVkReturn;
  EXPECT_FALSE(plat::TranslateAccelerator(enter, g_AcceleratorTable, g_AcceleratorCount));
}

}  // namespace
