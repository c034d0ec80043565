// BMP file images in memory, as the picture loaders leave them: a 14-byte file header (the file
// size at 2, which for a masked picture is the offset of the mask BMP that follows; the pixel
// offset at 10) and a 40-byte info header (width at 18, height at 22 — positive: bottom-up rows,
// bits per pixel at 28, colours used at 46).
//
// Rows are width x bytes-per-pixel apart with no padding to 4 bytes: this is how every picture
// of the game is stored, whatever its width. 24-bit and 32-bit colour images and 8-bit masks are
// read (an 8-bit image's byte is the mask value itself, not looked up in its palette).
//
// Every reader is bounded by the size it is given: an image whose header or pixel rows do not
// lie inside the buffer is refused.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kBmpFileHeaderSize = 14;
constexpr size_t kBmpInfoHeaderSize = 40;
constexpr size_t kBmpHeadersSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;

// A parsed image: the pixel rows lie inside the buffer it was parsed from.
struct BmpView {
  const uint8_t* bits = nullptr;  // first stored row
  int32_t width = 0;
  int32_t height = 0;             // always positive
  int32_t bytesPerPixel = 0;      // 1, 3 or 4
  bool bottomUp = true;           // stored rows run from the bottom row up
  uint32_t fileSize = 0;          // the file-size word (the mask's offset for a masked picture)

  // Pixel row y counted from the top.
  const uint8_t* Row(int32_t y) const {
    int32_t stored = bottomUp ? height - 1 - y : y;
    return bits + static_cast<size_t>(stored) * static_cast<size_t>(width) * bytesPerPixel;
  }
  size_t RowBytes() const { return static_cast<size_t>(width) * bytesPerPixel; }
};

// Parses the image at data (size bytes available). False when the headers are cut, the image is
// empty or wider or higher than 65535, the depth is not 8, 24 or 32, or the rows run past size.
bool ParseBmp(const uint8_t* data, size_t size, BmpView* out);

// The mask image that follows a colour image parsed from the same buffer (at its file-size
// offset). False when there is none, it is not an 8-bit image, or its size differs from the
// colour image's: such a picture is treated as opaque.
bool ParseBmpMask(const uint8_t* data, size_t size, const BmpView& colour, BmpView* mask);

// Writes the headers of an uncompressed bottom-up image of width x height at bpp (8, 24 or 32)
// into out (kBmpHeadersSize bytes), with rows unpadded and pixels right after the headers (an
// 8-bit image gets a 256-entry grey palette, 1024 bytes, between them). Returns the header bytes.
size_t WriteBmpHeaders(uint8_t* out, int32_t width, int32_t height, int bpp);
// The size of such an image: headers, palette and pixels.
size_t BmpImageSize(int32_t width, int32_t height, int bpp);
