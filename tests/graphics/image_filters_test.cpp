// The blurs of the background's filter rectangle, and the frame animation on the virtual clock:
// its frame names, input ending it, late frames, and missing or cut files.
#include "graphics/image_filters.h"

#include <gtest/gtest.h>

#include <vector>

#include "gamekit/effect_files.h"
#include "gamekit/menu_strings_writer.h"
#include "graphics/effects_test_support.h"

namespace {

// A w x h picture of grey levels, top row first, as pixel rows stored top-down.
struct Grey {
  int32_t w, h;
  std::vector<uint8_t> px;
  Grey(int32_t w_, int32_t h_, uint8_t fill = 0) : w(w_), h(h_), px(size_t(w_) * h_ * 3, fill) {}
  void Set(int32_t x, int32_t y, uint8_t v) {
    for (int c = 0; c < 3; ++c) px[(size_t(y) * w + x) * 3 + c] = v;
  }
  uint8_t At(int32_t x, int32_t y) const { return px[(size_t(y) * w + x) * 3]; }
  PixelRows Rows() { return PixelRows{px.data(), w, h, false}; }
};

TEST(BlurTest, TheMeanOfThreeByThreeLeavesTheRectanglesBorder) {
  Grey src(6, 5), dst(6, 5, 0xEE);
  src.Set(2, 2, 90);
  Blur3x3(dst.Rows(), src.Rows(), FilterRect{0, 0, 6, 5});
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 6; ++x) {
      const bool border = x == 0 || y == 0 || x == 5 || y == 4;
      const bool near = x >= 1 && x <= 3 && y >= 1 && y <= 3;
      EXPECT_EQ(dst.At(x, y), border ? 0xEE : near ? 10 : 0) << x << "," << y;
    }
  }
}

TEST(BlurTest, TheCrossMeanCountsItsRunsClippedAtZeroAndTheRectanglesEnd) {
  // 100 at (2, 1), just above a rectangle of (2, 2) to (4, 4); n = 3.
  Grey src(5, 5), dst(5, 5, 0xEE);
  src.Set(2, 1, 100);
  src.Set(4, 4, 60);
  BlurCross(dst.Rows(), src.Rows(), FilterRect{2, 2, 3, 3}, 3);
  struct Expect {
    int32_t x, y;
    uint8_t v;
  } expects[] = {
      {2, 2, 17},  // the column's run reaches above the rectangle: (100 + 3) / 6
      {3, 2, 0},
      {4, 4, 30},  // runs cut at the rectangle's last row and column: (60 + 60 + 2) / 4
      {1, 1, 0xEE},  // outside the rectangle nothing is written
  };
  for (const Expect& e : expects) EXPECT_EQ(dst.At(e.x, e.y), e.v) << e.x << "," << e.y;

  // Every pixel of a checkerboard changes; a cross of size 0 is size 1 and keeps the pixels.
  Grey board(7, 6);
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 7; ++x) board.Set(x, y, (x + y) % 2 != 0 ? 200 : 0);
  }
  Grey out(7, 6);
  BlurCross(out.Rows(), board.Rows(), FilterRect{0, 0, 7, 6}, 5);
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 7; ++x) EXPECT_NE(out.At(x, y), board.At(x, y)) << x << "," << y;
  }
  BlurCross(out.Rows(), board.Rows(), FilterRect{0, 0, 7, 6}, 0);
  EXPECT_EQ(out.px, board.px);
  // A rectangle reaching outside the picture is clipped.
  BlurCross(out.Rows(), board.Rows(), FilterRect{5, -3, 100, 5}, 3);
  BlurCross(out.Rows(), board.Rows(), FilterRect{-9, -9, 5, 5}, 3);
}

class FilterTest : public effecttest::EffectTest {
 protected:
  static uint8_t Level(int32_t y) { return uint8_t(10 * y * y); }
};

// An 8 x 6 picture whose row r has the level 10 r r, filtered in rectangles off its centre: only
// their rows change, counted from the top both in the blur and in the copy back.
TEST_F(FilterTest, AnOffCentreRectangleIsBlurredAndCopiedBackInTheSameRows) {
  gamekit::Image image = gamekit::SolidImage(8, 6, 0);
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      uint8_t* p = image.Pixel(x, y);
      p[0] = p[1] = p[2] = Level(y);
    }
  }
  const std::vector<uint8_t> bmp = gamekit::PictureBytes(image);
  SceneLayer& bg = g_SceneLayers[kBgLayer];
  struct Case {
    int32_t kind, size, passes;
    FilterRect rect;
    std::vector<int32_t> changedRows;  // rows with a changed pixel
    uint8_t at21;                      // the level at (2, 1) afterwards
  } cases[] = {
      {2, 3, 1, {1, 0, 4, 2}, {0, 1}, uint8_t((0 + 10 + 3 * 10 + 2) / 5)},
      {2, 3, 0, {1, 0, 4, 2}, {}, 10},
      {2, 3, -4, {1, 0, 4, 2}, {}, 10},
      {1, 0, 1, {0, 0, 8, 3}, {1}, uint8_t((3 * 0 + 3 * 10 + 3 * 40 + 4) / 9)},
      {2, 3, 1, {6, 4, 100, 100}, {4, 5}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.passes << " " << c.rect.x);
    std::copy(bmp.begin(), bmp.end(), engine_->m_workBmp);
    bg.filterKind = c.kind;
    bg.filterSize = c.size;
    bg.filterPasses = c.passes;
    bg.offset = c.rect.x;
    bg.filterY = c.rect.y;
    bg.filterW = c.rect.w;
    bg.filterH = c.rect.h;
    engine_->ApplyImageFilter();
    std::vector<int32_t> changed;
    for (int32_t y = 0; y < 6; ++y) {
      for (int32_t x = 0; x < 8; ++x) {
        uint8_t bgr[3];
        ASSERT_TRUE(gamekit::PicturePixel(engine_->m_workBmp, bmp.size(), x, y, bgr));
        if (bgr[0] != Level(y)) {
          if (changed.empty() || changed.back() != y) changed.push_back(y);
          EXPECT_TRUE(x >= c.rect.x && x < c.rect.x + c.rect.w) << x;
        }
        if (x == 2 && y == 1) {
          EXPECT_EQ(bgr[0], c.at21);
        }
      }
    }
    EXPECT_EQ(changed, c.changedRows);
  }
  bg.filterKind = bg.filterSize = bg.filterPasses = 0;
}

