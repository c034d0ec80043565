// The fill of a line of cached cells, row by row across the line, against a model that writes
// each cell's part pixel by pixel, with the wide and the narrow row bodies.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "text/glyph_cell.h"
#include "text/glyph_rows.h"

namespace {

struct LineCase {
  const char* what;
  int32_t w, h, y, size;
  std::vector<int64_t> xs;
};

// Cell k's part: from xs[k] up to the next cell (the last whole), plane B 2 right and down.
void ModelFill(std::vector<uint8_t>* plane, int32_t w, int32_t h, int64_t dx, int64_t y,
               const LineCase& c, const std::vector<const uint8_t*>& pages, uint32_t colour) {
  const uint32_t word = (colour >> 16 & 0xFF) | (colour >> 8 & 0xFF) << 8 | (colour & 0xFF) << 16;
  const size_t n = c.xs.size();
  for (size_t k = 0; k < n; ++k) {
    const int64_t end = k + 1 < n ? std::min(c.xs[k] + c.size, c.xs[k + 1]) : c.xs[k] + c.size;
    for (int32_t r = 0; r < c.size; ++r) {
      for (int64_t px = c.xs[k]; px < end; ++px) {
        const int64_t X = px + dx, Y = y + r;
        if (X < 0 || Y < 0 || X >= w || Y >= h) continue;
        const uint32_t v = word | static_cast<uint32_t>(pages[k][r * kCachePageSide + (px - c.xs[k])]) << 24;
        std::memcpy(plane->data() + (Y * w + X) * 4, &v, 4);
      }
    }
  }
}

std::vector<int64_t> Steps(int64_t x, int count, std::initializer_list<int64_t> advances) {
  std::vector<int64_t> xs;
  auto a = advances.begin();
  for (int k = 0; k < count; ++k, x += *a) {
    xs.push_back(x);
    if (++a == advances.end()) a = advances.begin();
  }
  return xs;
}

// Half-width cells overlapping the next, full-width ones with gaps between them, tab jumps,
// cells at one place twice, lines cut at every edge of the planes (plane B's shadow past the
// right and bottom edges, cells cut on the left past the middle of their page rows) and a line
// wider than the columns gathered at a time, with a cell across that boundary.
TEST(GlyphLineFillTest, LinesOfCachedCellsGiveThePixelsOfEachCellFilledAlone) {
  const LineCase cases[] = {
      {"overlapping, cut left and top", 230, 50, -5, 20, Steps(-13, 30, {10, 11})},
      {"gaps and a tab", 230, 50, 10, 20, Steps(3, 9, {22, 22, 88, 22})},
      {"shadow past the right and bottom", 100, 30, 10, 20, Steps(60, 2, {20})},
      {"only the shadow's rows", 100, 30, -21, 20, Steps(0, 8, {10})},
      {"cells at one place twice", 120, 40, 3, 16, {0, 8, 8, 16, 16, 16, 40, 41}},
      {"whole pages cut past their middle", 120, 40, 0, 32, Steps(-20, 5, {32, 16})},
      {"size 1", 60, 12, 9, 1, Steps(-1, 70, {1})},
      {"size 7", 60, 12, 6, 7, Steps(-3, 12, {4, 7, 8})},
      {"wider than a gathering", 1500, 20, 2, 9, Steps(-4, 180, {9, 8, 9})},
      {"starting far off the left edge", 300, 20, 1, 16, Steps(-5000, 400, {16})},
  };
  std::mt19937 rng(5);
  std::vector<uint8_t> pageBytes(64 * kCachePageSide * kCachePageSide);
  for (uint8_t& v : pageBytes) v = static_cast<uint8_t>(rng());
  for (const bool wide : {true, false}) {
    SetWideGlyphRows(wide);
    for (const LineCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (wide ? " wide" : " narrow"));
      std::vector<const uint8_t*> pages;
      for (size_t k = 0; k < c.xs.size(); ++k) {
        pages.push_back(pageBytes.data() + (k * 7 % 64) * kCachePageSide * kCachePageSide);
      }
      const size_t bytes = static_cast<size_t>(c.w) * c.h * 4;
      std::vector<uint8_t> a(bytes, 0x5A), b(bytes, 0xA5), wantA = a, wantB = b;
      const uint32_t colour = 0x00123456 + c.size, shadow = 0x00ABCDEF - c.size;
      ModelFill(&wantA, c.w, c.h, 0, c.y, c, pages, colour);
      ModelFill(&wantB, c.w, c.h, kShadowOffset, int64_t{c.y} + kShadowOffset, c, pages, shadow);
      FillCachedLine({a.data(), c.w, c.h}, {b.data(), c.w, c.h}, c.y, c.size, c.xs.data(), pages.data(),
                     static_cast<int>(c.xs.size()), colour, shadow);
      EXPECT_TRUE(a == wantA);
      EXPECT_TRUE(b == wantB);
      EXPECT_TRUE(b != std::vector<uint8_t>(bytes, 0xA5));  // something was drawn
    }
  }
  SetWideGlyphRows(true);
}

}  // namespace
