// Texture sizes and CPU textures with persistent locks.
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define GPU_HAVE_AVX2_ROWS 1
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
    : width_(width),
      height_(height),
      pixels_(std::move(pixels)),
      spans_(new GpuRowSpan[height]),
      generation_(GpuNextTextureGeneration()) {}

GpuTexture::~GpuTexture() { GpuFlushAnyHeldDraws(); }

namespace {

constexpr uint32_t kAlpha = 0xFF000000u;

// The first longest run of set bits over words taken in order: a run reaching the top of a word
// stays open into the next. Inside a word, the longest run of the bits between its two ends is
// found by ANDing it with itself shifted right until it is empty: as many steps as that run is
// long, and the lowest bit left before the last step is where the first such run begins.
struct Runs {
  int best_start = 0, best_len = 0;  // absolute texel positions
  int run_start = 0, run_len = 0;    // the run still open at the end of the last word
  void Offer(int start, int len) {
    if (len > best_len) {
      best_len = len;
      best_start = start;
    }
  }
  void Take(uint64_t word, int base) {
    if (word == ~uint64_t{0}) {
      if (run_len == 0) run_start = base;
      run_len += 64;
      return;
    }
    const int low = __builtin_ctzll(~word);   // ones at bit 0 (the open run goes on)
    const int high = __builtin_clzll(~word);  // ones up to bit 63 (they stay open)
    if (run_len == 0) run_start = base;
    Offer(run_start, run_len + low);
    uint64_t inner = word & (~uint64_t{0} << low);
    if (high > 0) inner &= ~uint64_t{0} >> high;
    if (inner != 0) {
      int len = 0;
      uint64_t last = inner;
      for (uint64_t x = inner; x != 0; x &= x >> 1) {
        last = x;
        ++len;
      }
      Offer(base + __builtin_ctzll(last), len);
    }
    run_len = high;
    run_start = base + 64 - high;
  }
  void Close() {
    Offer(run_start, run_len);
    run_len = 0;
  }
};

}  // namespace

GpuRowSpan GpuSpanOfRow(const uint64_t* clear, const uint64_t* opaque, int width) {
  GpuRowSpan span;
  const int words = (width + 63) / 64;
  const uint64_t last = width % 64 ? (uint64_t{1} << (width % 64)) - 1 : ~uint64_t{0};
  auto used = [&](const uint64_t* bits, int i) { return bits[i] & (i == words - 1 ? last : ~uint64_t{0}); };
  int first = -1, final = -1;
  for (int i = 0; i < words; ++i) {
    const uint64_t shown = ~clear[i] & (i == words - 1 ? last : ~uint64_t{0});
    if (shown == 0) continue;
    if (first < 0) first = i * 64 + __builtin_ctzll(shown);
    final = i * 64 + 63 - __builtin_clzll(shown);
  }
  if (first < 0) return span;
  span.lo = static_cast<uint16_t>(first);
  span.hi = static_cast<uint16_t>(final + 1);
  Runs runs;
  for (int i = first / 64; i <= final / 64; ++i) runs.Take(used(opaque, i), i * 64);
  runs.Close();
  span.olo = static_cast<uint16_t>(runs.best_start);
  span.ohi = static_cast<uint16_t>(runs.best_start + runs.best_len);
  return span;
}

namespace {

#if defined(GPU_HAVE_AVX2_ROWS)
// The bits of 64 texels: each texel's alpha as a signed byte (0 and -1 stay themselves, nothing
// else becomes either), 32 texels a compare.
__attribute__((target("avx2"))) void AlphaBits64(const uint32_t* row, uint64_t* clear, uint64_t* opaque) {
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  uint64_t c = 0, o = 0;
  for (int k = 0; k < 64; k += 32) {
    const __m256i* p = reinterpret_cast<const __m256i*>(row + k);
    const __m256i a01 = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_loadu_si256(p), 24),
                                           _mm256_srai_epi32(_mm256_loadu_si256(p + 1), 24));
    const __m256i a23 = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_loadu_si256(p + 2), 24),
                                           _mm256_srai_epi32(_mm256_loadu_si256(p + 3), 24));
    const __m256i a = _mm256_permutevar8x32_epi32(_mm256_packs_epi16(a01, a23), order);
    c |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, _mm256_setzero_si256())))) << k;
    o |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, _mm256_set1_epi8(-1))))) << k;
  }
  *clear = c;
  *opaque = o;
}
// AlphaBits64 of 64 texels copied from src to dst on the way.
__attribute__((target("avx2"))) void CopyAlphaBits64(uint32_t* dst, const uint8_t* src, uint64_t* clear,
                                                     uint64_t* opaque) {
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  uint64_t c = 0, o = 0;
  for (int k = 0; k < 64; k += 32) {
    __m256i v[4];
    for (int j = 0; j < 4; ++j) {
      v[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + static_cast<size_t>(k + 8 * j) * 4));
    }
    // Texels that hold their value already are not stored: rows a page leaves as they were (blank
    // rows, margins) are only read, so their lines are not written back.
    __m256i* d = reinterpret_cast<__m256i*>(dst + k);
    const __m256i same = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_loadu_si256(d), v[0]), _mm256_cmpeq_epi32(_mm256_loadu_si256(d + 1), v[1])),
        _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_loadu_si256(d + 2), v[2]), _mm256_cmpeq_epi32(_mm256_loadu_si256(d + 3), v[3])));
    if (_mm256_movemask_epi8(same) != -1) {
      for (int j = 0; j < 4; ++j) _mm256_storeu_si256(d + j, v[j]);
    }
    const __m256i a01 = _mm256_packs_epi32(_mm256_srai_epi32(v[0], 24), _mm256_srai_epi32(v[1], 24));
    const __m256i a23 = _mm256_packs_epi32(_mm256_srai_epi32(v[2], 24), _mm256_srai_epi32(v[3], 24));
    const __m256i a = _mm256_permutevar8x32_epi32(_mm256_packs_epi16(a01, a23), order);
    c |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, _mm256_setzero_si256())))) << k;
    o |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, _mm256_set1_epi8(-1))))) << k;
  }
  *clear = c;
  *opaque = o;
}
#endif

