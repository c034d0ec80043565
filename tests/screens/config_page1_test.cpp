// Settings screen 1: the mode list and its codes, the aspect filter at opening and on a click,
// Apply's lines and resets, the skip rules, the save and load buttons, the results, and the
// rebuild after a device reset.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/headless/window_headless.h"
#include "platform/menu.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "screens/config_page1.h"
#include "screens/settings_links.h"
#include "settings_fixture.h"
#include "shell/menu_resources.h"
#include "ui/combo_box.h"

// The full-screen switch as the page sees it: the state flips; the mask it ran under is kept,
// and a test may rebuild the page from inside it as a device reset does.
namespace {
int32_t g_maskSeen = 0;
int g_toggles = 0;
void (*g_duringToggle)() = nullptr;
}  // namespace
void ToggleFullScreen() {
  // The mask is noted during the switch because Apply puts the old one back before it returns.
  g_maskSeen = g_MenuItemMask;
  ++g_toggles;
  g_FullScreen ^= 1;
  // Runs after the flip, so a page rebuilt from here already sees the new screen state.
  if (g_duringToggle != nullptr) g_duringToggle();
}

namespace {

using settingstest::Size;

// The test owns the page through page_, and g_ConfigPage1 is a plain pointer to the same object,
// so the two have to be set and cleared together.
class Page1Test : public settingstest::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    g_toggles = 0;
    g_duringToggle = nullptr;
    g_MenuItemMask = 0;
  }
  void TearDown() override {
    page_.reset();
    g_ConfigPage1 = nullptr;
    SettingsTest::TearDown();
  }
  ConfigPage1& Open() {
    // The old page must be gone before the new one is built. Opening notes the current game mode
    // and closing brings it back, so with both alive the new page would note kSettings1 as the
    // mode to return to.
    page_.reset();
    page_ = std::make_unique<ConfigPage1>();
    g_ConfigPage1 = page_.get();
    return *page_;
  }
  // Clicks the middle of control i and hands back the page's result: 0 keeps the page open, other
  // values tell the shell what to do next.
  int ClickOn(int i) {
    int32_t x, y;
    Centre(g_Config1Tables, i, &x, &y);
    return page_->Click(x, y);
  }
  std::unique_ptr<ConfigPage1> page_;
};

std::vector<Size> SizesOf(const ModeList& list) {
  std::vector<Size> sizes;
  for (int i = 0; i < list.count; ++i) sizes.push_back({list.rows[i].w, list.rows[i].h});
  return sizes;
}

// The index counts in the full mode table and the row in the list shown. With the filter on they
// part: 1152 x 720 is index 2 of the table but row 1, since 1024 x 768 is left out. A size that is
// not listed gives -1 for both.
TEST_F(Page1Test, TheListHoldsTheTableOrItsDesktopAspectAndFindsTheChosenSize) {
  const std::vector<Size> wide = {{1920, 1080}, {1600, 900}, {1280, 1024}, {1024, 768}, {800, 600}};
  const std::vector<Size> tens = {{1280, 800}, {1024, 768}, {1152, 720}, {800, 600}};
  struct Case {
    Size desktop;
    std::vector<Size> table;
    bool keep;
    Size chosen;
    std::vector<Size> rows;
    int32_t index, row;
  } cases[] = {
      {{1920, 1080}, wide, false, {1024, 768}, wide, 3, 3},
      {{1920, 1080}, wide, true, {1024, 768}, {{1920, 1080}, {1600, 900}}, -1, -1},
      {{1920, 1080}, wide, true, {1600, 900}, {{1920, 1080}, {1600, 900}}, 1, 1},
      {{1280, 800}, tens, true, {1152, 720}, {{1280, 800}, {1152, 720}}, 2, 1},  // 8:5 reads 16:10
      {{1366, 768}, wide, true, {1024, 768}, {}, -1, -1},                        // 683:384
      {{1920, 1080}, {}, false, {1024, 768}, {}, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.desktop.w << "x" << c.desktop.h << " keep " << c.keep);
    Desktop(c.desktop.w, c.desktop.h);
    Modes(c.table, 0);
    const ModeList list = ListDisplayModes(c.keep, c.chosen.w, c.chosen.h);
    EXPECT_EQ(SizesOf(list), c.rows);
    EXPECT_EQ(list.chosenIndex, c.index);
    EXPECT_EQ(list.chosenRow, c.row);
  }
  Desktop(1280, 800);
  Modes(tens, 0);
  // 1152 x 720 reduces to 8:5 and is reported as 16:10, also when the filter is off.
  EXPECT_EQ(ListDisplayModes(false, 0, 0).rows[2].a, 16);
  EXPECT_EQ(ListDisplayModes(false, 0, 0).rows[2].b, 10);
}

