// The message layer's texture helpers: the frame texture with its mask alpha, picture blits
// into the name plate and rectangle fills.
#include <algorithm>
#include <cstring>

#include "graphics/bmp_image.h"
#include "save/options.h"
#include "text/msg_layer.h"
#include "text/plane_copy.h"

// Asks for one less than each side because of that rounding: a side of 256 is requested as 255 and
// comes back as 256, while asking for 256 would give 512.
TexturePtr CreateExactTexture(plat::GpuDevice* device, int32_t w, int32_t h) {
  if (device == nullptr || w < plat::kGpuMinTextureSide || h < plat::kGpuMinTextureSide) return nullptr;
  // The device rounds an image side up to the next power of two strictly above it.
  TexturePtr tex = device->CreateTexture(w - 1, h - 1);
  // A side that is not a power of two cannot be met: 300 is requested as 299 and comes back as
  // 512, so the caller gets null instead of a larger texture.
  if (tex != nullptr && (tex->Width() != w || tex->Height() != h)) tex.reset();
  return tex;
}

// False means that no texture was made, and then both sizes are 0. An image without a usable mask,
// or a failed lock, still returns true and leaves the alpha as CreateTexFromBmp made it.
bool CreateAlphaTextureFromBmp(plat::GpuDevice* device, const uint8_t* image, size_t size,
                               TexturePtr* texture, int32_t* width, int32_t* height) {
  SpriteBase sizes;
  *texture = CreateTexFromBmp(&sizes, device, image, size);
  *width = *texture != nullptr ? sizes.qw : 0;
  *height = *texture != nullptr ? sizes.qh : 0;
  if (*texture == nullptr) return false;
  BmpView colour, mask;
  if (!ParseBmp(image, size, &colour) || !ParseBmpMask(image, size, colour, &mask)) return true;
  TextureLock lock(texture->get());
  if (!lock.Ok()) return true;
  // The opacity setting is inverted: 200 gives the body an alpha of 55. The clamp keeps a setting
  // outside 0..255 from wrapping in the cast.
  const uint8_t body = static_cast<uint8_t>(255 - std::clamp(g_WindowOpacity, 0, 255));
  const int32_t w = std::min(mask.width, lock.Width());
  const int32_t h = std::min(mask.height, lock.Height());
  for (int32_t r = 0; r < h; ++r) {
    const uint8_t* m = mask.Row(r);
    // Mask value 1 marks the pixels that follow the opacity setting. The others are inverted, so 0
    // becomes alpha 255 and 255 becomes alpha 0.
    for (int32_t c = 0; c < w; ++c) lock.Pixel(c, r)[3] = m[c] == 1 ? body : static_cast<uint8_t>(255 - m[c]);
  }
  return true;
}

// Pixels replace what the plate holds; nothing is blended here. If a mask is asked for but the
// image has none, the copy is fully opaque.
void BlitBmpToTexture(MsgLayer* layer, const uint8_t* image, size_t size, const DrawRect* rects,
                      int count, bool withMask) {
  if (layer == nullptr || rects == nullptr) return;
  BmpView img, mask;
  if (!ParseBmp(image, size, &img) || img.bytesPerPixel == 1) return;
  const bool masked = withMask && ParseBmpMask(image, size, img, &mask);
  plat::GpuTexture* tex = layer->m_plateTex.get();
  if (tex == nullptr) return;
  for (int k = 0; k < count; ++k) {
    const DrawRect& rc = rects[k];
    const Span xs = ClipSpan(rc.dstX, int64_t{rc.dstX} + rc.w, tex->Width());
    const Span ys = ClipSpan(rc.dstY, int64_t{rc.dstY} + rc.h, tex->Height());
    if (xs.Empty() || ys.Empty()) continue;
    const plat::GpuRect locked{xs.begin, ys.begin, xs.end, ys.end};
    TextureLock lock(tex, &locked);
    if (!lock.Ok()) continue;
    // The loops run over the unclipped rectangle and skip outside pixels, which keeps source and
    // target aligned: with srcX 10 and dstX -5, column 0 receives source column 15. The tests on
    // dx and dy also keep Pixel inside the locked rectangle.
    for (int32_t j = 0; j < rc.h; ++j) {
      const int64_t sy = int64_t{rc.srcY} + j, dy = int64_t{rc.dstY} + j;
      if (sy < 0 || sy >= img.height || dy < 0 || dy >= lock.Height()) continue;
      const uint8_t* src = img.Row(static_cast<int32_t>(sy));
      const uint8_t* m = masked ? mask.Row(static_cast<int32_t>(sy)) : nullptr;
      for (int32_t i = 0; i < rc.w; ++i) {
        const int64_t sx = int64_t{rc.srcX} + i, dx = int64_t{rc.dstX} + i;
        if (sx < 0 || sx >= img.width || dx < 0 || dx >= lock.Width()) continue;
        // A mask of 255 leaves the plate's pixel as it is, rather than writing a transparent one
        // over it.
        if (m != nullptr && m[sx] == 255) continue;
        const uint8_t* p = src + static_cast<size_t>(sx) * img.bytesPerPixel;
        uint8_t* t = lock.Pixel(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
        t[0] = p[0];
        t[1] = p[1];
        t[2] = p[2];
        t[3] = m != nullptr ? static_cast<uint8_t>(255 - m[sx]) : 255;
      }
    }
  }
}

// Zeroes all four bytes of each pixel, so the area becomes transparent as well as black.
void FillTextureRect(MsgLayer* layer, int32_t x, int32_t y, int32_t w, int32_t h) {
  plat::GpuTexture* tex = layer != nullptr ? layer->m_plateTex.get() : nullptr;
  if (tex == nullptr) return;
  const Span xs = ClipSpan(x, int64_t{x} + w, tex->Width());
  const Span ys = ClipSpan(y, int64_t{y} + h, tex->Height());
  if (xs.Empty() || ys.Empty()) return;
  const plat::GpuRect rect{xs.begin, ys.begin, xs.end, ys.end};
  TextureLock lock(tex, &rect);
  if (!lock.Ok()) return;
  for (int32_t r = ys.begin; r < ys.end; ++r) {
    std::memset(lock.Pixel(xs.begin, r), 0, static_cast<size_t>(xs.end - xs.begin) * 4);
  }
}
