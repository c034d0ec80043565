// The settings screens through the window procedure: the right button applies and closes, a
// left release on the page's buttons leaves by their result, the tabs go from one page to the
// other, and the size list's pick reaches screen 1 by mode 28.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/headless/window_headless.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "screens/config_page1.h"
#include "screens/config_page2.h"
#include "screens/settings_links.h"
#include "settings_fixture.h"
#include "shell/wndproc.h"
#include "script/command.h"
#include "script/interpreter.h"
#include "sound/sound_control.h"
#include "sound/snd_device.h"

namespace {

class RoutingTest : public settingstest::SettingsTest {
 protected:
  void SetUp() override {
    plat::headless::Reset(1000);
    plat::headless::ResetWindow();
    ASSERT_TRUE(plat::CreateMainWindow("", 800, 600, 0, 0));
    SettingsTest::SetUp();
    plat::SetWindowProc(plat::kMainWindow, WndProc);
    InstallSettingsLinks();
    g_OptDsNoUse = 0;
    g_DsState = 1;  // screen 2 opens without the volume notice
    g_ResumeOp = 0;
    g_ResumeOffset = 0;
    g_Busy = 0;
    g_ReadMode = 0;
    g_InputBlocked = 0;
    g_LastScriptTime = 0;
    g_ClickDebounce = 0;  // a release of the test before is later than this clock
  }
  void TearDown() override {
    DeleteSettingsScreens();
    plat::SetWindowProc(plat::kMainWindow, nullptr);
    SettingsTest::TearDown();
  }
  // A release at the middle of control i of the page's tables, later than anything before.
  void Release(uint32_t id, const PageTables& t, int i) {
    int32_t x, y;
    Centre(t, i, &x, &y);
    Send(id, x, y);
  }
  // Through the queue, so that the release has its message time.
  static void Send(uint32_t id, int32_t x, int32_t y) {
    plat::Sleep(50);
    plat::PostMessage(plat::kMainWindow, id, 0, plat::MakeXY(x, y));
    plat::Message m;
    while (plat::PeekMessage(&m, id, id, true)) plat::DispatchMessage(m);
  }
};

TEST_F(RoutingTest, TheRightButtonAppliesAndClosesScreenOne) {
  OpenConfigPage1Screen();
  ASSERT_NE(g_ConfigPage1, nullptr);
  g_ConfigPage1->m_text = 10;
  Release(plat::msg::kRButtonUp, g_Config1Tables, 0);
  EXPECT_EQ(g_ConfigPage1, nullptr);
  EXPECT_EQ(g_TextSpeed, 50) << "applied";
  EXPECT_EQ(g_GameMode, GameMode::kReading);
  EXPECT_EQ(g_Gfx->m_activePanel, nullptr);
}

TEST_F(RoutingTest, LeftReleasesLeaveByTheirResultsAndTheTabsSwitchPages) {
  OpenConfigPage1Screen();
  Release(plat::msg::kLButtonUp, g_Config1Tables, 40);  // the sound tab: -1
  EXPECT_EQ(g_ConfigPage1, nullptr);
  ASSERT_NE(g_ConfigPage2, nullptr);
  EXPECT_EQ(g_GameMode, GameMode::kSettings2);
  Release(plat::msg::kLButtonUp, g_Config2Tables, 58);  // back to the first page
  EXPECT_EQ(g_ConfigPage2, nullptr);
  ASSERT_NE(g_ConfigPage1, nullptr);
  Release(plat::msg::kLButtonUp, g_Config1Tables, 42);  // OK: 1
  EXPECT_EQ(g_ConfigPage1, nullptr);
  EXPECT_EQ(g_GameMode, GameMode::kReading);
}

TEST_F(RoutingTest, ThePickOfTheSizeListReachesScreenOne) {
  OpenConfigPage1Screen();
  Release(plat::msg::kLButtonUp, g_Config1Tables, kConfig1Combo);
  ASSERT_NE(g_DropList, nullptr);
  EXPECT_EQ(g_GameMode, GameMode::kDropDown);
  Send(plat::msg::kLButtonUp, g_DropList->m_listX + 5, g_DropList->m_listY + 16 * 4 + 5);
  EXPECT_EQ(g_DropList, nullptr);
  EXPECT_EQ(g_GameMode, GameMode::kSettings1);
  EXPECT_EQ(g_ConfigPage1->m_chosenW, 800);
  // The right button over an open list closes only the list.
  Release(plat::msg::kLButtonUp, g_Config1Tables, kConfig1Combo);
  ASSERT_NE(g_DropList, nullptr);
  Release(plat::msg::kRButtonUp, g_Config1Tables, 0);
  EXPECT_EQ(g_DropList, nullptr);
  EXPECT_NE(g_ConfigPage1, nullptr);
  EXPECT_EQ(g_GameMode, GameMode::kSettings1);
}

}  // namespace
