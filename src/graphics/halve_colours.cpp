/*
 * Darkens a BMP in place by shifting colour bytes right by one, without decoding it. The header
 * fields choose between halving the pixel bytes and halving the palette. Every offset taken from
 * them is checked against the capacity or the pixel offset before a byte is written.
 */
#include "graphics/halve_colours.h"

#include "graphics/bmp_image.h"
#include "graphics/picture_names.h"

namespace {

uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

constexpr size_t kBlock = 8;
constexpr uint32_t kPaletteMax = 256;
constexpr size_t kPaletteEntry = 4;  // blue, green, red, reserved

}  // namespace

void HalveBmpColours(uint8_t* bmp, size_t capacity) {
  if (bmp == nullptr || capacity < kBmpHeadersSize) return;
  // This runs before the header checks, so the name is forgotten even if the picture then stays
  // unchanged.
  ClearLastImageName();  // the picture changes in place
  const size_t total = Get32(bmp + 2);
  const size_t pixels = Get32(bmp + 10);
  const uint32_t bits = uint32_t(bmp[28]) | uint32_t(bmp[29]) << 8;
  if (total > capacity || pixels > total) return;
  if (bits == 16 || bits == 24 || bits == 32) {
    // With total 1000 and pixels 54, 946 bytes give 118 blocks, so 944 bytes are halved and the
    // last 2 stay.
    const size_t blocks = (total - pixels) / kBlock;
    uint8_t* p = bmp + pixels;
    for (size_t i = 0; i < blocks * kBlock; ++i) p[i] = static_cast<uint8_t>(p[i] >> 1);
    return;
  }
  if (bits != 8) return;
  uint32_t count = Get32(bmp + 46);
  if (count == 0 || count > kPaletteMax) count = kPaletteMax;
  // The palette follows the info header, whose own length stands at offset 14.
  const size_t palette = kBmpFileHeaderSize + Get32(bmp + 14);
  if (palette > pixels) return;
  // The count is cut to the entries that fit before the pixels: 64 bytes of room allow 16.
  const size_t room = (pixels - palette) / kPaletteEntry;
  if (room < count) count = static_cast<uint32_t>(room);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* entry = bmp + palette + i * kPaletteEntry;
    for (int c = 0; c < 3; ++c) entry[c] = static_cast<uint8_t>(entry[c] >> 1);
  }
}
