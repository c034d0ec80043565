// The faces of the glyph code and how a character reaches the fonts service: g_FontFaces, the
// weight rule, the fonts themselves (kept by face, height and weight, so a glyph costs no font
// creation) and the character code of a glyph's bytes.
#pragma once
#include <cstdint>

#include "platform/fonts.h"

// The Japanese Gothic, Mincho and Gothic system faces, in CP932: font index 0, 1 and 2.
extern const char* const g_FontFaces[3];

constexpr int32_t kGlyphCacheMaxSize = 32;  // the caches hold cells of 1..32 pixels
// Sizes above this are drawn at it: a cell larger than the planes and the drawing surface can
// only be clipped, and the fonts service is not asked for glyphs of absurd heights.
constexpr int32_t kGlyphDrawMaxSize = 240;

// A font index outside 0..2 is drawn as font 0.
int32_t GlyphFontIndex(int32_t fontIndex);
// font 0 at size 21 or more: weight x 3 / 5 (toward zero); otherwise the style's weight.
int32_t GlyphWeight(int32_t fontIndex, int32_t size, int32_t weight);
// The font of face g_FontFaces[fontIndex] at the cell height and weight; null when none can be
// made. The font stays valid until the next call.
const plat::Font* GlyphFont(int32_t fontIndex, int32_t height, int32_t weight);

// 2 when the first byte leads a double-byte character, else 1.
int GlyphByteCount(const uint8_t* chars);
// The code the fonts service takes: lead << 8 | trail, or the single byte itself.
uint16_t GlyphCode(const uint8_t* chars, int n);