// Digits stand for themselves and 255 is a gap. The width and height are padded to four places and
// the two ratio numbers to two, which with the four separating codes makes 16. A five-digit width
// moves everything along by one, and the last code is dropped.
TEST_F(Page1Test, ASizeBecomesSixteenDigitCodesWithGapsForBlanks) {
  struct Case {
    ModeRow row;
    std::vector<uint8_t> codes;
  } cases[] = {
      {{800, 600, 4, 3}, {255, 8, 0, 0, 13, 255, 6, 0, 0, 11, 255, 4, 10, 255, 3, 12}},
      {{1920, 1080, 16, 9}, {1, 9, 2, 0, 13, 1, 0, 8, 0, 11, 1, 6, 10, 255, 9, 12}},
      {{12345, 768, 4, 3}, {1, 2, 3, 4, 5, 13, 255, 7, 6, 8, 11, 255, 4, 10, 255, 3}},  // cut at 16
  };
  for (const Case& c : cases) {
    uint8_t out[kModeGlyphs] = {};
    const int n = ModeTextToGlyphs(c.row, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.codes) << c.row.w;
  }
}

// With the filter on, a 4:3 size would be missing from the list of a 16:9 desktop. The page then
// opens unfiltered so that the size in use can be shown as chosen.
TEST_F(Page1Test, OpeningTurnsTheFilterOffOnlyWhenTheOtherListShowsTheChosenSize) {
  g_FullScreenKeepAspect = 1;  // 1024 x 768 is 4:3 on a 16:9 desktop
  ConfigPage1& page = Open();
  EXPECT_EQ(page.m_keepAspect, 0u);
  EXPECT_EQ(page.GetControlValue(3), 1) << "the filter's off toggle";
  EXPECT_EQ(page.m_modes.chosenRow, 3);
  EXPECT_EQ(g_GameMode, GameMode::kSettings1);
  EXPECT_EQ(g_GameModeSaved, GameMode::kReading);
  page_.reset();
  EXPECT_EQ(g_GameMode, GameMode::kReading) << "the mode from before comes back";
  // A current index outside the table gives no chosen size, and the filter stays as it is.
  g_DisplayModeIndex = 7;
  ConfigPage1& other = Open();
  EXPECT_EQ(other.m_keepAspect, 1u);
  EXPECT_EQ(other.m_chosenW, 0);
  EXPECT_EQ(other.m_modes.chosenIndex, -1);
  // Clears the note of written lines, so that what follows counts Apply's own.
  ForgetLines();
  other.Apply();
  EXPECT_EQ(WrittenLines(), std::set<int>{}) << "nothing changed, nothing written";
  EXPECT_EQ(g_DisplayModeIndex, 7);
}

TEST_F(Page1Test, TurningTheFilterOnChoosesTheFirstRowAndAnEmptyListChoosesNothing) {
  ConfigPage1& page = Open();
  // Control 2 turns the filter on. The chosen 1024 x 768 drops out of the list, so the choice
  // moves to row 0.
  EXPECT_EQ(ClickOn(2), 0);
  EXPECT_EQ(page.m_keepAspect, 1u);
  EXPECT_EQ(page.m_chosenW, 1920);
  EXPECT_EQ(page.m_modes.chosenIndex, 0);
  EXPECT_EQ(page.m_modes.chosenRow, 0);
  page_.reset();
  // 1366 x 768: the filtered list is empty. Its list still opens with one empty row, whose pick
  // chooses nothing, and Apply writes no size and no index of -1.
  Desktop(1366, 768);
  ConfigPage1& empty = Open();
  ClickOn(2);
  EXPECT_EQ(empty.m_modes.count, 0);
  EXPECT_EQ(empty.m_modes.chosenIndex, -1);
  ClickOn(kConfig1Combo);
  ASSERT_NE(g_DropList, nullptr);
  // Five pixels into the list is inside its first row, the empty one.
  const int row = g_DropList->Click(g_DropList->m_listX + 5, g_DropList->m_listY + 5);
  EXPECT_EQ(row, 0);
  CloseDropList();
  empty.SelectDisplayMode(row);
  // The pick left the earlier size standing, although the filtered list does not show it.
  EXPECT_EQ(empty.m_chosenW, 1024);
  ForgetLines();
  empty.Apply();
  EXPECT_EQ(g_DisplayModeIndex, 3);
  // The aspect filter shares its line with the full-screen setting, which is why that line is
  // written without a switch.
  EXPECT_EQ(WrittenLines(), std::set<int>{kOptFullScreen}) << "only the filter";
  EXPECT_EQ(g_FullScreenKeepAspect, 1);
}

