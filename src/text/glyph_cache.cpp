// The two glyph caches: lookup, the entry a miss prepares, the sort that gives up the least used
// entry of a full slot, and the copy of a cached cell into the planes.
#include <cstring>
#include <utility>

#include "graphics/gfx_engine.h"
#include "text/glyph_cell.h"

int GfxEngine::GlyphCacheFind(int slot, const uint8_t* bytes, int n) const {
  const GlyphCache& cache = m_glyphCaches[slot];
  const uint32_t size = static_cast<uint32_t>(m_textStyle.size);
  for (int i = 0; i < cache.count; ++i) {
    const GlyphCacheKey& k = cache.keys[i];
    if (k.byteCount == static_cast<uint32_t>(n) && k.size == size &&
        std::memcmp(k.bytes, bytes, static_cast<size_t>(n)) == 0) {
      return i;
    }
  }
  return cache.count;
}

void GfxEngine::GlyphCacheAdd(int slot, const uint8_t* bytes, int n) {
  GlyphCache& cache = m_glyphCaches[slot];
  if (cache.count >= kGlyphCacheKeys) {
    GlyphCacheSort(slot);
    cache.count = kGlyphCacheKeys - 1;
  }
  GlyphCacheKey& k = cache.keys[cache.count];
  k = {};
  std::memcpy(k.bytes, bytes, static_cast<size_t>(n));
  k.size = static_cast<uint32_t>(m_textStyle.size);
  k.byteCount = static_cast<uint32_t>(n);
  std::memset(cache.bitmaps[cache.count], 0, kGlyphPageSize);
}

void GfxEngine::GlyphCacheSort(int slot) {
  GlyphCache& cache = m_glyphCaches[slot];
  for (int i = 0; i + 1 < cache.count; ++i) {
    for (int j = i + 1; j < cache.count; ++j) {
      if (cache.keys[i].uses < cache.keys[j].uses) {
        std::swap(cache.keys[i], cache.keys[j]);
        std::swap(cache.bitmaps[i], cache.bitmaps[j]);
      }
    }
  }
}

void GfxEngine::PutCachedGlyph(TexturePtr* texA, TexturePtr* texB, int32_t w, int32_t h,
                               int32_t x, int32_t y, uint32_t colour, uint32_t shadow, int slot,
                               int index) {
  const GlyphCell cell = MakeGlyphCell(*this, w, h, x, y, nullptr);
  cell.Fill(colour, shadow);
  const uint8_t* page = m_glyphCaches[slot].bitmaps[index];
  const int32_t n = cell.size < kCachePageSide ? cell.size : kCachePageSide;
  for (int32_t r = 0; r < n; ++r) {
    for (int32_t c = 0; c < n; ++c) cell.Put(c, r, page[r * kCachePageSide + c]);
  }
  if (!CellUploadsHeld()) cell.Upload(texA, texB, cell.size);
}
