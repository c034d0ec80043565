// The picture (title) menu on a headless engine over the software device: its items with and
// without a save, the fade-in on the virtual clock, clicks and digit keys through the window
// procedure, and the script's commands that set it up and run it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gamekit/assembler.h"
#include "gamekit/sheet_builder.h"
#include "graphics/effect_loop.h"
#include "screens/pic_menu.h"
#include "screens/screens_fixture.h"
#include "script/command.h"
#include "script/image.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "shell/wait_timer.h"
#include "support/run_messages.h"

namespace {

using screentest::Draws;
using screentest::hl::Click;
using screentest::hl::KeyPress;

// One item's cell on the overlay sheet. The sheet stacks ten such rows: with five items the hover
// rows are 5 to 9, so the last one ends at 480, the sheet's height.
constexpr int32_t kW = 216, kH = 48;
// A global, as the captureless lambdas in SetUp cannot reach the fixture's members. Here 0 stands
// for a save that exists and -1 for none.
int g_saveAnswer = 0;
std::vector<int> g_tags;

// Each test starts with a five-item setup and no menu open. Tests build a PictMenu directly, call
// Open, or let a script command open it; input is then queued at a future time and takes effect
// when RunUntil moves the clock past it. Unless a test replaces g_ScriptResume, a choice only
// lands in g_tags, so the menu stays open after it.
class PictMenuTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    gamekit::SheetBuilder bg(800, 600, 0x203040, false);
    ASSERT_TRUE(bg.WritePicture(folder_, "PMBG"));
    gamekit::SheetBuilder ov(kW, kH * 10, 0x808080, false);
    ASSERT_TRUE(ov.WritePicture(folder_, "PMOV"));
    std::strcpy(g_PictBgName, "PMBG");
    std::strcpy(g_PictOverlayName, "PMOV");
    g_PictItemCount = 5;
    const int32_t words[kPictLayoutWords] = {0, 0, kW, kH, 0};
    std::memcpy(g_PictLayout, words, sizeof(words));
    // Speed 0 skips the fade, so opening draws the items once at their final look.
    g_EffectSpeed = 0;
    g_saveAnswer = 0;
    g_tags.clear();
    InstallPictMenuLinks();
    // Set after the links are installed, so that the test's answer is the one in force.
    g_InputLinks.check_save_file = [] { return g_saveAnswer; };
    g_ScriptResume = [](int tag) { g_tags.push_back(tag); };
    g_LastScriptTime = 0;
  }
  // The menu goes first, while the engine it draws with still exists.
  void TearDown() override {
    DeletePictMenu();
    ResetPictMenuSetup();
    g_ResumeOp = 0;
    ScriptSetImage(nullptr, 0);
    ScreenTest::TearDown();
  }
  static void RunUntil(uint64_t t) { testsupport::RunMessagesUntil(t); }
  // Colours of the overlay draws whose left edge is exactly x, in draw order; x = 56 picks out
  // item 0 alone.
  static std::vector<uint32_t> OverlayColours(float x) {
    std::vector<uint32_t> r;
    for (const auto& d : Draws()) {
      if (d.name.find("PMOV") != std::string::npos && d.x == x) r.push_back(d.colour);
    }
    return r;
  }
  // Sets the mode by hand, since no script command runs here to do it.
  static void Open() {
    OpenPictMenu();
    g_GameMode = GameMode::kPictureMenu;
  }
};

TEST_F(PictMenuTest, ItemsTakeTheirPlacesAndTheLoadItemIsLeftOutWithoutASave) {
  struct Case {
    int count;
    bool noSave;
    std::vector<int> enabled;
  };
  // Item 1 is the load item. Leaving it out does not renumber or move the others: with {3, true},
  // item 2 still sits at x 536.
  const Case cases[] = {{5, false, {0, 1, 2, 3, 4}}, {3, false, {0, 1, 2}}, {5, true, {0, 2, 3, 4}},
                        {3, true, {0, 2}}, {0, false, {}}};
  const ControlRect places[5] = {
      {56, 464, 216, 48}, {296, 464, 216, 48}, {536, 464, 216, 48},
      {168, 528, 216, 48}, {416, 528, 216, 48}};
  for (const Case& c : cases) {
    g_PictItemCount = c.count;
    PictMenu menu(c.noSave);
    for (int i = 0; i < 5; ++i) {
      const bool on = std::find(c.enabled.begin(), c.enabled.end(), i) != c.enabled.end();
      SCOPED_TRACE("count " + std::to_string(c.count) + (c.noSave ? " no save" : "") + " item " +
                   std::to_string(i));
      EXPECT_EQ(menu.IsItemEnabled(i), on);
      EXPECT_EQ(menu.m_overlays[i] != nullptr, on) << "the resting look";
      const ControlSlot* s = menu.Slot(i);
      ASSERT_NE(s, nullptr);
      if (on) {
        EXPECT_EQ(s->x, places[i].x);
        EXPECT_EQ(s->y, places[i].y);
        const ControlRect hover = menu.m_pictures[i].normal;
        // Hover rows start after count rows, and a left-out item still counts: item 2 is at y 240
        // with three items and 336 with five.
        EXPECT_EQ(hover.y, (c.count + i) * kH) << "the hover look's row";
        EXPECT_EQ(hover.w, kW);
      } else {
        // A left-out item keeps its slot, but with no width.
        EXPECT_EQ(s->w, 0);
      }
    }
    EXPECT_FALSE(menu.IsItemEnabled(5));
    EXPECT_STREQ(g_BgName, "PMBG") << "the scene's background is the menu's";
  }
}

