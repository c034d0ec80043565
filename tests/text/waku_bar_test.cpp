// The message window's button bar over the headless engine: greying from the menu's disable
// flags, the two switches' pictures, the voice button, the slide's steps, the rebuild after a
// device reset and the engine's remaking of the bar.
#include "script/cmd_settings.h"
#include "text/waku_bar.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "gamekit/pack_writer.h"
#include "gamekit/menu_strings_writer.h"
#include "script/play_control.h"
#include "script/rewind_ring.h"
#include "shell/input_links.h"
#include "shell/menu_commands.h"
#include "text_fixture.h"
#include "ui/panel_button.h"

namespace {

// A masked sheet whose pixel (x, y) has red x / 4 and green 4 y, so that a texel tells where in
// the sheet its picture was cut.
gamekit::Image PlaceSheet(int32_t w, int32_t h) {
  // Red drops the two low bits of x, so a place reads back exactly only when its x is a multiple
  // of 4. The 720 x 64 sheet used here peaks at red 179 and green 252; a sheet higher than 64
  // would wrap green past a byte.
  gamekit::Image img = gamekit::SolidImage(w, h, 0, true);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = img.Pixel(x, y);
      p[2] = static_cast<uint8_t>(x / 4);
      p[1] = static_cast<uint8_t>(4 * y);
      p[0] = 0;
      img.Mask(x, y) = 0;
    }
  }
  return img;
}

struct Place {
  int32_t x, y;
  bool operator==(const Place&) const = default;
};

// Undoes the colour code of PlaceSheet from the top left texel: a picture cut at (176, 40) starts
// with red 44 and green 160, which gives 176 and 40 again. Bytes 2 and 1 of a texel are red and
// green.
Place PlaceOf(const OrderedSprite& pic) {
  // A picture without a texture gets a place that no texel can give, as decoded values are not
  // negative.
  if (pic.m_texture == nullptr) return {-1, -1};
  const uint8_t* px = pic.m_texture->Bits();
  return {px[2] * 4, px[1] / 4};
}

// The answer of the save file link. It is a global so that the captureless lambda in SetUp can
// read it and a case can change it after the link is installed: 1 greys nothing, 0 greys quick
// load, -1 greys load as well.
int g_save_check = 1;

class WakuBarTest : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/CG/WAKUB.IAF", gamekit::IafRecordOf(PlaceSheet(720, 64), 0, 0)));
    ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/CG/WAKUB_BASE.IAF",
                                    gamekit::IafRecordOf(gamekit::SolidImage(800, 20, 0x303030, true), 0, 0)));
    ResetWakuButtons();
    g_WakuBarOffsetY = 0;
    g_save_check = 1;
    g_InputLinks.check_save_file = [] { return g_save_check; };
    g_ScriptSwitch100 = g_ScriptSwitch70 = g_ScriptSwitch143 = 1;
    g_FileAccessSwitch = g_HideAllowed = 1;
    g_OptBacklogType = 0;
    g_EffectSpeed = 0;
    for (RewindSnapshot& r : g_RewindRing) r.script_offset = 100;
  }
  void TearDown() override {
    // Dropping the links keeps the lambda out of later tests. The mode and the rewind index are
    // put back here and not in SetUp, so a case that changes them relies on this call.
    g_InputLinks = InputLinks{};
    g_GameMode = GameMode::kReading;
    g_RewindIndex = kRewindLive;
    TextTest::TearDown();
  }
  static bool Enabled(const WakuBar& bar, int k) {
    return static_cast<const PanelButton*>(bar.Slot(k)->control)->m_enabled != 0;
  }
  // A button's two looks live in different objects: the resting one in the bar's overlay, the
  // hovered one in picture 0 of the panel control.
  static Place Resting(const WakuBar& bar, int k) { return PlaceOf(*bar.m_overlays[k]); }
  static Place Hover(const WakuBar& bar, int k) {
    return PlaceOf(static_cast<const PanelButton*>(bar.Slot(k)->control)->m_pictures[0]);
  }
  // The buttons 1 to 8 that are greyed: disabled and resting on row 40.
  static std::set<int> Greyed(const WakuBar& bar) {
    std::set<int> grey;
    for (int k = 1; k < kWakuVoiceButton; ++k) {
      const bool row40 = Resting(bar, k).y == kWakuGreyRow;
      // The picture and the enabled flag have to agree in both directions, so a button that looks
      // grey but takes clicks fails here even if the returned set is right.
      EXPECT_EQ(row40, !Enabled(bar, k)) << "button " << k;
      if (row40) grey.insert(k);
    }
    return grey;
  }
};

