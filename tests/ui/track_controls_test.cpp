// The slider and the scroll bar through the panel: the step grid, track clicks, drags pinned at
// the ends, values set while dragging, disabled and degenerate tracks.
#include <gtest/gtest.h>

#include "ui/scroll_bar_ctl.h"
#include "ui/slider_ctl.h"
#include "ui_fixture.h"

namespace {

using uitest::Draws;

class TrackTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/CG/CURSOR.IAF",
                                    gamekit::IafRecordOf(gamekit::SolidImage(16, 16, 0xFF0000, true), 0, 0)));
    ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/CG/BLOGBAR.IAF",
                                    gamekit::IafRecordOf(gamekit::SolidImage(24, 500, 0x00FF00, true), 0, 0)));
  }
  // The draws of pictures whose name ends in leaf.
  std::vector<uitest::DrawCall> DrawsOf(const std::string& leaf) const {
    std::vector<uitest::DrawCall> out;
    for (const auto& d : Draws()) {
      if (d.name.size() >= leaf.size() && d.name.compare(d.name.size() - leaf.size(), leaf.size(), leaf) == 0) {
        out.push_back(d);
      }
    }
    return out;
  }
};

TEST(TrackStepTest, TheFirstRangeFixesAStepOfASixteenthAnEighthOrATenth) {
  struct Case {
    int32_t min, max, step;
  } cases[] = {
      {0, 100, 10}, {0, 255, 16}, {0, 200, 25}, {0, 60, 6}, {0, 500, 50}, {-64, 64, 8},
      {0, 5, 0},    {0, 0, 0},    {10, 0, 0},  {0, -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrackStep(c.min, c.max), c.step) << c.min << ".." << c.max;
  }
  SliderCtl slider;
  slider.SetRange(0, 100);
  slider.SetRange(0, 255);  // a later range keeps the step
  EXPECT_EQ(slider.m_step, 10);
  // A range that gives no step moves by 1 and is not kept: a later one still sets it.
  SliderCtl small;
  small.m_w = 112;
  small.m_h = 16;
  small.SetRange(0, 5);
  small.SetValue(3);
  EXPECT_EQ(small.m_step, 0);
  EXPECT_EQ(small.Click(small.m_x + 108, small.m_y), 4);
  EXPECT_EQ(small.Click(small.m_x, small.m_y), 3);
  small.SetRange(0, 160);
  EXPECT_EQ(small.m_step, 10);
}

TEST(TrackStepTest, AStepGoesToTheNextGridPointOnEitherSide) {
  struct Case {
    int32_t value, step, down, up;
  } cases[] = {{100, 16, 80, 112}, {96, 16, 80, 112}, {0, 10, -10, 10}, {7, 0, 6, 8},
               {-30, 16, -32, 0}};  // below zero the truncation makes the two sides differ
  for (const Case& c : cases) {
    EXPECT_EQ(StepTowardMin(c.value, c.step), c.down) << c.value;
    EXPECT_EQ(StepTowardMax(c.value, c.step), c.up) << c.value;
  }
}

// A slider on a 268-pixel track at (100, 50): its knob's left edge is at 100 + value x 256 / 255.
TEST_F(TrackTest, TrackClicksStepTowardsThePointAndTheKnobItselfChangesNothing) {
  Add(kSlider, {100, 50, 268, 16});
  Panel panel;
  Build(panel);
  auto* slider = Control<SliderCtl>(panel, 0);
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->m_knobW, 16);
  panel.SetControlRange(0, 0, 255);
  struct Case {
    int32_t from, px, to;
  } cases[] = {
      {100, 150, 80}, {100, 250, 112}, {96, 150, 80}, {96, 250, 112},
      {100, 205, 100},  // on the knob (200..211)
      {96, 208, 112},   // just past the knob (196..207)
      {0, 101, 0},      {255, 360, 255},  // pinned at the ends
  };
  for (const Case& c : cases) {
    panel.SetControlValue(0, c.from);
    EXPECT_EQ(panel.Click(c.px, 55), 0);
    EXPECT_EQ(panel.GetControlValue(0), c.to) << c.from << " at " << c.px;
    EXPECT_EQ(slider->m_value, c.to);
  }
  // Outside the track's row the slider itself changes nothing.
  slider->SetValue(100);
  EXPECT_EQ(slider->Click(150, 49), 100);
  EXPECT_EQ(slider->Click(150, 66), 100);
  // The letterbox offset moves the track.
  g_LetterboxX = 40;
  EXPECT_EQ(slider->Click(245, 55), 100);  // the knob at 240..251
  EXPECT_EQ(slider->Click(290, 55), 112);
}