class AnimationTest : public effecttest::EffectTest {
 protected:
  // CG\ANIM.IAF of n solid frames, frame k of colour Colour(k); keep cuts the file.
  void WriteAnimation(int n, size_t keep = 0) {
    std::vector<gamekit::Image> frames;
    for (int k = 0; k < n; ++k) frames.push_back(gamekit::SolidImage(800, 600, Colour(k)));
    std::vector<uint8_t> file = gamekit::FrameAnimation(frames, gamekit::PackMode::RunLength);
    if (keep != 0) file.resize(keep);
    ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/CG/ANIM.IAF", file));
    plat::ClearDirectoryCache();
  }
  static uint32_t Colour(int k) { return 0x102030u * uint32_t(k + 1); }
  // The leaves of the frames shown.
  std::vector<std::string> Shown() const {
    std::vector<std::string> leaves;
    for (size_t k = 0; k < Frames(); ++k) {
      for (const effecttest::Draw& d : FrameDraws(k)) leaves.push_back(d.leaf);
    }
    return leaves;
  }
  void Play(int frames) {
    effecttest::ClearLog();
    start_ = plat::NowMs();
    engine_->PlayIafAnimation("CG\\ANIM", frames, 100, 1);
  }
  uint32_t start_ = 0;
};

TEST_F(AnimationTest, FramesAreShownInTurnAsTheBackgroundAndTheLastOneStays) {
  WriteAnimation(4);
  Play(4);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"ANIM000", "ANIM001", "ANIM002", "ANIM003"}));
  EXPECT_EQ(plat::NowMs() - start_, 400u);
  EXPECT_STREQ(engine_->m_sceneA.bg->name, "CG\\ANIM003");
  EXPECT_EQ(Pixel(400, 300), Colour(3));
  EXPECT_EQ(g_EffectState, 0);
}

TEST_F(AnimationTest, AClickOrTheWindowGoingInactiveEndsItAfterTheFrameShown) {
  WriteAnimation(4);
  for (uint32_t event : {effecttest::kClick, effecttest::kDeactivate}) {
    SCOPED_TRACE(event);
    At(plat::NowMs() + 150, event);
    Play(4);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"ANIM000", "ANIM001"}));
    EXPECT_EQ(Pixel(400, 300), Colour(1));
    EXPECT_EQ(g_EffectState, 0);
    g_WindowActive = 1;
  }
  // Started while the window is inactive, it plays to its end.
  g_WindowActive = 0;
  Play(4);
  EXPECT_EQ(Shown().size(), 4u);
  g_WindowActive = 1;
}

TEST_F(AnimationTest, ALateFrameIsDroppedAndALateLastFrameEndsIt) {
  // A stall of 150 ms while frame 0 shows: frame 1 is dropped, 2 and 3 keep the pace.
  WriteAnimation(4);
  At(plat::NowMs() + 50, effecttest::kClockJump, 150);
  Play(4);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"ANIM000", "ANIM002", "ANIM003"}));
  EXPECT_EQ(plat::NowMs() - start_, 400u);
  // Three frames of a file of four, the third late: nothing past the second is read or shown.
  At(plat::NowMs() + 150, effecttest::kClockJump, 100);
  Play(3);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"ANIM000", "ANIM001"}));
  EXPECT_EQ(Pixel(400, 300), Colour(1));
}

TEST_F(AnimationTest, AMissingOrCutFilePlaysWhatItHasAndNothingMore) {
  Play(4);
  EXPECT_EQ(Frames(), 0u);
  EXPECT_EQ(plat::NowMs() - start_, 0u);
  EXPECT_EQ(g_EffectState, 0);
  // One whole record and half of the next.
  std::vector<gamekit::Image> one = {gamekit::SolidImage(800, 600, Colour(0))};
  const size_t record = gamekit::FrameAnimation(one, gamekit::PackMode::RunLength).size();
  WriteAnimation(3, record + record / 2);
  Play(3);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"ANIM000"}));
  EXPECT_EQ(Pixel(400, 300), Colour(0));
  EXPECT_EQ(g_EffectState, 0);
}

}  // namespace