// A slider holds the maximum minus the stored value: 60 for the two speeds, 200 for the effects
// and 255 for the opacity. A text slider at 40 thus stores 20.
TEST_F(Page1Test, ApplyWritesOnlyTheChangedLinesWithTheSlidersTurnedRound) {
  struct Case {
    int32_t text, autoSpeed, effect, opacity;
    std::set<int> lines;
  } cases[] = {
      {30, 30, 100, 128, {}},
      {40, 30, 100, 128, {kOptSpeed}},
      {30, 0, 150, 128, {kOptASpeed, kOptOverlap}},
      {30, 30, 100, 255, {kOptWindWpntr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " " << c.autoSpeed << " " << c.effect << " " << c.opacity);
    // Apply changes these globals, so each case starts from the values that match its first row.
    // 127 stored is 128 on the slider, and 30 and 100 mirror to themselves.
    g_TextSpeed = 30;
    g_AutoSpeed = 30;
    g_EffectSpeed = 100;
    g_WindowOpacity = 127;
    ConfigPage1& page = Open();
    page.m_text = c.text;
    page.m_auto = c.autoSpeed;
    page.m_effect = c.effect;
    page.m_opacity = c.opacity;
    ForgetLines();
    page.Apply();
    EXPECT_EQ(WrittenLines(), c.lines);
    EXPECT_EQ(g_TextSpeed, 60 - c.text);
    EXPECT_EQ(g_AutoSpeed, 60 - c.autoSpeed);
    EXPECT_EQ(g_EffectSpeed, 200 - c.effect);
    EXPECT_EQ(g_WindowOpacity, 255 - c.opacity);
  }
  // The third case was the last to write this line: 200 - 150 = 50.
  EXPECT_EQ(OptionValue(kOptOverlap), 50);
}

TEST_F(Page1Test, TheTogglesSetTheirCopiesAndOkStoresThem) {
  struct Case {
    int control;
    int option;
    int32_t* live;
    int32_t value;
  } cases[] = {
      {9, kOptBacklogType, &g_OptBacklogType, 0},  {12, kOptWakuBtnLock, &g_OptWakuBtnLock, 1},
      {16, kOptKidoku, &g_OptKidoku, 1},           {17, kOptSkipStop, &g_OptSkipStop, 0},
      {20, kOptAutoStop, &g_OptAutoStop, 1},       {22, kOptCursorClear, &g_OptCursorClear, 1},
      {24, kOptExHsInvMsg, &g_OptExHsInvMsg, 1},   {30, kOptWheelBtn, &g_OptWheelBtn, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    // Control 16 sets KIDOKU to 1, so it has to start at 0 for the change to count and its line to
    // be written.
    g_OptKidoku = 0;
    Open();
    EXPECT_EQ(ClickOn(c.control), 0);
    ForgetLines();
    EXPECT_EQ(ClickOn(42), 1) << "OK";
    EXPECT_EQ(*c.live, c.value);
    // The page reopens from the values stored by the cases before, so those no longer count as
    // changes and one line is left.
    EXPECT_EQ(WrittenLines(), std::set<int>{c.option});
  }
}

// The same choice is applied twice. In a window the game area takes the new size and the device is
// left alone; in full screen the device is reset and the window keeps its area.
TEST_F(Page1Test, ASizeChosenInAWindowIsStoredWithoutAResetAndInFullScreenResets) {
  plat::headless::Reset();
  plat::headless::ResetWindow();
  plat::headless::SetDesktopMode({1920, 1080, 32, 60});
  ASSERT_TRUE(plat::CreateMainWindow("t", g_ScreenWidth, g_ScreenHeight, 0, 0));
  for (const int32_t full : {0, 1}) {
    SCOPED_TRACE(full);
    g_FullScreen = full;
    plat::SetWindowGameArea(1024, 768);
    Modes({{1920, 1080}, {1600, 900}, {1280, 1024}, {1024, 768}, {800, 600}}, 3);
    ConfigPage1& page = Open();
    page.SelectDisplayMode(4);
    EXPECT_EQ(page.m_modes.chosenRow, 4);
    // A lost device is the probe: CheckDevice gives Ok afterwards if Apply reset it, and still
    // reports the loss if not.
    g_Device->SimulateLoss();  // a reset makes the device usable again
    ForgetLines();
    page.Apply();
    EXPECT_EQ(WrittenLines(), std::set<int>{kOptFullSz});
    EXPECT_EQ(OptionValue(kOptFullSz, 0), 800);
    EXPECT_EQ(OptionValue(kOptFullSz, 1), 600);
    EXPECT_EQ(g_DisplayModeIndex, 4);
    EXPECT_EQ(g_DisplayWidth, 800);
    EXPECT_EQ(g_Device->CheckDevice() == plat::GpuStatus::Ok, full == 1);
    // In the window round the device is still lost here, so it is brought back for the next one.
    g_Device->Reset(800, 600, g_Device->Presenter());
    EXPECT_EQ(g_toggles, 0);
    int w = 0, h = 0;
    plat::GetWindowGameArea(&w, &h);
    EXPECT_EQ(w, full == 1 ? 1024 : 800) << "a window shows the game area at the size at once";
    EXPECT_EQ(h, full == 1 ? 768 : 600);
  }
  plat::DestroyMainWindow();
  plat::headless::ResetWindow();
}

// The switch runs with all bits of the menu mask set, -1, and the 5 from before must be back when
// Apply returns.
TEST_F(Page1Test, AFullScreenChoiceSwitchesWithEveryMenuItemAllowedAndTheMaskPutBack) {
  g_MenuItemMask = 5;
  ConfigPage1& page = Open();
  EXPECT_EQ(ClickOn(0), 0);
  EXPECT_EQ(page.m_fullScreen, 1u);
  page.Apply();
  EXPECT_EQ(g_toggles, 1);
  EXPECT_EQ(g_maskSeen, -1);
  EXPECT_EQ(g_MenuItemMask, 5);
  EXPECT_EQ(g_FullScreen, 1);
}

// In these cases skipping is shut off when MIDOKU is off, KIDOKU is on, the message is unread and
// no read skip runs. A read skip is on afterwards when MIDOKU is off, KIDOKU is on, and the
// message was read or the skip was already running.
TEST_F(Page1Test, MidokuAndKidokuFollowTheReadState) {
  plat::SetMenuBar(LoadMainMenu());
  struct Case {
    uint8_t midoku, kidoku;
    uint8_t readState, readSkip;
    uint8_t switch143, readSkipAfter;
  } cases[] = {
      {1, 1, 0, 0, 1, 0}, {0, 1, 1, 0, 1, 1}, {0, 1, 0, 1, 1, 1},
      {0, 0, 1, 1, 1, 0}, {0, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.midoku} << int{c.kidoku} << int{c.readState} << int{c.readSkip});
    // Starting from the opposite value makes Apply see a change in every case.
    g_OptMidoku = c.midoku ^ 1;  // MIDOKU always changes
    g_OptKidoku = 1;
    g_ScriptSwitch143 = 1;
    g_MsgReadState = c.readState;
    g_ReadSkip = c.readSkip;
    ConfigPage1& page = Open();
    page.m_midoku = c.midoku;
    page.m_kidoku = c.kidoku;
    page.Apply();
    EXPECT_EQ(g_ScriptSwitch143, c.switch143);
    EXPECT_EQ(plat::IsMenuItemEnabled(kCmdSkip), c.switch143 == 1);
    EXPECT_EQ(g_ReadSkip, c.readSkipAfter);
    EXPECT_EQ(OptionValue(kOptMidoku), c.midoku);
  }
  plat::RemoveMenuBar();
}

// Saving depends on the mode the page was opened from, switch 100 and a running command. Loading
// depends on switch 70 and the saves: -1 blocks both kinds of load, 0 blocks the quick load alone,
// and 1 or 2 allow both.
TEST_F(Page1Test, SaveAndLoadButtonsAreUsableByModeSwitchesCommandAndSaves) {
  struct Case {
    uint8_t from, sw100, sw70, command;
    int saves;
    bool save, load, quick;
  } cases[] = {
      {0, 1, 1, 0, 2, true, true, true},   {0, 1, 1, 0, 1, true, true, true},
      {0, 1, 1, 0, 0, true, true, false},  {0, 1, 1, 0, -1, true, false, false},
      {8, 1, 1, 0, 2, false, true, true},  {24, 1, 1, 0, 2, false, true, true},
      {3, 1, 1, 0, 2, true, true, true},   {0, 0, 1, 0, 2, false, true, true},
      {0, 1, 0, 0, 2, true, false, false}, {0, 1, 1, 1, 2, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.from} << int{c.sw100} << int{c.sw70} << int{c.command} << c.saves);
    // Set before Open, because the page puts its own mode into g_GameMode and judges saving by the
    // one it replaced.
    g_GameMode = c.from;
    g_ScriptSwitch100 = c.sw100;
    g_ScriptSwitch70 = c.sw70;
    g_CommandRunning = c.command;
    settingstest::SaveCheck() = c.saves;
    ConfigPage1& page = Open();
    // Wipes the picture of the case before, so the pixels read below come from this Draw.
    g_Device->Clear(0);
    page.Draw(-1, 0);
    const struct {
      int i;
      bool usable;
      int32_t x;
    } buttons[] = {{36, c.save, 60}, {37, c.load, 132}, {38, c.quick, 204}};
    for (const auto& b : buttons) {
      // An unusable button loses its width, which takes it out of the hit test as well as changing
      // its look.
      EXPECT_EQ(page.Slot(b.i)->w != 0, b.usable) << b.i;
      EXPECT_EQ(Px(b.x, 20)[1], b.usable ? 0x20 : 0xC0) << "the greyed look of " << b.i;
    }
    page_.reset();
  }
  g_CommandRunning = 0;
}

