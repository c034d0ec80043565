// Texture sizes and persistent locks of the software graphics device.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/gpu.h"

namespace plat {
namespace {

TEST(GpuTextureSize, SideTable) {
  struct Case {
    int side, expected;
  } cases[] = {{-1, 0},     {0, 8},       {4, 8},       {7, 8},       {8, 16},
               {255, 256},  {256, 512},   {257, 512},   {800, 1024},  {2047, 2048},
               {2048, 4096}, {4095, 4096}, {4096, 0},    {100000, 0}};
  for (const Case& c : cases) EXPECT_EQ(GpuTextureSide(c.side), c.expected) << "side " << c.side;
}

TEST(GpuTextureSize, BothSidesAndRefusal) {
  int w = -1, h = -1;
  EXPECT_TRUE(GpuTextureSize(255, 257, &w, &h));
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 512);
  EXPECT_TRUE(GpuTextureSize(256, 256, &w, &h));
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 512);
  EXPECT_FALSE(GpuTextureSize(4096, 10, &w, &h));
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_FALSE(GpuTextureSize(10, 4096, &w, &h));
}

TEST(GpuTexture, CreatedZeroAtTableSizeAndRefusedAt4096) {
  auto dev = GpuDevice::Create(16, 16, GpuPresenter::Software);
  ASSERT_TRUE(dev);
  GpuStatus st = GpuStatus::InvalidCall;
  auto tex = dev->CreateTexture(800, 600, &st);
  ASSERT_TRUE(tex);
  EXPECT_EQ(st, GpuStatus::Ok);
  EXPECT_EQ(tex->Width(), 1024);
  EXPECT_EQ(tex->Height(), 1024);
  EXPECT_EQ(tex->Pitch(), 4096);
  for (int i = 0; i < 1024 * 1024; ++i) ASSERT_EQ(tex->Pixels()[i], 0u) << i;

  EXPECT_FALSE(dev->CreateTexture(4096, 8, &st));
  EXPECT_EQ(st, GpuStatus::InvalidCall);
  EXPECT_FALSE(dev->CreateTexture(-5, 8, &st));
  EXPECT_EQ(st, GpuStatus::InvalidCall);
}

// An image lock leaves the texels outside the image unwritten until something else reads or
// locks the texture; they read as zero then, and an image lock that does not cover what an earlier
// one wrote keeps that earlier picture as a plain lock does.
TEST(GpuTexture, ImageLocksLeaveTheRestZero) {
  auto dev = GpuDevice::Create(16, 16, GpuPresenter::Software);
  auto fill = [](GpuTexture& t, int w, int h, uint32_t v) {
    GpuLockedRect lr;
    ASSERT_EQ(t.LockImage(w, h, &lr), GpuStatus::Ok);
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(lr.bits + y * lr.pitch);
      for (int x = 0; x < w; ++x) row[x] = v;
    }
    ASSERT_EQ(t.Unlock(), GpuStatus::Ok);
  };
  auto count = [](const GpuTexture& t, uint32_t v) {
    int n = 0;
    for (int i = 0; i < t.Width() * t.Height(); ++i) n += t.Pixels()[i] == v;
    return n;
  };
  auto a = dev->CreateTexture(20, 10);  // 32 x 16
  fill(*a, 20, 10, 0xFF112233u);
  fill(*a, 25, 12, 0xFF445566u);  // covers the first: the rest is still unwritten
  EXPECT_EQ(count(*a, 0xFF445566u), 25 * 12);
  EXPECT_EQ(count(*a, 0u), 32 * 16 - 25 * 12);

  auto b = dev->CreateTexture(20, 10);
  fill(*b, 20, 10, 0xFF112233u);
  fill(*b, 8, 12, 0xFF445566u);  // narrower: the first picture's right part stays
  EXPECT_EQ(count(*b, 0xFF445566u), 8 * 12);
  EXPECT_EQ(count(*b, 0xFF112233u), 12 * 10);
  EXPECT_EQ(count(*b, 0u), 32 * 16 - 8 * 12 - 12 * 10);

  auto c = dev->CreateTexture(20, 10);
  GpuLockedRect lr;
  EXPECT_EQ(c->LockImage(33, 4, &lr), GpuStatus::InvalidCall);
  EXPECT_EQ(c->LockImage(0, 4, &lr), GpuStatus::InvalidCall);
  ASSERT_EQ(c->LockImage(32, 16, &lr), GpuStatus::Ok);
  EXPECT_EQ(c->LockImage(4, 4, &lr), GpuStatus::InvalidCall);  // already locked
}

