/*
 * Draws simple shapes into a top-down B, G, R image and turns the result into BMP bytes.
 * SolidImage sizes the buffers that the other drawing functions write into, and the shape fillers
 * clip to the image before they pass a pixel to Plot. ColourBmp and MaskBmp both let Headers
 * allocate the complete file, then copy the rows in reverse order into its pixel area.
 * PictureBytes joins the two, and PicturePixel reads a colour back with the same bottom-up
 * arithmetic, so a change to the layout has to be made on both sides.
 */
#include "gamekit/picture_writer.h"

#include <cstring>

namespace gamekit {
namespace {

void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// File and info headers of an uncompressed bottom-up image with unpadded rows.
std::vector<uint8_t> Headers(int32_t w, int32_t h, int bpp, uint32_t paletteBytes) {
  // Rows are not rounded up to 4 bytes as the BMP format normally asks: a 3 x 2 image at 24 bits
  // takes 18 bytes here, not 24. The product is 32-bit, so the image must stay below 4 GB.
  const uint32_t pixels = uint32_t(w) * uint32_t(h) * uint32_t(bpp / 8);
  // 14 bytes of file header and 40 of info header come first. With a 1024-byte palette the pixels
  // start at 1078, the constant MaskBmp uses.
  const uint32_t offset = 54 + paletteBytes;
  // Zero fill also supplies the fields not set below, such as the compression field at 30, where 0
  // means uncompressed.
  std::vector<uint8_t> out(offset + pixels, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(&out[2], offset + pixels);
  Put32(&out[10], offset);
  Put32(&out[14], 40);
  Put32(&out[18], uint32_t(w));
  Put32(&out[22], uint32_t(h));
  Put16(&out[26], 1);
  Put16(&out[28], uint16_t(bpp));
  Put32(&out[34], pixels);
  Put32(&out[38], 2835);
  Put32(&out[42], 2835);
  if (bpp == 8) Put32(&out[46], 256);
  return out;
}

// Takes 0xRRGGBB apart into file order: 0x123456 gives 0x56, 0x34, 0x12.
void Split(uint32_t rgb, uint8_t bgr[3]) {
  bgr[0] = uint8_t(rgb);
  bgr[1] = uint8_t(rgb >> 8);
  bgr[2] = uint8_t(rgb >> 16);
}

// Does no bounds check, so callers must clip x and y first. The mask value is dropped when the
// image has no mask.
void Plot(Image& image, int32_t x, int32_t y, uint32_t rgb, uint8_t maskValue) {
  uint8_t bgr[3];
  Split(rgb, bgr);
  std::memcpy(image.Pixel(x, y), bgr, 3);
  if (!image.mask.empty()) image.Mask(x, y) = maskValue;
}

}  // namespace

Image SolidImage(int32_t w, int32_t h, uint32_t rgb, bool masked) {
  Image image;
  image.width = w;
  image.height = h;
  image.bgr.resize(size_t(w) * h * 3);
  uint8_t bgr[3];
  Split(rgb, bgr);
  for (size_t i = 0; i < size_t(w) * h; ++i) std::memcpy(&image.bgr[i * 3], bgr, 3);
  if (masked) image.mask.assign(size_t(w) * h, 0);
  return image;
}

Image GradientImage(int32_t w, int32_t h, uint32_t fromRgb, uint32_t toRgb, bool masked) {
  Image image = SolidImage(w, h, 0, masked);
  uint8_t a[3], b[3];
  Split(fromRgb, a);
  Split(toRgb, b);
  for (int32_t y = 0; y < h; ++y) {
    // Brightness in 256ths, falling from 256 in the top row to 128 in the bottom one; five rows
    // get 256, 224, 192, 160, 128. A single row stays at full brightness, which also avoids
    // dividing by zero.
    const int32_t shade = h > 1 ? 256 - 128 * y / (h - 1) : 256;
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = image.Pixel(x, y);
      for (int c = 0; c < 3; ++c) {
        // The difference is a signed int, so a channel may fall as well as rise: from 200 to 100
        // over five columns, x = 1 gives 200 - 100 / 4 = 175.
        const int32_t v = w > 1 ? a[c] + (b[c] - a[c]) * x / (w - 1) : a[c];
        p[c] = uint8_t(v * shade / 256);
      }
    }
  }
  return image;
}

void FillRect(Image& image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb,
              uint8_t maskValue) {
  // Only the start is clamped; the end still counts from the original y, so y = -3 with h = 5
  // fills rows 0 and 1 rather than five rows.
  for (int32_t j = y < 0 ? 0 : y; j < y + h && j < image.height; ++j) {
    for (int32_t i = x < 0 ? 0 : x; i < x + w && i < image.width; ++i) {
      Plot(image, i, j, rgb, maskValue);
    }
  }
}

void FillDisc(Image& image, int32_t cx, int32_t cy, int32_t radius, uint32_t rgb,
              uint8_t maskValue) {
  for (int32_t j = cy - radius; j <= cy + radius; ++j) {
    for (int32_t i = cx - radius; i <= cx + radius; ++i) {
      if (i < 0 || j < 0 || i >= image.width || j >= image.height) continue;
      const int64_t dx = i - cx, dy = j - cy;
      // The edge belongs to the disc: with radius 2, offset (1, 1) is inside as 2 <= 4, and (2, 1)
      // is outside as 5 > 4. Radius 0 plots one pixel and a negative radius none.
      if (dx * dx + dy * dy <= int64_t(radius) * radius) Plot(image, i, j, rgb, maskValue);
    }
  }
}

void SetMask(Image& image, uint8_t m) { image.mask.assign(size_t(image.width) * image.height, m); }

std::vector<uint8_t> ColourBmp(const Image& image) {
  std::vector<uint8_t> out = Headers(image.width, image.height, 24, 0);
  const size_t row = size_t(image.width) * 3;
  for (int32_t y = 0; y < image.height; ++y) {
    // Row 0 of the image goes last in the file: with height 3 it lands in file row 2.
    std::memcpy(&out[54 + size_t(image.height - 1 - y) * row], &image.bgr[size_t(y) * row], row);
  }
  return out;
}

std::vector<uint8_t> MaskBmp(const Image& image) {
  std::vector<uint8_t> out = Headers(image.width, image.height, 8, 1024);
  for (int i = 0; i < 256; ++i) {
    // A palette entry is four bytes, blue, green, red and a reserved one that stays zero. Equal
    // colour bytes make index i the grey level i.
    out[54 + i * 4] = out[55 + i * 4] = out[56 + i * 4] = uint8_t(i);
  }
  const size_t row = size_t(image.width);
  for (int32_t y = 0; y < image.height; ++y) {
    uint8_t* dst = &out[1078 + size_t(image.height - 1 - y) * row];
    if (image.mask.empty()) {
      std::memset(dst, 0, row);
    } else {
      std::memcpy(dst, &image.mask[size_t(y) * row], row);
    }
  }
  return out;
}

std::vector<uint8_t> PictureBytes(const Image& image) {
  std::vector<uint8_t> out = ColourBmp(image);
  if (!image.mask.empty()) {
    // The mask BMP follows with no gap, so it begins at the size the colour BMP's header already
    // states.
    const std::vector<uint8_t> mask = MaskBmp(image);
    out.insert(out.end(), mask.begin(), mask.end());
  }
  return out;
}

bool PicturePixel(const uint8_t* picture, size_t size, int32_t x, int32_t y, uint8_t bgr[3]) {
  if (size < 54 || picture[0] != 'B' || picture[1] != 'M') return false;
  const uint32_t offset = Get32(picture + 10);
  const int32_t w = int32_t(Get32(picture + 18));
  const int32_t h = int32_t(Get32(picture + 22));
  // The sign checks must come before the size_t arithmetic below. They also turn away a negative
  // height, which marks a top-down BMP.
  if (picture[28] != 24 || w <= 0 || h <= 0 || x < 0 || y < 0 || x >= w || y >= h) return false;
  const size_t at = offset + (size_t(h - 1 - y) * w + x) * 3;
  // A picture cut short fails here, with bgr left untouched.
  if (at + 3 > size) return false;
  std::memcpy(bgr, picture + at, 3);
  return true;
}

}  // namespace gamekit
