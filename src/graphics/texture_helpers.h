// Textures made from images in memory, and the pixel helpers of the pictures: masks, blits and
// alpha rectangles. Every texture is A8R8G8B8 (memory order B, G, R, A) with each side the first
// power of two strictly greater than the image side, 8 to 4096; the part outside the image is
// transparent black.
//
// Every helper is bounded: images are read only inside the size they are given, and every
// rectangle is clipped to both its source and its destination.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/bmp_image.h"
#include "graphics/sprite_base.h"

// 1 while a system picture (window frames, dialog frames) is being made: mask alpha 254 then
// becomes 255 - g_WindowOpacity. Set by the picture loader.
extern int32_t g_SystemImage;

// One rectangle of a blit: w x h pixels from (srcX, srcY) of the source to (dstX, dstY).
struct DrawRect {
  int32_t dstX, dstY, w, h, srcX, srcY;
};
static_assert(sizeof(DrawRect) == 24);

// The texture sides for an image of w x h (256 -> 512, 255 -> 256, 4 -> 8). A side below 1 or of
// 4096 or more has no texture: false, and both sides 0.
bool CalcTextureSize(int32_t w, int32_t h, int32_t* tw, int32_t* th);
inline bool CalcTextureSizeC(int32_t w, int32_t h, int32_t* tw, int32_t* th) {
  return CalcTextureSize(w, h, tw, th);
}

// The alpha of mask byte m: 255 - m, except that 254 becomes 255 - g_WindowOpacity while
// g_SystemImage is set.
uint8_t MaskAlpha(uint8_t m);

// A texture from a colour BMP at bmp (size bytes): the image 1:1 in the top-left corner, opaque.
// Sets the picture's iw, ih, qw, qh. Null when the image is refused or too large.
TexturePtr CreateTexFromBmp(SpriteBase* picture, plat::GpuDevice* device, const uint8_t* bmp,
                            size_t size);
// The same, with the alpha from the mask BMP that follows the colour BMP (alpha = 255 - mask,
// the mask read bottom-up). A missing mask, or one of another size, leaves the picture opaque.
TexturePtr CreateTexFromBmpAlpha(SpriteBase* picture, plat::GpuDevice* device, const uint8_t* bmp,
                                 size_t size);
// A texture from an uncompressed DDS image.
TexturePtr CreateTexFromDds(SpriteBase* picture, plat::GpuDevice* device, const uint8_t* dds,
                            size_t size);
// Opaque black w x h in a transparent texture.
TexturePtr CreateBlankTex(SpriteBase* picture, plat::GpuDevice* device, int32_t w, int32_t h);
// The same, with the rectangle [hx, hx + hw) x [hy, hy + hh) left transparent.
TexturePtr CreateBlankTexHole(SpriteBase* picture, plat::GpuDevice* device, int32_t w, int32_t h,
                              int32_t hx, int32_t hy, int32_t hw, int32_t hh);

// Refills a texture from a BMP: colour from the image, alpha from its mask when masked (opaque
// when the mask is missing or of another size), else 255. A texture too small for the image is
// re-made at the image's size (the picture's sizes follow); true when the texture holds the new
// image.
bool UpdateTextureFromBmp(TexturePtr* texture, SpriteBase* picture, plat::GpuDevice* device,
                          const uint8_t* bmp, size_t size, bool masked);

// alpha(x, y) = 255 - mask byte at row y (rows in stored order), column x, over the part of the
// mask's width x height that lies inside the texture. The mask rows are width bytes apart.
void SetTextureAlphaFromMask(plat::GpuTexture* texture, const uint8_t* mask, int32_t width,
                             int32_t height);

// Copies the rectangles of a BMP into the texture. For each pixel the source colour lands in the
// texel; the alpha is 255 unmasked, else 255 - mask byte (MaskAlpha). A mask byte of 255 over a
// texel of alpha 0 leaves the texel alone; over any other texel it gives alpha 0. A masked blit
// from an image without a fitting mask copies opaque.
void BlitBmpRects(plat::GpuTexture* texture, const uint8_t* bmp, size_t size,
                  const DrawRect* rects, int count, bool masked);
// Copies w x h 32-bit pixels from bits (rows pitch bytes apart, srcW x srcH pixels in all) at
// (dstX + i, dstY + j) to the same coordinates of the texture, for each rectangle.
void BlitRawRects(plat::GpuTexture* texture, const uint8_t* bits, int32_t pitch, int32_t srcW,
                  int32_t srcH, const DrawRect* rects, int count);
// Alpha 0 in [x, x + w) x [y, y + h), clipped to the texture.
void ClearAlphaRect(plat::GpuTexture* texture, int32_t x, int32_t y, int32_t w, int32_t h);

// Writes an uncompressed DDS image of the texture's top-left iw x ih pixels into block (capacity
// bytes, cleared first): false when the block is too small or the size exceeds the texture.
bool SaveTextureAsDds(const plat::GpuTexture& texture, int32_t iw, int32_t ih, uint8_t* block,
                      size_t capacity);
