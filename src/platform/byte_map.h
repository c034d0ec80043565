// A byte table over runs of bytes, dst[k] = table[src[k]] (rule values into alpha, for one).
// 32 bytes at a time with AVX2 where the processor has it (chosen once), a byte at a time
// otherwise; both give the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define BYTE_MAP_AVX2 1
#endif

namespace plat {

// A table made ready once for any number of runs.
class ByteMap {
 public:
  explicit ByteMap(const uint8_t table[256]);
  // dst and src may be the same run, but must not overlap otherwise.
  void Apply(uint8_t* dst, const uint8_t* src, size_t n) const;
  uint8_t operator[](uint8_t v) const { return table_[v]; }
  // Every byte below OnesBelow() maps to 255, every byte from ZerosFrom() on to 0 (0 and 256:
  // none).
  int OnesBelow() const { return ones_below_; }
  int ZerosFrom() const { return zeros_from_; }

  // The table's rows as the AVX2 look-up below takes them (see rows_), for kernels that look
  // bytes up 32 at a time in their own loops; copied out so that the kernels' stores cannot
  // change what the compiler keeps of it.
  struct Wide {
    const uint8_t (*rows)[32];
    const uint8_t (*shifts)[32];
    int count, bottom, top;
  };
  Wide WideRows() const { return Wide{rows_, shifts_, count_, bottom_, top_}; }

 private:
  size_t ApplyAvx2(uint8_t* dst, const uint8_t* src, size_t n) const;

  uint8_t table_[256];
  int ones_below_ = 0;
  int zeros_from_ = 256;
  // The table as sixteen rows of sixteen bytes, each a shuffle (twice, for both halves of a
  // 32-byte register): a byte v of row h is looked up by the index (v - 16h) + 0x70 with unsigned
  // saturation, whose top bit is clear (a look-up) only for v in row h. Rows of zeros add nothing
  // and are left out; the first and the last rows, when they are all 255, are one unsigned compare
  // each: rows_[0, count_) with shifts_ 16h, rows [0, bottom_) and [top_, 16) all 255.
  alignas(32) uint8_t rows_[16][32];
  alignas(32) uint8_t shifts_[16][32];
  int count_ = 0;
  int bottom_ = 0;
  int top_ = 16;
};

#if defined(BYTE_MAP_AVX2)
// The 32 bytes v looked up through the table w. AVX2 only (the caller checks).
__attribute__((target("avx2"))) inline __m256i LookUp32(const ByteMap::Wide& w, __m256i v) {
  const __m256i bias = _mm256_set1_epi8(0x70);
  __m256i r = _mm256_setzero_si256();
  if (w.top < 16) {
    const __m256i limit = _mm256_set1_epi8(static_cast<char>(w.top * 16));
    r = _mm256_cmpeq_epi8(_mm256_max_epu8(v, limit), v);
  }
  if (w.bottom > 0) {
    const __m256i below = _mm256_set1_epi8(static_cast<char>(w.bottom * 16 - 1));
    r = _mm256_or_si256(r, _mm256_cmpeq_epi8(_mm256_min_epu8(v, below), v));
  }
  for (int j = 0; j < w.count; ++j) {
    const __m256i shift = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.shifts[j]));
    const __m256i row = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.rows[j]));
    r = _mm256_or_si256(r, _mm256_shuffle_epi8(row, _mm256_adds_epu8(_mm256_sub_epi8(v, shift), bias)));
  }
  return r;
}
#endif

inline void MapBytes(uint8_t* dst, const uint8_t* src, size_t n, const uint8_t table[256]) {
  ByteMap(table).Apply(dst, src, n);
}

// Test hook: false forces the byte-at-a-time path. Returns whether the AVX2 path is now in use.
bool SetWideByteMap(bool enabled);

}  // namespace plat