TEST(GpuTexture, LocksKeepContentsAndAddressSubRectangles) {
  auto dev = GpuDevice::Create(16, 16, GpuPresenter::Software);
  auto tex = dev->CreateTexture(20, 10);  // 32 x 16
  ASSERT_TRUE(tex);
  GpuLockedRect lr;
  ASSERT_EQ(tex->Lock(nullptr, &lr), GpuStatus::Ok);
  EXPECT_EQ(lr.pitch, 32 * 4);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      uint32_t v = 0x80000000u | static_cast<uint32_t>(y << 8 | x);
      std::memcpy(lr.bits + y * lr.pitch + x * 4, &v, 4);
    }
  }
  EXPECT_EQ(tex->Lock(nullptr, &lr), GpuStatus::InvalidCall);  // one lock at a time
  ASSERT_EQ(tex->Unlock(), GpuStatus::Ok);
  EXPECT_EQ(tex->Unlock(), GpuStatus::InvalidCall);

  // A later lock of a sub-rectangle sees the earlier contents and rewrites part of them.
  GpuRect r{5, 3, 9, 7};
  ASSERT_EQ(tex->Lock(&r, &lr), GpuStatus::Ok);
  EXPECT_EQ(lr.pitch, 32 * 4);
  uint32_t v;
  std::memcpy(&v, lr.bits, 4);
  EXPECT_EQ(v, 0x80000305u);
  std::memcpy(&v, lr.bits + 2 * lr.pitch + 3 * 4, 4);
  EXPECT_EQ(v, 0x80000508u);
  uint32_t w = 0xFFABCDEFu;
  std::memcpy(lr.bits + lr.pitch, &w, 4);  // texel (5, 4)
  ASSERT_EQ(tex->Unlock(), GpuStatus::Ok);
  EXPECT_EQ(tex->Pixels()[4 * 32 + 5], 0xFFABCDEFu);
  EXPECT_EQ(tex->Pixels()[4 * 32 + 6], 0x80000406u);
  EXPECT_EQ(tex->Pixels()[15 * 32 + 31], 0x80000F1Fu);
}

// The span of a row from its bitmaps against a texel-by-texel scan: the ends of what is not
// transparent and the first of the longest opaque runs, for runs short and long, inside a word,
// across words and ending at the row's end, ties among them, and widths that cut the last word.
TEST(GpuSpanOfRow, MatchesAScanOfTheTexels) {
  std::mt19937 rng(23);
  for (int trial = 0; trial < 3000; ++trial) {
    const int width = 1 + static_cast<int>(rng() % 300);
    uint64_t clear[5] = {}, opaque[5] = {};
    const int longest = 1 << (rng() % 8);  // runs up to 1 .. 128 long
    int x = 0;
    while (x < width) {
      const int kind = static_cast<int>(rng() % 3), run = 1 + static_cast<int>(rng() % longest);
      for (int k = 0; k < run && x < width; ++k, ++x) {
        if (kind == 0) clear[x / 64] |= uint64_t{1} << (x % 64);
        if (kind == 1) opaque[x / 64] |= uint64_t{1} << (x % 64);
      }
    }
    if (trial % 7 == 0) {  // set bits past the width are ignored
      clear[4] |= ~uint64_t{0} << 50;
      opaque[4] |= ~uint64_t{0} << 50;
    }
    GpuRowSpan want;
    int first = -1, last = -1, best = 0, best_at = 0, run = 0;
    for (int i = 0; i < width; ++i) {
      const bool c = clear[i / 64] >> (i % 64) & 1, o = opaque[i / 64] >> (i % 64) & 1;
      if (!c) {
        if (first < 0) first = i;
        last = i;
      }
      run = o ? run + 1 : 0;
      if (run > best) {
        best = run;
        best_at = i + 1 - run;
      }
    }
    if (first >= 0) {
      want = {static_cast<uint16_t>(first), static_cast<uint16_t>(last + 1), static_cast<uint16_t>(best_at),
              static_cast<uint16_t>(best_at + best)};
    }
    ASSERT_EQ(GpuSpanOfRow(clear, opaque, width), want) << "trial " << trial << " width " << width;
  }
}

