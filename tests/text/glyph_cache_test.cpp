// The glyph caches: misses and hits, sizes and the shared slot, the full slot, the files, and
// sizes past the caches' cells.
#include <algorithm>
#include <fstream>
#include <set>

#include "gamekit/glyph_cache_writer.h"
#include "graphics/text_layer.h"
#include "text/glyph_cell.h"
#include "text/glyph_fonts.h"
#include "text/glyph_rows.h"
#include "text_fixture.h"

namespace {

using texttest::kA;
using texttest::kI;
using texttest::TextTest;

class GlyphCacheTest : public TextTest {
 protected:
  void Draw(int font, int size, const uint8_t* chars, int32_t x, int32_t y) {
    engine_->SetTextStyle(font, size, 400, 0x00FFFFFF, 0);
    engine_->DrawGlyphGray(nullptr, nullptr, chars, x, y, kTextPlaneW, kTextPlaneH, 0x00FFFFFF, 0);
  }
  const GlyphCache& Slot(int i) const { return engine_->m_glyphCaches[i]; }
};

TEST_F(GlyphCacheTest, MissAddsHitCopiesAndTheCopyMatchesTheDrawing) {
  Draw(1, 24, kA, 0, 0);
  ASSERT_EQ(Slot(1).count, 1);
  const GlyphCacheKey& k = Slot(1).keys[0];
  EXPECT_EQ(k.uses, 0);
  EXPECT_EQ(k.size, 24u);
  EXPECT_EQ(k.byteCount, 2u);
  EXPECT_EQ(k.bytes[0], 0x82);
  EXPECT_EQ(k.bytes[1], 0xA0);
  Draw(1, 24, kA, 100, 30);
  EXPECT_EQ(Slot(1).count, 1);
  EXPECT_EQ(Slot(1).keys[0].uses, 1);
  // The cached copy is the cell as it was drawn, column offset included.
  int ink = 0;
  for (int32_t r = 0; r < 24; ++r) {
    for (int32_t c = 0; c < 24; ++c) {
      EXPECT_EQ(AlphaA(100 + c, 30 + r), AlphaA(c, r)) << c << "," << r;
      EXPECT_EQ(Slot(1).bitmaps[0][r * 32 + c], AlphaA(c, r));
      ink += AlphaA(c, r) != 0;
    }
  }
  EXPECT_GT(ink, 30);
  EXPECT_EQ(Slot(0).count, 0);
}

TEST_F(GlyphCacheTest, SizesMakeEntriesAndFontsOneAndTwoShareASlot) {
  Draw(1, 24, kA, 0, 0);
  Draw(1, 22, kA, 0, 0);  // another size: another entry
  EXPECT_EQ(Slot(1).count, 2);
  Draw(2, 24, kA, 0, 0);  // font 2 finds font 1's entry
  EXPECT_EQ(Slot(1).count, 2);
  EXPECT_EQ(Slot(1).keys[0].uses, 1);
  Draw(2, 22, kI, 0, 0);
  Draw(1, 22, kI, 0, 0);
  EXPECT_EQ(Slot(1).count, 3);
  EXPECT_EQ(Slot(1).keys[2].uses, 1);
  Draw(0, 24, kA, 0, 0);  // font 0 has its own slot
  EXPECT_EQ(Slot(0).count, 1);
  EXPECT_EQ(Slot(1).count, 3);
  // Weight and colour are not part of the key.
  engine_->SetTextStyle(1, 24, 900, 0x000000FF, 0x00FF0000);
  engine_->DrawGlyphGray(nullptr, nullptr, kA, 0, 0, kTextPlaneW, kTextPlaneH, 0x000000FF, 0);
  EXPECT_EQ(Slot(1).count, 3);
  EXPECT_EQ(Slot(1).keys[0].uses, 2);
}

TEST_F(GlyphCacheTest, AFullSlotSortsAndGivesUpItsLeastUsedEntry) {
  GlyphCache& cache = engine_->m_glyphCaches[1];
  std::multiset<int32_t> uses;
  for (int i = 0; i < kGlyphCacheKeys; ++i) {
    GlyphCacheKey& k = cache.keys[i];
    k = {};
    k.uses = (i * 37) % 101 - 3;  // a few negative counts: uses are signed
    k.size = 24 + i / 256;
    k.byteCount = 2;
    k.bytes[0] = 0x90;
    k.bytes[1] = static_cast<uint8_t>(i);
    uses.insert(k.uses);
  }
  cache.count = kGlyphCacheKeys;
  const std::set<uint8_t*> pages(cache.bitmaps, cache.bitmaps + kGlyphCacheKeys);
  Draw(1, 24, kA, 0, 0);
  EXPECT_EQ(cache.count, kGlyphCacheKeys);
  EXPECT_EQ(engine_->GlyphCacheFind(1, kA, 2), kGlyphCacheKeys - 1);
  EXPECT_EQ(cache.keys[kGlyphCacheKeys - 1].uses, 0);
  uses.erase(uses.begin());  // the least used one went
  std::multiset<int32_t> kept;
  for (int i = 0; i + 1 < kGlyphCacheKeys; ++i) {
    kept.insert(cache.keys[i].uses);
    if (i > 0) {
      EXPECT_GE(cache.keys[i - 1].uses, cache.keys[i].uses) << i;
    }
  }
  EXPECT_EQ(kept, uses);
  EXPECT_EQ(std::set<uint8_t*>(cache.bitmaps, cache.bitmaps + kGlyphCacheKeys), pages);
  // The new entry's page holds the new glyph.
  EXPECT_EQ(cache.bitmaps[kGlyphCacheKeys - 1][5 * 32 + 5], AlphaA(5, 5));
}

TEST_F(GlyphCacheTest, StoredFilesLoadPerSlotAndTheirBitmapsAreUsedAsTheyAre) {
  gamekit::FcashEntry e = gamekit::FcashGlyph(0x82, 0xA0, 22, 7);
  for (int r = 0; r < 32; ++r) {
    for (int c = 0; c < 32; ++c) e.bitmap[r * 32 + c] = static_cast<uint8_t>(r * 8 + c);
  }
  const auto file = gamekit::FcashFile({e});
  std::ofstream(folder_ + "/FCASH01.FNT", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  engine_ = gfxtest::MakeEngine();
  engine_->ResetTextPlanes();
  EXPECT_EQ(Slot(0).count, 0);
  ASSERT_EQ(Slot(1).count, 512);
  EXPECT_EQ(Slot(1).keys[0].uses, 7);
  Draw(2, 22, kA, 40, 10);
  EXPECT_EQ(Slot(1).keys[0].uses, 8);
  EXPECT_EQ(Slot(1).count, 512);
  for (int32_t r = 0; r < 22; ++r) {
    for (int32_t c = 0; c < 22; ++c) ASSERT_EQ(AlphaA(40 + c, 10 + r), r * 8 + c) << c << "," << r;
  }
  // The drawing-surface path takes the same entries.
  engine_->DrawGlyph(nullptr, nullptr, kA, 0, 60, kTextPlaneW, kTextPlaneH, 0x00FFFFFF, 0);
  EXPECT_EQ(Slot(1).keys[0].uses, 9);
  EXPECT_EQ(AlphaA(3, 62), 2 * 8 + 3);
}

TEST_F(GlyphCacheTest, SizesPastTheCellsAreDrawnUncachedAndClipped) {
  // Planes of exactly their size on the heap: a write past them is caught.
  constexpr int32_t kW = 60, kH = 50;
  std::vector<uint8_t> a(128 + kW * kH * 4), b(a.size());
  TexturePtr ta = CreateExactTexture(g_Device, 64, 64), tb = CreateExactTexture(g_Device, 64, 64);
  const uint8_t single[2] = {'W', 0};
  const uint8_t* chars[] = {kA, texttest::kKan, single};
  for (const int32_t size : {33, 40, 41, 64, 80, 120, 200, 5000, 0, -7}) {
    for (int font = 0; font < 3; ++font) {
      engine_->SetTextStyle(font, size, 900, 0x00FFFFFF, 0);
      for (const uint8_t* ch : chars) {
        for (const int32_t x : {-30, 0, 40}) {
          engine_->m_planePtr[0] = a.data();
          engine_->m_planePtr[1] = b.data();
          engine_->DrawGlyphGray(&ta, &tb, ch, x, x / 2, kW, kH, 0x00FFFFFF, 0);
          engine_->DrawGlyph(&ta, &tb, ch, x, 10, kW, kH, 0x00FFFFFF, 0);
          engine_->DrawGlyphGdi(&ta, &tb, ch, x, 20, kW, kH, 0x00FFFFFF, 0);
          engine_->DrawGlyphGdi2(&ta, &tb, ch, x, 30, 64, 64, 0x00FFFFFF, 0);
        }
      }
    }
  }
  EXPECT_EQ(Slot(0).count, 0);
  EXPECT_EQ(Slot(1).count, 0);
  EXPECT_EQ(std::count(a.begin(), a.begin() + 128, 0), 128);  // no row above the plane
  engine_->ResetTextPlanePointers();
}

// The cell fills that write eight, sixteen and four pixels at a time against the pixel-by-pixel ones: a
// missed and then a cached character (a fill without and with alpha) at every cache size, so
// every row width from 1 to 32, whole and cut at each edge of planes of exactly their size.
TEST_F(GlyphCacheTest, CellFillsWriteTheSamePixelsAsThePlainFills) {
  constexpr int32_t kW = 70, kH = 45;
  const uint8_t single[2] = {'W', 0};
  const uint8_t* chars[] = {kA, single};
  for (const bool wide : {true, false}) {
    SetWideGlyphRows(wide);
    std::vector<uint8_t> planes[2][2];
    for (int plain = 0; plain < 2; ++plain) {
      SetPlainCellFills(plain != 0);
      for (GlyphCache& cache : engine_->m_glyphCaches) cache.count = 0;
      std::vector<uint8_t>& a = planes[plain][0];
      std::vector<uint8_t>& b = planes[plain][1];
      a.assign(128 + kW * kH * 4, 0x5A);
      b.assign(a.size(), 0xA5);
      engine_->m_planePtr[0] = a.data();
      engine_->m_planePtr[1] = b.data();
      for (int32_t size = 1; size <= 32; ++size) {
        for (const int font : {0, 1}) {
          engine_->SetTextStyle(font, size, 400, 0x00123456, 0x00ABCDEF);
          for (const uint8_t* ch : chars) {
            for (const int32_t x : {-7, 0, 19, kW - size + 5}) {
              const int32_t y = (x + size) % (kH + 10) - 6;
              for (int twice = 0; twice < 2; ++twice) {
                engine_->DrawGlyphGray(nullptr, nullptr, ch, x, y, kW, kH, 0x00123456, 0x00ABCDEF);
              }
            }
          }
        }
      }
    }
    SetPlainCellFills(false);
    engine_->ResetTextPlanePointers();
    EXPECT_GT(Slot(0).count + Slot(1).count, 100);
    EXPECT_TRUE(planes[0][0] == planes[1][0]) << wide;
    EXPECT_TRUE(planes[0][1] == planes[1][1]) << wide;
    EXPECT_NE(std::count(planes[0][0].begin(), planes[0][0].end(), 0x5A), static_cast<long>(planes[0][0].size()));
  }
  SetWideGlyphRows(true);
}

// Lines whose cells overlap the next one's (single-byte characters advance by half a cell) leave
// out the part of each fill the next cell's fill writes over: the planes are those of every
// cell filled whole, for both smoothing settings, half- and full-width characters, tabs, cached
// and uncached sizes, and lines cut at the planes' edges.
TEST_F(GlyphCacheTest, LinesLeavingOutFillsUnderTheNextCellGiveThePlainPixels) {
  const std::string line = std::string("Wi\tAy") + std::string(reinterpret_cast<const char*>(kA), 2) + "g" +
                           std::string(reinterpret_cast<const char*>(texttest::kKan), 2) + "Mw.,;";
  for (const int smooth : {1, 0}) {
    g_FontSmooth = smooth;
    for (const int32_t size : {1, 7, 16, 20, 25, 32, 33, 44}) {
      for (const int32_t x : {-13, 0, 5, 170}) {
        SCOPED_TRACE(testing::Message() << smooth << " " << size << " " << x);
        TextLayer layers[2] = {TextLayer(230, 50), TextLayer(230, 50)};
        for (int plain = 0; plain < 2; ++plain) {
          SetPlainCellFills(plain != 0);
          for (GlyphCache& cache : engine_->m_glyphCaches) cache.count = 0;
          engine_->SetTextStyle(1, size, 400, 0x00123456, 0x00ABCDEF);
          layers[plain].DrawText(line.c_str(), x, size % 9 - 4, -1);
          engine_->SetTextStyle(0, size, 400, 0x00654321, 0x00FEDCBA);
          layers[plain].DrawText(line.c_str(), x + 3, 20, -1);
        }
        SetPlainCellFills(false);
        ASSERT_EQ(std::memcmp(layers[0].PlaneA(), layers[1].PlaneA(), layers[0].PlaneBytes()), 0);
        ASSERT_EQ(std::memcmp(layers[0].PlaneB(), layers[1].PlaneB(), layers[0].PlaneBytes()), 0);
      }
    }
  }
  g_FontSmooth = 1;
}

// A line whose characters are all cached is filled a row at a time across it: the planes and
// the uses counted are those of the cells drawn one by one, for half- and full-width characters
// (some met again in the line), tabs, every cached size and lines cut at each edge of the planes.
TEST_F(GlyphCacheTest, CachedLinesFilledRowByRowGiveThePixelsAndUsesOfCellByCell) {
  // Characters met again, and two with one lead byte.
  const std::string a(reinterpret_cast<const char*>(kA), 2), i(reinterpret_cast<const char*>(kI), 2);
  const std::string line = "Wi\tAy" + a + "g" + std::string(reinterpret_cast<const char*>(texttest::kKan), 2) +
                           "Mw.,;" + i + a + "iW";
  for (const int32_t size : {1, 7, 16, 20, 25, 32}) {
    for (const int32_t x : {-13, 0, 5, 170}) {
      SCOPED_TRACE(testing::Message() << size << " " << x);
      TextLayer layers[2] = {TextLayer(230, 50), TextLayer(230, 50)};
      std::vector<int32_t> uses[2];
      for (int plain = 0; plain < 2; ++plain) {
        SetPlainCellFills(plain != 0);
        for (GlyphCache& cache : engine_->m_glyphCaches) cache.count = 0;
        for (const int32_t y : {size % 9 - 4, 50 - size / 2, 10}) {  // the first line fills the cache
          engine_->SetTextStyle(1, size, 400, 0x00123456 + y, 0x00ABCDEF);
          layers[plain].DrawText(line.c_str(), x + y, y, -1);
          engine_->SetTextStyle(0, size, 400, 0x00654321, 0x00FEDCBA - y);
          layers[plain].DrawText(line.c_str(), x + y + 3, y + 7, -1);
        }
        for (const GlyphCache& cache : engine_->m_glyphCaches) {
          for (int i = 0; i < cache.count; ++i) uses[plain].push_back(cache.keys[i].uses);
        }
      }
      SetPlainCellFills(false);
      EXPECT_EQ(uses[0], uses[1]);
      ASSERT_EQ(std::memcmp(layers[0].PlaneA(), layers[1].PlaneA(), layers[0].PlaneBytes()), 0);
      ASSERT_EQ(std::memcmp(layers[0].PlaneB(), layers[1].PlaneB(), layers[0].PlaneBytes()), 0);
    }
  }
}

TEST_F(GlyphCacheTest, TheWeightRuleThinsOnlyFontZeroFromSize21) {
  struct Case {
    int32_t font, size, weight, want;
  };
  const Case cases[] = {{0, 20, 900, 900}, {0, 21, 900, 540}, {0, 32, 400, 240},
                        {1, 21, 900, 900}, {2, 40, 900, 900}, {7, 24, 900, 540}};
  for (const Case& c : cases) {
    EXPECT_EQ(GlyphWeight(c.font, c.size, c.weight), c.want) << c.font << " " << c.size;
  }
}

}  // namespace
