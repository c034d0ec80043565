#include "text/glyph_rows.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define GLYPH_ROWS_AVX2 1
#endif

namespace {

void FillRowPlain(uint8_t* d, const uint8_t* src, int32_t n, uint32_t base) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t v = base | (src != nullptr ? static_cast<uint32_t>(src[i]) << 24 : 0u);
    std::memcpy(d + 4 * i, &v, 4);
  }
}

#if defined(__SSE2__)
// Four pixels of the colour with four alpha bytes: each goes to the top of its word by two
// interleaves with zero.
inline __m128i FourPixels(const uint8_t* src, __m128i colour) {
  int32_t four;
  std::memcpy(&four, src, 4);
  const __m128i zero = _mm_setzero_si128();
  return _mm_or_si128(colour, _mm_unpacklo_epi16(zero, _mm_unpacklo_epi8(zero, _mm_cvtsi32_si128(four))));
}

// Sixteen and four pixels at a time; a row of four or more ends with four pixels that may
// overlap those before them.
void FillRowSse2(uint8_t* d, const uint8_t* src, int32_t n, uint32_t base) {
  if (n < 4) {
    FillRowPlain(d, src, n, base);
    return;
  }
  const __m128i colour = _mm_set1_epi32(static_cast<int>(base));
  if (src == nullptr) {
    for (int32_t i = 0; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), colour);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * (n - 4)), colour);
    return;
  }
  const __m128i zero = _mm_setzero_si128();
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i lo = _mm_unpacklo_epi8(zero, a), hi = _mm_unpackhi_epi8(zero, a);
    __m128i* out = reinterpret_cast<__m128i*>(d + 4 * i);
    _mm_storeu_si128(out, _mm_or_si128(colour, _mm_unpacklo_epi16(zero, lo)));
    _mm_storeu_si128(out + 1, _mm_or_si128(colour, _mm_unpackhi_epi16(zero, lo)));
    _mm_storeu_si128(out + 2, _mm_or_si128(colour, _mm_unpacklo_epi16(zero, hi)));
    _mm_storeu_si128(out + 3, _mm_or_si128(colour, _mm_unpackhi_epi16(zero, hi)));
  }
  for (; i + 4 <= n; i += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), FourPixels(src + i, colour));
  }
  if (i < n) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * (n - 4)), FourPixels(src + n - 4, colour));
}
#endif

#if defined(GLYPH_ROWS_AVX2)
bool g_wide = __builtin_cpu_supports("avx2");

// Eight alpha bytes, each widened to its word and moved to the top.
__attribute__((target("avx2"))) inline __m256i EightAlphas(const uint8_t* a) {
  return _mm256_slli_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a))), 24);
}

// Eight pixels at a time, each alpha byte widened to its word and moved to the top; a row ends
// with eight pixels that may overlap those before them. At least eight pixels.
__attribute__((target("avx2"))) void FillRowAvx2(uint8_t* d, const uint8_t* src, int32_t n, uint32_t base) {
  const __m256i colour = _mm256_set1_epi32(static_cast<int>(base));
  if (src == nullptr) {
    for (int32_t i = 0; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * i), colour);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * (n - 8)), colour);
    return;
  }
  auto* out = reinterpret_cast<__m256i*>(d);
  int32_t i = 0;
  for (; i + 32 <= n; i += 32, out += 4) {
    _mm256_storeu_si256(out, _mm256_or_si256(colour, EightAlphas(src + i)));
    _mm256_storeu_si256(out + 1, _mm256_or_si256(colour, EightAlphas(src + i + 8)));
    _mm256_storeu_si256(out + 2, _mm256_or_si256(colour, EightAlphas(src + i + 16)));
    _mm256_storeu_si256(out + 3, _mm256_or_si256(colour, EightAlphas(src + i + 24)));
  }
  for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * i), _mm256_or_si256(colour, EightAlphas(src + i)));
  if (i < n) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * (n - 8)), _mm256_or_si256(colour, EightAlphas(src + n - 8)));
}
#endif

}  // namespace

void FillAlphaRow(uint8_t* d, const uint8_t* src, int32_t n, uint32_t base, bool plain) {
  if (n <= 0) return;
  if (!plain) {
#if defined(GLYPH_ROWS_AVX2)
    if (g_wide && n >= 8) {
      FillRowAvx2(d, src, n, base);
      return;
    }
#endif
#if defined(__SSE2__)
    FillRowSse2(d, src, n, base);
    return;
#endif
  }
  FillRowPlain(d, src, n, base);
}

bool SetWideGlyphRows(bool enabled) {
#if defined(GLYPH_ROWS_AVX2)
  g_wide = enabled && __builtin_cpu_supports("avx2");
  return g_wide;
#else
  (void)enabled;
  return false;
#endif
}
