// One BMP row into one texture row: B, G, R from a 24- or 32-bit colour row, the alpha from the
// mask row through a table (alpha[m]) or 255 without a mask. The hot part of making a texture
// from a picture: 16 pixels at a time with SSSE3 where the processor has it (chosen once), 4-byte
// loads otherwise; both give the same texels.
//
// Each row comes back classified for the texture (transparent ends, opaque run), from the alpha
// it wrote.
#pragma once
#include <cstdint>

#include "platform/gpu.h"

// Writes w texels (1 to 4095). bytesPerPixel is 3 or 4 (the fourth byte of a 32-bit pixel is
// ignored); mask is null for an opaque row; alpha is the 256-entry table of mask byte to alpha.
plat::GpuRowSpan ConvertBmpRow(uint32_t* dst, const uint8_t* colour, const uint8_t* mask,
                               int32_t w, int32_t bytesPerPixel, const uint8_t alpha[256]);

// The standard table, alpha = 255 - m: rows that use it take the SIMD path.
const uint8_t* StandardMaskAlpha();

// Test hook: false forces the 4-byte-load rows. Returns whether the SSSE3 rows are now in use.
bool SetWideTextureRows(bool enabled);
