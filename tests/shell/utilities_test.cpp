// Random numbers, the number helpers, the digit layout, memory and the gallery tables.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "shell/utilities.h"

// The seen-picture flags belong to the flag files; this stands in when they are not linked.
__attribute__((weak)) uint8_t g_CgSeen[465];

namespace {

// The first five values after seed 1 pin the exact sequence, so a change to the generator's
// arithmetic shows here even if its results stay in range.
TEST(Random, GeneratorReproducesTheClassicRuntimeSequence) {
  CrtSeed(1);
  const int want[] = {41, 18467, 6334, 26500, 19169};
  for (int w : want) EXPECT_EQ(CrtRand(), w);
  CrtSeed(0xFFFFFFFFu);  // the full 32-bit state wraps
  for (int i = 0; i < 1000; ++i) {
    const int r = CrtRand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
  }
}

// Seeds before drawing, so equal arguments replay the same list whatever was drawn earlier.
std::vector<int> Draws(uint32_t seed, int n, int count) {
  SeedRandom(seed);
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(Random(n));
  return out;
}

TEST(Random, FixedSeedIsReproducibleAndInRange) {
  const std::vector<int> a = Draws(1234, 100, 5000);
  EXPECT_EQ(a, Draws(1234, 100, 5000));
  EXPECT_NE(a, Draws(4321, 100, 5000));
  std::set<int> seen(a.begin(), a.end());
  // 5000 draws give each of the 100 values about fifty chances, so a missing value points to a
  // skewed reduction to the range.
  EXPECT_EQ(seen.size(), 100u);  // every value 0..99 comes
  EXPECT_GE(*seen.begin(), 0);
  EXPECT_LE(*seen.rbegin(), 99);
  // The slots hold raw generator values from 0 to 32767, not results already reduced to n.
  for (int32_t s : g_RandomSlots) {
    EXPECT_GE(s, 0);
    EXPECT_LE(s, 32767);
  }
}

// The result is fixed at 0, so the slot table is the only place where the draw can be seen. A copy
// taken before each call is compared with the table after it, and at most one slot may differ.
TEST(Random, OneAlwaysGivesZeroButStillRefillsASlot) {
  SeedRandom(99);
  int changed_calls = 0;
  for (int call = 0; call < 50; ++call) {
    int32_t before[kRandomSlotCount];
    std::memcpy(before, g_RandomSlots, sizeof before);
    ASSERT_EQ(Random(1), 0);
    int differing = 0;
    for (int i = 0; i < kRandomSlotCount; ++i) differing += before[i] != g_RandomSlots[i];
    EXPECT_LE(differing, 1);
    changed_calls += differing;
  }
  // A refill can happen to draw the number the slot already held, which counts as no change, so
  // the test does not ask for all 50.
  EXPECT_GT(changed_calls, 40);
  EXPECT_EQ(Random(0), 0);  // seeding from the clock
}

// The expected values follow (v + 3000) * p / 100 - 3000 in whole numbers, with -3000 as silence.
// For -1 at 50 percent, 2999 * 50 / 100 is cut from 1499.5 to 1499, which gives -1501.
TEST(ScaleVolume, TruncatesTowardZero) {
  struct Case {
    int v, p, want;
  };
  const Case cases[] = {{0, 100, 0},          {-3000, 37, -3000}, {-1000, 50, -2000},
                        {-1, 50, -1501},      {-2500, 0, -3000},  {-1234, 100, -1234}};
  for (const Case& c : cases) EXPECT_EQ(ScaleVolume(c.v, c.p), c.want) << c.v << " " << c.p;
}

TEST(ReduceAspectRatio, ReducesAndReportsEightAsSixteen) {
  struct Case {
    int w, h, rw, rh;
  };
  // 1280x800 divides by 160 to 8:5 and is doubled to 16:10. Only a width of 8 is doubled, so
  // 800x1280 stays 5:8. A zero or negative side gives 1:1.
  const Case cases[] = {{1280, 800, 16, 10}, {1024, 768, 4, 3}, {1366, 768, 683, 384},
                        {1920, 1080, 16, 9}, {800, 1280, 5, 8}, {640, 640, 1, 1},
                        {0, 768, 1, 1},      {1024, 0, 1, 1},   {-4, 3, 1, 1}};
  for (const Case& c : cases) {
    // Starting from values no case expects shows that both fields are written, also for invalid
    // sizes.
    AspectRatio r{-7, -7};
    ReduceAspectRatio(c.w, c.h, &r);
    EXPECT_EQ(r.w, c.rw) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.rh) << c.w << "x" << c.h;
  }
}

