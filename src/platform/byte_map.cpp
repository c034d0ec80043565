/*
 * Replaces bytes through a 256-entry table, 32 at a time with AVX2 where the build and processor
 * allow it. The constructor copies the table and condenses it into the 16-entry rows the wide path
 * needs. Apply runs the wide loop first and finishes the rest from the plain table.
 */
#include "platform/byte_map.h"

#include <cstring>

namespace plat {

namespace {

#if defined(BYTE_MAP_AVX2)
bool g_wide = __builtin_cpu_supports("avx2");
#endif

}  // namespace

ByteMap::ByteMap(const uint8_t table[256]) {
  std::memcpy(table_, table, sizeof table_);
  while (ones_below_ < 256 && table[ones_below_] == 255) ++ones_below_;
  while (zeros_from_ > 0 && table[zeros_from_ - 1] == 0) --zeros_from_;
  auto row_is = [table](int h, uint8_t v) {
    for (int k = 0; k < 16; ++k) {
      if (table[h * 16 + k] != v) return false;
    }
    return true;
  };
  while (top_ > 0 && row_is(top_ - 1, 255)) --top_;
  while (bottom_ < top_ && row_is(bottom_, 255)) ++bottom_;
  for (int h = bottom_; h < top_; ++h) {
    // Rows of zeros get no entry, so count_ may be smaller than bottom_ to top_ suggests.
    if (row_is(h, 0)) continue;
    std::memcpy(rows_[count_], table + h * 16, 16);
    // The row is stored twice to fill both 16-byte halves of a 32-byte vector.
    std::memcpy(rows_[count_] + 16, table + h * 16, 16);
    // The first byte value of the row, 32 times over: row 3 gives 48.
    std::memset(shifts_[count_], h * 16, 32);
    ++count_;
  }
}

#if defined(BYTE_MAP_AVX2)
__attribute__((target("avx2"))) size_t ByteMap::ApplyAvx2(uint8_t* dst, const uint8_t* src, size_t n) const {
  // A copy of the rows' bounds: the byte stores below could alias the members.
  const Wide wide = WideRows();
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), LookUp32(wide, v));
  }
  // The number of bytes done, a multiple of 32: for 70 it is 64, leaving 6 to Apply.
  return i;
}
#else
size_t ByteMap::ApplyAvx2(uint8_t*, const uint8_t*, size_t) const { return 0; }
#endif

void ByteMap::Apply(uint8_t* dst, const uint8_t* src, size_t n) const {
  size_t i = 0;
#if defined(BYTE_MAP_AVX2)
  if (g_wide && n >= 32) i = ApplyAvx2(dst, src, n);
#endif
  for (; i < n; ++i) dst[i] = table_[src[i]];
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

}  // namespace plat