// The bits of n texels (n <= 64).
void AlphaBits(const uint32_t* row, int n, uint64_t* clear, uint64_t* opaque) {
#if defined(GPU_HAVE_AVX2_ROWS)
  if (n == 64 && GpuWideKernelsOn()) {
    AlphaBits64(row, clear, opaque);
    return;
  }
#endif
  uint64_t c = 0, o = 0;
  int k = 0;
#if defined(__SSE2__)
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlpha));
  for (; k + 4 <= n; k += 4) {
    const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k)), alpha);
    c |= static_cast<uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, _mm_setzero_si128())))) << k;
    o |= static_cast<uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, alpha)))) << k;
  }
#endif
  for (; k < n; ++k) {
    const uint32_t a = row[k] & kAlpha;
    c |= static_cast<uint64_t>(a == 0) << k;
    o |= static_cast<uint64_t>(a == kAlpha) << k;
  }
  *clear = c;
  *opaque = o;
}

}  // namespace

void GpuTexture::ClassifyRows(const GpuRect& lock) {
  // Unwritten texels are transparent and are not read.
  const int w = unwritten_ ? written_w_ : width_;
  const int h = unwritten_ ? written_h_ : height_;
  uint64_t clear[kGpuMaxTextureSide / 64], opaque[kGpuMaxTextureSide / 64];
  for (int y = lock.top; y < lock.bottom; ++y) {
    if (y >= h || w == 0) {
      spans_[y] = GpuRowSpan{};
      continue;
    }
    // Where the row was transparent outside the locked columns, it still is: only they are read.
    const GpuRowSpan& old = spans_[y];
    const bool inside = old.lo == old.hi || (old.lo >= lock.left && old.hi <= lock.right);
    const int x0 = inside ? std::min(lock.left, w) : 0;
    const int x1 = inside ? std::min(lock.right, w) : w;
    const uint32_t* row = pixels_.get() + static_cast<size_t>(y) * width_;
    const int words = (w + 63) / 64;
    for (int i = 0; i < words; ++i) {
      const int b0 = i * 64, b1 = std::min(b0 + 64, w);
      if (b1 <= x0 || b0 >= x1) {
        clear[i] = ~uint64_t{0};
        opaque[i] = 0;
        continue;
      }
      AlphaBits(row + b0, b1 - b0, &clear[i], &opaque[i]);
      if (b0 < x0 || b1 > x1) {
        // The texels of the word outside [x0, x1) count as transparent.
        const int lo = std::max(x0 - b0, 0), hi = std::min(x1 - b0, 64);
        const uint64_t keep = (hi == 64 ? ~uint64_t{0} : (uint64_t{1} << hi) - 1) & ~((uint64_t{1} << lo) - 1);
        clear[i] |= ~keep;
        opaque[i] &= keep;
      }
    }
    spans_[y] = GpuSpanOfRow(clear, opaque, w);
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
  GpuFlushAnyHeldDraws();  // held draws of the old contents go first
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
    lock_ = GpuRect{0, 0, width_, height_};
    image_lock_ = true;
    return GpuStatus::Ok;
  }
  return Lock(nullptr, out);
}