// A texture of 256 x 8 holds the model, and its rows are classified as `whole`, written with the
// model in one lock, classifies them.
::testing::AssertionResult HoldsAndClassifiesAsWhole(const GpuTexture& tex, GpuTexture& whole,
                                                     const std::vector<uint32_t>& model) {
  if (std::vector<uint32_t>(tex.Pixels(), tex.Pixels() + model.size()) != model) {
    return ::testing::AssertionFailure() << "texels differ from the model";
  }
  GpuLockedRect lr;
  if (whole.Lock(nullptr, &lr) != GpuStatus::Ok) return ::testing::AssertionFailure() << "lock refused";
  std::memcpy(lr.bits, model.data(), model.size() * 4);
  if (whole.Unlock() != GpuStatus::Ok) return ::testing::AssertionFailure() << "unlock refused";
  for (int y = 0; y < tex.Height(); ++y) {
    if (!(tex.RowSpan(y) == whole.RowSpan(y))) return ::testing::AssertionFailure() << "row " << y << " classified apart";
  }
  return ::testing::AssertionSuccess();
}

// Rows written in parts, through locks of rectangles and through WriteRect, hold what was written
// and are classified as a reading of the whole row classifies them: rows left transparent outside
// the part, rows with texels on either side, and rows emptied again, over many random parts of a
// 200-texel-wide picture (words of 64 texels cut at both ends), on the wide and the narrow rows.
TEST(GpuTexture, RowsWrittenInPartsAreClassifiedAsWholeRows) {
  auto dev = GpuDevice::Create(16, 16, GpuPresenter::Software);
  std::mt19937 rng(17);
  for (bool wide : {true, false}) {
    GpuSetWideBlendKernels(wide);
    auto tex = dev->CreateTexture(200, 6);  // 256 x 8
    auto whole = dev->CreateTexture(200, 6);
    std::vector<uint32_t> model(256 * 8, 0);
    for (int step = 0; step < 300; ++step) {
      const int left = static_cast<int>(rng() % 250), top = static_cast<int>(rng() % 8);
      const GpuRect r{left, top, left + 1 + static_cast<int>(rng() % (256 - left)), top + 1 + static_cast<int>(rng() % (8 - top))};
      const uint32_t kind = rng() % 4;  // clear, opaque, translucent or a mixture
      std::vector<uint32_t> part(static_cast<size_t>(r.Width()) * r.Height());
      for (uint32_t& v : part) {
        const uint32_t k = kind == 3 ? rng() % 3 : kind;
        v = (rng() & 0x00FFFFFFu) | (k == 0 ? 0u : k == 1 ? 0xFF000000u : (1 + rng() % 254) << 24);
      }
      for (int y = 0; y < r.Height(); ++y) {
        std::memcpy(&model[(r.top + y) * 256 + r.left], &part[y * r.Width()], r.Width() * 4);
      }
      GpuLockedRect lr;
      if (step % 2) {
        ASSERT_EQ(tex->WriteRect(r, reinterpret_cast<const uint8_t*>(part.data()), r.Width() * 4), GpuStatus::Ok);
      } else {
        ASSERT_EQ(tex->Lock(&r, &lr), GpuStatus::Ok);
        for (int y = 0; y < r.Height(); ++y) std::memcpy(lr.bits + y * lr.pitch, &part[y * r.Width()], r.Width() * 4);
        ASSERT_EQ(tex->Unlock(), GpuStatus::Ok);
      }
      ASSERT_FALSE(tex->IsLocked());
      ASSERT_TRUE(HoldsAndClassifiesAsWhole(*tex, *whole, model)) << "wide " << wide << " step " << step;
    }
    const GpuRect outside{0, 0, 300, 2};
    EXPECT_EQ(tex->WriteRect(outside, reinterpret_cast<const uint8_t*>(model.data()), 256 * 4), GpuStatus::InvalidCall);
  }
  GpuSetWideBlendKernels(true);
}

