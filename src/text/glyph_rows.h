// Rows of text-plane pixels: a colour word (ColourWord) with alpha bytes in its top byte. The
// wide bodies (AVX2, picked at run time, and SSE2) write the same words as the plain one.
#pragma once
#include <cstdint>

// The pixel of a text colour value as a little-endian word: bits 16-23 first, bits 0-7 third.
inline uint32_t ColourWord(uint32_t colour) {
  return (colour >> 16 & 0xFF) | (colour >> 8 & 0xFF) << 8 | (colour & 0xFF) << 16;
}

// n pixels from d on: the colour word base with the alpha bytes of src in the top byte (alpha 0
// without src). plain: one pixel at a time.
void FillAlphaRow(uint8_t* d, const uint8_t* src, int32_t n, uint32_t base, bool plain = false);

// Test hook: whether the AVX2 body is used where the processor has it (default on). Returns
// whether it is used now.
bool SetWideGlyphRows(bool enabled);