TEST_F(Page1Test, DuringARewindTheBacklogScreenCannotBeChosenAndDefaultsLeaveTheKind) {
  // A position of 0 or more is a replay, and -2 further down is live play.
  g_RewindIndex = 4;
  g_OptBacklogType = 0;
  ConfigPage1& page = Open();
  EXPECT_EQ(page.Slot(10)->w, 0);
  EXPECT_EQ(page.HitTest(552, 512), -1);
  page.SetDefaults();
  // The default kind is 1, as the live page shows, but during a replay the 0 in use stays.
  EXPECT_EQ(page.m_backlogType, 0u);
  page_.reset();
  g_RewindIndex = -2;
  ConfigPage1& live = Open();
  live.SetDefaults();
  EXPECT_EQ(live.m_backlogType, 1u);
  EXPECT_EQ(live.m_wheelBtn, 2u);
  EXPECT_EQ(live.m_opacity, 128);
  EXPECT_EQ(live.GetControlValue(27), 1);
  // SetDefaults changes the page's copies, and the option lines wait for Apply.
  ForgetLines();
  live.SetDefaults();
  EXPECT_EQ(WrittenLines(), std::set<int>{}) << "nothing before Apply";
}

// A negative result names the screen or action to follow. Help and quit give 0 and post a menu
// command instead, and quit applies the settings first while help does not. Control 41 leaves them
// unapplied and posts nothing.
TEST_F(Page1Test, TheLeavingButtonsApplyAndGiveTheirResults) {
  struct Case {
    int control, result;
    bool applied;
    uint32_t posted;
  } cases[] = {
      {33, 0, false, kCmdHelp}, {34, -3, true, 0}, {35, 0, true, kCmdQuit}, {36, -2, true, 0},
      {37, -4, true, 0},        {38, -5, true, 0}, {40, -1, true, 0},       {41, 0, false, 0},
      {42, 1, true, 0},
  };
  plat::Message m;
  // Empties the queue of commands left by earlier tests, which would be taken for the first
  // case's.
  while (plat::PeekMessage(&m, plat::msg::kCommand, plat::msg::kCommand, true)) {
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    g_TextSpeed = 30;
    ConfigPage1& page = Open();
    // A slider at 10 stores 60 - 10 = 50, so the speed tells whether Apply ran.
    page.m_text = 10;
    EXPECT_EQ(ClickOn(c.control), c.result);
    EXPECT_EQ(g_TextSpeed, c.applied ? 50 : 30);
    const bool got = plat::PeekMessage(&m, plat::msg::kCommand, plat::msg::kCommand, true);
    EXPECT_EQ(got, c.posted != 0);
    if (got) {
      EXPECT_EQ(m.wparam, c.posted);
    }
  }
}

