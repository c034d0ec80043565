// The glyph drawing paths are GfxEngine operations (gfx_engine.h): DrawGlyphGray, DrawGlyph,
// DrawGlyphGdi, DrawGlyphGdi2. Cells of 1..32 pixels go through the glyph caches; larger ones are
// drawn every time. Sizes above kGlyphDrawMaxSize are drawn at it.
#pragma once
#include <cstdint>

#include "graphics/text_style.h"

// Test hook: when set and it returns true for a character code, the grey outline of that
// character counts as unavailable, as when the fonts service cannot give one.
using GrayOutlineRefusal = bool (*)(uint16_t code);
extern GrayOutlineRefusal g_GrayOutlineRefusal;

class GfxEngine;

// A line of n characters in the glyph caches: where each one's page is (its key's index in the
// cache of the engine's text style), found before anything is drawn.
struct CachedLine {
  int slot = 0;
  int index[kTextRecordTextSize];
  const uint8_t* pages[kTextRecordTextSize];
};

// Finds the line's characters: true only when the style's size is one the caches hold and every
// character is in them; nothing is counted.
bool FindCachedLine(const GfxEngine& engine, const uint8_t (*chars)[2], int n, CachedLine* line);

// The line found (chars[k] at column xs[k], never left of the one before) in the engine's text
// style into its planes (w x h each) at row y, as DrawGlyphGray draws them one after another with
// each fill ending where the next cell begins (SetCellFillEnd), each use counted.
void DrawCachedLine(GfxEngine& engine, const CachedLine& line, const int64_t* xs, int n, int32_t y,
                    int32_t w, int32_t h, uint32_t colour, uint32_t shadow);
