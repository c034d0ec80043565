// The four ways a character is drawn: the grey outline (cached), the drawing surface with
// smoothing (cached), the plain drawing surface, and the name plate's straight into textures.
#include <cstring>

#include "graphics/gfx_engine.h"
#include "text/glyph_cell.h"
#include "text/glyph_draw.h"
#include "text/glyph_fonts.h"

GrayOutlineRefusal g_GrayOutlineRefusal = nullptr;

namespace {

// The grey path's own scratch: the outline's levels never go through a picture buffer.
plat::GrayGlyph s_outline;

bool Cacheable(int32_t size) { return size >= 1 && size <= kGlyphCacheMaxSize; }

int SlotOf(int32_t fontIndex) { return fontIndex == 0 ? 0 : 1; }

// uses + 1 as the stored signed count wraps.
int32_t OneMoreUse(int32_t uses) {
  return static_cast<int32_t>(static_cast<uint32_t>(uses) + 1u);
}

// Font 0 is drawn at twice the cell on the surface paths and halved by its rasteriser.
int32_t SurfaceHeight(int32_t fontIndex, int32_t size) { return fontIndex == 0 ? 2 * size : size; }

// The style's font at a cell height (the weight by the rule), or none for an empty cell.
const plat::Font* StyleFont(const TextStyle& style, int32_t font, int32_t size, int32_t height) {
  return size > 0 ? GlyphFont(font, height, GlyphWeight(font, style.size, style.weight)) : nullptr;
}

void DrawInk(const plat::Font* font, const uint8_t* chars, int n, uint8_t* surface, int32_t height) {
  std::memset(surface, 0, kGlyphRaster * kGlyphRaster);
  if (font == nullptr) return;
  font->DrawInk(GlyphCode(chars, n), surface, kGlyphRaster, kGlyphRaster, kGlyphRaster, true, 0,
                kGlyphRaster - height);
}

// Where a glyph goes: the textures, the cell and the planes' size, the colours.
struct GlyphTarget {
  TexturePtr* texA;
  TexturePtr* texB;
  int32_t x, y, w, h;
  uint32_t colour, shadow;
};

// A cell size the caches hold: on a hit the cached cell is copied (uses + 1) and the result is
// true; on a miss the entry is prepared and *page is its bitmap. Other sizes: false, no page.
bool DrawCached(GfxEngine& engine, int slot, const uint8_t* chars, int n, const GlyphTarget& t,
                uint8_t** page) {
  *page = nullptr;
  if (!Cacheable(engine.m_textStyle.size)) return false;
  GlyphCache& cache = engine.m_glyphCaches[slot];
  const int index = engine.GlyphCacheFind(slot, chars, n);
  if (index < cache.count) {
    cache.keys[index].uses = OneMoreUse(cache.keys[index].uses);
    engine.PutCachedGlyph(t.texA, t.texB, t.w, t.h, t.x, t.y, t.colour, t.shadow, slot, index);
    return true;
  }
  engine.GlyphCacheAdd(slot, chars, n);
  *page = cache.bitmaps[cache.count];
  return false;
}

}  // namespace

void GfxEngine::DrawGlyphGray(TexturePtr* texA, TexturePtr* texB, const uint8_t* chars, int32_t x,
                              int32_t y, int32_t w, int32_t h, uint32_t colour, uint32_t shadow) {
  const int n = GlyphByteCount(chars);
  const int32_t font = GlyphFontIndex(m_textStyle.fontIndex);
  const int slot = SlotOf(font);
  uint8_t* page = nullptr;
  if (DrawCached(*this, slot, chars, n, {texA, texB, x, y, w, h, colour, shadow}, &page)) return;
  const GlyphCell cell = MakeGlyphCell(*this, w, h, x, y, page);
  cell.Fill(colour, shadow);
  const uint16_t code = GlyphCode(chars, n);
  const plat::Font* f = StyleFont(m_textStyle, font, cell.size, cell.size);
  const bool refused = g_GrayOutlineRefusal != nullptr && g_GrayOutlineRefusal(code);
  if (f == nullptr || refused || !f->GetGrayGlyph(code, &s_outline)) {
    DrawGlyph(texA, texB, chars, x, y, w, h, colour, shadow);
    return;
  }
  // Box pixel (c, r) lands at cell (ox + c, ascent - oy + r), levels 0..64 to alpha 0..255.
  const int32_t top = f->Ascent() - s_outline.origin_y;
  for (int r = 0; r < s_outline.black_height; ++r) {
    cell.PutLevelRow(s_outline.origin_x, top + r,
                     s_outline.levels.data() + static_cast<size_t>(r) * s_outline.pitch,
                     s_outline.black_width);
  }
  if (page != nullptr) ++m_glyphCaches[slot].count;
  // The grey path uploads its cell whatever the skip state.
  cell.Upload(texA, texB, cell.size);
}

