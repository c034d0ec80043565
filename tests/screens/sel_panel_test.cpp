// The choice panel: the choices' rectangles from the layout words, the label styles, and the
// frames of the appearance effect by kind, speed, window state and a press.
#include "screens_fixture.h"

#include <cstring>

#include "graphics/gfx_device.h"
#include "screens/sel_panel.h"
#include "script/cmd_choice.h"
#include "ui/label_tables.h"
#include "ui/text_button.h"

namespace {

namespace hl = plat::headless;

// Adds the choice state to the shared screen set-up. The tests set the globals first and construct
// their panel afterwards, so a case that needs another count or speed changes the global and
// builds a new panel.
class SelPanelTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    InstallSelPanelLinks();
    // As the first test checks, the leading words are x, y, width, height and the step between
    // rows: choice 2 lies at y = 200 + 40 * 2 = 280.
    const uint32_t layout[kChoiceLayoutWords] = {100, 200, 600, 32, 40, 0, 24, 400};
    std::memcpy(g_ChoiceLayout, layout, sizeof layout);
    std::memset(g_ChoiceTexts, 0, sizeof g_ChoiceTexts);
    g_ChoiceCount = 3;
    g_Gfx->SetTextStyle(0, 24, 400, 0xFFFFFF, 0x0000FF);
    g_EffectSpeed = 40;  // 10 ms a frame
    g_EffectState = 0;
  }
  void TearDown() override {
    // The panel goes before the base TearDown, which destroys the engine it was used with.
    delete g_SelPanel;
    g_SelPanel = nullptr;
    ScreenTest::TearDown();
  }
  // The count runs on through the test, so callers compare two readings.
  static uint64_t Presents() { return g_Device->PresentCount(); }
};

TEST_F(SelPanelTest, ChoicesStackByTheLayoutAndTheOtherSlotsAreInert) {
  SelPanel panel;
  EXPECT_EQ(panel.ChoiceCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const ControlRect& r = panel.ChoiceRect(i);
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.y, 200 + 40 * i);
    EXPECT_EQ(r.w, 600);
    EXPECT_EQ(r.h, 32);
    EXPECT_EQ(panel.HitTest(110, 210 + 40 * i), i);
  }
  ASSERT_EQ(panel.Count(), kSelPanelChoices);
  for (int i = 3; i < kSelPanelChoices; ++i) {
    EXPECT_EQ(panel.Slot(i)->w, 0) << i;
    auto* b = static_cast<TextButton*>(panel.Slot(i)->control);
    EXPECT_TRUE(b == nullptr || b->m_hasNormal == 0) << "no picture, never drawn: " << i;
  }
  // y = 325 would fall in a fourth row (320 to 351) if there were one.
  EXPECT_EQ(panel.HitTest(110, 200 + 40 * 3 + 5), -1);
  // The backdrop covers the game area from (-1, -1).
  EXPECT_EQ(panel.m_x, -1);
  EXPECT_EQ(panel.m_y, -1);
  EXPECT_EQ(panel.m_w, 808);
  EXPECT_EQ(panel.m_h, 602);
  // More texts than slots are clamped.
  g_ChoiceCount = 12;
  SelPanel many;
  EXPECT_EQ(many.ChoiceCount(), kSelPanelChoices);
}

TEST_F(SelPanelTest, TheHoverLabelTakesTheShadowColourAndNeitherHasAShadow) {
  SelPanel panel;
  // Both colours come from the SetTextStyle call in SetUp: its text colour serves the normal label
  // and its shadow colour the hover label.
  EXPECT_EQ(panel.NormalText().colour, 0xFFFFFFu);
  EXPECT_EQ(panel.NormalText().shadowColour, 0u);
  EXPECT_EQ(panel.HoverText().colour, 0x0000FFu);
  EXPECT_EQ(panel.HoverText().shadowColour, 0u);
  EXPECT_EQ(panel.NormalText().alignH, 1);
  EXPECT_EQ(panel.HoverText().alignV, 1);
}

