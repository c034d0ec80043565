// The transitions' row kernels (gpu_blend.h): eight pixels a time in AVX2, one multiply-add and
// one high multiply per eight channels; plain per-pixel bodies beside them.
#include "platform/gpu_blend.h"

#include "platform/gpu.h"

#if defined(GPU_BLEND_AVX2)
#include <immintrin.h>
#endif

namespace plat::blend {

namespace {

constexpr uint32_t kAlphaMask = 0xFF000000u;
// How far ahead in a row, in pixels, the fade asks for its sources.
constexpr int kAhead = 256;

// s over d with alpha a, the result opaque.
inline uint32_t BlendOpaque(uint32_t s, uint32_t d, uint32_t a) {
  return kAlphaMask | static_cast<uint32_t>(Blend8(s & 255, d & 255, a)) |
         static_cast<uint32_t>(Blend8((s >> 8) & 255, (d >> 8) & 255, a)) << 8 |
         static_cast<uint32_t>(Blend8((s >> 16) & 255, (d >> 16) & 255, a)) << 16;
}

#if defined(GPU_BLEND_AVX2)
// Eight pixels s over d, the weights w holding (a, 255 - a) byte pairs for each channel of the
// low (wlo) and high (whi) unpacked halves. The alpha lanes come out as the blend of the two
// alphas: opaque when both are.
__attribute__((target("avx2"))) inline __m256i Blend8Pixels(__m256i s, __m256i d, __m256i wlo, __m256i whi) {
  const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i bias = _mm256_set1_epi16(static_cast<short>(0x8000));
  const __m256i k257 = _mm256_set1_epi16(257);
  const __m256i lo = _mm256_maddubs_epi16(wlo, _mm256_xor_si256(_mm256_unpacklo_epi8(s, d), flip));
  const __m256i hi = _mm256_maddubs_epi16(whi, _mm256_xor_si256(_mm256_unpackhi_epi8(s, d), flip));
  return _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(lo, bias), k257),
                             _mm256_mulhi_epu16(_mm256_add_epi16(hi, bias), k257));
}
#endif

}  // namespace

#if defined(GPU_BLEND_AVX2)
__attribute__((target("avx2"))) void FadeRowAvx2(uint32_t* dst, const uint32_t* src, const uint32_t* under,
                                                 int n, uint32_t a) {
  const __m256i w = _mm256_set1_epi16(static_cast<short>(a | (255 - a) << 8));
  int i = 0;
  // A cache line of each source a step, asked for a kilobyte ahead: each texture row is a page of
  // its own, where the processor's own look-ahead starts again.
  for (; i + 16 <= n; i += 16) {
    _mm_prefetch(reinterpret_cast<const char*>(src + i + kAhead), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(under + i + kAhead), _MM_HINT_T0);
    for (int k = i; k < i + 16; k += 8) {
      const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k));
      const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + k));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k), Blend8Pixels(s, d, w, w));
    }
  }
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), Blend8Pixels(s, d, w, w));
  }
  for (; i < n; ++i) dst[i] = BlendOpaque(src[i], under[i], a);
}

__attribute__((target("avx2"))) void MaskedRowAvx2(uint32_t* dst, const uint32_t* src, const uint32_t* under,
                                                   const uint8_t* mask, int n, const ByteMap& alpha) {
  const __m256i amask = _mm256_set1_epi32(static_cast<int>(kAlphaMask));
  // Each pixel's (a, 255 - a) pair into its four channels: pixels 0, 1 and 4, 5 of eight for the
  // low unpacked half, 2, 3 and 6, 7 for the high one.
  const __m256i spread_lo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3,
                                             8, 9, 8, 9, 8, 9, 8, 9, 10, 11, 10, 11, 10, 11, 10, 11);
  const __m256i spread_hi = _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7,
                                             12, 13, 12, 13, 12, 13, 12, 13, 14, 15, 14, 15, 14, 15, 14, 15);
  // Runs of 32 bytes all below OnesBelow show their texels, all from ZerosFrom on leave the
  // pixels under; the others are looked up.
  const int ones = alpha.OnesBelow(), zeros = alpha.ZerosFrom();
  const __m256i ones_top = _mm256_set1_epi8(static_cast<char>(ones - 1));
  const __m256i zeros_bottom = _mm256_set1_epi8(static_cast<char>(zeros));
  const bool over = dst != under;
  const ByteMap::Wide wide = alpha.WideRows();
  int i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + i));
    if (zeros < 256 && _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(v, zeros_bottom), v)) == -1) {
      if (over) {
        for (int k = 0; k < 32; k += 8) {
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + k),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i + k)));
        }
      }
      continue;
    }
    if (ones > 0 && _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(v, ones_top), v)) == -1) {
      for (int k = 0; k < 32; k += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + k));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + k), _mm256_or_si256(s, amask));
      }
      continue;
    }
    // The 32 alphas in registers, each eight of them as (a, 255 - a) pairs for their pixels.
    const __m256i a32 = LookUp32(wide, v);
    const __m128i halves[2] = {_mm256_castsi256_si128(a32), _mm256_extracti128_si256(a32, 1)};
    for (int k = 0; k < 4; ++k) {
      const __m128i a16 = halves[k >> 1], inverse = _mm_xor_si128(a16, _mm_set1_epi8(-1));
      const __m256i w = _mm256_broadcastsi128_si256((k & 1) != 0 ? _mm_unpackhi_epi8(a16, inverse)
                                                                 : _mm_unpacklo_epi8(a16, inverse));
      const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 8 * k));
      const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i + 8 * k));
      const __m256i out = Blend8Pixels(s, d, _mm256_shuffle_epi8(w, spread_lo), _mm256_shuffle_epi8(w, spread_hi));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8 * k), _mm256_or_si256(out, amask));
    }
  }
  MaskedRowPlain(dst + i, src + i, under + i, mask + i, n - i, alpha);
}
#else
void FadeRowAvx2(uint32_t*, const uint32_t*, const uint32_t*, int, uint32_t) {}
void MaskedRowAvx2(uint32_t* dst, const uint32_t* src, const uint32_t* under, const uint8_t* mask, int n,
                   const ByteMap& alpha) {
  MaskedRowPlain(dst, src, under, mask, n, alpha);
}
#endif

void MaskedRowPlain(uint32_t* dst, const uint32_t* src, const uint32_t* under, const uint8_t* mask, int n,
                    const ByteMap& alpha) {
  for (int i = 0; i < n; ++i) {
    const uint32_t a = alpha[mask[i]];
    dst[i] = a == 255 ? src[i] | kAlphaMask : a == 0 ? under[i] | kAlphaMask : BlendOpaque(src[i], under[i], a);
  }
}

void ReplaceAlpha(uint32_t* out, const uint32_t* src, const uint8_t* mask, int n, const ByteMap& alpha) {
  for (int i = 0; i < n; ++i) out[i] = (src[i] & ~kAlphaMask) | static_cast<uint32_t>(alpha[mask[i]]) << 24;
}

}  // namespace plat::blend
