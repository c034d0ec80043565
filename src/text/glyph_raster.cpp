// The engine's rasterisers: the ink of the glyph drawing surface into alpha, into the planes (and
// a cache page) or straight into the two locked name-plate textures.
#include <algorithm>

#include "graphics/gfx_engine.h"
#include "text/glyph_cell.h"
#include "text/glyph_smoothing.h"

namespace {

// The part of an n x n cell at (x, y) that lies inside w x h and the texture.
plat::GpuRect CellRect(const TexturePtr* tex, int32_t w, int32_t h, int64_t x, int64_t y, int32_t n) {
  if (tex == nullptr || *tex == nullptr) return {};
  const Span xs = ClipSpan(x, x + n, std::min(w, (*tex)->Width()));
  const Span ys = ClipSpan(y, y + n, std::min(h, (*tex)->Height()));
  return {xs.begin, ys.begin, xs.end, ys.end};
}

// Alpha writes into the two locked textures of a name plate (w x h, within each texture), each
// locked over the cell of side n it takes.
class PlateTarget {
 public:
  PlateTarget(TexturePtr* texA, TexturePtr* texB, int32_t w, int32_t h, int32_t x, int32_t y,
              int32_t n)
      : rectA_(CellRect(texA, w, h, x, y, n)),
        rectB_(CellRect(texB, w, h, int64_t{x} + kShadowOffset, int64_t{y} + kShadowOffset, n)),
        a_(texA != nullptr ? texA->get() : nullptr, &rectA_),
        b_(texB != nullptr ? texB->get() : nullptr, &rectB_),
        w_(w), h_(h), x_(x), y_(y) {}
  void Put(int32_t c, int32_t r, uint8_t v) const {
    Write(a_, int64_t{x_} + c, int64_t{y_} + r, v);
    Write(b_, int64_t{x_} + kShadowOffset + c, int64_t{y_} + kShadowOffset + r, v);
  }

 private:
  void Write(const TextureLock& lock, int64_t px, int64_t py, uint8_t v) const {
    if (!lock.Ok() || px < 0 || py < 0 || px >= w_ || py >= h_ || px >= lock.Width() ||
        py >= lock.Height()) {
      return;
    }
    lock.Pixel(static_cast<int32_t>(px), static_cast<int32_t>(py))[3] = v;
  }
  plat::GpuRect rectA_, rectB_;
  TextureLock a_, b_;
  int32_t w_, h_, x_, y_;
};

}  // namespace

void GfxEngine::RasterGlyph(TexturePtr* texA, TexturePtr* texB, int32_t w, int32_t h, int32_t x,
                            int32_t y, uint32_t colour, uint32_t shadow, uint8_t* page) {
  const GlyphCell cell = MakeGlyphCell(*this, w, h, x, y, page);
  cell.Fill(colour, shadow);
  CornerSmooth(m_glyphBits, cell.size, [&](int32_t c, int32_t r, uint8_t v) { cell.Put(c, r, v); });
  if (!CellUploadsHeld()) cell.Upload(texA, texB, cell.size + 2);
}

void GfxEngine::RasterGlyphHalf(TexturePtr* texA, TexturePtr* texB, int32_t w, int32_t h,
                                int32_t x, int32_t y, uint32_t colour, uint32_t shadow,
                                uint8_t* page) {
  const GlyphCell cell = MakeGlyphCell(*this, w, h, x, y, page);
  cell.Fill(colour, shadow);
  HalfLevelMap map(cell.size);
  HalfSmooth(m_glyphBits, &map);
  HalfSmoothOut(map, [&](int32_t c, int32_t t, uint8_t v) { cell.Put(c, t, v); });
  if (!CellUploadsHeld()) cell.Upload(texA, texB, cell.size);
}

void GfxEngine::RasterGlyphPlain(TexturePtr* texA, TexturePtr* texB, int32_t w, int32_t h,
                                 int32_t x, int32_t y, uint32_t colour, uint32_t shadow) {
  const GlyphCell cell = MakeGlyphCell(*this, w, h, x, y, nullptr);
  cell.Fill(colour, shadow);
  for (int32_t r = 0; r < cell.size; ++r) {
    for (int32_t c = 0; c < cell.size; ++c) {
      if (SurfaceInk(m_glyphBits, r, c)) cell.Put(c, cell.size - 1 - r, 255);
    }
  }
  if (!CellUploadsHeld()) cell.Upload(texA, texB, cell.size);
}

void GfxEngine::RasterPlateGlyph(TexturePtr* texA, TexturePtr* texB, int32_t w, int32_t h,
                                 int32_t x, int32_t y, uint32_t /*colour*/, uint32_t /*shadow*/) {
  const int32_t size = GlyphDrawSize(m_textStyle.size);
  const PlateTarget target(texA, texB, w, h, x, y, size);
  CornerSmooth(m_glyphBits, size, [&](int32_t c, int32_t r, uint8_t v) { target.Put(c, r, v); });
}

void GfxEngine::RasterPlateGlyphHalf(TexturePtr* texA, TexturePtr* texB, int32_t w, int32_t h,
                                     int32_t x, int32_t y, uint32_t /*colour*/,
                                     uint32_t /*shadow*/) {
  const int32_t size = GlyphDrawSize(m_textStyle.size);
  const PlateTarget target(texA, texB, w, h, x, y, size);
  HalfLevelMap map(size);
  HalfSmooth(m_glyphBits, &map);
  HalfSmoothOut(map, [&](int32_t c, int32_t t, uint8_t v) { target.Put(c, t, v); });
}
