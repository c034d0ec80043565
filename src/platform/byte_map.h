// A byte table over runs of bytes, dst[k] = table[src[k]] (rule values into alpha, for one).
// 32 bytes at a time with AVX2 where the processor has it (chosen once), a byte at a time
// otherwise; both give the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

// A table made ready once for any number of runs.
class ByteMap {
 public:
  explicit ByteMap(const uint8_t table[256]);
  // dst and src may be the same run, but must not overlap otherwise.
  void Apply(uint8_t* dst, const uint8_t* src, size_t n) const;
  uint8_t operator[](uint8_t v) const { return table_[v]; }

 private:
  size_t ApplyAvx2(uint8_t* dst, const uint8_t* src, size_t n) const;

  uint8_t table_[256];
  // The table as sixteen rows of sixteen bytes, each a shuffle: a byte v of row h is looked up by
  // the index (v - 16h) + 0x70 with unsigned saturation, whose top bit is clear (a look-up) only
  // for v in row h. Rows of zeros add nothing and are left out; the last rows, when they are all
  // 255, are one unsigned compare: rows_[0, count_) of rows row_of_[k], rows [top_, 16) all 255.
  alignas(16) uint8_t rows_[16][16];
  uint8_t row_of_[16];
  int count_ = 0;
  int top_ = 16;
};

inline void MapBytes(uint8_t* dst, const uint8_t* src, size_t n, const uint8_t table[256]) {
  ByteMap(table).Apply(dst, src, n);
}

// Test hook: false forces the byte-at-a-time path. Returns whether the AVX2 path is now in use.
bool SetWideByteMap(bool enabled);

}  // namespace plat
