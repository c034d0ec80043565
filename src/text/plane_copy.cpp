/*
 * Clips rectangles, copies plane pixels into textures and ties a texture's lock to the life of an
 * object. UploadPlaneRect is CopyPlaneRect with equal source and target positions, and
 * CopyPlaneRect hands the clipped block to the texture's WriteRect without taking a TextureLock.
 * Code that computes its own pixels clips with ClipSpan, locks that rectangle and writes through
 * Pixel.
 */
#include "text/plane_copy.h"

#include <algorithm>
#include <cstring>

// Both ends are clamped, so -5..10 with limit 8 gives 0..8, and a span wholly outside collapses to
// an empty one at 0 or at the limit.
Span ClipSpan(int64_t x0, int64_t x1, int32_t limit) {
  Span s;
  s.begin = static_cast<int32_t>(std::clamp<int64_t>(x0, 0, std::max(limit, 0)));
  s.end = static_cast<int32_t>(std::clamp<int64_t>(x1, 0, std::max(limit, 0)));
  return s;
}

TextureLock::TextureLock(plat::GpuTexture* texture, const plat::GpuRect* rect) : texture_(texture) {
  if (texture_ == nullptr || texture_->Lock(rect, &locked_) != plat::GpuStatus::Ok) {
    // A null texture_ keeps the destructor from unlocking what was never locked.
    texture_ = nullptr;
    locked_ = {};
    return;
  }
  width_ = texture_->Width();
  height_ = texture_->Height();
  // The locked bits start at the rectangle's corner, so Pixel subtracts this origin from texture
  // coordinates.
  if (rect != nullptr) {
    left_ = rect->left;
    top_ = rect->top;
  }
}

TextureLock::~TextureLock() {
  if (texture_ != nullptr) texture_->Unlock();
}

void CopyPlaneRect(const PlaneView& plane, plat::GpuTexture* texture, int32_t sx, int32_t sy,
                   int32_t dx, int32_t dy, int32_t w, int32_t h) {
  if (plane.bits == nullptr || texture == nullptr || w <= 0 || h <= 0) return;
  // Clip the source to the plane and the destination to the texture, keeping them aligned.
  int64_t x0 = 0, x1 = w, y0 = 0, y1 = h;
  // These are offsets within the rectangle, shared by both sides: sx -3 with dx 2 gives x0 3, so
  // plane column 0 lands in texture column 5.
  x0 = std::max<int64_t>({x0, -int64_t{sx}, -int64_t{dx}});
  y0 = std::max<int64_t>({y0, -int64_t{sy}, -int64_t{dy}});
  x1 = std::min<int64_t>({x1, int64_t{plane.w} - sx, int64_t{texture->Width()} - dx});
  y1 = std::min<int64_t>({y1, int64_t{plane.h} - sy, int64_t{texture->Height()} - dy});
  if (x1 <= x0 || y1 <= y0) return;
  const plat::GpuRect rect{static_cast<int32_t>(dx + x0), static_cast<int32_t>(dy + y0),
                           static_cast<int32_t>(dx + x1), static_cast<int32_t>(dy + y1)};
  texture->WriteRect(rect, plane.bits + (static_cast<size_t>(sy + y0) * plane.w + static_cast<size_t>(sx + x0)) * 4,
                     static_cast<size_t>(plane.w) * 4);
}

void UploadPlaneRect(const PlaneView& plane, TexturePtr* texture, int32_t x, int32_t y, int32_t w,
                     int32_t h) {
  if (texture == nullptr || *texture == nullptr) return;
  CopyPlaneRect(plane, texture->get(), x, y, x, y, w, h);
}
