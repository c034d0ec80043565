// The two glyph caches: lookup, the entry a miss prepares, the sort that gives up the least used
// entry of a full slot, and the copy of a cached cell into the planes.
#include <algorithm>
#include <cstring>
#include <utility>

#include "graphics/gfx_engine.h"
#include "text/glyph_cell.h"

int GfxEngine::GlyphCacheFind(int slot, const uint8_t* bytes, int n) const {
  const GlyphCache& cache = m_glyphCaches[slot];
  const uint32_t size = static_cast<uint32_t>(m_textStyle.size);
  for (int i = 0; i < cache.count; ++i) {
    const GlyphCacheKey& k = cache.keys[i];
    if (k.byteCount == static_cast<uint32_t>(n) && k.size == size && k.bytes[0] == bytes[0] &&
        (n == 1 || k.bytes[1] == bytes[1])) {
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
  // Already in order (a run of misses): the exchanges below would change nothing.
  const GlyphCacheKey* keys = cache.keys;
  if (std::is_sorted(keys, keys + cache.count,
                     [](const GlyphCacheKey& a, const GlyphCacheKey& b) { return a.uses > b.uses; })) {
    return;
  }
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
  GlyphCell cell = MakeGlyphCell(*this, w, h, x, y, nullptr);
  // The cell with the cached alpha: a cell of 1..32 pixels, the cache's own sizes.
  cell.size = std::min(cell.size, kCachePageSide);
  cell.Fill(colour, shadow, m_glyphCaches[slot].bitmaps[index], kCachePageSide);
  if (!CellUploadsHeld()) cell.Upload(texA, texB, cell.size);
}
