/*
 * Blurs a rectangle of the 24-bit picture in the work image, over one or more passes. Each pass
 * reads the work image, writes to the cut buffer and copies the rectangle back, so the next pass
 * starts from blurred pixels. Source and target must be separate buffers, because both blurs read
 * neighbours that in-place writing would already have changed. All rectangles are clipped to the
 * picture first, and an empty one has width 0.
 */
#include "graphics/image_filters.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/bmp_image.h"
#include "graphics/gfx_engine.h"
#include "graphics/picture_names.h"
#include "script/scene_layers.h"

FilterRect ClipFilterRect(const FilterRect& rect, int32_t width, int32_t height) {
  // The 64-bit sums cannot overflow for large coordinates. For x -5, w 20 and width 100 the edges
  // are 0 and 15, so the result has x 0 and w 15.
  const int64_t x0 = std::max<int64_t>(rect.x, 0);
  const int64_t y0 = std::max<int64_t>(rect.y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t(rect.x) + rect.w, width);
  const int64_t y1 = std::min<int64_t>(int64_t(rect.y) + rect.h, height);
  if (x1 <= x0 || y1 <= y0) return FilterRect{};
  return FilterRect{int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
}

void Blur3x3(const PixelRows& dst, const PixelRows& src, const FilterRect& given) {
  const FilterRect r = ClipFilterRect(given, src.width, src.height);
  // The outermost pixels of the rectangle are not written, so dst must already hold them. A
  // rectangle narrower or lower than 3 pixels writes nothing.
  for (int32_t y = r.y + 1; y < r.y + r.h - 1; ++y) {
    const uint8_t* rows[3] = {src.Row(y - 1), src.Row(y), src.Row(y + 1)};
    uint8_t* out = dst.Row(y);
    for (int32_t x = r.x + 1; x < r.x + r.w - 1; ++x) {
      for (int c = 0; c < 3; ++c) {
        uint32_t sum = 0;
        for (const uint8_t* row : rows) {
          sum += row[(x - 1) * 3 + c] + row[x * 3 + c] + row[(x + 1) * 3 + c];
        }
        // Adding 4 rounds to the nearest value: a sum of 13 gives 1, a sum of 14 gives 2.
        out[x * 3 + c] = static_cast<uint8_t>((sum + 4) / 9);
      }
    }
  }
}

// Each pixel becomes the mean of a vertical and a horizontal run of n pixels through it, the pixel
// itself counting in both. Running sums keep the work per pixel independent of n. The runs may
// reach above and left of the rectangle, but stop at its last row and column.
void BlurCross(const PixelRows& dst, const PixelRows& src, const FilterRect& given, int32_t n) {
  const FilterRect r = ClipFilterRect(given, src.width, src.height);
  if (r.w == 0) return;
  n = std::clamp(n, 1, kMaxFilterSize);
  // For an even n the run reaches one further back than forward: n 4 covers x - 2 to x + 1.
  const int32_t half = n / 2;
  const int32_t lastRow = r.y + r.h - 1, lastCol = r.x + r.w - 1;
  // The vertical runs as running sums per column of the rectangle, the horizontal ones from a
  // prefix sum of each row up to the rectangle's last column.
  std::vector<uint32_t> column(size_t(r.w) * 3, 0);
  // Prefix sums start at column 0, not at r.x, because a run can begin left of the rectangle.
  std::vector<uint32_t> prefix((size_t(lastCol) + 2) * 3, 0);
  auto addRow = [&](int32_t row, int sign) {
    const uint8_t* p = src.Row(row) + size_t(r.x) * 3;
    // Subtraction adds the negated value modulo 2^32; the wrap cancels out, as the row was added
    // before.
    for (size_t i = 0; i < column.size(); ++i) column[i] += sign > 0 ? p[i] : -uint32_t(p[i]);
  };
  int32_t top = std::max(0, r.y - half);
  int32_t bottom = std::min(lastRow, r.y - half + n - 1);
  for (int32_t row = top; row <= bottom; ++row) addRow(row, 1);
  for (int32_t y = r.y; y <= lastRow; ++y) {
    // Both ends of the window only move down, so each row enters and leaves the column sums at
    // most once.
    const int32_t wantTop = std::max(0, y - half);
    const int32_t wantBottom = std::min(lastRow, y - half + n - 1);
    while (bottom < wantBottom) addRow(++bottom, 1);
    while (top < wantTop) addRow(top++, -1);
    const uint8_t* in = src.Row(y);
    for (int32_t x = 0; x <= lastCol; ++x) {
      for (int c = 0; c < 3; ++c) prefix[(x + 1) * 3 + c] = prefix[x * 3 + c] + in[x * 3 + c];
    }
    const uint32_t vertical = uint32_t(bottom - top + 1);
    uint8_t* out = dst.Row(y);
    for (int32_t x = r.x; x <= lastCol; ++x) {
      const int32_t left = std::max(0, x - half);
      const int32_t right = std::min(lastCol, x - half + n - 1);
      // Runs clipped at an edge are divided by their real length. With n 3 at the corner 0, 0 of a
      // larger rectangle, two rows and two columns remain, so count is 4 instead of 6.
      const uint32_t count = vertical + uint32_t(right - left + 1);
      for (int c = 0; c < 3; ++c) {
        const uint32_t sum = column[size_t(x - r.x) * 3 + c] + prefix[(right + 1) * 3 + c] -
                             prefix[left * 3 + c];
        out[x * 3 + c] = static_cast<uint8_t>((sum + count / 2) / count);
      }
    }
  }
}

void GfxEngine::ApplyImageFilter() {
  const SceneLayer& bg = g_SceneLayers[kBgLayer];
  BmpView view;
  if (!ParseBmp(m_workBmp, sizeof(m_workBmp), &view) || view.bytesPerPixel != 3) return;
  const size_t offset = static_cast<size_t>(view.bits - m_workBmp);
  const size_t bytes = view.RowBytes() * static_cast<size_t>(view.height);
  // The scratch copy sits at the same offset in the cut buffer, so it must fit there too; whatever
  // cut the buffer held is overwritten.
  if (offset + bytes > sizeof(m_cutBmp)) return;
  const PixelRows work{m_workBmp + offset, view.width, view.height, view.bottomUp};
  const PixelRows scratch{m_cutBmp + offset, view.width, view.height, view.bottomUp};
  // The layer's offset field serves as the rectangle's x.
  const FilterRect rect =
      ClipFilterRect({bg.offset, bg.filterY, bg.filterW, bg.filterH}, view.width, view.height);
  if (rect.w == 0) return;
  // With 0 passes, neither the picture nor its remembered name changes.
  const int32_t passes = std::clamp(bg.filterPasses, 0, kMaxFilterPasses);
  if (passes > 0) ClearLastImageName();  // the picture changes in place
  for (int32_t pass = 0; pass < passes; ++pass) {
    // What a pass does not compute (the 3 x 3 border) keeps the work image's pixels.
    std::memcpy(scratch.bits, work.bits, bytes);
    // Any kind other than 1 takes the cross blur, the only one that uses filterSize.
    if (bg.filterKind == 1) {
      Blur3x3(scratch, work, rect);
    } else {
      BlurCross(scratch, work, rect, bg.filterSize);
    }
    for (int32_t y = rect.y; y < rect.y + rect.h; ++y) {
      std::memcpy(work.Row(y) + size_t(rect.x) * 3, scratch.Row(y) + size_t(rect.x) * 3,
                  size_t(rect.w) * 3);
    }
  }
}