TEST_F(TrackTest, ADraggedKnobFollowsThePointerAndIsPinnedAtTheEndsOfTheTrack) {
  Add(kSlider, {100, 50, 268, 16});
  Panel panel;
  Build(panel);
  panel.SetControlRange(0, 0, 255);
  panel.SetControlValue(0, 100);
  panel.BeginDrag(150, 55);  // the track: no drag
  EXPECT_EQ(panel.m_dragged, -1);
  panel.BeginDrag(203, 55);
  ASSERT_EQ(panel.m_dragged, 0);
  struct Step {
    int32_t px, value, knob;
  } steps[] = {{228, 127, 227}, {20, 0, 100}, {100, 0, 100}, {356, 255, 356}, {900, 255, 356}, {101, 0, 100}};
  for (const Step& s : steps) {
    Draws().clear();
    EXPECT_EQ(panel.Hover(s.px, 400), 0);
    EXPECT_EQ(panel.GetControlValue(0), s.value) << s.px;
    panel.Draw(-1, 0);
    const auto knob = DrawsOf("CURSOR");
    ASSERT_EQ(knob.size(), 1u);
    EXPECT_EQ(knob[0].x, s.knob);
    EXPECT_EQ(knob[0].colour, plat::kGpuWhite);
  }
  // The release ends the drag at the value under the pointer, wherever it is vertically.
  EXPECT_EQ(panel.Click(228, 500), 0);
  EXPECT_EQ(panel.GetControlValue(0), 127);
  EXPECT_EQ(Control<SliderCtl>(panel, 0)->m_dragging, -1);
}

TEST_F(TrackTest, ADisabledSliderDrawsNothingAndIgnoresPressesAndClicks) {
  Add(kSlider, {100, 50, 268, 16});
  Panel panel;
  Build(panel);
  panel.SetControlRange(0, 0, kTrackDisabled);
  auto* slider = Control<SliderCtl>(panel, 0);
  Draws().clear();
  panel.Draw(-1, 0);
  EXPECT_TRUE(DrawsOf("CURSOR").empty());
  panel.BeginDrag(102, 55);
  EXPECT_EQ(panel.m_dragged, -1);
  EXPECT_FALSE(slider->HitKnob(102, 55));
  const int32_t before = slider->m_value;
  EXPECT_EQ(slider->Click(300, 55), before);
  slider->m_dragging = 1;
  EXPECT_EQ(slider->Drag(300, 55), before);
}

TEST_F(TrackTest, AnEmptyRangeOrAShortTrackKeepsTheKnobAtTheStart) {
  struct Case {
    int32_t w, min, max;
  } cases[] = {{268, 0, 0}, {268, 50, 10}, {12, 0, 100}, {0, 0, 100}, {-5, 0, 100}};
  for (const Case& c : cases) {
    SliderCtl slider;
    slider.Create(100, 50, 16, 16, c.w, 16);
    slider.SetRange(c.min, c.max);
    slider.SetValue(c.max);
    EXPECT_EQ(slider.m_value, c.min);
    EXPECT_EQ(slider.KnobX(), 100);
    if (slider.HitKnob(105, 55)) {
      EXPECT_EQ(slider.Drag(300, 55), c.min);
      EXPECT_EQ(slider.Click(300, 55), c.min);  // ends the drag
    }
    EXPECT_EQ(slider.Click(150, 55), c.min);
  }
}

// The backlog's bar: a 500-pixel track at (766, 49) with a 100-pixel thumb over 0..500.
class ScrollBarTest : public TrackTest {
 protected:
  ScrollBarCtl* MakeBar(Panel& panel, int32_t length, int32_t min = 0, int32_t max = 500) {
    Add(kScrollBar, {766, 49, 32, 500});
    panel.SetBarValues(&length, 1);
    Build(panel);
    panel.SetControlRange(0, min, max);
    return Control<ScrollBarCtl>(panel, 0);
  }
};