TEST_F(WakuBarTest, ButtonsGreyByTheirFlagWords) {
  // The numbers in grey are button indexes: 1 rewind or backlog, 2 save, 3 load, 5 skip, 6 auto, 7
  // quick save, 8 quick load.
  struct Case {
    const char* what;
    void (*set)();
    std::set<int> grey;
  } cases[] = {
      {"nothing off", [] {}, {}},
      {"saving off: save and quick save together", [] { g_ScriptSwitch100 = 0; }, {2, 7}},
      {"no save file: load and quick load", [] { g_save_check = -1; }, {3, 8}},
      {"no quick save", [] { g_save_check = 0; }, {8}},
      {"skipping off", [] { g_ScriptSwitch143 = 0; }, {5}},
      {"picture menu: no save, skip or auto", [] { g_GameMode = GameMode::kPictureMenu; }, {2, 5, 6, 7}},
      {"rewinding: the backlog-type switch", [] { g_RewindIndex = 5; }, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // The flags are set before the bar is built, as no Relayout follows that would make it read
    // them again.
    c.set();
    WakuBar bar;
    EXPECT_EQ(Greyed(bar), c.grey);
    EXPECT_TRUE(Enabled(bar, 0)) << "the lock is never greyed";
    EXPECT_TRUE(Enabled(bar, 4)) << "nor the settings";
    TearDown();
  }
  // gtest runs TearDown once more after the body, so the fixture is set up again to match it.
  SetUp();
}

TEST_F(WakuBarTest, TheLockAndTheBacklogTypeShowTheirStateAndRestingLooksSitOnTheirLayouts) {
  WakuBar bar;
  EXPECT_EQ(Hover(bar, 0), (Place{0, kWakuHoverRow}));
  EXPECT_EQ(Hover(bar, 1), (Place{176, kWakuHoverRow})) << "rewind";
  EXPECT_EQ(Resting(bar, 2), (Place{256, 0}));
  EXPECT_EQ(Hover(bar, 8), (Place{592, kWakuHoverRow}));
  g_OptWakuBtnLock = 1;
  g_OptBacklogType = 1;
  // The options changed on a live bar; Relayout is what brings its pictures and shown flag in line
  // with them.
  bar.Relayout();
  EXPECT_EQ(Hover(bar, 0), (Place{48, kWakuHoverRow}));
  EXPECT_EQ(Resting(bar, 0), (Place{48, 0}));
  EXPECT_EQ(Hover(bar, 1), (Place{96, kWakuHoverRow})) << "the backlog screen";
  EXPECT_EQ(bar.m_shownFlag, 1) << "a locked bar is shown";
  // Button 2 (save) on layout 7, its rectangle from the layout, its resting look at the same place.
  EXPECT_EQ(bar.Slot(2)->x, g_WakuButton[6][0]);
  EXPECT_EQ(bar.Slot(2)->y, g_WakuButton[6][1]);
  EXPECT_EQ(bar.m_overlays[2]->x, g_WakuButton[6][0]);
  g_OptWakuBtnLock = 0;
  bar.Relayout();
  EXPECT_EQ(bar.m_shownFlag, 0);
}

TEST_F(WakuBarTest, TheVoiceButtonTakesClicksOnlyWithAPlayableVoice) {
  {
    WakuBar bar;
    EXPECT_FALSE(Enabled(bar, kWakuVoiceButton));
    // The same point is tested again below with a voice set, so -1 here comes from the disabled
    // button and not from a miss.
    EXPECT_EQ(bar.HitTest(g_MsgWindowX + 12, g_MsgWindowY + 40), -1);
  }
  g_MsgVoiceNo = 1;
  g_MsgVoiceId = 3;
  g_MsgVoiceGroup = 2;
  WakuBar bar;
  EXPECT_TRUE(Enabled(bar, kWakuVoiceButton));
  EXPECT_EQ(bar.HitTest(g_MsgWindowX + 12, g_MsgWindowY + 40), kWakuVoiceButton);
  EXPECT_EQ(Hover(bar, kWakuVoiceButton), (Place{680, 0}));
  // Index 2 is the group given to the message's voice above.
  g_VoiceGroupOff[2] = 1;  // the speaker's voice switched off
  bar.Relayout();
  EXPECT_FALSE(Enabled(bar, kWakuVoiceButton));
}

TEST_F(WakuBarTest, ASlideDropsTheStepsWhoseTimeHasPassedAndAlwaysDrawsTheLast) {
  // These are static so that the captureless lambdas can reach them; they keep their values
  // between cases and are set anew for each one.
  static uint32_t clock;
  static uint32_t per_read;
  static std::vector<int> drawn;
  auto now = []() -> uint32_t {
    const uint32_t t = clock;
    clock += per_read;
    return t;
  };
  auto draw = [](int i, void*) { drawn.push_back(i); };
  // 20 steps over 100 ms: step i is due 5 i ms after the start (t0 1000).
  struct Case {
    uint32_t period, start, per_read;
    std::vector<int> steps;
  } cases[] = {
      {100, 1000, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {100, 1030, 3, {16, 17, 18, 19, 20}},  // 30 ms behind: caught up at step 16
      {100, 1000, 12, {20}},                 // rendering slower than the steps
      {0, 1000, 0, {20}},                    // OVERLAP 0: every step has passed
  };
  // In the late case each dropped step costs one 3 ms read while the due time moves on by 5 ms, so
  // 2 ms are regained per step and the 30 ms are made up after 15 steps. At 12 ms a read the lag
  // only grows, which leaves the forced last step.
  for (const Case& c : cases) {
    clock = c.start;
    per_read = c.per_read;
    drawn.clear();
    const int n = SlideSteps(20, c.period, 1000, now, draw, nullptr);
    EXPECT_EQ(drawn, c.steps) << c.start << " " << c.per_read;
    EXPECT_EQ(n, static_cast<int>(c.steps.size()));
  }
}

TEST_F(WakuBarTest, WithoutEffectsTheBarShowsAndHidesAtOnceAtItsPlace) {
  WakuBar* bar = new WakuBar();
  // SlideInWakuBar and its companions take no bar, so they reach this one through the engine's
  // message layer.
  engine_->m_msgLayer.m_bar = bar;
  g_EffectSpeed = 0;
  const uint64_t frames = engine_->m_logicalPresents;
  SlideInWakuBar(20);
  EXPECT_EQ(bar->m_shownFlag, 1);
  EXPECT_EQ(bar->m_background.y, g_WakuButton[0][1]);
  EXPECT_EQ(engine_->m_logicalPresents - frames, 1u) << "one frame, no slide";
  bar->Move(0, 7);
  EXPECT_EQ(bar->m_background.y, g_WakuButton[0][1] + 7);
  EXPECT_EQ(bar->m_overlays[3]->y, g_WakuButton[0][1] + 7);
  ShowWakuBarNow(0);
  EXPECT_EQ(bar->m_background.y, g_WakuButton[0][1]);
  g_EffectSpeed = 10;
  SlideOutWakuBar(20);
  EXPECT_EQ(bar->m_shownFlag, 0);
  // The count still runs from before the slide in, so the frames of the earlier calls are part of
  // it.
  EXPECT_GT(engine_->m_logicalPresents - frames, 3u) << "the slide rendered its steps";
}

TEST_F(WakuBarTest, ARebuildAfterADeviceResetKeepsTheRectanglesAndTheGreying) {
  g_ScriptSwitch100 = 0;
  WakuBar bar;
  // The rectangles are copied by value because the slots go away with the table in
  // ReleaseControls.
  std::vector<ControlRect> before;
  for (int k = 0; k < kWakuBarButtons; ++k) before.push_back({bar.Slot(k)->x, bar.Slot(k)->y, bar.Slot(k)->w, bar.Slot(k)->h});
  bar.ReleaseControls();
  ASSERT_FALSE(bar.HasTable());
  bar.Recreate();
  ASSERT_TRUE(bar.HasTable());
  for (int k = 0; k < kWakuBarButtons; ++k) {
    EXPECT_EQ(bar.Slot(k)->x, before[k].x) << k;
    EXPECT_EQ(bar.Slot(k)->y, before[k].y) << k;
    EXPECT_EQ(bar.Slot(k)->w, before[k].w) << k;
  }
  // The switch is still off, and Greyed reads the new controls and overlays, so the rebuild must
  // have applied the flags again.
  EXPECT_EQ(Greyed(bar), (std::set<int>{2, 7}));
}

TEST_F(WakuBarTest, TheRemadeBarTakesOverThePanelLinksOfTheOldOne) {
  WakuBar* old = new WakuBar();
  engine_->m_msgLayer.m_bar = old;
  engine_->SetActivePanel(old);
  engine_->RecreateWakuBar();
  ASSERT_NE(engine_->m_msgLayer.m_bar, nullptr);
  EXPECT_EQ(engine_->m_activePanel, engine_->m_msgLayer.m_bar);
  Panel other;
  engine_->SetActivePanel(&other);  // the bar becomes the previous panel
  ASSERT_EQ(engine_->m_prevPanel, engine_->m_msgLayer.m_bar);
  engine_->RecreateWakuBar();
  EXPECT_EQ(engine_->m_prevPanel, engine_->m_msgLayer.m_bar);
  EXPECT_EQ(engine_->m_activePanel, &other);
  engine_->SetActivePanel(nullptr);
  // SetActivePanel moves the panel it replaces into m_prevPanel, which would leave the engine
  // pointing at the local panel after the test ends; both links are therefore cleared by hand.
  engine_->m_activePanel = engine_->m_prevPanel = nullptr;
}

}  // namespace
