// The panel base: hit testing over overlapping controls, hover and its renders, toggle groups
// and the group walk, a slider's drag through the entry table, a released table, values of push
// buttons, overlays reused by texture size, drawing order and destruction.
#include "ui_fixture.h"

#include "graphics/frame.h"
#include "platform/input.h"

namespace {

using uitest::Pic;

class PanelTest : public uitest::UiTest {};

TEST_F(PanelTest, TheFirstCountingSlotUnderThePointerWins) {
  struct Case {
    std::vector<uint32_t> types;
    std::vector<int> disabled;
    int hit;
  } cases[] = {
      {{kPushButton, kInertRegion, kPushButton}, {0}, 1},
      {{kPushButton, kToggle, kTextButton, kPushButton}, {0, 1, 2}, 3},
      {{kPushButton, kInertRegion}, {}, 0},
      {{kInvisibleButton, kPushButton}, {}, 0},
      {{kTextButton, kReservedRegion}, {0}, 1},
      {{kPushButton}, {0}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.types));
    types_.clear();
    rects_.clear();
    pics_.clear();
    for (uint32_t t : c.types) Add(t, {100, 100, 50, 40}, Pic(1));
    Panel panel;
    Build(panel);
    for (int i : c.disabled) panel.EnableControl(i, 0);
    EXPECT_EQ(panel.HitTest(120, 110), c.hit);
    EXPECT_EQ(panel.HitTest(150, 110), -1);  // right edge excluded
    EXPECT_EQ(panel.HitTest(100, 100), c.hit);
  }
  // The letterbox offset moves every control.
  Panel panel;
  Build(panel);
  g_LetterboxX = 20;
  EXPECT_EQ(panel.HitTest(105, 110), -1);
  EXPECT_EQ(panel.HitTest(125, 110), 0);
  g_LetterboxX = 0;
  // An inert region absorbs the click.
  types_ = {kInertRegion};
  Panel inert;
  Build(inert);
  EXPECT_EQ(inert.Click(120, 110), -1);
}

TEST_F(PanelTest, HoverReportsAndRendersOnlyChanges) {
  Add(kPushButton, {0, 0, 50, 40}, Pic(0));
  Add(kToggle, {100, 0, 50, 40}, Pic(1, 30, 20, 2));
  Add(kToggle, {200, 0, 50, 40}, Pic(1, 30, 20, 2));
  Panel panel;
  Build(panel, {{2, 1}});
  const auto presents = [] { return g_Device->PresentCount(); };
  uint64_t before = presents();
  EXPECT_EQ(panel.Hover(10, 10), 0);
  EXPECT_EQ(panel.m_hovered, 0);
  EXPECT_EQ(presents(), before + 1);
  EXPECT_EQ(panel.Hover(20, 20), -1);  // the same control: nothing changed, nothing rendered
  EXPECT_EQ(presents(), before + 1);
  EXPECT_EQ(panel.Hover(400, 400), -1);  // off every control: a change to none
  EXPECT_EQ(presents(), before + 2);
  // Onto a toggle that is on: no hover shows.
  panel.SetControlValue(1, 1);
  EXPECT_EQ(panel.Hover(110, 10), -1);
  EXPECT_EQ(panel.m_hovered, -1);
  EXPECT_EQ(panel.Hover(210, 10), 2);

  // A Hover that comes while one runs (here from the frame it renders) returns 0 at once.
  static Panel* s_panel = nullptr;
  static std::vector<int> s_nested;
  s_panel = &panel;
  s_nested.clear();
  g_PictureDrawHook = [](const char*, float, float, uint32_t, float, float) {
    s_nested.push_back(s_panel->Hover(10, 10));
  };
  g_Gfx->SetActivePanel(&panel);
  InstallPanelLinks();
  panel.Show(1);
  panel.LoadBackground(sheet_.c_str(), 0, 0, 64, 64, 0, 0);
  panel.Show(1);
  EXPECT_EQ(panel.Hover(10, 10), 0);
  ASSERT_FALSE(s_nested.empty());
  EXPECT_EQ(s_nested[0], 0);
  EXPECT_EQ(panel.m_hoverGuard, 0u);
  g_Gfx->SetActivePanel(nullptr);
  g_FrameLinks = FrameLinks{};
}