TEST_F(ScrollBarTest, TrackClicksStepTheThumbAndItsValueStopsALengthBeforeTheEnd) {
  Panel panel;
  ScrollBarCtl* bar = MakeBar(panel, 100);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->m_thumbW, 24);
  EXPECT_EQ(bar->m_thumbH, 100);
  EXPECT_EQ(bar->m_step, 50);
  struct Case {
    int32_t from, py, to;
  } cases[] = {
      {200, 100, 150}, {200, 360, 250}, {200, 260, 200},  // above, below, on the thumb
      {230, 100, 200}, {230, 400, 300}, {380, 540, 400}, {20, 50, 0},
  };
  for (const Case& c : cases) {
    panel.SetControlValue(0, c.from);
    EXPECT_EQ(panel.Click(780, c.py), 0);
    EXPECT_EQ(bar->m_value, c.to) << c.from << " at " << c.py;
  }
  panel.SetControlValue(0, 450);
  EXPECT_EQ(bar->m_value, 400);
  Draws().clear();
  panel.Draw(-1, 0);
  const auto thumb = DrawsOf("BLOGBAR");
  ASSERT_EQ(thumb.size(), 1u);
  EXPECT_EQ(thumb[0].x, 766);
  EXPECT_EQ(thumb[0].y, 49 + 400);
  // Beside the track: nothing.
  EXPECT_EQ(bar->Click(760, 100), 400);
}

TEST_F(ScrollBarTest, AShortRangePinsTheValueAtTheMaximumLessTheLength) {
  Panel panel;
  ScrollBarCtl* bar = MakeBar(panel, 100, 0, 80);
  for (int32_t v : {-10, 0, 30, 500}) {
    panel.SetControlValue(0, v);
    EXPECT_EQ(bar->m_value, -20) << v;
  }
}

TEST_F(ScrollBarTest, ADragMovesTheThumbByThePointerAndOwnsTheValueUntilTheRelease) {
  Panel panel;
  ScrollBarCtl* bar = MakeBar(panel, 100);
  panel.SetControlValue(0, 200);
  panel.BeginDrag(780, 49 + 200 + 10);  // 10 pixels into the thumb
  ASSERT_EQ(panel.m_dragged, 0);
  EXPECT_EQ(bar->m_grab, 10);
  struct Step {
    int32_t py, value;
  } steps[] = {{49 + 310, 300}, {40, 0}, {49 + 400, 400}, {49 + 600, 400}, {49 + 60, 50}};
  for (const Step& s : steps) {
    panel.Hover(700, s.py);
    EXPECT_EQ(bar->m_value, s.value) << s.py;
    EXPECT_EQ(bar->m_dragging, 1);
  }
  panel.SetControlValue(0, 350);  // ignored while dragging
  EXPECT_EQ(bar->m_value, 50);
  // Above the top of the track less the grab: the thumb stops at 0 and the grab is taken again
  // where the pointer is, so that the thumb follows it from there.
  panel.Hover(700, 49 + 4);
  EXPECT_EQ(bar->m_value, 0);
  EXPECT_EQ(bar->m_grab, 4);
  panel.Hover(700, 49 + 54);
  EXPECT_EQ(bar->m_value, 50);
  EXPECT_EQ(panel.Click(0, 49 + 54), 0);
  EXPECT_EQ(bar->m_dragging, -1);
  EXPECT_EQ(panel.GetControlValue(0), 50);
  panel.SetControlValue(0, 350);
  EXPECT_EQ(bar->m_value, 350);
}

TEST_F(ScrollBarTest, ADisabledBarDrawsNothingAndIgnoresPressesAndClicks) {
  Panel panel;
  ScrollBarCtl* bar = MakeBar(panel, 100, 0, -1);
  Draws().clear();
  panel.Draw(-1, 0);
  EXPECT_TRUE(DrawsOf("BLOGBAR").empty());
  panel.BeginDrag(780, 60);
  EXPECT_EQ(panel.m_dragged, -1);
  const int32_t before = bar->m_value;
  EXPECT_EQ(bar->Click(780, 400), before);
}

}  // namespace