// ---- The rebuild after a device reset ------------------------------------------------------

class Page1RebuildTest : public Page1Test {
 protected:
  // Draws one frame and returns a copy of its draw calls, so frames can be compared after the
  // shared list is cleared.
  std::vector<settingstest::DrawCall> Frame() {
    settingstest::Draws().clear();
    g_Gfx->RenderFrameFocused(page_.get(), -1, 0);
    return settingstest::Draws();
  }
};

TEST_F(Page1RebuildTest, TheRebuiltPageDrawsAsBeforeAlsoWithItsListOpenAndInsideApply) {
  ConfigPage1& page = Open();
  g_Gfx->SetActivePanel(&page);
  // The page's copy and the slider are set to the same value, because a rebuilt page draws its
  // sliders from the copies.
  page.m_text = 12;
  page.SetControlValue(5, 12);
  const auto before = Frame();
  ASSERT_FALSE(before.empty());
  page.ReleaseControls();
  page.Recreate();
  EXPECT_EQ(Frame(), before);
  // The list open over it: both rebuilt, list last.
  ClickOn(kConfig1Combo);
  ASSERT_NE(g_DropList, nullptr);
  const auto withList = Frame();
  page.ReleaseControls();
  g_DropList->ReleaseControls();
  // The page is rebuilt before the list, since the list lies over it and has to be drawn last.
  page.Recreate();
  g_DropList->Layout();
  EXPECT_EQ(Frame(), withList);
  CloseDropList();
  // A reset inside Apply's full-screen switch rebuilds the page while Apply goes on.
  g_duringToggle = [] {
    g_ConfigPage1->ReleaseControls();
    g_ConfigPage1->Recreate();
  };
  ClickOn(0);
  page.m_text = 20;
  page.Apply();
  EXPECT_EQ(g_toggles, 1);
  // 60 - 20 = 40: the slider value set before the rebuild was still there when Apply stored it.
  EXPECT_EQ(g_TextSpeed, 40);
  EXPECT_EQ(page.GetControlValue(0), 1) << "the rebuilt page shows its choice";
  // The panel pointer is cleared while the page still exists, since TearDown destroys it.
  g_Gfx->SetActivePanel(nullptr);
}

