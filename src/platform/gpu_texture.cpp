// Texture sizes and CPU textures with persistent locks.
#include <algorithm>
#include <bit>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    : width_(width), height_(height), pixels_(std::move(pixels)), spans_(new RowSpan[height]) {}

namespace {

constexpr uint32_t kAlpha = 0xFF000000u;

#if defined(__SSE2__)
// Bit i of the results: texel i of the four is transparent / opaque.
inline void Classify4(const uint32_t* p, int* clear, int* opaque) {
  const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                  _mm_set1_epi32(static_cast<int>(kAlpha)));
  *clear = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, _mm_setzero_si128())));
  *opaque = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, _mm_set1_epi32(static_cast<int>(kAlpha)))));
}
#endif

}  // namespace

void GpuTexture::ClassifyRows(int top, int bottom) {
  // Unwritten texels are transparent and are not read.
  const int w = unwritten_ ? written_w_ : width_;
  const int h = unwritten_ ? written_h_ : height_;
  for (int y = top; y < bottom; ++y) {
    RowSpan span;
    if (y < h) {
      const uint32_t* row = pixels_.get() + static_cast<size_t>(y) * width_;
      int lo = 0, hi = w;
#if defined(__SSE2__)
      int clear, opaque;
      while (lo + 4 <= w && (Classify4(row + lo, &clear, &opaque), clear == 0xF)) lo += 4;
#endif
      while (lo < w && (row[lo] & kAlpha) == 0) ++lo;
#if defined(__SSE2__)
      while (hi - 4 >= lo && (Classify4(row + hi - 4, &clear, &opaque), clear == 0xF)) hi -= 4;
#endif
      while (hi > lo && (row[hi - 1] & kAlpha) == 0) --hi;
      // The longest opaque run in [lo, hi).
      int best_lo = 0, best_len = 0, run_lo = lo;
      int x = lo;
      auto close_run = [&](int end) {
        if (end - run_lo > best_len) {
          best_len = end - run_lo;
          best_lo = run_lo;
        }
      };
      while (x < hi) {
#if defined(__SSE2__)
        if ((x & 3) == 0 && x + 4 <= hi) {
          Classify4(row + x, &clear, &opaque);
          if (opaque == 0xF) {
            x += 4;
            continue;
          }
          if (opaque == 0) {
            close_run(x);
            x += 4;
            run_lo = x;
            continue;
          }
        }
#endif
        if ((row[x] & kAlpha) != kAlpha) {
          close_run(x);
          run_lo = x + 1;
        }
        ++x;
      }
      close_run(hi);
      span.lo = static_cast<uint16_t>(lo);
      span.hi = static_cast<uint16_t>(hi);
      span.olo = static_cast<uint16_t>(best_lo);
      span.ohi = static_cast<uint16_t>(best_lo + best_len);
    }
    spans_[y] = span;
  }
}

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
    lock_top_ = 0;
    lock_bottom_ = height_;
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
  lock_top_ = r.top;
  lock_bottom_ = r.bottom;
  out->pitch = Pitch();
  out->bits = reinterpret_cast<uint8_t*>(pixels_.get() + static_cast<size_t>(r.top) * width_ + r.left);
  return GpuStatus::Ok;
}

GpuStatus GpuTexture::Unlock() {
  if (!locked_) return GpuStatus::InvalidCall;
  locked_ = false;
  ClassifyRows(lock_top_, lock_bottom_);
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
  std::unique_ptr<GpuTexture> tex;
  if (pixels) tex.reset(new (std::nothrow) GpuTexture(w, h, std::move(pixels)));
  if (!tex) {
    if (status) *status = GpuStatus::OutOfMemory;
    return nullptr;
  }
  if (status) *status = GpuStatus::Ok;
  return tex;
}

}  // namespace plat
