// The rasterisers over ink patterns written into the drawing surface: corner smoothing, the
// half-size levels, the plain ink, the shadow plane, the cache page and the clipping of cells.
#include "text_fixture.h"

namespace {

using texttest::TextTest;

// Expected alpha grids: '.' untouched (0), 'q' 85, 'h' 170, 'F' 255; half-size: the level 0..4.
uint8_t CornerValue(char ch) {
  switch (ch) {
    case 'q': return 85;
    case 'h': return 170;
    case 'F': return 255;
    default: return 0;
  }
}

struct CornerCase {
  const char* name;
  std::vector<std::string> ink;
  std::vector<std::string> alpha;
};

class RasterTest : public TextTest {};

TEST_F(RasterTest, CornerSmoothingOfInkPatterns) {
  const CornerCase cases[] = {
      {"isolated pixel", {"....", ".#..", "....", "...."}, {"....", ".F..", "....", "...."}},
      // The bottom row has no neighbour below: its left end counts no corner, its right end does.
      {"stroke on row 0", {"....", "....", "....", "###."}, {"....", "....", "....", "FFh."}},
      // Column 0 has no left neighbour: only the upper end is rounded.
      {"stroke on column 0", {"....", "#...", "#...", "#..."}, {"....", "h...", "F...", "F..."}},
      {"2 x 2 block", {"....", ".##.", ".##.", "...."}, {"....", ".hh.", ".hh.", "...."}},
      {"L corner", {"#...", "#...", "###.", "...."}, {"h...", "Fq..", "FFF.", "...."}},
      {"diagonal", {"#...", ".#..", "..#.", "...."}, {"Fq..", "qFq.", ".qF.", "...."}},
      // A vertical one-pixel stroke away from column 0 keeps full alpha on both ends.
      {"vertical stroke", {".#..", ".#..", ".#..", "...."}, {".F..", ".F..", ".F..", "...."}},
  };
  engine_->SetTextStyle(1, 4, 400, 0x00112233, 0x00445566);
  for (const CornerCase& k : cases) {
    SCOPED_TRACE(k.name);
    engine_->ResetTextPlanes();
    SetSurface(k.ink);
    uint8_t page[1024] = {};
    engine_->RasterGlyph(nullptr, nullptr, kTextPlaneW, kTextPlaneH, 10, 20, 0x00112233,
                         0x00445566, page);
    for (int32_t r = 0; r < 4; ++r) {
      for (int32_t c = 0; c < 4; ++c) {
        const uint8_t want = CornerValue(k.alpha[r][c]);
        EXPECT_EQ(AlphaA(10 + c, 20 + r), want) << "cell " << c << "," << r;
        EXPECT_EQ(AlphaB(12 + c, 22 + r), want) << "shadow " << c << "," << r;
        EXPECT_EQ(page[r * 32 + c], want) << "page " << c << "," << r;
      }
    }
    // The cell carries the style's colours, bits 16-23 in the first byte.
    EXPECT_EQ(PlanePx(0, 10, 20)[0], 0x11);
    EXPECT_EQ(PlanePx(0, 10, 20)[2], 0x33);
    EXPECT_EQ(PlanePx(1, 12, 22)[1], 0x55);
    EXPECT_EQ(AlphaA(14, 20), 0);  // nothing past the cell
  }
}

// Half-size cases over a 3 x 3 output: each block of 2 x 2 surface pixels holds as many ink
// pixels as its digit says.
struct HalfCase {
  const char* name;
  std::vector<std::string> levels;  // per block, top row first
  std::vector<std::string> want;    // the level after both passes
};

void SetBlocks(uint8_t* surface, const std::vector<std::string>& levels) {
  std::memset(surface, 0, kGlyphRaster * kGlyphRaster);
  const int32_t size = static_cast<int32_t>(levels.size());
  static const int kOrder[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  for (int32_t t = 0; t < size; ++t) {
    for (int32_t c = 0; c < size; ++c) {
      const int32_t r = size - 1 - t;
      for (int k = 0; k < levels[t][c] - '0'; ++k) {
        surface[(2 * r + kOrder[k][0]) * kGlyphRaster + 2 * c + kOrder[k][1]] = 1;
      }
    }
  }
}

TEST_F(RasterTest, HalfSizeLevelsAfterBothPasses) {
  const HalfCase cases[] = {
      {"one full block stays", {"000", "040", "000"}, {"000", "040", "000"}},
      // The corner pass rounds the outer corner of a convex shape: below and right are low.
      {"outer corner", {"440", "440", "000"}, {"440", "430", "000"}},
      // An empty block between two full ones gains a level from the inner corner.
      {"inner corner", {"400", "440", "000"}, {"410", "440", "000"}},
      // In place: the block above was raised from 1 to 2 just before, so the full block below it
      // no longer counts as a stroke and its open corner is rounded.
      {"raised neighbour", {"410", "440", "000"}, {"420", "430", "000"}},
      // The counting pass reads its right neighbour before counting it, so a stroke's upper edge
      // gives no unit upward, and a top row loses none.
      {"no upward unit", {"000", "444", "444"}, {"000", "443", "443"}},
      {"top row keeps its level", {"444", "444", "000"}, {"444", "443", "000"}},
  };
  engine_->SetTextStyle(0, 3, 400, 0x00FFFFFF, 0);
  for (const HalfCase& k : cases) {
    SCOPED_TRACE(k.name);
    engine_->ResetTextPlanes();
    SetBlocks(engine_->m_glyphBits, k.levels);
    uint8_t page[1024] = {};
    engine_->RasterGlyphHalf(nullptr, nullptr, kTextPlaneW, kTextPlaneH, 0, 0, 0x00FFFFFF, 0, page);
    for (int32_t t = 0; t < 3; ++t) {
      for (int32_t c = 0; c < 3; ++c) {
        const uint8_t want = static_cast<uint8_t>((k.want[t][c] - '0') * 255 / 4);
        EXPECT_EQ(AlphaA(c, t), want) << "block " << c << "," << t;
        EXPECT_EQ(page[t * 32 + c], want) << "page " << c << "," << t;
      }
    }
  }
}

TEST_F(RasterTest, PlainInkAndPlateTexturesTakeOnlyAlpha) {
  engine_->SetTextStyle(1, 4, 400, 0x00FFFFFF, 0);
  SetSurface({"....", ".#..", "....", "#..."});
  PlanePx(0, 3, 2)[3] = 77;  // inside the cell: the fill clears it
  engine_->RasterGlyphPlain(nullptr, nullptr, kTextPlaneW, kTextPlaneH, 2, 1, 0x00FFFFFF, 0);
  EXPECT_EQ(AlphaA(3, 2), 255);
  EXPECT_EQ(AlphaA(2, 4), 255);
  EXPECT_EQ(AlphaA(2, 2), 0);
  EXPECT_EQ(AlphaB(5, 4), 255);

  // The plate rasterisers write alpha into two textures, leaving the colour and every pixel they
  // do not reach as it was; nothing lands outside w x h.
  TexturePtr a = CreateExactTexture(g_Device, 16, 8);
  TexturePtr b = CreateExactTexture(g_Device, 16, 8);
  ASSERT_NE(a, nullptr);
  SetSurface({"....", ".#..", "....", "...."});
  engine_->RasterPlateGlyph(&a, &b, 16, 8, 12, 4, 0, 0);
  EXPECT_EQ(texttest::TexAlpha(a, 13, 5), 255);
  EXPECT_EQ(texttest::TexAlpha(b, 15, 7), 255);
  EXPECT_EQ(a->Bits()[(5 * 16 + 13) * 4], 0);  // colour untouched
  SetSurface({"####", "####", "####", "####"});
  engine_->RasterPlateGlyph(&a, &b, 14, 8, 12, 6, 0, 0);
  EXPECT_EQ(texttest::TexAlpha(a, 13, 7), 255);
  EXPECT_EQ(texttest::TexAlpha(a, 14, 7), 0);  // past w = 14
}

TEST_F(RasterTest, CellsAreClippedToThePlaneAndTheUploadToTheTexture) {
  // A plane of 10 x 6 with guard bytes around it: a cell hanging over every edge writes only
  // inside.
  std::vector<uint8_t> planeA(128 + 10 * 6 * 4 + 64, 0xEE), planeB(planeA.size(), 0xEE);
  for (size_t i = 128; i < 128 + 240; ++i) planeA[i] = planeB[i] = 0;
  engine_->m_planePtr[0] = planeA.data();
  engine_->m_planePtr[1] = planeB.data();
  engine_->SetTextStyle(1, 8, 400, 0x00FFFFFF, 0);
  SetSurface(std::vector<std::string>(8, "########"));
  for (const int32_t x : {-6, 6}) {
    for (const int32_t y : {-5, 3}) {
      engine_->RasterGlyph(nullptr, nullptr, 10, 6, x, y, 0x00FFFFFF, 0);
      engine_->RasterGlyphHalf(nullptr, nullptr, 10, 6, x, y, 0x00FFFFFF, 0);
      engine_->RasterGlyphPlain(nullptr, nullptr, 10, 6, x, y, 0x00FFFFFF, 0);
    }
  }
  for (size_t i = 0; i < 128; ++i) EXPECT_EQ(planeA[i], 0xEE) << i;
  for (size_t i = 128 + 240; i < planeA.size(); ++i) {
    EXPECT_EQ(planeA[i], 0xEE) << i;
    EXPECT_EQ(planeB[i], 0xEE) << i;
  }
  engine_->ResetTextPlanePointers();
}

}  // namespace