// A code selects a glyph at eight times its number in the strip. A gap moves the position on by 8
// without making a record, so {1, 255, 2} gives two records, at 0 and 16, and a width of 24.
TEST(LayoutNumberGlyphs, LaysOutGlyphsAndGaps) {
  BlitRect r[8];
  const uint8_t codes[] = {1, 255, 2};
  GlyphLayout l = LayoutNumberGlyphs(codes, r, 3);
  ASSERT_EQ(l.records, 2);
  EXPECT_EQ(l.width, 24);
  EXPECT_EQ(r[0].dx, 0);
  EXPECT_EQ(r[0].sx, 8);
  EXPECT_EQ(r[1].dx, 16);
  EXPECT_EQ(r[1].sx, 16);
  EXPECT_EQ(r[1].w, 8);
  EXPECT_EQ(r[1].h, 16);
  EXPECT_EQ(r[1].dy, 0);
  EXPECT_EQ(r[1].sy, 0);

  // Code 13 is twice as wide as the others, so the next glyph starts at 16 and not at 8.
  const uint8_t wide[] = {13, 0};
  l = LayoutNumberGlyphs(wide, r, 2);
  ASSERT_EQ(l.records, 2);
  EXPECT_EQ(r[0].w, 16);
  EXPECT_EQ(r[0].sx, 104);
  EXPECT_EQ(r[1].dx, 16);
  EXPECT_EQ(l.width, 24);

  const uint8_t unknown[] = {14, 200, 3};  // codes outside the strip are gaps
  l = LayoutNumberGlyphs(unknown, r, 3);
  ASSERT_EQ(l.records, 1);
  EXPECT_EQ(r[0].dx, 16);
  EXPECT_EQ(l.width, 24);

  l = LayoutNumberGlyphs(codes, r, 0);
  EXPECT_EQ(l.records, 0);
  EXPECT_EQ(l.width, 0);
}

TEST(Memory, ZeroAndCopy) {
  unsigned char a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  unsigned char b[8] = {};
  EXPECT_EQ(CopyMem(b, a, 5), b);
  EXPECT_EQ(b[4], 5);
  EXPECT_EQ(b[5], 0);
  // Clears only indexes 2 to 4; the checks on 1 and 5 catch a range that is off by one at either
  // end.
  ZeroMem(a + 2, 3);
  EXPECT_EQ(a[1], 2);
  EXPECT_EQ(a[2], 0);
  EXPECT_EQ(a[4], 0);
  EXPECT_EQ(a[5], 6);
  // A null pointer is accepted when the length is zero.
  ZeroMem(nullptr, 0);
}

TEST(Gallery, StartsArePrefixSumsOfCountsThatAddUpToTheTotal) {
  BuildGalleryStart();
  int sum = 0;
  for (int g = 0; g < kGalleryGroupCount; ++g) {
    // Compared before this group's count is added: counts of 3 and 4 would give starts 0, 3 and 7.
    EXPECT_EQ(g_GalleryStart[g], sum) << g;
    EXPECT_GT(g_GalleryPictureCounts[g], 0) << g;
    sum += g_GalleryPictureCounts[g];
  }
  EXPECT_EQ(sum, kGalleryPictureTotal);
}

// Pictures are numbered across all groups, and both the second argument and the result use those
// numbers. -1 asks for the first seen picture of the group; another value asks for the next one
// after it. 0 means there is none.
TEST(Gallery, NextUnlockedItemWalksTheSeenPicturesOfAGroup) {
  BuildGalleryStart();
  std::memset(g_CgSeen, 0, kGalleryPictureTotal);
  const int g = 5;
  const int first = g_GalleryStart[g];
  const int count = g_GalleryPictureCounts[g];
  // The test marks the pictures at offsets 1 and 3, which must both lie inside this group.
  ASSERT_GE(count, 4);
  EXPECT_EQ(NextUnlockedItem(g, -1), 0);  // nothing seen
  g_CgSeen[first + 1] = 1;
  g_CgSeen[first + 3] = 1;
  g_CgSeen[first + count] = 1;  // first picture of the next group
  EXPECT_EQ(NextUnlockedItem(g, -1), first + 1);
  EXPECT_EQ(NextUnlockedItem(g, first + 1), first + 3);
  EXPECT_EQ(NextUnlockedItem(g, first + 3), 0);  // the group is done
  // The starting picture need not be seen itself; it only has to belong to the group.
  EXPECT_EQ(NextUnlockedItem(g, first), first + 1);
  EXPECT_EQ(NextUnlockedItem(g, first - 1), 0);   // not in the group
  EXPECT_EQ(NextUnlockedItem(g, first + count), 0);
  g_CgSeen[0] = 1;
  // The result 0 reads the same whether picture 0 was found or nothing was.
  EXPECT_EQ(NextUnlockedItem(0, -1), 0);  // group 0's first picture is index 0
  EXPECT_EQ(NextUnlockedItem(-1, -1), 0);
  EXPECT_EQ(NextUnlockedItem(kGalleryGroupCount, -1), 0);
  g_CgSeen[kGalleryPictureTotal - 1] = 1;
  EXPECT_EQ(NextUnlockedItem(kGalleryGroupCount - 1, -1), kGalleryPictureTotal - 1);
  // The flags are global, so they are cleared again for whatever test runs next.
  std::memset(g_CgSeen, 0, kGalleryPictureTotal);
}

}  // namespace
