// Little-endian fields of the save files: read and written at a byte offset of a buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/codepage.h"

namespace save_bytes {

inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutI32(uint8_t* p, int32_t v) { PutU32(p, static_cast<uint32_t>(v)); }
inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline int32_t GetI32(const uint8_t* p) { return static_cast<int32_t>(GetU32(p)); }

// A text field of n bytes read from a file: when it holds no NUL, it is cut to the whole
// characters that leave room for one, and the rest of the field zeroed.
inline void CutField(char* field, size_t n) {
  if (n == 0 || std::memchr(field, 0, n) != nullptr) return;
  size_t i = 0;
  while (i < n - 1) {
    const size_t w = plat::IsLeadByte(static_cast<uint8_t>(field[i])) ? 2 : 1;
    if (i + w > n - 1) break;
    i += w;
  }
  std::memset(field + i, 0, n - i);
}

// Copies text into a field of n bytes: as many whole characters as fit (the field need not keep
// a NUL), the rest zeroed.
inline void CopyCut(char* field, size_t n, const char* text) {
  std::memset(field, 0, n);
  if (text == nullptr) return;
  size_t i = 0;
  while (text[i] != 0) {
    const size_t w = plat::IsLeadByte(static_cast<uint8_t>(text[i])) && text[i + 1] != 0 ? 2 : 1;
    if (i + w > n) break;
    i += w;
  }
  std::memcpy(field, text, i);
}

}  // namespace save_bytes
