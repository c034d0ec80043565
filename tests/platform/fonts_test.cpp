// The Japanese faces are found and render the two ways the text code uses.
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// "ＭＳ ゴシック" and "ＭＳ 明朝" in CP932.
const char kGothicFace[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
const char kMinchoFace[] = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9";
constexpr uint16_t kHiraganaA = 0x82A0;  // "あ"

int InkCount(const std::vector<uint8_t>& s) {
  return static_cast<int>(std::count_if(s.begin(), s.end(), [](uint8_t b) { return b != 0; }));
}

TEST(FontsTest, GameFaceNamesMapToInstalledFamilies) {
  EXPECT_EQ(plat::FamilyOfFace(kGothicFace), plat::FontFamily::Gothic);
  EXPECT_EQ(plat::FamilyOfFace(kMinchoFace), plat::FontFamily::Mincho);
  EXPECT_EQ(plat::FamilyOfFace(""), plat::FontFamily::Gothic);
  EXPECT_TRUE(plat::FontFaceAvailable(kGothicFace));
  EXPECT_TRUE(plat::FontFaceAvailable(kMinchoFace));
  EXPECT_NE(plat::FindFontFile(plat::FontFamily::Gothic), plat::FindFontFile(plat::FontFamily::Mincho));
}

TEST(FontsTest, PositiveHeightIsTheCell) {
  plat::Font f;
  ASSERT_TRUE(f.Create(kGothicFace, 24, 400));
  EXPECT_EQ(f.Ascent() + f.Descent(), 24);
  EXPECT_GT(f.Ascent(), f.Descent());
  plat::Font bad;
  EXPECT_FALSE(bad.Create(kGothicFace, 0, 400));
}

TEST(FontsTest, GrayGlyphHas65LevelsInsideTheCell) {
  plat::Font f;
  ASSERT_TRUE(f.Create(kMinchoFace, 24, 400));
  plat::GrayGlyph g;
  ASSERT_TRUE(f.GetGrayGlyph(kHiraganaA, &g));
  EXPECT_GT(g.black_width, 10);
  EXPECT_LE(g.black_width, 24);
  EXPECT_EQ(g.pitch % 4, 0);
  EXPECT_GE(g.pitch, g.black_width);
  EXPECT_LE(g.origin_y, f.Ascent());
  EXPECT_LE(f.Ascent() - g.origin_y + g.black_height, 24);
  EXPECT_EQ(g.advance, 24);
  ASSERT_EQ(g.levels.size(), static_cast<size_t>(g.pitch * g.black_height));
  EXPECT_EQ(*std::max_element(g.levels.begin(), g.levels.end()), 64);
  // Half-width characters are half a cell wide in the monospaced face.
  plat::Font gothic;
  ASSERT_TRUE(gothic.Create(kGothicFace, 24, 400));
  ASSERT_TRUE(gothic.GetGrayGlyph('A', &g));
  EXPECT_EQ(g.advance, 12);
  EXPECT_FALSE(gothic.GetGrayGlyph(0x82, &g));  // a lone lead byte is no character
}

TEST(FontsTest, InkLandsInTheCellOfABottomUpSurface) {
  plat::Font f;
  ASSERT_TRUE(f.Create(kGothicFace, 20, 400));
  std::vector<uint8_t> surface(80 * 80, 0);
  // The cell in the bottom-left corner, as the glyph code draws it: top-left at (0, 80 - 20).
  ASSERT_EQ(f.DrawInk(kHiraganaA, surface.data(), 80, 80, 80, true, 0, 60), 20);
  int ink = InkCount(surface);
  EXPECT_GT(ink, 20);
  // Bottom-up: the cell is in memory rows 0..19, columns 0..19.
  for (int row = 0; row < 80; ++row)
    for (int col = 0; col < 80; ++col)
      if (surface[row * 80 + col]) {
        EXPECT_LT(row, 20);
        EXPECT_LT(col, 20);
      }
  std::vector<uint8_t> bold(80 * 80, 0);
  plat::Font b;
  ASSERT_TRUE(b.Create(kGothicFace, 20, 700));
  b.DrawInk(kHiraganaA, bold.data(), 80, 80, 80, true, 0, 60);
  EXPECT_GT(InkCount(bold), ink);
  // Off-surface positions are clipped, not written.
  std::vector<uint8_t> small(10 * 10, 0);
  EXPECT_EQ(f.DrawInk(kHiraganaA, small.data(), 10, 10, 10, false, -5, -5), 20);
}

}  // namespace
