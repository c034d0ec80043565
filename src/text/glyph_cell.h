// One character cell being drawn into the planes the engine's plane pointers name: the cell
// fill, the alpha writes (plane A at the cell, plane B 2 pixels right and down, and the cache
// page of the cell when there is one) and the upload of the cell into the textures. Every write
// is clipped to the planes, and the cache page's to the cell (at most 32 x 32).
#pragma once
#include <cstdint>

#include "text/plane_copy.h"

class GfxEngine;

constexpr int32_t kShadowOffset = 2;
constexpr int32_t kCachePageSide = 32;

constexpr int64_t kNoCellFillEnd = INT64_MAX;

struct GlyphCell {
  PlaneView a, b;
  int32_t x = 0, y = 0;  // top-left in plane A
  int32_t size = 0;      // the cell's side
  uint8_t* page = nullptr;
  // Fill leaves out the columns from here on (from here plus the shadow's offset in plane B).
  int64_t fillEnd = kNoCellFillEnd;

  // Cell x cell of plane A in the text colour and of plane B in the shadow colour, at alpha 0,
  // or with the alpha of the cell's pixels from alpha (rows stride bytes apart); only the
  // columns before fillEnd.
  void Fill(uint32_t colour, uint32_t shadow, const uint8_t* alpha = nullptr,
            int32_t stride = 0) const;
  // Alpha v for cell pixel (c, r), r from the top; c and r may lie outside the cell.
  void Put(int32_t c, int32_t r, uint8_t v) const {
    PutPlane(a, int64_t{x} + c, int64_t{y} + r, v);
    PutPlane(b, int64_t{x} + kShadowOffset + c, int64_t{y} + kShadowOffset + r, v);
    if (page != nullptr && c >= 0 && r >= 0 && c < size && r < size && c < kCachePageSide &&
        r < kCachePageSide) {
      page[r * kCachePageSide + c] = v;
    }
  }
  // Alpha for a row of n cell pixels from (c, r) on, as Put writes them one by one: the levels
  // 0..64 of a grey outline, each as level x 255 >> 6.
  void PutLevelRow(int32_t c, int32_t r, const uint8_t* levels, int32_t n) const;
  // Uploads n x n pixels of plane A at the cell into texA and of plane B at the shadow cell into
  // texB.
  void Upload(TexturePtr* texA, TexturePtr* texB, int32_t n) const;

 private:
  static void PutPlane(const PlaneView& p, int64_t px, int64_t py, uint8_t v) {
    if (p.bits == nullptr || px < 0 || py < 0 || px >= p.w || py >= p.h) return;
    p.bits[(static_cast<size_t>(py) * p.w + static_cast<size_t>(px)) * 4 + 3] = v;
  }
};

// The fills of a line of n cached cells of one size at row y, cell k at xs[k] (never left of the
// one before) with the alpha of pages[k] (kCachePageSide bytes a row): each cell's fill ends where
// the next one begins, the last is whole, plane B's 2 pixels right and down. The pixels are those
// of the cells' Fill one after another; the rows are written one at a time, across the line.
void FillCachedLine(const PlaneView& a, const PlaneView& b, int32_t y, int32_t size,
                    const int64_t* xs, const uint8_t* const* pages, int n, uint32_t colour,
                    uint32_t shadow);

// Whether cell fills are made pixel by pixel and whole (SetPlainCellFills).
bool PlainCellFills();

// The column where the fills of the cells made from now on end (kNoCellFillEnd: none), for a
// line whose next cell will cover the rest of this one: each cell's drawing begins with its fill,
// and what a fill writes under the next cell's fill is written over whole.
void SetCellFillEnd(int64_t x);

// The cell at (x, y) of the engine's planes (w x h each), the style's size clamped for drawing,
// its fills ending where SetCellFillEnd says.
GlyphCell MakeGlyphCell(const GfxEngine& engine, int32_t w, int32_t h, int32_t x, int32_t y,
                        uint8_t* page);

// The drawing size of the style: at most kGlyphDrawMaxSize, 0 for none.
int32_t GlyphDrawSize(int32_t size);

// Test hook: cell fills write pixel by pixel instead of sixteen pixels at a time, and every cell
// whole (both give the same pixels).
void SetPlainCellFills(bool on);

// Whether cell uploads are held back now: while skipping, and while the line flag is 2 or 99.
bool CellUploadsHeld();
