// Uncompressed 32-bit DDS images in memory, the form of the text planes and of saved pictures:
// "DDS " and a 124-byte header (height at 12, width at 16, the pixel format at 76), then rows
// top first, width x 4 bytes each, in the texture's own B, G, R, A order.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kDdsHeaderSize = 128;  // the magic and the header

struct DdsView {
  const uint8_t* bits = nullptr;  // the top row
  int32_t width = 0;
  int32_t height = 0;
};

// The image's size in bytes for width x height: kDdsHeaderSize + width x height x 4.
size_t DdsImageSize(int32_t width, int32_t height);

// Parses an image of size bytes. False when the magic is wrong, a side is not in 1..4095 or the
// rows run past size.
bool ParseDds(const uint8_t* data, size_t size, DdsView* out);

// Writes the magic and header of a width x height image into out (kDdsHeaderSize bytes): size
// 124, flags 0x1007, height, width, pixel format {32, 0x41, 32 bits, R 0x00FF0000, G 0x0000FF00,
// B 0x000000FF, A 0xFF000000}, caps 0x1002, every other field 0.
void WriteDdsHeader(uint8_t* out, int32_t width, int32_t height);