TEST_F(PanelTest, TogglesOfAGroupTurnEachOtherOff) {
  for (int i = 0; i < 3; ++i) Add(kToggle, {60 * i, 0, 50, 40}, Pic(1, 30, 20, 2));
  Add(kPushButton, {200, 0, 50, 40}, Pic(0));
  Panel panel;
  Build(panel, {{3, 0}});
  panel.SetControlValue(0, 1);
  EXPECT_EQ(panel.Click(70, 10), 1);
  EXPECT_EQ(panel.GetControlValue(0), 0);
  EXPECT_EQ(panel.GetControlValue(1), 1);
  EXPECT_EQ(Control<PanelButton>(panel, 1)->m_state, 1);
  EXPECT_EQ(Control<PanelButton>(panel, 0)->m_state, -1);
  EXPECT_EQ(panel.Click(70, 10), -1);  // already on: no change
  EXPECT_EQ(panel.GetControlValue(1), 1);
  // A value other than 1 puts the toggle in state 0; -1 makes the whole group inactive.
  panel.SetControlValue(2, 0);
  EXPECT_EQ(Control<PanelButton>(panel, 2)->m_state, 0);
  panel.SetControlValue(2, -1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Control<PanelButton>(panel, i)->m_active, 0u);
  EXPECT_EQ(Control<PanelButton>(panel, 3)->m_active, 1u);
}

TEST_F(PanelTest, TheGroupWalkStopsAtAnEntryOutOfOrderAndAfterTheLastEntry) {
  for (int i = 0; i < 7; ++i) Add(kToggle, {0, 0, 0, 0});
  Panel panel;
  Build(panel, {{2, 0}, {2, 4}, {2, 2}});
  const int32_t heads[] = {0, 0, 0, 0, 0, 4, 4};
  const int32_t sizes[] = {2, 0, 0, 0, 2, 0, 0};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(panel.Slot(i)->groupHead, heads[i]) << i;
    EXPECT_EQ(panel.Slot(i)->groupSize, sizes[i]) << i;
  }
  // 32 slots with 31 one-toggle groups: the walk reads no entry past the list (ASan watches).
  types_.assign(32, kToggle);
  rects_.assign(32, {0, 0, 0, 0});
  pics_.assign(32, {});
  std::unique_ptr<ControlGroup[]> groups(new ControlGroup[31]);  // exactly 31, for ASan
  for (int i = 0; i < 31; ++i) groups[i] = {1, i};
  Panel list;
  list.CreateControls(sheet_.c_str(), 32, rects_.data(), pics_.data(), types_.data(), 31,
                      groups.get());
  EXPECT_EQ(list.Slot(30)->groupSize, 1);
  EXPECT_EQ(list.Slot(31)->groupHead, 30);
}

// A slider stand-in for the entry table: the knob is the 10 pixels at value + x.
struct FakeSlider {
  int32_t x, value = 0;
  bool dragging = false;
};

class SliderEntry {
 public:
  SliderEntry() {
    saved_ = g_ControlEntries[kSlider];
    ControlEntry& e = g_ControlEntries[kSlider];
    e.create = [](Panel& panel, int index, int, const char*, const ControlImageRect&) -> void* {
      return new FakeSlider{panel.Slot(index)->x};
    };
    e.grab = [](void* c, int32_t px, int32_t) {
      auto* s = static_cast<FakeSlider*>(c);
      s->dragging = px >= s->x + s->value && px < s->x + s->value + 10;
      return s->dragging;
    };
    e.drag = [](void* c, int32_t px, int32_t) {
      auto* s = static_cast<FakeSlider*>(c);
      if (s->dragging) s->value = px - s->x;
      return s->value;
    };
    e.click = [](Panel&, int, void* c, int32_t, int32_t) {
      auto* s = static_cast<FakeSlider*>(c);
      if (s->dragging) {
        s->dragging = false;
        return s->value;
      }
      return s->value += 10;
    };
    e.set_value = [](void* c, int32_t v) { static_cast<FakeSlider*>(c)->value = v; };
    e.destroy = [](void* c) { delete static_cast<FakeSlider*>(c); };
  }
  ~SliderEntry() { g_ControlEntries[kSlider] = saved_; }

 private:
  ControlEntry saved_;
};

