// The rule wipe: the alpha a rule value gives at each step, the new background drawn through a
// rule that covers it as its texture's alpha rewritten from the rule shows it, and the wipe on a
// headless engine over a rule picture that covers only part of the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gamekit/effect_files.h"
#include "gamekit/menu_strings_writer.h"
#include "gamekit/picture_writer.h"
#include "gamekit/scene_art.h"
#include "graphics/bmp_image.h"
#include "graphics/effects_test_support.h"
#include "graphics/rule_wipe.h"

namespace {

using scenetest::Path;

TEST(MakeRuleAlphaTest, ValueZeroShowsAtOnceAndAWindowOfWidthLevelsMovesUp) {
  const std::vector<uint8_t> values = {0, 1, 31, 32, 40, 63, 64, 100, 131, 132, 255};
  struct Case {
    int32_t width, steps, step;
    std::vector<uint8_t> alpha;
  } cases[] = {
      // base 0: 1..31 inside the window, 32 and above hidden.
      {32, 8, 0, {0, 7, 247, 255, 255, 255, 255, 255, 255, 255, 255}},
      // base 32: below it shown, 32..63 fading, 64 and above hidden.
      {32, 8, 1, {0, 0, 0, 0, 63, 247, 255, 255, 255, 255, 255}},
      // steps 0: only the final state.
      {32, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // steps above 256 count as 256: base = step.
      {32, 300, 100, {0, 0, 0, 0, 0, 0, 0, 0, 247, 255, 255}},
      // a window of one level: a hard edge.
      {1, 4, 1, {0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " " << c.steps << " " << c.step);
    std::vector<uint8_t> out(values.size(), 0xAA);
    MakeRuleAlpha(out.data(), values.data(), int32_t(values.size()), 1, c.width, c.steps, c.step);
    EXPECT_EQ(out, c.alpha);
  }
}

class RuleWipeTest : public effecttest::EffectTest {};

// A rule of 400 x 300 over an 800 x 600 background: its left half (value 0) shows the new
// picture from the first step, its right half (value 150) only at the last step; outside the rule
// the new picture comes with the final frame.
TEST_F(RuleWipeTest, TheRuleUncoversTheNewBackgroundAndOutsideItTheFinalFrameDoes) {
  ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/CG/RULE2.IAF",
                                  gamekit::RulePicture(400, 300, [](int32_t x, int32_t) {
                                    return uint8_t(x < 200 ? 0 : 150);
                                  })));
  plat::ClearDirectoryCache();
  Stand("NULL", "NULL", "NULL", "BGHILL1");
  const uint32_t day = Pixel(100, 100), dayRight = Pixel(300, 100), dayOut = Pixel(600, 400);
  static std::vector<std::vector<uint32_t>> s_shots;
  s_shots.clear();
  g_SceneUnchanged = 1;  // the step frames draw the message layer: a look at each step's pixels
  g_FrameLinks.msg_layer_draw = [](MsgLayer*) {
    auto at = [](int x, int y) {
      const uint8_t* p = g_Device->BackBufferBits() + (size_t(y) * 800 + x) * 4;
      return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    s_shots.push_back({at(100, 100), at(300, 100), at(600, 400)});
  };
  TransitionRecord r;
  r.time = 2;  // four steps of rule steps 0, 1, 2, 3 out of 4: bases 0, 64, 128, 192
  EXPECT_EQ(engine_->TransitionWipe(Path("BGROOM1").c_str(), Path("RULE2").c_str(), r, 16, 4), 0);
  g_FrameLinks = FrameLinks();
  g_SceneUnchanged = 0;
  const uint32_t room = Pixel(100, 100), roomRight = Pixel(300, 100), roomOut = Pixel(600, 400);
  ASSERT_NE(day, room);
  ASSERT_EQ(s_shots.size(), 5u);  // four steps and the final frame
  const std::vector<uint32_t> first = {room, dayRight, dayOut};
  const std::vector<uint32_t> last = {room, roomRight, dayOut};
  EXPECT_EQ(s_shots[0], first);
  EXPECT_EQ(s_shots[2], first);
  EXPECT_EQ(s_shots[3], last);  // base 192: value 150 below the window
  EXPECT_EQ(s_shots[4], (std::vector<uint32_t>{room, roomRight, roomOut}));
  EXPECT_EQ(std::string(engine_->m_sceneA.bg->name), Path("BGROOM1"));
  EXPECT_EQ(engine_->m_sceneA.bg->m_texture->Pixels()[0] >> 24, 255u);
}

// Each step through the rule's bytes shows the frame the texture's alpha rewritten from the rule
// shows: a rule as large as the picture, and a smaller one (the rest of the picture hidden).
TEST_F(RuleWipeTest, ThroughTheRuleEachStepShowsWhatTheRewrittenAlphaShows) {
  Stand("NULL", "NULL", "NULL", "BGHILL1");
  Sprite& old_bg = *engine_->m_sceneA.bg;
  Sprite& next = *engine_->m_sceneB.bg;
  const auto pic = gamekit::PictureBytes(gamekit::GradientImage(800, 600, 0x804060, 0x203050));
  ASSERT_TRUE(next.CreateNamed(g_Device, "NEW", pic.data(), pic.size()));
  const gamekit::Bytes bmp = gamekit::RuleBmp(800, 600, [](int32_t x, int32_t y) { return uint8_t((x * 3 + y) % 256); });
  BmpView whole;
  ASSERT_TRUE(ParseBmp(bmp.data(), bmp.size(), &whole));
  std::vector<uint8_t> scratch(800 * 600), hidden(800 * 600);
  auto frame = [&](auto draw_next) {
    EXPECT_GE(GfxEngine::BeginFrame(), 0);
    old_bg.Draw(g_Device, 0xFFFFFFFFu);
    draw_next();
    engine_->EndFrame();
    return g_Device->LastCapturedHash();
  };
  const uint64_t old_only = frame([] {});
  BmpView smaller = whole;  // the same bytes as rows of 640, 450 of them
  smaller.width = 640;
  smaller.height = 450;
  for (const BmpView* rule : {&whole, &smaller}) {
    SCOPED_TRACE(rule->width);
    RuleWipeDraw wipe(next, rule, 24, 8, scratch.data());
    ASSERT_TRUE(wipe.ThroughRule());
    for (int32_t step : {0, 3, 7}) {
      SCOPED_TRACE(step);
      wipe.Step(step);
      const uint64_t through = frame([&] { wipe.Draw(g_Device, 0xFFFFFFFFu); });
      std::fill(hidden.begin(), hidden.end(), uint8_t(255));
      for (int32_t y = 0; y < rule->height; ++y) {
        MakeRuleAlpha(hidden.data() + y * 800, rule->bits + y * rule->width, rule->width, 1, 24, 8, step);
      }
      next.SetAlphaFromMask(hidden.data(), 800, 600);
      EXPECT_EQ(through, frame([&] { next.Draw(g_Device, 0xFFFFFFFFu); }));
      EXPECT_NE(through, old_only);
    }
    wipe.Finish();
    EXPECT_EQ(next.m_texture->Pixels()[0] >> 24, 255u);
  }
}

}  // namespace