// This page is created by the shell and not held in page_, so settings_close has to release it.
// The calls go through g_InputLinks in the order the input code needs: open the list, pick, close
// it, then select the row.
TEST_F(Page1Test, TheShellOpensClosesAndPicksThroughItsEntries) {
  InstallSettingsLinks();
  InstallDropListLinks();
  OpenConfigPage1Screen();
  ASSERT_NE(g_ConfigPage1, nullptr);
  EXPECT_EQ(g_Gfx->m_activePanel, g_ConfigPage1);
  OpenConfigPage1Screen();  // once only
  int32_t x, y;
  Centre(g_Config1Tables, kConfig1Combo, &x, &y);
  EXPECT_EQ(g_InputLinks.settings1_click(x, y), 0);
  EXPECT_EQ(g_GameMode, GameMode::kDropDown);
  // Rows are 16 pixels high, so 16 * 4 + 5 falls in row 4, the 800 x 600 mode.
  const int row = g_InputLinks.drop_list_click(g_DropList->m_listX + 5, g_DropList->m_listY + 16 * 4 + 5);
  g_InputLinks.drop_list_close();
  EXPECT_EQ(g_GameMode, GameMode::kSettings1);
  g_InputLinks.settings1_select_display_mode(row);
  EXPECT_EQ(g_ConfigPage1->m_chosenW, 800);
  EXPECT_FALSE(g_InputLinks.settings1_full_screen_changed());
  g_InputLinks.settings_close();
  EXPECT_EQ(g_ConfigPage1, nullptr);
  EXPECT_EQ(g_Gfx->m_activePanel, nullptr);
  EXPECT_EQ(g_GameMode, GameMode::kReading);
}

}  // namespace