TEST_F(PanelTest, AReleaseAfterADragReturnsTheSliderWithTheDraggedValue) {
  Add(kPushButton, {0, 100, 50, 40}, Pic(0));
  Add(kSlider, {100, 0, 200, 16});
  {
    // Without an entry for its type the slot makes no control: clicks report it, nothing moves.
    const ControlEntry real = g_ControlEntries[kSlider];
    g_ControlEntries[kSlider] = ControlEntry{};
    Panel bare;
    Build(bare);
    EXPECT_EQ(bare.Slot(1)->control, nullptr);
    EXPECT_EQ(bare.Click(150, 5), 1);
    EXPECT_EQ(bare.GetControlValue(1), 0);
    g_ControlEntries[kSlider] = real;
  }
  SliderEntry entry;
  Panel panel;
  Build(panel);
  panel.SetControlValue(1, 20);
  panel.BeginDrag(105, 5);  // the track, not the knob
  EXPECT_EQ(panel.m_dragged, -1);
  EXPECT_EQ(panel.Click(105, 5), 1);  // a track click
  EXPECT_EQ(panel.GetControlValue(1), 30);
  panel.BeginDrag(132, 5);  // on the knob at 130
  ASSERT_EQ(panel.m_dragged, 1);
  EXPECT_EQ(panel.Hover(180, 300), 1);
  EXPECT_EQ(panel.GetControlValue(1), 80);
  // Released over the push button: still the slider, with the value the drag reached.
  EXPECT_EQ(panel.Click(10, 110), 1);
  EXPECT_EQ(panel.GetControlValue(1), 10 - 100);
  EXPECT_EQ(panel.m_dragged, -1);
}

TEST_F(PanelTest, AReleasedTableDrawsAndHitsNothing) {
  Add(kPushButton, {0, 0, 50, 40}, Pic(0));
  Add(kTextButton, {100, 0, 50, 40}, Pic(1));
  Panel panel;
  panel.LoadBackground(sheet_.c_str(), 0, 0, 64, 64, 0, 0);
  Build(panel);
  panel.Show(1);
  panel.Draw(-1, 0);
  EXPECT_FALSE(uitest::Draws().empty());
  panel.ReleaseControls();
  uitest::Draws().clear();
  panel.Draw(-1, 0);
  EXPECT_TRUE(uitest::Draws().empty());
  EXPECT_EQ(panel.HitTest(10, 10), -1);
  EXPECT_EQ(panel.Click(10, 10), -1);
  EXPECT_EQ(panel.Hover(10, 10), 0);
  EXPECT_EQ(panel.GetControlValue(0), -1);
  panel.SetControlValue(0, 1);
  EXPECT_EQ(panel.m_background.m_texture, nullptr);
  // A highlight past the table draws nothing either.
  Build(panel);
  uitest::Draws().clear();
  panel.Draw(2, 0);
  EXPECT_TRUE(uitest::Draws().empty());
}

TEST_F(PanelTest, PushButtonValuesShowTheirLooksAndIndexesOutsideTheTableAreIgnored) {
  Add(kPushButton, {0, 0, 50, 40}, Pic(0, 30, 20, 1));
  Add(kPushButton, {100, 0, 50, 40}, Pic(2));
  Panel panel;
  Build(panel);
  auto* two = Control<PanelButton>(panel, 0);
  auto* one = Control<PanelButton>(panel, 1);
  panel.SetControlValue(0, 0);
  EXPECT_EQ(panel.m_hovered, 0);
  EXPECT_EQ(two->m_pictures[0].m_colour, plat::kGpuWhite);
  panel.SetControlValue(0, 5);
  EXPECT_EQ(panel.GetControlValue(0), 1);
  EXPECT_EQ(two->m_state, 1);
  EXPECT_EQ(two->m_pictures[0].m_colour, 0u);
  EXPECT_EQ(two->m_pictures[1].m_colour, plat::kGpuWhite);
  panel.SetControlValue(1, 1);  // one picture: no "on" look
  EXPECT_EQ(one->m_state, -1);
  EXPECT_EQ(panel.GetControlValue(1), 1);
  panel.SetControlValue(0, -1);
  EXPECT_EQ(panel.GetControlValue(0), 0);
  EXPECT_EQ(two->m_pictures[0].m_colour | two->m_pictures[1].m_colour, 0u);

  panel.ResetHover();
  for (int bad : {-1, -7, 2, 99}) {
    panel.SetControlValue(bad, 1);
    EXPECT_EQ(panel.GetControlValue(bad), -1);
    panel.EnableControl(bad, 0);
    panel.MoveControl(bad, 1, 1, 1, 1);
    panel.SetTextButtonText(bad, 0, "x", 0, 0);
    panel.SetOverlay(bad < 0 ? bad : 16, sheet_.c_str(), 0, 0, 8, 8, 0, 0);
  }
  EXPECT_EQ(panel.m_hovered, -1);
  for (const auto& pic : panel.m_overlays) EXPECT_EQ(pic, nullptr);
}

