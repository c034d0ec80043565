// Texture sizes and CPU textures with persistent locks.
#include <algorithm>
#include <bit>
#include <new>

#include "platform/gpu.h"

static_assert(std::endian::native == std::endian::little, "pixels are read as 0xAARRGGBB words");

namespace plat {

int GpuTextureSide(int image_side) {
  if (image_side < 0) return 0;
  for (int side = kGpuMinTextureSide; side <= kGpuMaxTextureSide; side *= 2) {
    if (side > image_side) return side;
  }
  return 0;
}

bool GpuTextureSize(int image_width, int image_height, int* tex_width, int* tex_height) {
  int w = GpuTextureSide(image_width);
  int h = GpuTextureSide(image_height);
  if (w == 0 || h == 0) w = h = 0;
  if (tex_width) *tex_width = w;
  if (tex_height) *tex_height = h;
  return w != 0;
}

GpuTexture::GpuTexture(int width, int height, std::unique_ptr<uint32_t[]> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {}

void GpuTexture::ClearUnwritten() const {
  if (!unwritten_) return;
  uint32_t* p = pixels_.get();
  for (int y = 0; y < written_h_; ++y) {
    std::fill(p + static_cast<size_t>(y) * width_ + written_w_, p + static_cast<size_t>(y + 1) * width_, 0u);
  }
  std::fill(p + static_cast<size_t>(written_h_) * width_, p + static_cast<size_t>(height_) * width_, 0u);
  unwritten_ = false;
}

GpuStatus GpuTexture::LockImage(int image_width, int image_height, GpuLockedRect* out) {
  if (locked_ || out == nullptr || image_width < 1 || image_height < 1 || image_width > width_ ||
      image_height > height_) {
    return GpuStatus::InvalidCall;
  }
  if (unwritten_ && image_width >= written_w_ && image_height >= written_h_) {
    // What was written before lies inside what the caller writes now.
    written_w_ = image_width;
    written_h_ = image_height;
    locked_ = true;
    out->pitch = Pitch();
    out->bits = reinterpret_cast<uint8_t*>(pixels_.get());
    return GpuStatus::Ok;
  }
  return Lock(nullptr, out);
}

GpuStatus GpuTexture::Lock(const GpuRect* rect, GpuLockedRect* out) {
  if (locked_ || out == nullptr) return GpuStatus::InvalidCall;
  GpuRect r = rect ? *rect : GpuRect{0, 0, width_, height_};
  if (r.left < 0 || r.top < 0 || r.right > width_ || r.bottom > height_ || r.left >= r.right ||
      r.top >= r.bottom) {
    return GpuStatus::InvalidCall;
  }
  ClearUnwritten();
  locked_ = true;
  out->pitch = Pitch();
  out->bits = reinterpret_cast<uint8_t*>(pixels_.get() + static_cast<size_t>(r.top) * width_ + r.left);
  return GpuStatus::Ok;
}

GpuStatus GpuTexture::Unlock() {
  if (!locked_) return GpuStatus::InvalidCall;
  locked_ = false;
  return GpuStatus::Ok;
}

std::unique_ptr<GpuTexture> GpuDevice::CreateTexture(int image_width, int image_height,
                                                     GpuStatus* status) {
  int w = 0, h = 0;
  if (!GpuTextureSize(image_width, image_height, &w, &h)) {
    if (status) *status = GpuStatus::InvalidCall;
    return nullptr;
  }
  // Left unset: the zeros are written when the texture is first read or locked (ClearUnwritten).
  std::unique_ptr<uint32_t[]> pixels(new (std::nothrow) uint32_t[static_cast<size_t>(w) * h]);
  if (!pixels) {
    if (status) *status = GpuStatus::OutOfMemory;
    return nullptr;
  }
  if (status) *status = GpuStatus::Ok;
  return std::unique_ptr<GpuTexture>(new GpuTexture(w, h, std::move(pixels)));
}

}  // namespace plat
