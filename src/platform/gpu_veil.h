// Draws whose texels are all one translucent texel (gpu_veil.cpp): a veil of one colour and alpha
// over the scene. Internal to the software device.
#pragma once
#include <cstdint>

#include "platform/gpu.h"

namespace plat {

// Whether the texels of r in a texture of rows tex_width texels apart, classified by spans, are
// all one texel of alpha 1..254, then in *texel. Reads only texels inside the rows' spans.
bool GpuVeilOf(const uint32_t* tex, int tex_width, const GpuRowSpan* spans, const GpuRect& r, uint32_t* texel);

// The texel (alpha 1..254, already modulated) blended over under[0, n) into dst, as the per-pixel
// blend gives: (t * a + d * (255 - a) + 127) / 255 per colour channel, alpha 255.
void GpuVeilRow(uint32_t* dst, const uint32_t* under, int n, uint32_t texel);

}  // namespace plat
