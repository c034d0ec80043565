// Row kernels of the software device for the transitions' frames (gpu_blend.cpp): an opaque
// picture faded in over another at one alpha, and a picture drawn with each texel's alpha taken
// from a byte plane through a table. Internal to the device: gpu_draw.cpp picks the bodies.
//
// Both give exactly the pixels of the defined arithmetic (gpu.h),
//   (s * a + d * (255 - a) + 127) / 255 per channel.
// In 16-bit lanes that is t = s * a + d * (255 - a) + 128 and then t * 257 >> 16: for t - 1 =
// 255k + r (r < 255, k <= 255) the product is 65536k + 257(r + 1) - k, whose high half is k. The
// sum comes from one multiply-add of the byte pairs (s, d) by (a, 255 - a), the pixels taken as
// signed bytes x - 128 so that the weights may be unsigned: a(s - 128) + (255 - a)(d - 128) =
// t - 128 - 32640 lies in -32640..32385, and adding 32768 gives t.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/byte_map.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define GPU_BLEND_AVX2 1
#endif

namespace plat::blend {

// n opaque texels src faded in with alpha a (1..254) over the opaque pixels under[0, n), into
// dst (which may be under). Every result is opaque. AVX2 only (the caller checks).
void FadeRowAvx2(uint32_t* dst, const uint32_t* src, const uint32_t* under, int n, uint32_t a);

// n texels src drawn over the opaque pixels under[0, n) into dst (which may be under), texel i
// unmodulated with the alpha alpha[mask[i]] in place of its own. Every result is opaque.
void MaskedRowAvx2(uint32_t* dst, const uint32_t* src, const uint32_t* under, const uint8_t* mask,
                   int n, const ByteMap& alpha);
void MaskedRowPlain(uint32_t* dst, const uint32_t* src, const uint32_t* under, const uint8_t* mask,
                    int n, const ByteMap& alpha);

// The n texels src with the alpha alpha[mask[i]] in place of their own, into out (for draws
// that modulate them on the way).
void ReplaceAlpha(uint32_t* out, const uint32_t* src, const uint8_t* mask, int n, const ByteMap& alpha);

}  // namespace plat::blend