bool FindCachedLine(const GfxEngine& engine, const uint8_t (*chars)[2], int n, CachedLine* line) {
  if (n <= 0 || n > kTextRecordTextSize || !Cacheable(engine.m_textStyle.size)) return false;
  line->slot = SlotOf(GlyphFontIndex(engine.m_textStyle.fontIndex));
  const GlyphCache& cache = engine.m_glyphCaches[line->slot];
  // A character met again in the line is found where it was the last time (nothing is added to
  // the cache meanwhile): the last finds are kept by their first byte.
  struct Found {
    uint8_t bytes[2];
    int count;  // 0: none kept
    int index;
  };
  Found found[256] = {};
  for (int k = 0; k < n; ++k) {
    const int count = GlyphByteCount(chars[k]);
    Found& f = found[chars[k][0]];
    if (f.count != count || (count == 2 && f.bytes[1] != chars[k][1])) {
      f = {{chars[k][0], count == 2 ? chars[k][1] : uint8_t{0}}, count,
           engine.GlyphCacheFind(line->slot, chars[k], count)};
    }
    line->index[k] = f.index;
    if (line->index[k] >= cache.count) return false;
    line->pages[k] = cache.bitmaps[line->index[k]];
  }
  return true;
}

void DrawCachedLine(GfxEngine& engine, const CachedLine& line, const int64_t* xs, int n, int32_t y,
                    int32_t w, int32_t h, uint32_t colour, uint32_t shadow) {
  GlyphCache& cache = engine.m_glyphCaches[line.slot];
  for (int k = 0; k < n; ++k) cache.keys[line.index[k]].uses = OneMoreUse(cache.keys[line.index[k]].uses);
  const GlyphCell cell = MakeGlyphCell(engine, w, h, 0, y, nullptr);
  FillCachedLine(cell.a, cell.b, y, std::min(cell.size, kCachePageSide), xs, line.pages, n, colour, shadow);
}

void GfxEngine::DrawGlyph(TexturePtr* texA, TexturePtr* texB, const uint8_t* chars, int32_t x,
                          int32_t y, int32_t w, int32_t h, uint32_t colour, uint32_t shadow) {
  const int n = GlyphByteCount(chars);
  const int32_t font = GlyphFontIndex(m_textStyle.fontIndex);
  const int32_t size = GlyphDrawSize(m_textStyle.size);
  const int32_t height = SurfaceHeight(font, size);
  const plat::Font* f = StyleFont(m_textStyle, font, size, height);
  std::memset(m_glyphBits, 0, sizeof(m_glyphBits));
  const int slot = SlotOf(font);
  uint8_t* page = nullptr;
  if (DrawCached(*this, slot, chars, n, {texA, texB, x, y, w, h, colour, shadow}, &page)) return;
  DrawInk(f, chars, n, m_glyphBits, height);
  if (slot == 1) {
    RasterGlyph(texA, texB, w, h, x, y, colour, shadow, page);
  } else {
    RasterGlyphHalf(texA, texB, w, h, x, y, colour, shadow, page);
  }
  if (page != nullptr) ++m_glyphCaches[slot].count;
}

void GfxEngine::DrawGlyphGdi(TexturePtr* texA, TexturePtr* texB, const uint8_t* chars, int32_t x,
                             int32_t y, int32_t w, int32_t h, uint32_t colour, uint32_t shadow) {
  const int32_t font = GlyphFontIndex(m_textStyle.fontIndex);
  const int32_t size = GlyphDrawSize(m_textStyle.size);
  DrawInk(StyleFont(m_textStyle, font, size, size), chars, GlyphByteCount(chars), m_glyphBits, size);
  RasterGlyphPlain(texA, texB, w, h, x, y, colour, shadow);
}

void GfxEngine::DrawGlyphGdi2(TexturePtr* texA, TexturePtr* texB, const uint8_t* chars, int32_t x,
                              int32_t y, int32_t w, int32_t h, uint32_t colour, uint32_t shadow) {
  if (w <= 0 || h <= 0) return;
  const int32_t font = GlyphFontIndex(m_textStyle.fontIndex);
  const int32_t size = GlyphDrawSize(m_textStyle.size);
  const int32_t height = SurfaceHeight(font, size);
  DrawInk(StyleFont(m_textStyle, font, size, height), chars, GlyphByteCount(chars), m_glyphBits,
          height);
  if (font == 0) {
    RasterPlateGlyphHalf(texA, texB, w, h, x, y, colour, shadow);
  } else {
    RasterPlateGlyph(texA, texB, w, h, x, y, colour, shadow);
  }
}
