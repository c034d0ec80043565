// Blurs over 24-bit pixel rows (3 bytes per pixel, rows width x 3 bytes apart): the 3 x 3 mean
// and the cross mean of GfxEngine::ApplyImageFilter, which blurs the background layer's filter
// rectangle of the work image (kind 1 the 3 x 3 mean, any other kind the cross of size n; the
// passes repeated).
//
// Rectangles and rows are counted from the top of the picture, as the script gives them, in both
// the blur and the copy back. A rectangle is clipped to the picture; the cross size is clamped to
// 1..kMaxFilterSize and the passes to 0..kMaxFilterPasses, whatever saved data holds.
#pragma once
#include <cstdint>

constexpr int32_t kMaxFilterSize = 15;
constexpr int32_t kMaxFilterPasses = 16;

struct FilterRect {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

// Rows of a 24-bit picture: row r (from the top) of dst and src at rows(r).
struct PixelRows {
  uint8_t* bits = nullptr;  // the first stored row
  int32_t width = 0, height = 0;
  bool bottomUp = true;
  uint8_t* Row(int32_t r) const {
    const int32_t stored = bottomUp ? height - 1 - r : r;
    return bits + static_cast<int64_t>(stored) * width * 3;
  }
};

// The rectangle inside a width x height picture (empty when nothing of it lies inside).
FilterRect ClipFilterRect(const FilterRect& rect, int32_t width, int32_t height);

// For the pixels of rect (clipped) except its border: each channel of dst = (sum over the 3 x 3
// neighbourhood in src + 4) / 9. dst and src have the same geometry.
void Blur3x3(const PixelRows& dst, const PixelRows& src, const FilterRect& rect);
// For every pixel (x, y) of rect (clipped): a vertical run of up to n pixels of column x from row
// y - n / 2 and a horizontal run of up to n pixels of row y from column x - n / 2, each clipped to
// start no earlier than the picture's row (column) 0 and end no later than the rectangle's last
// row (column), summed per channel (the pixel itself counts in both); dst = (sum + count / 2) /
// count. n is clamped to 1..kMaxFilterSize.
void BlurCross(const PixelRows& dst, const PixelRows& src, const FilterRect& rect, int32_t n);
