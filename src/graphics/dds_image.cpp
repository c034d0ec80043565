/*
 * Reads and writes the header of DDS pictures with four bytes a pixel, the pixels following the
 * header directly. ParseDds and WriteDdsHeader use the same offsets, height before width, and
 * DdsImageSize gives the total that ParseDds requires of its input.
 */
#include "graphics/dds_image.h"

#include <cstring>

namespace {

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void Put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

constexpr int32_t kMaxSide = 4095;

}  // namespace

size_t DdsImageSize(int32_t width, int32_t height) {
  return kDdsHeaderSize + static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

bool ParseDds(const uint8_t* data, size_t size, DdsView* out) {
  if (data == nullptr || size < kDdsHeaderSize || std::memcmp(data, "DDS ", 4) != 0) return false;
  const int32_t height = static_cast<int32_t>(Le32(data + 12));
  const int32_t width = static_cast<int32_t>(Le32(data + 16));
  // Sides of 2^31 or more turn negative in the cast and are refused here, before DdsImageSize
  // widens them to size_t.
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) return false;
  if (DdsImageSize(width, height) > size) return false;
  // The view points into data, which must outlive it.
  out->bits = data + kDdsHeaderSize;
  out->width = width;
  out->height = height;
  return true;
}

void WriteDdsHeader(uint8_t* out, int32_t width, int32_t height) {
  std::memset(out, 0, kDdsHeaderSize);
  std::memcpy(out, "DDS ", 4);
  Put32(out + 4, 124);
  Put32(out + 8, 0x1007);
  Put32(out + 12, static_cast<uint32_t>(height));
  Put32(out + 16, static_cast<uint32_t>(width));
  Put32(out + 76, 32);
  Put32(out + 80, 0x41);
  Put32(out + 88, 32);
  // Stored little-endian, these masks give the byte order blue, green, red, alpha.
  Put32(out + 92, 0x00FF0000u);
  Put32(out + 96, 0x0000FF00u);
  Put32(out + 100, 0x000000FFu);
  Put32(out + 104, 0xFF000000u);
  Put32(out + 108, 0x1002);
}
