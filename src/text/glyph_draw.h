// The glyph drawing paths are GfxEngine operations (gfx_engine.h): DrawGlyphGray, DrawGlyph,
// DrawGlyphGdi, DrawGlyphGdi2. Cells of 1..32 pixels go through the glyph caches; larger ones are
// drawn every time. Sizes above kGlyphDrawMaxSize are drawn at it.
#pragma once
#include <cstdint>

// Test hook: when set and it returns true for a character code, the grey outline of that
// character counts as unavailable, as when the fonts service cannot give one.
using GrayOutlineRefusal = bool (*)(uint16_t code);
extern GrayOutlineRefusal g_GrayOutlineRefusal;
