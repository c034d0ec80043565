// Draws whose texels are all one translucent texel. A veil (one colour, one alpha, over the whole
// scene) needs neither its texture's rows nor a per-pixel alpha: each channel is
// (d * (255 - a) + k) / 255 with k = t * a + 127 fixed for the draw. Whether the rectangle of a
// texture a draw reaches is such a picture is found once per contents and rectangle and kept by
// the device.
#include "platform/gpu_veil.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define GPU_HAVE_AVX2_VEIL 1
#endif

namespace plat {

namespace {

constexpr uint32_t kAlphaMask = 0xFF000000u;

// What a row's pixels are made with: 255 - a, and t * a + 127 for the blue, green and red channels.
struct Veil {
  explicit Veil(uint32_t t) : ia(255 - (t >> 24)) {
    for (int c = 0; c < 3; ++c) k[c] = static_cast<short>(((t >> (8 * c)) & 255) * (t >> 24) + 127);
  }
  // One pixel as the vector bodies make it (the division exact).
  uint32_t Over(uint32_t d) const {
    uint32_t out = kAlphaMask;
    for (int c = 0; c < 3; ++c) out |= (((d >> (8 * c)) & 255) * ia + static_cast<uint16_t>(k[c])) / 255 << (8 * c);
    return out;
  }
  uint32_t ia;
  short k[3];
};

#if defined(__SSE2__)
void VeilRowSse2(uint32_t* dst, const uint32_t* under, int n, const Veil& v) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i amask = _mm_set1_epi32(static_cast<int>(kAlphaMask));
  const __m128i ia = _mm_set1_epi16(static_cast<short>(v.ia));
  const __m128i k = _mm_setr_epi16(v.k[0], v.k[1], v.k[2], 0, v.k[0], v.k[1], v.k[2], 0);
  const __m128i div = _mm_set1_epi16(static_cast<short>(0x8081));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i));
    // x / 255 = (x * 0x8081) >> 23, exact for 16-bit x (here at most 255 * 255 + 127).
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ia), k);
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ia), k);
    lo = _mm_srli_epi16(_mm_mulhi_epu16(lo, div), 7);
    hi = _mm_srli_epi16(_mm_mulhi_epu16(hi, div), 7);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(_mm_packus_epi16(lo, hi), amask));
  }
  for (; i < n; ++i) dst[i] = v.Over(under[i]);
}
#endif

#if defined(GPU_HAVE_AVX2_VEIL)
__attribute__((target("avx2"))) inline __m256i VeilGroupx8(__m256i d, __m256i ia, __m256i k) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i div = _mm256_set1_epi16(static_cast<short>(0x8081));
  __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), ia), k);
  __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), ia), k);
  lo = _mm256_srli_epi16(_mm256_mulhi_epu16(lo, div), 7);
  hi = _mm256_srli_epi16(_mm256_mulhi_epu16(hi, div), 7);
  return _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(static_cast<int>(kAlphaMask)));
}

__attribute__((target("avx2"))) void VeilRowAvx2(uint32_t* dst, const uint32_t* under, int n, const Veil& v) {
  const __m256i ia = _mm256_set1_epi16(static_cast<short>(v.ia));
  const short b = v.k[0], g = v.k[1], r = v.k[2];
  const __m256i k = _mm256_setr_epi16(b, g, r, 0, b, g, r, 0, b, g, r, 0, b, g, r, 0);
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256i d0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i));
    const __m256i d1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i + 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), VeilGroupx8(d0, ia, k));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8), VeilGroupx8(d1, ia, k));
  }
  if (i + 8 <= n) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), VeilGroupx8(d, ia, k));
    i += 8;
  }
  for (; i < n; ++i) dst[i] = v.Over(under[i]);
}
#endif

}  // namespace

bool GpuVeilOf(const uint32_t* tex, int tex_width, const GpuRowSpan* spans, const GpuRect& r, uint32_t* texel) {
  if (r.left >= r.right || r.top >= r.bottom) return false;
  // Every row of the rectangle inside its span (spans cost nothing to look at; texels do).
  for (int y = r.top; y < r.bottom; ++y) {
    if (spans[y].lo > r.left || spans[y].hi < r.right) return false;
  }
  const uint32_t first = tex[static_cast<size_t>(r.top) * tex_width + r.left];
  // Opaque pictures are copies already (and may change every frame, as a movie's do).
  if ((first >> 24) == 0 || (first >> 24) == 255) return false;
  for (int y = r.top; y < r.bottom; ++y) {
    const uint32_t* row = tex + static_cast<size_t>(y) * tex_width;
    uint32_t differ = 0;
    for (int x = r.left; x < r.right; ++x) differ |= row[x] ^ first;
    if (differ != 0) return false;
  }
  *texel = first;
  return true;
}

void GpuVeilRow(uint32_t* dst, const uint32_t* under, int n, uint32_t texel) {
  const Veil v(texel);
#if defined(GPU_HAVE_AVX2_VEIL)
  if (GpuWideKernelsOn()) {
    VeilRowAvx2(dst, under, n, v);
    return;
  }
#endif
#if defined(__SSE2__)
  VeilRowSse2(dst, under, n, v);
#else
  for (int i = 0; i < n; ++i) dst[i] = v.Over(under[i]);
#endif
}

bool GpuDevice::VeilOf(const GpuTexture& tex, const GpuRect& r, uint32_t* texel) {
  // Memory nothing has written reads as zero: transparent.
  if (tex.unwritten_ && (r.right > tex.written_w_ || r.bottom > tex.written_h_)) return false;
  for (const FlatLookEntry& e : flat_looks_) {
    if (e.generation == tex.generation_ && e.rect.left == r.left && e.rect.top == r.top &&
        e.rect.right == r.right && e.rect.bottom == r.bottom) {
      *texel = e.texel;
      return e.veil;
    }
  }
  FlatLookEntry& e = flat_looks_[flat_next_];
  flat_next_ = (flat_next_ + 1) % flat_looks_.size();
  e.generation = tex.generation_;
  e.rect = r;
  e.texel = 0;
  e.veil = GpuVeilOf(tex.pixels_.get(), tex.width_, tex.spans_.get(), r, &e.texel);
  *texel = e.texel;
  return e.veil;
}

}  // namespace plat