TEST_F(PanelTest, AnOverlayIsReusedWhileItsTextureSizeFits) {
  Panel panel;
  panel.SetOverlay(3, sheet_.c_str(), 10, 20, 40, 20, 0, 0);
  OrderedSprite* first = panel.m_overlays[3].get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_colour, plat::kGpuWhite);
  panel.Show(0);
  // 50 x 30 rounds to the same 64 x 32 texture: the same picture, moved, still hidden.
  panel.SetOverlay(3, sheet_.c_str(), 30, 40, 50, 30, 64, 0);
  EXPECT_EQ(panel.m_overlays[3].get(), first);
  EXPECT_EQ(first->x, 30);
  EXPECT_EQ(first->m_colour, 0u);
  EXPECT_EQ(first->m_texture->Pixels()[0] >> 16 & 0xFF, 30u);  // band 2's red
  // 70 x 20 needs a 128-wide texture: a new picture, shown.
  panel.SetOverlay(3, sheet_.c_str(), 30, 40, 70, 20, 0, 0);
  EXPECT_EQ(panel.m_overlays[3]->m_colour, plat::kGpuWhite);
  EXPECT_EQ(panel.m_overlays[3]->m_texture->Width(), 128);
}

TEST_F(PanelTest, APanelDrawsBackgroundOverlaysTextAndThenItsControls) {
  Add(kPushButton, {300, 0, 50, 40}, Pic(3));
  Add(kTextRow, {300, 100, 50, 40});
  Add(kPictureRow, {300, 200, 40, 20});
  Panel panel;
  panel.LoadBackground(sheet_.c_str(), 5, 6, 64, 64, 0, 0);
  panel.SetOverlay(0, sheet_.c_str(), 100, 0, 20, 20, 0, 0);
  panel.m_textLayer = std::make_unique<TextLayer>(40, 40);
  panel.m_textLayer->SetPos(200, 0);
  const std::string a(reinterpret_cast<const char*>(gfxtest::kGlyphA), 2);
  panel.m_textLayer->DrawText(a.c_str(), 0, 0, 0);
  panel.m_textLayer->SetVisible(1);
  Build(panel);
  panel.Show(1);
  EXPECT_EQ(panel.m_x, 5);
  EXPECT_EQ(panel.m_w, 64);
  uitest::Draws().clear();
  panel.Draw(0, 0);
  std::vector<float> xs;
  for (const auto& d : uitest::Draws()) xs.push_back(d.x);
  // The text row makes nothing without a font record; the picture row shows only hovered.
  EXPECT_EQ(xs, (std::vector<float>{5, 100, 200, 200, 300}));
  uitest::Draws().clear();
  panel.Draw(2, 0);
  xs.clear();
  for (const auto& d : uitest::Draws()) xs.push_back(d.x);
  // The button drawn highlighted once stays hidden; the hovered row's two quads.
  EXPECT_EQ(xs, (std::vector<float>{5, 100, 200, 200, 300, 300}));
}

TEST_F(PanelTest, DestructionGivesUpTheFocusOnlyOfItsOwnEditBox) {
  ControlEntry saved = g_ControlEntries[kEditBox];
  g_ControlEntries[kEditBox].create = [](Panel&, int, int, const char*,
                                         const ControlImageRect&) -> void* { return new int(0); };
  g_ControlEntries[kEditBox].destroy = [](void* c) { delete static_cast<int*>(c); };
  Add(kEditBox, {0, 0, 100, 20});
  auto owner = std::make_unique<Panel>();
  Build(*owner);
  g_FocusEdit = static_cast<EditBox*>(owner->Slot(0)->control);
  plat::StartTextInput();
  {
    Panel other;  // a panel above it closes
  }
  EXPECT_NE(g_FocusEdit, nullptr);
  EXPECT_TRUE(plat::IsTextInputActive());
  owner.reset();
  EXPECT_EQ(g_FocusEdit, nullptr);
  EXPECT_FALSE(plat::IsTextInputActive());
  g_ControlEntries[kEditBox] = saved;
}

}  // namespace
