// Writers of the game's in-memory picture form: a 24-bit BMP file image with unpadded bottom-up
// rows, for a masked picture followed by an 8-bit mask BMP of the same size (grey palette, mask
// byte m gives alpha 255 - m). The colour BMP's file-size field is the offset of the mask.
//
// Pictures come from generated images: gradients, rectangles and discs, drawn into an Image.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gamekit {

// Rows top first; 3 bytes per pixel in B, G, R order; mask 1 byte per pixel (empty: unmasked).
struct Image {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bgr;
  std::vector<uint8_t> mask;

  uint8_t* Pixel(int32_t x, int32_t y) { return &bgr[(size_t(y) * width + x) * 3]; }
  uint8_t& Mask(int32_t x, int32_t y) { return mask[size_t(y) * width + x]; }
};

// A w x h image of one colour (0xRRGGBB); masked images start fully opaque (mask 0).
Image SolidImage(int32_t w, int32_t h, uint32_t rgb, bool masked = false);
// A left-to-right blend from one colour to another, top to bottom from its colours to their halves.
Image GradientImage(int32_t w, int32_t h, uint32_t fromRgb, uint32_t toRgb, bool masked = false);
// Draws a filled rectangle (clipped); mask, when the image has one, set to maskValue there.
void FillRect(Image& image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb,
              uint8_t maskValue = 0);
// Draws a filled disc (clipped), the same way.
void FillDisc(Image& image, int32_t cx, int32_t cy, int32_t radius, uint32_t rgb,
              uint8_t maskValue = 0);
// Sets the whole mask to m (adds a mask to an unmasked image).
void SetMask(Image& image, uint8_t m);

// The 24-bit colour BMP; for masked images its file-size field is still its own size, which is
// where the mask BMP begins when the two are joined.
std::vector<uint8_t> ColourBmp(const Image& image);
// The 8-bit mask BMP (an unmasked image gives an all-opaque mask).
std::vector<uint8_t> MaskBmp(const Image& image);
// The decoded picture: the colour BMP, followed by the mask BMP when the image has a mask.
std::vector<uint8_t> PictureBytes(const Image& image);

// Reads a pixel (B, G, R) of a decoded picture's colour BMP, x, y counted from the top; for tests.
// False when the BMP is not a 24-bit image of that size.
bool PicturePixel(const uint8_t* picture, size_t size, int32_t x, int32_t y, uint8_t bgr[3]);

}  // namespace gamekit
