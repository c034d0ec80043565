#include "graphics/byte_map.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define BYTE_MAP_AVX2 1
#endif

namespace {

#if defined(BYTE_MAP_AVX2)
bool g_wide = __builtin_cpu_supports("avx2");

// The table as sixteen rows of sixteen bytes, each a shuffle: a byte v of row h is looked up by
// the index (v - 16h) + 0x70 with unsigned saturation, whose top bit is clear (a look-up) only
// for v in row h. Rows of zeros add nothing and are left out; the last rows, when they are all
// 255, are one unsigned compare.
__attribute__((target("avx2"))) size_t MapBytesAvx2(uint8_t* dst, const uint8_t* src, size_t n,
                                                    const uint8_t table[256]) {
  auto row_is = [table](int h, uint8_t v) {
    for (int k = 0; k < 16; ++k) {
      if (table[h * 16 + k] != v) return false;
    }
    return true;
  };
  int top = 16;  // rows [top, 16) are all 255
  while (top > 0 && row_is(top - 1, 255)) --top;
  __m256i rows[16], shifts[16];
  int count = 0;
  for (int h = 0; h < top; ++h) {
    if (row_is(h, 0)) continue;
    rows[count] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + h * 16)));
    shifts[count] = _mm256_set1_epi8(static_cast<char>(h * 16));
    ++count;
  }
  const __m256i bias = _mm256_set1_epi8(0x70);
  const __m256i limit = _mm256_set1_epi8(static_cast<char>(top * 16));
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    __m256i r = top < 16 ? _mm256_cmpeq_epi8(_mm256_max_epu8(v, limit), v) : _mm256_setzero_si256();
    for (int j = 0; j < count; ++j) {
      const __m256i index = _mm256_adds_epu8(_mm256_sub_epi8(v, shifts[j]), bias);
      r = _mm256_or_si256(r, _mm256_shuffle_epi8(rows[j], index));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), r);
  }
  return i;
}
#endif

}  // namespace

void MapBytes(uint8_t* dst, const uint8_t* src, size_t n, const uint8_t table[256]) {
  size_t i = 0;
#if defined(BYTE_MAP_AVX2)
  if (g_wide && n >= 32) i = MapBytesAvx2(dst, src, n, table);
#endif
  for (; i < n; ++i) dst[i] = table[src[i]];
}

bool SetWideByteMap(bool enabled) {
#if defined(BYTE_MAP_AVX2)
  g_wide = enabled && __builtin_cpu_supports("avx2");
  return g_wide;
#else
  (void)enabled;
  return false;
#endif
}
