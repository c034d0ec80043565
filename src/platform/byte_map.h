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
  // Every byte below OnesBelow() maps to 255, every byte from ZerosFrom() on to 0 (0 and 256:
  // none).
  int OnesBelow() const { return ones_below_; }
  int ZerosFrom() const { return zeros_from_; }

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

inline void MapBytes(uint8_t* dst, const uint8_t* src, size_t n, const uint8_t table[256]) {
  ByteMap(table).Apply(dst, src, n);
}

// Test hook: false forces the byte-at-a-time path. Returns whether the AVX2 path is now in use.
bool SetWideByteMap(bool enabled);

}  // namespace plat