TEST_F(SelPanelTest, EffectFramesByKindSpeedAndWindowEndWithTheClosingFrame) {
  struct Case {
    int kind;
    int choices;
    int32_t speed;
    int32_t active;
    uint64_t frames;  // presents, the closing frame included
  };
  // Kinds 1 and 2 take 16 frames a choice plus the closing one, so 3 choices give 49 and 2 give
  // 33. Kinds 3 and 4 present twice. Speed 0 or an inactive window leaves only the closing frame.
  const Case cases[] = {
      {1, 3, 40, 1, 16 * 3 + 1}, {2, 2, 40, 1, 16 * 2 + 1}, {3, 3, 40, 1, 2},
      {4, 3, 40, 1, 2},          {1, 3, 0, 1, 1},           {2, 3, 40, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " speed " << c.speed << " active " << c.active);
    g_ChoiceCount = c.choices;
    g_EffectSpeed = c.speed;
    g_WindowActive = c.active;
    SelPanel panel;
    const uint64_t before = Presents();
    const uint32_t start = plat::NowMs();
    panel.PlayChoiceEffect(c.kind);
    EXPECT_EQ(Presents() - before, c.frames);
    EXPECT_EQ(g_EffectState, 0);
    // The closing frame has no wait of its own in this bound: 49 presents must take at least 480
    // ms.
    if (c.frames > 2) {
      EXPECT_GE(static_cast<int32_t>(plat::NowMs() - start), static_cast<int32_t>(c.frames - 1) * 10);
    }
  }
  // Kinds outside 1..4 draw one of them at random.
  g_EffectSpeed = 40;
  g_WindowActive = 1;
  g_ChoiceCount = 3;
  for (int kind : {0, 5}) {
    // Seeding twice with the same value lets the test draw the number the effect will draw. This
    // holds only while nothing between the second seeding and that draw uses Random, the panel's
    // constructor included.
    SeedRandom(77 + kind);
    const int drawn = Random(4) + 1;
    SeedRandom(77 + kind);
    SelPanel panel;
    const uint64_t before = Presents();
    panel.PlayChoiceEffect(kind);
    const uint64_t expected = drawn <= 2 ? 16 * 3 + 1 : 2;
    EXPECT_EQ(Presents() - before, expected) << "kind " << kind << " played as " << drawn;
  }
}

TEST_F(SelPanelTest, APressEndsTheEffectWithTheClosingFrame) {
  SelPanel panel;
  g_Gfx->SetActivePanel(&panel);
  screentest::Draws().clear();
  hl::ButtonDown(plat::NowMs() + 55, hl::Button::Left, 10, 10);  // during the sixth frame
  const uint64_t before = Presents();
  panel.PlayChoiceEffect(1);
  const uint64_t frames = Presents() - before;
  // Sixteen frames would complete the first choice, so fewer shows that the press cut the effect
  // off within it.
  EXPECT_GE(frames, 5u);
  EXPECT_LT(frames, 16u) << "the effect stopped early";
  EXPECT_EQ(g_EffectState, 0);
  // The closing frame: the backdrop, then every choice at its full width.
  const auto& draws = screentest::Draws();
  // Searches backwards; last ends as the index just after the final backdrop draw, or 0 if no
  // backdrop was drawn.
  size_t last = draws.size();
  while (last > 0 && draws[last - 1].name.find("SELBASE") == std::string::npos) --last;
  ASSERT_GT(last, 0u);
  std::vector<float> rows;
  for (size_t i = last; i < draws.size(); ++i) {
    // A choice may take several draws at the same y, so a repeat of the latest row is skipped.
    if (draws[i].x == 100 && draws[i].sx == 1.0f && (rows.empty() || rows.back() != draws[i].y)) {
      rows.push_back(draws[i].y);
    }
  }
  EXPECT_EQ(rows, (std::vector<float>{200, 240, 280}));
  // The panel is a local, so the engine must drop its pointer before the panel is destroyed.
  g_Gfx->SetActivePanel(nullptr);
}

}  // namespace
