#include "text/glyph_cell.h"

#include <algorithm>

#include "graphics/gfx_engine.h"
#include "script/message_state.h"
#include "script/script_state.h"
#include "text/glyph_fonts.h"

namespace {

// The four pixel bytes of a text colour value at alpha 0: bits 16-23 first, bits 0-7 third.
void FillRect(const PlaneView& p, int64_t x0, int64_t y0, int32_t n, uint32_t colour) {
  const Span xs = ClipSpan(x0, x0 + n, p.w);
  const Span ys = ClipSpan(y0, y0 + n, p.h);
  if (p.bits == nullptr || xs.Empty() || ys.Empty()) return;
  const uint8_t px[4] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                         static_cast<uint8_t>(colour), 0};
  for (int32_t y = ys.begin; y < ys.end; ++y) {
    uint8_t* row = p.bits + (static_cast<size_t>(y) * p.w + xs.begin) * 4;
    for (int32_t x = xs.begin; x < xs.end; ++x, row += 4) std::copy(px, px + 4, row);
  }
}

}  // namespace

void GlyphCell::Fill(uint32_t colour, uint32_t shadow) const {
  FillRect(a, x, y, size, colour);
  FillRect(b, int64_t{x} + kShadowOffset, int64_t{y} + kShadowOffset, size, shadow);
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
