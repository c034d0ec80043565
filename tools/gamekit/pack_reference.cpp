/*
 * Decodes an LZSS stream byte by byte and reports how it ended, what it used and what it produced.
 * The output is filled with zeros up front, so a stream that breaks off leaves zeros behind its
 * last byte.
 */
#include "gamekit/pack_reference.h"

namespace gamekit {

ReferenceDecode ReferenceUnpackLzss(const uint8_t* src, size_t length, size_t size) {
  ReferenceDecode d;
  d.out.assign(size, 0);
  uint8_t ring[4096] = {};
  uint32_t r = 4078;
  uint32_t flags = 0;
  size_t rp = 0, count = 0;
  bool truncated = false;
  while (count < size && !truncated) {
    flags >>= 1;
    if (!(flags & 0x100)) {
      if (rp >= length) {
        truncated = true;
        break;
      }
      // The eight ones above the flags act as a counter: after eight shifts bit 8 is clear and the
      // next flag byte is read.
      flags = src[rp++] | 0xFF00u;
    }
    if (flags & 1) {
      if (rp >= length) {
        truncated = true;
        break;
      }
      const uint8_t c = src[rp++];
      d.out[count++] = c;
      ring[r] = c;
      r = (r + 1) & 4095;
      continue;
    }
    if (length - rp < 2) {
      truncated = true;
      break;
    }
    const uint32_t b0 = src[rp++];
    const uint32_t b1 = src[rp++];
    const uint32_t pos = b0 | (b1 & 0xF0u) << 4;
    const uint32_t n = (b1 & 0x0Fu) + 3;
    for (uint32_t k = 0; k < n && count < size; ++k) {
      const uint8_t c = ring[(pos + k) & 4095];
      d.out[count++] = c;
      ring[r] = c;
      r = (r + 1) & 4095;
    }
  }
  d.consumed = rp;
  d.written = count;
  if (truncated) {
    d.result = PackResult::Truncated;
  } else {
    d.result = rp < length ? PackResult::Overlong : PackResult::Ok;
  }
  return d;
}

}  // namespace gamekit
