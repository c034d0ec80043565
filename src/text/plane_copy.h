// Pixels between the text planes and the textures. A plane is a DDS image: a 128-byte header,
// then rows of w pixels (4 bytes each, B G R A), top row first. Every copy is clipped to the
// plane and to the texture and goes row by row at the texture's pitch.
#pragma once
#include <cstdint>

#include "graphics/sprite_base.h"

// The pixels of a plane that starts with its DDS header.
inline uint8_t* PlanePixels(uint8_t* plane) { return plane == nullptr ? nullptr : plane + 128; }
inline const uint8_t* PlanePixels(const uint8_t* plane) {
  return plane == nullptr ? nullptr : plane + 128;
}

// A plane's pixels and size.
struct PlaneView {
  uint8_t* bits = nullptr;  // the top-left pixel
  int32_t w = 0, h = 0;
};

// [x0, x1) clipped to [0, limit); empty when it does not meet it.
struct Span {
  int32_t begin = 0, end = 0;
  bool Empty() const { return end <= begin; }
};
Span ClipSpan(int64_t x0, int64_t x1, int32_t limit);

// Copies the w x h rectangle at (sx, sy) of the plane to (dx, dy) of the texture.
void CopyPlaneRect(const PlaneView& plane, plat::GpuTexture* texture, int32_t sx, int32_t sy,
                   int32_t dx, int32_t dy, int32_t w, int32_t h);
// The same rectangle at its own place in the texture, when texture holds one.
void UploadPlaneRect(const PlaneView& plane, TexturePtr* texture, int32_t x, int32_t y, int32_t w,
                     int32_t h);

// A texture locked for the life of the object: whole, or only the rectangle that is written (an
// unlock looks over the rows it covered, so a small write locks a small rectangle). Not Ok when
// it could not be locked, or the rectangle is empty. Pixel takes texture coordinates inside the
// locked rectangle.
class TextureLock {
 public:
  explicit TextureLock(plat::GpuTexture* texture, const plat::GpuRect* rect = nullptr);
  ~TextureLock();
  TextureLock(const TextureLock&) = delete;
  TextureLock& operator=(const TextureLock&) = delete;
  bool Ok() const { return locked_.bits != nullptr; }
  // The texture's size.
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  uint8_t* Pixel(int32_t x, int32_t y) const {
    return locked_.bits + static_cast<size_t>(y - top_) * locked_.pitch +
           static_cast<size_t>(x - left_) * 4;
  }

 private:
  plat::GpuTexture* texture_;
  plat::GpuLockedRect locked_;
  int32_t width_ = 0, height_ = 0;
  int32_t left_ = 0, top_ = 0;
};
