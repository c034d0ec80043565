// The line reveal: a drawn line is uncovered from left to right in steps of one full-width
// character, its front softened over 96 pixels by the gradient of the picture "MSGGR".
// GfxEngine::RevealMessageLine (gfx_engine.h) runs it; the pieces it is made of are here.
#pragma once
#include <cstddef>
#include <cstdint>

#include "text/plane_copy.h"

constexpr int32_t kRevealEdge = 96;

// The gradient from a loaded picture (its colour BMP and the mask BMP behind it, size bytes):
// the first 96 bytes of the mask's pixel data, entry j the factor for the pixel 96 - j behind
// the front. A picture without a mask of 96 bytes gives the fallback: 255 for the first 34
// entries (the widest step), then falling evenly to 0.
void RevealGradient(const uint8_t* picture, size_t size, uint8_t gradient[kRevealEdge]);

// One step's copy of rows [y, y + rows) of the plane into the texture for a line that starts at
// x and is w pixels wide, p pixels of it revealed, s the step (font size + 2). Pixels at most
// 96 behind the front get alpha x gradient / 255. Clipped to the plane and the texture.
void CopyRevealStep(const PlaneView& plane, plat::GpuTexture* texture, int32_t x, int32_t y,
                    int32_t rows, int64_t p, int32_t s, int64_t w,
                    const uint8_t gradient[kRevealEdge]);
