#include "text/glyph_cell.h"

#include <algorithm>
#include <cstring>

#include "graphics/gfx_engine.h"
#include "script/message_state.h"
#include "script/script_state.h"
#include "text/glyph_fonts.h"

namespace {

// n x n pixels at (x0, y0) of a plane in the four pixel bytes of a text colour value: bits 16-23
// first, bits 0-7 third; the alpha from src (rows stride bytes apart), or 0 without it.
void FillRect(const PlaneView& p, int64_t x0, int64_t y0, int32_t n, uint32_t colour,
              const uint8_t* src, int32_t stride) {
  const Span xs = ClipSpan(x0, x0 + n, p.w);
  const Span ys = ClipSpan(y0, y0 + n, p.h);
  if (p.bits == nullptr || xs.Empty() || ys.Empty()) return;
  // The pixel as a little-endian word.
  const uint32_t base = (colour >> 16 & 0xFF) | (colour >> 8 & 0xFF) << 8 | (colour & 0xFF) << 16;
  const int32_t w = xs.end - xs.begin;
  for (int32_t y = ys.begin; y < ys.end; ++y) {
    uint8_t* d = p.bits + (static_cast<size_t>(y) * p.w + xs.begin) * 4;
    if (src == nullptr) {
      for (int32_t i = 0; i < w; ++i) std::memcpy(d + 4 * i, &base, 4);
      continue;
    }
    const uint8_t* s = src + static_cast<size_t>(y - y0) * stride + (xs.begin - x0);
    for (int32_t i = 0; i < w; ++i) {
      const uint32_t v = base | static_cast<uint32_t>(s[i]) << 24;
      std::memcpy(d + 4 * i, &v, 4);
    }
  }
}

}  // namespace

void GlyphCell::Fill(uint32_t colour, uint32_t shadow, const uint8_t* alpha, int32_t stride) const {
  FillRect(a, x, y, size, colour, alpha, stride);
  FillRect(b, int64_t{x} + kShadowOffset, int64_t{y} + kShadowOffset, size, shadow, alpha, stride);
}

namespace {

uint8_t LevelAlpha(uint8_t level) { return static_cast<uint8_t>((level < 64 ? level : 64) * 255 >> 6); }

void PutLevels(const PlaneView& p, int64_t x0, int64_t y0, const uint8_t* levels, int32_t n) {
  if (p.bits == nullptr || y0 < 0 || y0 >= p.h) return;
  const Span xs = ClipSpan(x0, x0 + n, p.w);
  uint8_t* d = p.bits + (static_cast<size_t>(y0) * p.w) * 4 + 3;
  for (int32_t px = xs.begin; px < xs.end; ++px) d[px * 4] = LevelAlpha(levels[px - x0]);
}

}  // namespace

void GlyphCell::PutLevelRow(int32_t c, int32_t r, const uint8_t* levels, int32_t n) const {
  PutLevels(a, int64_t{x} + c, int64_t{y} + r, levels, n);
  PutLevels(b, int64_t{x} + kShadowOffset + c, int64_t{y} + kShadowOffset + r, levels, n);
  if (page == nullptr || r < 0 || r >= size || r >= kCachePageSide) return;
  const Span cs = ClipSpan(c, int64_t{c} + n, std::min(size, kCachePageSide));
  for (int32_t k = cs.begin; k < cs.end; ++k) page[r * kCachePageSide + k] = LevelAlpha(levels[k - c]);
}

void GlyphCell::Upload(TexturePtr* texA, TexturePtr* texB, int32_t n) const {
  if (texA == nullptr || *texA == nullptr) return;
  UploadPlaneRect(a, texA, x, y, n, n);
  // The shadow cell's corner may lie past int32 only when the cell lies outside the plane.
  if (x > INT32_MAX - kShadowOffset || y > INT32_MAX - kShadowOffset) return;
  UploadPlaneRect(b, texB, x + kShadowOffset, y + kShadowOffset, n, n);
}

int32_t GlyphDrawSize(int32_t size) { return std::clamp(size, 0, kGlyphDrawMaxSize); }

GlyphCell MakeGlyphCell(const GfxEngine& engine, int32_t w, int32_t h, int32_t x, int32_t y,
                        uint8_t* page) {
  GlyphCell cell;
  cell.a = {PlanePixels(engine.m_planePtr[0]), w, h};
  cell.b = {PlanePixels(engine.m_planePtr[1]), w, h};
  cell.x = x;
  cell.y = y;
  cell.size = GlyphDrawSize(engine.m_textStyle.size);
  cell.page = page;
  return cell;
}

bool CellUploadsHeld() { return IsSkipping() || g_MsgLineFlag == 2 || g_MsgLineFlag == 99; }