// Rows written again with what they hold but for a texel or two (or nothing) somewhere: the texture
// holds exactly what was written, each single texel changed wherever it is in its word, and the
// rows are classified as a reading of the whole row classifies them.
TEST(GpuTexture, RowsWrittenAgainNearlyUnchangedHoldWhatWasWritten) {
  auto dev = GpuDevice::Create(16, 16, GpuPresenter::Software);
  std::mt19937 rng(29);
  for (bool wide : {true, false}) {
    GpuSetWideBlendKernels(wide);
    auto tex = dev->CreateTexture(200, 6);  // 256 x 8
    auto whole = dev->CreateTexture(200, 6);
    std::vector<uint32_t> model(256 * 8, 0);
    for (int step = 0; step < 400; ++step) {
      const int left = static_cast<int>(rng() % 4) * 32 * (step % 2), top = static_cast<int>(rng() % 8);
      const GpuRect r{left, top, left + 64 + static_cast<int>(rng() % (193 - left)), top + 1 + static_cast<int>(rng() % (8 - top))};
      std::vector<uint32_t> part(static_cast<size_t>(r.Width()) * r.Height());
      for (int y = 0; y < r.Height(); ++y) {
        std::memcpy(&part[y * r.Width()], &model[(r.top + y) * 256 + r.left], r.Width() * 4);
      }
      for (int n = static_cast<int>(rng() % 3); n > 0; --n) {
        uint32_t& v = part[rng() % part.size()];
        const uint32_t alpha = rng() % 3;  // clear, opaque or translucent, or only the colour changed
        v = step % 5 == 0 ? v ^ (1u << (rng() % 24)) : (rng() & 0x00FFFFFFu) | (alpha == 0 ? 0u : alpha == 1 ? 0xFF000000u : (1 + rng() % 254) << 24);
      }
      for (int y = 0; y < r.Height(); ++y) {
        std::memcpy(&model[(r.top + y) * 256 + r.left], &part[y * r.Width()], r.Width() * 4);
      }
      ASSERT_EQ(tex->WriteRect(r, reinterpret_cast<const uint8_t*>(part.data()), r.Width() * 4), GpuStatus::Ok);
      ASSERT_TRUE(HoldsAndClassifiesAsWhole(*tex, *whole, model)) << "wide " << wide << " step " << step;
    }
  }
  GpuSetWideBlendKernels(true);
}

TEST(GpuTexture, LockRefusesRectanglesOutsideOrEmpty) {
  auto dev = GpuDevice::Create(16, 16, GpuPresenter::Software);
  auto tex = dev->CreateTexture(4, 4);  // 8 x 8
  GpuLockedRect lr;
  const GpuRect bad[] = {{-1, 0, 4, 4}, {0, -1, 4, 4}, {0, 0, 9, 4}, {0, 0, 4, 9},
                         {3, 3, 3, 5},  {3, 3, 5, 3},  {5, 5, 2, 2}};
  for (const GpuRect& r : bad) {
    EXPECT_EQ(tex->Lock(&r, &lr), GpuStatus::InvalidCall) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    EXPECT_FALSE(tex->IsLocked());
  }
  GpuRect whole{0, 0, 8, 8};
  EXPECT_EQ(tex->Lock(&whole, &lr), GpuStatus::Ok);
}

}  // namespace
}  // namespace plat
