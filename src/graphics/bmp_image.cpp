/*
 * Reads and writes the headers of uncompressed BMP images held in memory. ParseBmp checks one
 * image against its buffer and fills a view that points into that buffer, so the buffer must
 * outlive the view. ParseBmpMask takes the file-size word from such a view, goes to that offset
 * and runs ParseBmp again on the rest. BmpImageSize and WriteBmpHeaders apply the same palette
 * rule, so a buffer sized by the first holds what the second describes.
 */
#include "graphics/bmp_image.h"

#include <cstring>

namespace {

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void Put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// At 65535 x 65535 x 4 bytes the product in ParseBmp stays below 2^34, so it cannot wrap a 64-bit
// size_t.
constexpr int32_t kMaxSide = 65535;

}  // namespace

bool ParseBmp(const uint8_t* data, size_t size, BmpView* out) {
  if (data == nullptr || size < kBmpHeadersSize || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t fileSize = Le32(data + 2);
  const uint32_t offBits = Le32(data + 10);
  const int32_t width = static_cast<int32_t>(Le32(data + 18));
  const int32_t rawHeight = static_cast<int32_t>(Le32(data + 22));
  const int bpp = Le16(data + 28);
  // The lower bound on rawHeight also keeps INT32_MIN away from the negation below, which would
  // overflow.
  if (width <= 0 || width > kMaxSide || rawHeight == 0 || rawHeight < -kMaxSide ||
      rawHeight > kMaxSide)
    return false;
  if (bpp != 8 && bpp != 24 && bpp != 32) return false;
  const int32_t height = rawHeight < 0 ? -rawHeight : rawHeight;
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * (bpp / 8);
  // offBits is compared with size before the subtraction, which is unsigned and would wrap. A 2 x
  // 2 image at 24 bits with offBits 54 needs 12 pixel bytes, so size must be at least 66.
  if (offBits < kBmpHeadersSize || offBits > size || size - offBits < bytes) return false;
  out->bits = data + offBits;
  out->width = width;
  out->height = height;
  out->bytesPerPixel = bpp / 8;
  out->bottomUp = rawHeight > 0;
  out->fileSize = fileSize;
  return true;
}

bool ParseBmpMask(const uint8_t* data, size_t size, const BmpView& colour, BmpView* mask) {
  // ParseBmp stores the file-size word unchecked, so it is bounded here before it is used as an
  // offset.
  if (colour.fileSize < kBmpHeadersSize || colour.fileSize >= size) return false;
  BmpView m;
  if (!ParseBmp(data + colour.fileSize, size - colour.fileSize, &m)) return false;
  if (m.bytesPerPixel != 1 || m.width != colour.width || m.height != colour.height) return false;
  *mask = m;
  return true;
}

size_t BmpImageSize(int32_t width, int32_t height, int bpp) {
  const size_t palette = bpp == 8 ? 1024 : 0;
  return kBmpHeadersSize + palette +
         static_cast<size_t>(width) * static_cast<size_t>(height) * (bpp / 8);
}

// An 8-bit call writes 54 + 1024 = 1078 bytes, so out must have room for the palette too.
size_t WriteBmpHeaders(uint8_t* out, int32_t width, int32_t height, int bpp) {
  const size_t palette = bpp == 8 ? 1024 : 0;
  std::memset(out, 0, kBmpHeadersSize + palette);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out + 2, static_cast<uint32_t>(BmpImageSize(width, height, bpp)));
  Put32(out + 10, static_cast<uint32_t>(kBmpHeadersSize + palette));
  Put32(out + 14, 40);
  Put32(out + 18, static_cast<uint32_t>(width));
  Put32(out + 22, static_cast<uint32_t>(height));
  Put16(out + 26, 1);
  Put16(out + 28, static_cast<uint16_t>(bpp));
  Put32(out + 34, static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * (bpp / 8));
  if (bpp == 8) {
    Put32(out + 46, 256);
    for (int i = 0; i < 256; ++i) {
      uint8_t* e = out + kBmpHeadersSize + i * 4;
      e[0] = e[1] = e[2] = static_cast<uint8_t>(i);
    }
  }
  return kBmpHeadersSize + palette;
}
