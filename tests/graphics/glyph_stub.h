// A stand-in for the glyph rasterisers in tests of what draws text: a character put into the
// engine's glyph cache as a known block, so that drawing it (FONTSMTH on) fills its whole cell
// with ink, the shadow 2 pixels right and down.
#pragma once
#include <cstring>

#include "graphics/gfx_engine.h"
#include "save/options.h"

namespace gfxtest {

// "あ" in CP932.
inline const uint8_t kGlyphA[2] = {0x82, 0xA0};

// Caches chars (a double-byte character) for font index 1 at size as an opaque block.
inline void SeedBlockGlyph(GfxEngine& engine, const uint8_t chars[2], int32_t size) {
  const TextStyle saved = engine.m_textStyle;
  engine.m_textStyle.size = size;
  GlyphCache& cache = engine.m_glyphCaches[1];
  engine.GlyphCacheAdd(1, chars, 2);
  std::memset(cache.bitmaps[cache.count], 255, kGlyphPageSize);
  ++cache.count;
  engine.m_textStyle = saved;
  g_FontSmooth = 1;
}

}  // namespace gfxtest