TEST_F(PictMenuTest, TheFadeRampsTheItemsInSixteenStepsOrShowsOnlyTheLastFrame) {
  g_EffectSpeed = 50;
  const uint64_t t0 = plat::NowMs64();
  Open();
  // The fade runs inside Open, so the clock has already moved when it returns: 50 * 3 / 5 = 30 ms
  // a step, at least 480 ms in all.
  EXPECT_GE(plat::NowMs64() - t0, 16u * 30u) << "16 steps of OVERLAP * 3 / 5 ms";
  std::vector<uint32_t> ramp(g_AlphaRamp.begin(), g_AlphaRamp.end());
  // One more frame follows the ramp at its last value.
  ramp.push_back(g_AlphaRamp[15]);
  EXPECT_EQ(OverlayColours(56), ramp);
  EXPECT_EQ(g_EffectState, 0);
  DeletePictMenu();

  for (int inactive = 0; inactive < 2; ++inactive) {
    Draws().clear();
    // Each pass has a single reason to skip the fade: speed 0 in an active window, then speed 50
    // in an inactive one.
    g_EffectSpeed = inactive != 0 ? 50 : 0;
    g_WindowActive = inactive != 0 ? 0 : 1;
    Open();
    EXPECT_EQ(OverlayColours(56), std::vector<uint32_t>{g_AlphaRamp[15]}) << inactive;
    EXPECT_EQ(g_EffectState, 0);
    DeletePictMenu();
  }
}

TEST_F(PictMenuTest, AClickGivesTheItemAndTheDigitKeysOnlyTheItemsThatExist) {
  g_saveAnswer = -1;  // no save: item 1 is left out
  g_PictItemCount = 3;
  Open();
  Click(plat::NowMs64() + 100, 536 + 10, 464 + 10);
  RunUntil(plat::NowMs64() + 300);
  // The result counts from 1 and the index from 0.
  EXPECT_EQ(g_Result, 3);
  EXPECT_EQ(g_ResultIndex, 2);
  EXPECT_EQ(g_tags, std::vector<int>{ResumeTag::kPictureMenuClick});

  g_tags.clear();
  g_Result = 0;
  Click(plat::NowMs64() + 100, 296 + 10, 464 + 10);  // where the load item would be
  // Keys 2 and number pad 2 name the left-out item; 4 and 9 lie beyond the three items.
  for (int vk : {0x32, 0x34, 0x39, 0x62}) KeyPress(plat::NowMs64() + 100, vk);
  RunUntil(plat::NowMs64() + 500);
  EXPECT_TRUE(g_tags.empty());
  KeyPress(plat::NowMs64() + 100, 0x61);  // number pad 1
  RunUntil(plat::NowMs64() + 300);
  EXPECT_EQ(g_Result, 1);
  EXPECT_EQ(g_tags, std::vector<int>{ResumeTag::kPictureMenuKey});
}

TEST_F(PictMenuTest, TheScriptSetsItUpRunsItAndReadsTheClickedItem) {
  gamekit::ScenarioBuilder b;
  using gamekit::Arg;
  // The 9 is the item count, which must come out as 5.
  b.Cmd(133, {Arg::S("PMBG"), Arg::S("PMOV"), Arg::W(0), Arg::W(9), Arg::W(0), Arg::W(0),
              Arg::W(kW), Arg::W(kH), Arg::W(0)});
  b.Cmd(109, {Arg::Var(7)});
  b.End();
  const std::vector<uint8_t> image = b.Build();
  ASSERT_TRUE(b.ok());
  ScriptSetImage(image.data(), static_cast<uint32_t>(image.size()));
  // Replaces the recorder with the real interpreter, so the click re-enters the waiting command,
  // which stores the result in variable 7 and deletes the menu.
  g_ScriptResume = &ScriptRun;
  ScriptRun(0);
  EXPECT_EQ(g_PictItemCount, 5) << "clamped";
  ASSERT_NE(g_PictMenu, nullptr);
  EXPECT_EQ(g_GameMode, GameMode::kPictureMenu);
  EXPECT_EQ(g_WaitReason, WaitReason::kIdle);
  EXPECT_TRUE(g_Gfx->IsActivePanel(g_PictMenu));
  Click(plat::NowMs64() + 100, 416 + 10, 528 + 10);
  RunUntil(plat::NowMs64() + 300);
  EXPECT_EQ(ScriptGetVar(7), 5);
  EXPECT_EQ(g_PictMenu, nullptr) << "the re-entry deletes it";
  EXPECT_EQ(g_Result, 0);
  EXPECT_EQ(g_ResumeOp, 0u);
}

TEST_F(PictMenuTest, FiveIdleMinutesReturnToTheTitle) {
  static int returns;
  // A static keeps its value if the test is repeated in one process.
  returns = 0;
  g_ShellLinks.return_to_title = [] { ++returns; };
  Open();
  StartIdleTimer();
  // One second short of the 300000 ms limit; the next run passes it by about half a second.
  RunUntil(plat::NowMs64() + 299000);
  EXPECT_EQ(returns, 0);
  RunUntil(plat::NowMs64() + 1500);
  EXPECT_EQ(returns, 1);
  g_ShellLinks.return_to_title = nullptr;
}

}  // namespace