GpuStatus GpuTexture::Lock(const GpuRect* rect, GpuLockedRect* out) {
  GpuFlushAnyHeldDraws();  // held draws of the old contents go first
  if (locked_ || out == nullptr) return GpuStatus::InvalidCall;
  GpuRect r = rect ? *rect : GpuRect{0, 0, width_, height_};
  if (r.left < 0 || r.top < 0 || r.right > width_ || r.bottom > height_ || r.left >= r.right ||
      r.top >= r.bottom) {
    return GpuStatus::InvalidCall;
  }
  // A lock inside what was written leaves the rest unset: nothing there is read or written.
  if (!unwritten_ || r.right > written_w_ || r.bottom > written_h_) ClearUnwritten();
  locked_ = true;
  image_lock_ = false;
  lock_ = r;
  out->pitch = Pitch();
  out->bits = reinterpret_cast<uint8_t*>(pixels_.get() + static_cast<size_t>(r.top) * width_ + r.left);
  return GpuStatus::Ok;
}

bool GpuTexture::CopyAndClassifyRow(int y, int left, int right, const uint8_t* src) {
#if defined(GPU_HAVE_AVX2_ROWS)
  // Only a row that was transparent outside the columns written, read in whole words of 64.
  const GpuRowSpan& old = spans_[y];
  if (!GpuWideKernelsOn() || width_ % 64 != 0 || !(old.lo == old.hi || (old.lo >= left && old.hi <= right))) {
    return false;
  }
  uint64_t clear[kGpuMaxTextureSide / 64], opaque[kGpuMaxTextureSide / 64];
  uint32_t* row = pixels_.get() + static_cast<size_t>(y) * width_;
  for (int i = 0; i < width_ / 64; ++i) {
    const int b0 = i * 64, b1 = b0 + 64;
    if (b1 <= left || b0 >= right) {
      clear[i] = ~uint64_t{0};
      opaque[i] = 0;
    } else if (b0 >= left && b1 <= right) {
      CopyAlphaBits64(row + b0, src + static_cast<size_t>(b0 - left) * 4, &clear[i], &opaque[i]);
    } else {
      // The word's texels outside [left, right) count as transparent. Where the whole word holds
      // texels written before, it is read whole and those bits are masked off; else only the
      // texels inside are read.
      const int lo = std::max(left - b0, 0), hi = std::min(right - b0, 64);
      std::memcpy(row + b0 + lo, src + static_cast<size_t>(b0 + lo - left) * 4, static_cast<size_t>(hi - lo) * 4);
      const uint64_t keep = (hi == 64 ? ~uint64_t{0} : (uint64_t{1} << hi) - 1) & ~((uint64_t{1} << lo) - 1);
      uint64_t c = 0, o = 0;
      if (!unwritten_ || b1 <= written_w_) {
        AlphaBits64(row + b0, &c, &o);
        clear[i] = c | ~keep;
        opaque[i] = o & keep;
      } else {
        AlphaBits(row + b0 + lo, hi - lo, &c, &o);
        clear[i] = (c << lo) | ~keep;
        opaque[i] = (o << lo) & keep;
      }
    }
  }
  spans_[y] = GpuSpanOfRow(clear, opaque, width_);
  return true;
#else
  (void)y, (void)left, (void)right, (void)src;
  return false;
#endif
}

GpuStatus GpuTexture::WriteRect(const GpuRect& rect, const uint8_t* src, size_t src_pitch) {
  GpuLockedRect lr;
  if (src == nullptr) return GpuStatus::InvalidCall;
  const GpuStatus status = Lock(&rect, &lr);
  if (status != GpuStatus::Ok) return status;
  const size_t bytes = static_cast<size_t>(rect.Width()) * 4;
  for (int y = rect.top; y < rect.bottom; ++y) {
    const uint8_t* from = src + static_cast<size_t>(y - rect.top) * src_pitch;
    if (CopyAndClassifyRow(y, rect.left, rect.right, from)) continue;
    std::memcpy(lr.bits + static_cast<size_t>(y - rect.top) * lr.pitch, from, bytes);
    ClassifyRows(GpuRect{rect.left, y, rect.right, y + 1});  // while the row is in the cache
  }
  locked_ = false;
  generation_ = GpuNextTextureGeneration();
  return GpuStatus::Ok;
}

GpuStatus GpuTexture::UnlockImage(const GpuRowSpan* rows) {
  if (!locked_ || !image_lock_ || rows == nullptr) return Unlock();
  locked_ = false;
  image_lock_ = false;
  generation_ = GpuNextTextureGeneration();
  for (int y = 0; y < height_; ++y) spans_[y] = y < written_h_ ? rows[y] : GpuRowSpan{};
  return GpuStatus::Ok;
}

GpuStatus GpuTexture::Unlock() {
  if (!locked_) return GpuStatus::InvalidCall;
  locked_ = false;
  image_lock_ = false;
  generation_ = GpuNextTextureGeneration();
  ClassifyRows(lock_);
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
