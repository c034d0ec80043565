// The glyph paths against the fonts service: the grey outline's placement and levels, its
// fallback to the drawing surface, which paths upload their cell in which state, the weight a
// path draws with, and single-byte characters.
#include "text/glyph_fonts.h"
#include "text_fixture.h"

namespace {

using texttest::kA;
using texttest::kKan;
using texttest::TextTest;

// The two helpers form a pair: ExpectedGray builds a whole alpha plane from the font service
// alone, and CompareRegion counts where the engine's plane A differs from it.
class GlyphPathTest : public TextTest {
 protected:
  // The alpha the grey path must leave for chars at (x, y): the outline of the same font, box
  // pixel (c, r) at (x + ox + c, y + ascent - oy + r), level g as g x 255 >> 6.
  std::vector<uint8_t> ExpectedGray(int font, int size, int weight, uint16_t code, int32_t x,
                                    int32_t y, int* levels64, int* levels1) {
    // Starts at zero, so every pixel outside the outline's box is expected to stay empty. Writes
    // into it are not clipped, so the glyph's box must lie inside the plane.
    std::vector<uint8_t> want(kTextPlaneW * kTextPlaneH, 0);
    plat::Font f;
    EXPECT_TRUE(f.Create(g_FontFaces[font], size, weight));
    plat::GrayGlyph g;
    EXPECT_TRUE(f.GetGrayGlyph(code, &g));
    for (int r = 0; r < g.black_height; ++r) {
      for (int c = 0; c < g.black_width; ++c) {
        // Levels run from 0 to 64: 64 gives 64 x 255 >> 6 = 255, 32 gives 127 and 1 gives 3. The
        // two counters add up across calls, so the caller sets them to zero.
        const int level = g.levels[r * g.pitch + c];
        *levels64 += level == 64;
        *levels1 += level == 1;
        want[(y + f.Ascent() - g.origin_y + r) * kTextPlaneW + x + g.origin_x + c] =
            static_cast<uint8_t>(level * 255 >> 6);
      }
    }
    return want;
  }
  // Looks 4 pixels past the cell on each side to catch stray ink: x0 = 50 and n = 24 checks
  // columns 46 to 77. The reads of want are not clipped, so x0 and y0 must be at least 4.
  int CompareRegion(const std::vector<uint8_t>& want, int32_t x0, int32_t y0, int32_t n) {
    int diffs = 0;
    for (int32_t yy = y0 - 4; yy < y0 + n + 4; ++yy) {
      for (int32_t xx = x0 - 4; xx < x0 + n + 4; ++xx) {
        diffs += AlphaA(xx, yy) != want[yy * kTextPlaneW + xx];
      }
    }
    return diffs;
  }
};

TEST_F(GlyphPathTest, GrayPathPlacesTheOutlineByAscentAndOrigin) {
  struct Case {
    int font, size;
    const uint8_t* chars;
  };
  const Case cases[] = {{1, 24, kA}, {0, 24, kKan}, {2, 16, kA}};
  int levels64 = 0, levels1 = 0;
  for (const Case& k : cases) {
    // Each case draws at the same place, so ink left from the one before would count as
    // differences.
    engine_->ResetTextPlanes();
    engine_->SetTextStyle(k.font, k.size, 400, 0x00FFFFFF, 0);
    engine_->DrawGlyphGray(nullptr, nullptr, k.chars, 50, 40, kTextPlaneW, kTextPlaneH,
                           0x00FFFFFF, 0);
    // The lead byte goes high: 0x82, 0xA0 becomes 0x82A0.
    const uint16_t code = static_cast<uint16_t>(k.chars[0] << 8 | k.chars[1]);
    const auto want = ExpectedGray(k.font, k.size, 400, code, 50, 40, &levels64, &levels1);
    EXPECT_EQ(CompareRegion(want, 50, 40, k.size), 0) << "font " << k.font;
    // The shadow plane holds the same alpha 2 pixels right and down.
    EXPECT_EQ(AlphaB(52 + 10, 42 + 10), AlphaA(50 + 10, 40 + 10));
  }
  // Summed over the three cases, these show that both ends of the level range really occurred in
  // the outlines compared.
  EXPECT_GT(levels64, 0);  // full coverage became 255
  EXPECT_GT(levels1, 0);   // and the faintest level 3
}

TEST_F(GlyphPathTest, FontZeroFromSize21DrawsAtThreeFifthsOfTheWeight) {
  int l64 = 0, l1 = 0;
  // Has to be the code of the bytes in kKan, because the engine draws from the bytes and the
  // expectation from this number.
  const uint16_t code = 0x8ABF;
  for (const int size : {20, 21}) {
    engine_->ResetTextPlanes();
    engine_->SetTextStyle(0, size, 900, 0x00FFFFFF, 0);
    engine_->DrawGlyphGray(nullptr, nullptr, kKan, 10, 10, kTextPlaneW, kTextPlaneH, 0x00FFFFFF, 0);
    // 900 x 3 / 5 = 540 applies from size 21; size 20 keeps the full 900.
    const int used = size == 20 ? 900 : 540;
    const int other = size == 20 ? 540 : 900;
    EXPECT_EQ(CompareRegion(ExpectedGray(0, size, used, code, 10, 10, &l64, &l1), 10, 10, size), 0);
    // The other weight must give a different picture, or the match above would not tell which
    // weight was used.
    EXPECT_GT(CompareRegion(ExpectedGray(0, size, other, code, 10, 10, &l64, &l1), 10, 10, size), 0);
  }
}

// Refuses the grey outline for every character code, which forces the fallback.
bool RefuseAll(uint16_t) { return true; }

TEST_F(GlyphPathTest, WithoutAGrayOutlineTheSurfacePathDrawsAndCaches) {
  g_GrayOutlineRefusal = &RefuseAll;
  engine_->SetTextStyle(1, 24, 400, 0x00FFFFFF, 0);
  engine_->DrawGlyphGray(nullptr, nullptr, kA, 0, 0, kTextPlaneW, kTextPlaneH, 0x00FFFFFF, 0);
  const GlyphCache& cache = engine_->m_glyphCaches[1];
  // Stops the test here if nothing was cached, since the loop below reads the first entry's
  // bitmap.
  ASSERT_EQ(cache.count, 1);
  int ink = 0;
  for (int32_t r = 0; r < 24; ++r) {
    for (int32_t c = 0; c < 24; ++c) {
      const uint8_t a = AlphaA(c, r);
      EXPECT_TRUE(a == 0 || a == 85 || a == 170 || a == 255) << int(a);  // corner smoothing
      // Cache pages have rows of 32 bytes whatever the glyph size, so the step is 32 even for a
      // 24-pixel cell.
      EXPECT_EQ(cache.bitmaps[0][r * 32 + c], a);
      ink += a == 255;
    }
  }
  EXPECT_GT(ink, 20);
  // Font 0 falls back through the half-size rasteriser: its levels are quarters.
  engine_->SetTextStyle(0, 24, 400, 0x00FFFFFF, 0);
  // Font 0 uses another cache slot, so this draw misses too. Starting at x = 30 keeps it clear of
  // the first glyph's columns 0 to 23.
  engine_->DrawGlyphGray(nullptr, nullptr, kA, 30, 0, kTextPlaneW, kTextPlaneH, 0x00FFFFFF, 0);
  EXPECT_EQ(engine_->m_glyphCaches[0].count, 1);
  for (int32_t r = 0; r < 24; ++r) {
    for (int32_t c = 0; c < 24; ++c) {
      const uint8_t a = AlphaA(30 + c, r);
      // Quarters of 255 rounded down: 63, 127, 191 and 255.
      EXPECT_TRUE(a == 0 || a == 63 || a == 127 || a == 191 || a == 255) << int(a);
    }
  }
}

TEST_F(GlyphPathTest, WhichPathsUploadTheirCell) {
  // kGray and kGrayHit make the same call; they differ only in whether the character was drawn
  // once beforehand.
  enum Path { kGray, kGrayHit, kSurface, kPlain };
  struct Case {
    const char* name;
    Path path;
    int32_t readMode, lineFlag;
    bool uploads;
  };
  // A grey miss uploads in either state, while a grey hit is held back by read mode 1. The surface
  // path is held back by read mode 1 or line flag 2, and the plain path by flag 99.
  const Case cases[] = {
      {"gray", kGray, 0, -1, true},           {"gray, skipping", kGray, 1, -1, true},
      {"gray, flag 99", kGray, 0, 99, true},  {"cached, skipping", kGrayHit, 1, -1, false},
      {"cached", kGrayHit, 0, -1, true},      {"surface", kSurface, 0, -1, true},
      {"surface, skipping", kSurface, 1, -1, false}, {"surface, flag 2", kSurface, 0, 2, false},
      {"plain, flag 99", kPlain, 0, 99, false},      {"plain", kPlain, 0, 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new engine for each case keeps an entry cached by an earlier case from turning a kGray
    // miss into a hit.
    engine_ = gfxtest::MakeEngine();
    engine_->ResetTextPlanes();
    TexturePtr ta, tb;
    ASSERT_TRUE(engine_->CreateTextPlaneTextures(&ta, &tb));
    engine_->SetTextStyle(1, 24, 400, 0x00FFFFFF, 0);
    if (k.path == kGrayHit) {
      // Fills the cache without textures and before the globals are set, so this draw cannot put
      // ink in the textures checked below.
      engine_->DrawGlyphGray(nullptr, nullptr, kA, 0, 0, kTextPlaneW, kTextPlaneH, 0x00FFFFFF, 0);
    }
    g_ReadMode = k.readMode;
    g_MsgLineFlag = k.lineFlag;
    const int32_t x = 200, y = 50;
    switch (k.path) {
      case kGray:
      case kGrayHit:
        engine_->DrawGlyphGray(&ta, &tb, kA, x, y, kTextPlaneW, kTextPlaneH, 0x00FFFFFF, 0);
        break;
      case kSurface:
        engine_->DrawGlyph(&ta, &tb, kA, x, y, kTextPlaneW, kTextPlaneH, 0x00FFFFFF, 0);
        break;
      case kPlain:
        engine_->DrawGlyphGdi(&ta, &tb, kA, x, y, kTextPlaneW, kTextPlaneH, 0x00FFFFFF, 0);
        break;
    }
    int inTexA = 0, inTexB = 0;
    for (int32_t r = 0; r < 24; ++r) {
      for (int32_t c = 0; c < 24; ++c) {
        // Reads the textures, not the planes: the planes receive the glyph either way, and only an
        // upload carries it over. Texture B is read 2 pixels right and down, where the shadow
        // lies.
        inTexA += texttest::TexAlpha(ta, x + c, y + r) != 0;
        inTexB += texttest::TexAlpha(tb, x + 2 + c, y + 2 + r) != 0;
      }
    }
    EXPECT_EQ(inTexA > 0, k.uploads);
    EXPECT_EQ(inTexB > 0, k.uploads);
    // Both globals outlive the engine, so they go back to their resting values before the next
    // case builds its own.
    g_ReadMode = 0;
    g_MsgLineFlag = -1;
  }
}

TEST_F(GlyphPathTest, ASingleByteCharacterInksOnlyItsOwnHalf) {
  const uint8_t w[2] = {'W', 0};
  for (int font = 0; font < 2; ++font) {
    SCOPED_TRACE(font);
    engine_->ResetTextPlanes();
    engine_->SetTextStyle(font, 24, 400, 0x00FFFFFF, 0);
    engine_->DrawGlyphGdi(nullptr, nullptr, w, 0, 0, kTextPlaneW, kTextPlaneH, 0x00FFFFFF, 0);
    // Drawn 100 pixels to the right so that two paths can share plane A without overlapping.
    engine_->DrawGlyph(nullptr, nullptr, w, 100, 0, kTextPlaneW, kTextPlaneH, 0x00FFFFFF, 0);
    TexturePtr a = CreateExactTexture(g_Device, 32, 32), b = CreateExactTexture(g_Device, 32, 32);
    engine_->DrawGlyphGdi2(&a, &b, w, 0, 0, 32, 32, 0, 0);
    // Index 0 is DrawGlyphGdi, 1 is DrawGlyph and 2 is DrawGlyphGdi2, whose result is read from
    // its texture.
    int left[3] = {}, right[3] = {};
    for (int32_t r = 0; r < 24; ++r) {
      for (int32_t c = 0; c < 24; ++c) {
        // A single-byte character is half a cell wide, so at size 24 its ink belongs in columns 0
        // to 11.
        int* side = c < 12 ? left : right;
        side[0] += AlphaA(c, r) != 0;
        side[1] += AlphaA(100 + c, r) != 0;
        side[2] += texttest::TexAlpha(a, c, r) != 0;
      }
    }
    for (int p = 0; p < 3; ++p) {
      // Ink is required on the left as well, since a path that drew nothing would also leave the
      // right half empty.
      EXPECT_GT(left[p], 10) << "path " << p;
      EXPECT_EQ(right[p], 0) << "path " << p;
    }
  }
}

}  // namespace
