// Draws of the software device: modulated, alpha-blended sprites and quads, and Clear.
// The row kernels below are the hot path: a whole row is blended at a time, with fast paths
// for white (no modulation) and for runs of fully opaque or fully transparent texels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gpu.h"
#include "platform/gpu_bands.h"
#include "platform/gpu_blend.h"
#include "platform/gpu_veil.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define GPU_HAVE_AVX2_KERNEL 1
#endif

namespace plat {

namespace {

constexpr uint32_t kAlphaMask = 0xFF000000u;

inline uint32_t ModulatePixel(uint32_t t, uint32_t m) {
  return static_cast<uint32_t>(Modulate8(t & 255, m & 255)) |
         static_cast<uint32_t>(Modulate8((t >> 8) & 255, (m >> 8) & 255)) << 8 |
         static_cast<uint32_t>(Modulate8((t >> 16) & 255, (m >> 16) & 255)) << 16 |
         static_cast<uint32_t>(Modulate8(t >> 24, m >> 24)) << 24;
}

// s over d; the result's alpha is 255 (the back buffer is opaque).
inline uint32_t BlendPixel(uint32_t s, uint32_t d) {
  uint32_t a = s >> 24;
  if (a == 255) return s;
  if (a == 0) return d | kAlphaMask;
  return kAlphaMask | static_cast<uint32_t>(Blend8(s & 255, d & 255, a)) |
         static_cast<uint32_t>(Blend8((s >> 8) & 255, (d >> 8) & 255, a)) << 8 |
         static_cast<uint32_t>(Blend8((s >> 16) & 255, (d >> 16) & 255, a)) << 16;
}

#if defined(__SSE2__)
// x / 255 for 16-bit lanes (exact for every 16-bit x): (x * 0x8081) >> 23.
inline __m128i Div255(__m128i x) {
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Two pixels in 16-bit lanes: (s * a + d * (255 - a) + 127) / 255 with a each pixel's alpha.
inline __m128i BlendLanes(__m128i s, __m128i d) {
  __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
  __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)),
                            _mm_set1_epi16(127));
  return Div255(x);
}

inline __m128i ModulateLanes(__m128i t, __m128i m) {
  return Div255(_mm_add_epi16(_mm_mullo_epi16(t, m), _mm_set1_epi16(127)));
}
#endif

// Blends n texels over the pixels under[0, n) into dst (under is dst itself, or the row of an
// opaque picture drawn there just before, see DrawRect). modulate false: colour is white and skipped.
template <bool kModulate>
void BlendRow(uint32_t* dst, const uint32_t* src, const uint32_t* under, int n, uint32_t colour) {
  int i = 0;
  const bool over = under != dst;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i amask = _mm_set1_epi32(static_cast<int>(kAlphaMask));
  const __m128i m = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
  // With an opaque colour an opaque texel stays opaque after modulation.
  const bool opaque_colour = (colour >> 24) == 255;
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i sa = _mm_and_si128(s, amask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) {
      if (over) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i)));
      continue;
    }
    if ((!kModulate || opaque_colour) && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, amask)) == 0xFFFF) {
      if (kModulate) {
        __m128i lo = ModulateLanes(_mm_unpacklo_epi8(s, zero), m);
        __m128i hi = ModulateLanes(_mm_unpackhi_epi8(s, zero), m);
        s = _mm_or_si128(_mm_packus_epi16(lo, hi), amask);
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
      continue;
    }
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i));
    __m128i slo = _mm_unpacklo_epi8(s, zero);
    __m128i shi = _mm_unpackhi_epi8(s, zero);
    if (kModulate) {
      slo = ModulateLanes(slo, m);
      shi = ModulateLanes(shi, m);
    }
    __m128i lo = BlendLanes(slo, _mm_unpacklo_epi8(d, zero));
    __m128i hi = BlendLanes(shi, _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(_mm_packus_epi16(lo, hi), amask));
  }
#endif
  for (; i < n; ++i) {
    uint32_t s = kModulate ? ModulatePixel(src[i], colour) : src[i];
    dst[i] = BlendPixel(s, under[i]);
  }
}

#if defined(GPU_HAVE_AVX2_KERNEL)
// The same kernel 8 pixels at a time, for processors with AVX2 (chosen once, per row).
__attribute__((target("avx2"))) inline __m256i Div255x8(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

__attribute__((target("avx2"))) inline __m256i BlendLanesx8(__m256i s, __m256i d) {
  // Each pixel's alpha lane into all four of its lanes.
  const __m256i spread = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,
                                          6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
  __m256i a = _mm256_shuffle_epi8(s, spread);
  __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
  __m256i x = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, ia)),
                               _mm256_set1_epi16(127));
  return Div255x8(x);
}

// Eight texels modulated (kModulate) and blended over eight back-buffer pixels.
template <bool kModulate>
__attribute__((target("avx2"))) inline __m256i BlendGroupx8(__m256i s, __m256i d, __m256i m) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i slo = _mm256_unpacklo_epi8(s, zero);
  __m256i shi = _mm256_unpackhi_epi8(s, zero);
  if (kModulate) {
    slo = Div255x8(_mm256_add_epi16(_mm256_mullo_epi16(slo, m), _mm256_set1_epi16(127)));
    shi = Div255x8(_mm256_add_epi16(_mm256_mullo_epi16(shi, m), _mm256_set1_epi16(127)));
  }
  __m256i lo = BlendLanesx8(slo, _mm256_unpacklo_epi8(d, zero));
  __m256i hi = BlendLanesx8(shi, _mm256_unpackhi_epi8(d, zero));
  return _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(static_cast<int>(kAlphaMask)));
}

template <bool kModulate>
__attribute__((target("avx2"))) void BlendRowAvx2(uint32_t* dst, const uint32_t* src, const uint32_t* under,
                                                  int n, uint32_t colour) {
  int i = 0;
  const bool over = under != dst;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i amask = _mm256_set1_epi32(static_cast<int>(kAlphaMask));
  const __m256i m = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colour)), zero);
  const bool opaque_colour = (colour >> 24) == 255;
  for (; i + 8 <= n; i += 8) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    __m256i sa = _mm256_and_si256(s, amask);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, zero)) == -1) {
      if (over) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i)));
      continue;
    }
    if ((!kModulate || opaque_colour) && _mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, amask)) == -1) {
      if (kModulate) {
        // An opaque texel stays opaque under an opaque colour: modulated, not blended.
        __m256i lo = Div255x8(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), m),
                                               _mm256_set1_epi16(127)));
        __m256i hi = Div255x8(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), m),
                                               _mm256_set1_epi16(127)));
        s = _mm256_or_si256(_mm256_packus_epi16(lo, hi), amask);
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
      continue;
    }
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), BlendGroupx8<kModulate>(s, d, m));
  }
  if (i < n) {
    // The last one to seven pixels through masked loads and stores.
    const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), lanes);
    const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(under + i), lanes);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), lanes, BlendGroupx8<kModulate>(s, d, m));
  }
}

bool g_use_avx2 = __builtin_cpu_supports("avx2");
#endif

void BlendRowAny(uint32_t* dst, const uint32_t* src, const uint32_t* under, int n, uint32_t colour) {
#if defined(GPU_HAVE_AVX2_KERNEL)
  if (g_use_avx2) {
    if (colour == kGpuWhite) {
      BlendRowAvx2<false>(dst, src, under, n, colour);
    } else {
      BlendRowAvx2<true>(dst, src, under, n, colour);
    }
    return;
  }
#endif
  if (colour == kGpuWhite) {
    BlendRow<false>(dst, src, under, n, colour);
  } else {
    BlendRow<true>(dst, src, under, n, colour);
  }
}

// Opaque texels under a colour of white RGB and alpha a (a fade): modulation leaves the texel's
// colour as it is and makes its alpha a, so each channel is (s * a + d * (255 - a) + 127) / 255.
// In 16-bit lanes that is (d * 256 + 127) - d + (s - d) * a, exact in wrapping arithmetic since
// the result lies in 0..65152; d * 256 + 127 is d unpacked over bytes of 127.
#if defined(__SSE2__)
inline __m128i FadeLanes(__m128i s, __m128i d, __m128i d256, __m128i a) {
  return Div255(_mm_add_epi16(_mm_sub_epi16(d256, d), _mm_mullo_epi16(_mm_sub_epi16(s, d), a)));
}
#endif

void FadeRow(uint32_t* dst, const uint32_t* src, const uint32_t* under, int n, uint32_t a) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i amask = _mm_set1_epi32(static_cast<int>(kAlphaMask));
  const __m128i av = _mm_set1_epi16(static_cast<short>(a));
  const __m128i k127 = _mm_set1_epi8(127);
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i));
    const __m128i lo = FadeLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(k127, d), av);
    const __m128i hi = FadeLanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(k127, d), av);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(_mm_packus_epi16(lo, hi), amask));
  }
#endif
  for (; i < n; ++i) dst[i] = BlendPixel((src[i] & ~kAlphaMask) | a << 24, under[i]);
}

// n texels through their mask bytes over under[0, n), into dst (gpu_blend.h).
void MaskedRowAny(uint32_t* dst, const uint32_t* src, const uint32_t* under, const uint8_t* mask, int n,
                  const ByteMap& alpha) {
#if defined(GPU_HAVE_AVX2_KERNEL)
  if (g_use_avx2) {
    blend::MaskedRowAvx2(dst, src, under, mask, n, alpha);
    return;
  }
#endif
  blend::MaskedRowPlain(dst, src, under, mask, n, alpha);
}

// n opaque texels faded in with alpha a (1..254) over under[0, n), into dst.
void FadeRowAny(uint32_t* dst, const uint32_t* src, const uint32_t* under, int n, uint32_t a) {
#if defined(GPU_HAVE_AVX2_KERNEL)
  if (g_use_avx2) {
    blend::FadeRowAvx2(dst, src, under, n, a);
    return;
  }
#endif
  FadeRow(dst, src, under, n, a);
}

// The texel t (modulated) over under[0, n), into dst.
void VeilRowAny(uint32_t* dst, const uint32_t* under, int n, uint32_t t) {
  const uint32_t a = t >> 24;
  if (a == 255) {
    std::fill_n(dst, n, t);
  } else if (a != 0) {
    GpuVeilRow(dst, under, n, t);
  } else if (under != dst) {
    std::memcpy(dst, under, static_cast<size_t>(n) * 4);
  }
}

// Pixel range [first, last) whose centres lie in [a, b), clipped to [0, limit).
void CoveredRange(double a, double b, int limit, int* first, int* last) {
  double f = std::ceil(a - 0.5);
  double l = std::ceil(b - 0.5);
  *first = static_cast<int>(std::clamp(f, 0.0, static_cast<double>(limit)));
  *last = static_cast<int>(std::clamp(l, 0.0, static_cast<double>(limit)));
}

int ClampTexel(double t, int lo, int hi) {
  double f = std::floor(t);
  if (!(f >= lo)) return lo;  // also NaN
  if (f >= hi - 1) return hi - 1;
  return static_cast<int>(f);
}

bool Finite(float v) { return std::isfinite(v); }

// The bands a shared draw is cut into (gpu_bands.h), each a few microseconds of work, and the
// smallest buffer worth the hand-over.
constexpr int kBands = 24;
constexpr int64_t kMinBandedPixels = 256 * 256;

// Where band k of a draw of `rows` rows starts (k = kBands: its end), the first bands the largest:
// rows x (1 - (1 - k / kBands)^2). Whoever takes one of the last bands is soon through with it, so
// the others wait little for the last band started.
int BandEdge(int rows, int k) {
  constexpr int64_t kAll = int64_t(kBands) * kBands;
  const int64_t left = kBands - k;
  return static_cast<int>(rows * (kAll - left * left) / kAll);
}

}  // namespace

bool GpuWideKernelsOn() {
#if defined(GPU_HAVE_AVX2_KERNEL)
  return g_use_avx2;
#else
  return false;
#endif
}

bool GpuSetWideBlendKernels(bool enabled) {
#if defined(GPU_HAVE_AVX2_KERNEL)
  g_use_avx2 = enabled && __builtin_cpu_supports("avx2");
  return g_use_avx2;
#else
  return false;
#endif
}

// An axis-aligned destination rectangle [x0, x1) x [y0, y1) whose pixel centre (px + 0.5) maps
// to texel column u0 + (px + 0.5 - x0) * du (likewise rows), clamped to the texel range
// [cl, cr) x [ct, cb). tex nullptr: every texel is white.
//
// base (draws at scale 1 only): the draw before this one put base[py * base_stride + px] at every
// pixel being drawn, opaque and unmodulated, and is carried out here in the same pass: each pixel
// is written once, from the base texel and this draw's texel, as the two draws one after the other
// would leave it.
struct GpuDevice::RectDraw {
  const uint32_t* tex;
  const GpuRowSpan* spans;  // the texture's rows (with tex)
  int tex_width;
  double x0, y0, x1, y1;
  double u0, du, v0, dv;
  int cl, ct, cr, cb;
  uint32_t colour;
  const uint32_t* base = nullptr;
  size_t base_stride = 0;
  // DrawSpriteMasked (scale 1): texel (c, r) takes the alpha (*alpha)[mask[(r - ct) * mask_pitch +
  // (c - cl)]].
  const uint8_t* mask = nullptr;
  size_t mask_pitch = 0;
  const ByteMap* alpha = nullptr;
  const GpuTexture* texture = nullptr;  // the texture of tex, to learn how its texels look
};

// What DrawRect found of a draw before its rows: the pixels it covers, its texel columns and the
// kind of row it is (RectRows draws the rows from it, on any thread for the draws shared in bands).
struct GpuDevice::RectPlan {
  int px0 = 0, px1 = 0, py0 = 0, py1 = 0;  // the pixels drawn (empty: only the base)
  int bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;  // the pixels the base reaches
  bool contiguous = false;
  int first_col = 0;
  double first_row = 0;
  uint32_t fade = 255;
  bool veil = false;
  uint32_t veil_texel = kGpuWhite;
};

void GpuDevice::DrawRect(const RectDraw& d) {
  RectPlan p;
  CoveredRange(d.x0, d.x1, width_, &p.px0, &p.px1);
  CoveredRange(d.y0, d.y1, height_, &p.py0, &p.py1);
  ClipToDamage(&p.px0, &p.px1, &p.py0, &p.py1);
  // The pixels the base reaches: all of the buffer that is being drawn.
  p.bx0 = 0, p.bx1 = width_, p.by0 = 0, p.by1 = height_;
  ClipToDamage(&p.bx0, &p.bx1, &p.by0, &p.by1);
  if (p.px0 >= p.px1 || p.py0 >= p.py1) {
    p.px1 = p.px0;
    DrawRows(d, p, p.by0, p.by1);
    return;
  }
  const int n = p.px1 - p.px0;

  // Texel columns: contiguous at scale 1, else a map built once per draw.
  p.contiguous = d.tex != nullptr && d.du == 1.0;
  if (p.contiguous) {
    double base = std::floor(d.u0 + (p.px0 + 0.5 - d.x0));
    // Exact texel range: clip the pixels whose column would leave [cl, cr).
    int c0 = static_cast<int>(base);
    if (c0 < d.cl) {
      p.px0 += d.cl - c0;
      c0 = d.cl;
    }
    if (c0 + (p.px1 - p.px0) > d.cr) p.px1 = p.px0 + (d.cr - c0);
    if (p.px0 >= p.px1) {
      p.px1 = p.px0;
      DrawRows(d, p, p.by0, p.by1);
      return;
    }
    p.first_col = c0;
  } else if (d.tex != nullptr) {
    for (int i = 0; i < n; ++i) {
      column_map_[i] = ClampTexel(d.u0 + (p.px0 + i + 0.5 - d.x0) * d.du, d.cl, d.cr);
    }
  } else {
    std::fill_n(row_texels_.get(), n, kGpuWhite);
  }
  const int count = p.px1 - p.px0;
  // At vertical scale 1 the texel row steps by one per pixel row (adding whole numbers to the
  // mapped centre is exact), so only the first needs the floor.
  p.first_row = std::floor(d.v0 + (p.py0 + 0.5 - d.y0));
  // A fade (white colour of alpha 1..254) of opaque texels has a kernel of its own.
  p.fade = (d.colour & ~kAlphaMask) == 0x00FFFFFFu ? d.colour >> 24 : 255;
  // The texels the draw reaches all one translucent texel (no texture: white): a veil, modulated
  // once. Not through a mask, whose bytes give the alpha.
  p.veil = d.mask == nullptr;
  if (p.veil && d.tex != nullptr) {
    const int ca = p.contiguous ? p.first_col : column_map_[0];
    const int cb = p.contiguous ? p.first_col + count - 1 : column_map_[count - 1];
    const int ra = TexelRow(d, p, p.py0), rb = TexelRow(d, p, p.py1 - 1);
    const GpuRect reached{std::min(ca, cb), std::min(ra, rb), std::max(ca, cb) + 1, std::max(ra, rb) + 1};
    p.veil = VeilOf(*d.texture, reached, &p.veil_texel);
  }
  if (p.veil && d.colour != kGpuWhite) p.veil_texel = ModulatePixel(p.veil_texel, d.colour);

  if (InBands(d, p)) {
    // Bands of whole rows of the buffer, the rows of the draw and of the base alike.
    auto band = [&](int k) {
      DrawRows(d, p, p.by0 + BandEdge(p.by1 - p.by0, k), p.by0 + BandEdge(p.by1 - p.by0, k + 1));
    };
    bands::Run(kBands, band);
    return;
  }
  DrawRows(d, p, p.by0, p.by1);
}

int GpuDevice::TexelRow(const RectDraw& d, const RectPlan& p, int py) {
  return d.dv == 1.0 ? ClampTexel(p.first_row + (py - p.py0), d.ct, d.cb)
                     : ClampTexel(d.v0 + (py + 0.5 - d.y0) * d.dv, d.ct, d.cb);
}

bool GpuDevice::InBands(const RectDraw& d, const RectPlan& p) const {
  // The transitions' step frames: a picture faded in, or shown through a mask, in one pass over
  // a picture under the whole buffer, covering most of it. Their rows read only the textures, the
  // mask and the base and write only their own row of the buffer (no scratch rows).
  if (d.base == nullptr || !p.contiguous || p.veil || d.dv != 1.0) return false;
  const bool through_mask = d.mask != nullptr && d.colour == kGpuWhite;
  const bool faded = d.mask == nullptr && p.fade < 255;
  const int64_t drawn = int64_t(p.px1 - p.px0) * (p.py1 - p.py0);
  const int64_t whole = int64_t(p.bx1 - p.bx0) * (p.by1 - p.by0);
  return (through_mask || faded) && whole >= kMinBandedPixels && drawn * 2 >= whole;
}

void GpuDevice::DrawRows(const RectDraw& d, const RectPlan& p, int y0, int y1) const {
  auto base_part = [&](int py, int x0, int x1) {
    if (d.base != nullptr && x0 < x1) {
      std::memcpy(back_.get() + static_cast<size_t>(py) * width_ + x0, d.base + py * d.base_stride + x0,
                  static_cast<size_t>(x1 - x0) * 4);
    }
  };
  auto base_rows = [&](int from, int to) {
    for (int py = std::max({from, p.by0, y0}); py < std::min({to, p.by1, y1}); ++py) base_part(py, p.bx0, p.bx1);
  };
  if (p.px0 >= p.px1) {
    base_rows(p.by0, p.by1);
    return;
  }
  const int px0 = p.px0, px1 = p.px1, bx0 = p.bx0, bx1 = p.bx1;
  const int count = px1 - px0;
  const int first_col = p.first_col;
  const bool contiguous = p.contiguous;
  const uint32_t fade = p.fade;

  base_rows(p.by0, p.py0);
  for (int py = std::max(p.py0, y0); py < std::min(p.py1, y1); ++py) {
    uint32_t* dst = back_.get() + static_cast<size_t>(py) * width_ + px0;
    const uint32_t* under = d.base != nullptr ? d.base + py * d.base_stride + px0 : dst;
    const uint32_t* src = row_texels_.get();
    if (p.veil) {
      base_part(py, bx0, px0);
      base_part(py, px1, bx1);
      VeilRowAny(dst, under, count, p.veil_texel);
      continue;
    }
    if (d.tex != nullptr) {
      const int row = TexelRow(d, p, py);
      const uint32_t* tex_row = d.tex + static_cast<size_t>(row) * d.tex_width;
      const GpuRowSpan& span = d.spans[row];
      if (contiguous && d.mask != nullptr) {
        // The texels' own alpha, and with it the row's span, does not count.
        const uint8_t* m = d.mask + static_cast<size_t>(row - d.ct) * d.mask_pitch + (first_col - d.cl);
        base_part(py, bx0, px0);
        base_part(py, px1, bx1);
        if (d.colour == kGpuWhite) {
          MaskedRowAny(dst, tex_row + first_col, under, m, count, *d.alpha);
        } else {
          blend::ReplaceAlpha(row_texels_.get(), tex_row + first_col, m, count, *d.alpha);
          BlendRowAny(dst, row_texels_.get(), under, count, d.colour);
        }
        continue;
      }
      if (contiguous) {
        // Only the row's texels that are not transparent; its opaque run is a copy.
        const int a = std::max<int>(span.lo, first_col);
        const int b = std::min<int>(span.hi, first_col + count);
        if (a >= b) {
          base_part(py, bx0, bx1);
          continue;
        }
        const int xa = a - first_col, xb = b - first_col;  // from px0
        base_part(py, bx0, px0 + xa);
        base_part(py, px0 + xb, bx1);
        const int oa = std::max<int>(span.olo, a), ob = std::min<int>(span.ohi, b);
        if (oa < ob && (d.colour == kGpuWhite || fade < 255)) {
          const int xo = oa - first_col, xe = ob - first_col;
          BlendRowAny(dst + xa, tex_row + a, under + xa, oa - a, d.colour);
          if (d.colour == kGpuWhite) {
            std::memcpy(dst + xo, tex_row + oa, static_cast<size_t>(ob - oa) * 4);
          } else {
            FadeRowAny(dst + xo, tex_row + oa, under + xo, ob - oa, fade);
          }
          BlendRowAny(dst + xe, tex_row + ob, under + xe, b - ob, d.colour);
        } else {
          BlendRowAny(dst + xa, tex_row + a, under + xa, b - a, d.colour);
        }
        continue;
      }
      if (span.lo == span.hi) continue;  // a transparent row changes nothing
      {
        uint32_t* gathered = row_texels_.get();
        for (int i = 0; i < count; ++i) gathered[i] = tex_row[column_map_[i]];
      }
    }
    BlendRowAny(dst, src, under, count, d.colour);
  }
  base_rows(p.py1, p.by1);
}

GpuStatus GpuDevice::Clear(uint32_t argb, const GpuRect* rect) {
  if (lost_) return GpuStatus::Lost;
  DrawOp op{};
  op.kind = DrawOp::kClear;
  op.colour = argb;
  op.has_rect = rect != nullptr;
  if (rect) op.rect = *rect;
  if (!HoldDraw(op)) Execute(op);
  return GpuStatus::Ok;
}

void GpuDevice::ExecuteClear(uint32_t argb, const GpuRect* rect) {
  GpuRect r = rect ? *rect : GpuRect{0, 0, width_, height_};
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, width_);
  r.bottom = std::min(r.bottom, height_);
  ClipToDamage(&r.left, &r.right, &r.top, &r.bottom);
  const uint32_t value = argb | kAlphaMask;
  for (int y = r.top; y < r.bottom; ++y) {
    uint32_t* row = back_.get() + static_cast<size_t>(y) * width_;
    std::fill(row + r.left, row + std::max(r.left, r.right), value);
  }
}

GpuStatus GpuDevice::DrawSprite(const GpuTexture& tex, const GpuRect* src, float x, float y,
                                uint32_t colour, float scale_x, float scale_y) {
  if (lost_) return GpuStatus::Lost;
  GpuRect s = src ? *src : GpuRect{0, 0, tex.Width(), tex.Height()};
  if (tex.IsLocked() || s.left < 0 || s.top < 0 || s.right > tex.Width() ||
      s.bottom > tex.Height() || s.left > s.right || s.top > s.bottom || !Finite(x) ||
      !Finite(y) || !Finite(scale_x) || !Finite(scale_y) || scale_x < 0 || scale_y < 0) {
    return GpuStatus::InvalidCall;
  }
  if ((colour >> 24) == 0 || scale_x == 0 || scale_y == 0 || s.Width() == 0 || s.Height() == 0) {
    return GpuStatus::Ok;
  }
  DrawOp op{};
  op.kind = DrawOp::kSprite;
  op.tex = &tex;
  op.generation = tex.generation_;
  op.rect = s;
  op.colour = colour;
  op.x = x;
  op.y = y;
  op.scale_x = scale_x;
  op.scale_y = scale_y;
  if (!HoldDraw(op)) Execute(op);
  return GpuStatus::Ok;
}

GpuDevice::RectDraw GpuDevice::SpriteRect(const GpuTexture& tex, const GpuRect& s, float x, float y,
                                          uint32_t colour, float scale_x, float scale_y) {
  RectDraw d{};
  d.tex = tex.pixels_.get();
  d.texture = &tex;
  d.spans = tex.spans_.get();
  d.tex_width = tex.Width();
  d.x0 = x;
  d.y0 = y;
  d.x1 = x + static_cast<double>(s.Width()) * scale_x;
  d.y1 = y + static_cast<double>(s.Height()) * scale_y;
  d.u0 = s.left;
  d.v0 = s.top;
  d.du = 1.0 / scale_x;
  d.dv = 1.0 / scale_y;
  d.cl = s.left;
  d.ct = s.top;
  d.cr = s.right;
  d.cb = s.bottom;
  d.colour = colour;
  return d;
}

void GpuDevice::ExecuteSprite(const GpuTexture& tex, const GpuRect& s, float x, float y,
                              uint32_t colour, float scale_x, float scale_y) {
  // Draws at scale 1 read only classified texels; the others may read any texel of the source.
  if (scale_x != 1.0f) tex.ClearUnwritten();
  DrawRect(SpriteRect(tex, s, x, y, colour, scale_x, scale_y));
}

bool GpuDevice::ExecuteOverBase(const DrawOp& base, const DrawOp& op) {
  int c0 = 0, r0 = 0;
  if (base.kind != DrawOp::kSprite || base.colour != kGpuWhite || op.kind != DrawOp::kSprite ||
      op.scale_x != 1.0f || op.scale_y != 1.0f || !CoversWholeBuffer(base, &c0, &r0)) {
    return false;
  }
  NoteChanged(damage_);
  if (op.mask != nullptr) {
    ExecuteMaskedSprite(op, &base);
    return true;
  }
  RectDraw d = SpriteRect(*op.tex, op.rect, op.x, op.y, op.colour, 1.0f, 1.0f);
  SetBase(&d, base, c0, r0);
  DrawRect(d);
  return true;
}

void GpuDevice::SetBase(RectDraw* d, const DrawOp& base, int c0, int r0) {
  d->base_stride = static_cast<size_t>(base.tex->Width());
  d->base = base.tex->pixels_.get() + static_cast<size_t>(r0) * d->base_stride + c0;
}

GpuStatus GpuDevice::DrawSpriteMasked(const GpuTexture& tex, const GpuRect* src, float x, float y,
                                      uint32_t colour, const uint8_t* mask, size_t mask_pitch,
                                      const uint8_t alpha[256]) {
  if (lost_) return GpuStatus::Lost;
  const GpuRect s = src ? *src : GpuRect{0, 0, tex.Width(), tex.Height()};
  if (mask == nullptr || alpha == nullptr || s.left > s.right ||
      mask_pitch < static_cast<size_t>(s.right - s.left)) {
    return GpuStatus::InvalidCall;
  }
  const GpuStatus checked = DrawSprite(tex, &s, x, y, 0);  // the checks of DrawSprite; draws nothing
  if (checked != GpuStatus::Ok || (colour >> 24) == 0 || s.Width() == 0 || s.Height() == 0) return checked;
  DrawOp op{};
  op.kind = DrawOp::kSprite;
  op.tex = &tex;
  op.generation = GpuNextTextureGeneration();  // never the same as a draw before
  op.rect = s;
  op.colour = colour;
  op.x = x;
  op.y = y;
  op.scale_x = 1.0f;
  op.scale_y = 1.0f;
  op.mask = mask;
  op.mask_pitch = mask_pitch;
  std::memcpy(op.alpha, alpha, sizeof op.alpha);
  if (!HoldDraw(op)) Execute(op);
  return GpuStatus::Ok;
}

void GpuDevice::ExecuteMaskedSprite(const DrawOp& op, const DrawOp* base) {
  const ByteMap alpha(op.alpha);
  RectDraw d = SpriteRect(*op.tex, op.rect, op.x, op.y, op.colour, 1.0f, 1.0f);
  d.mask = op.mask;
  d.mask_pitch = op.mask_pitch;
  d.alpha = &alpha;
  int c0 = 0, r0 = 0;
  if (base != nullptr && CoversWholeBuffer(*base, &c0, &r0)) SetBase(&d, *base, c0, r0);
  DrawRect(d);
}

GpuStatus GpuDevice::DrawQuad(const GpuTexture* tex, const GpuVertex vertices[4]) {
  if (lost_) return GpuStatus::Lost;
  if (vertices == nullptr || (tex != nullptr && tex->IsLocked())) return GpuStatus::InvalidCall;
  for (int i = 0; i < 4; ++i) {
    const GpuVertex& v = vertices[i];
    if (!Finite(v.x) || !Finite(v.y) || !Finite(v.u) || !Finite(v.v)) return GpuStatus::InvalidCall;
  }
  if ((vertices[0].diffuse >> 24) == 0) return GpuStatus::Ok;
  DrawOp op{};
  op.kind = DrawOp::kQuad;
  op.tex = tex;
  op.generation = tex ? tex->generation_ : 0;
  std::copy(vertices, vertices + 4, op.vertices);
  if (!HoldDraw(op)) Execute(op);
  return GpuStatus::Ok;
}

void GpuDevice::ExecuteQuad(const GpuTexture* tex, const GpuVertex vertices[4]) {
  const uint32_t colour = vertices[0].diffuse;
  const int tw = tex ? tex->Width() : 1;
  const int th = tex ? tex->Height() : 1;
  const uint32_t* texels = tex ? tex->Pixels() : nullptr;  // every texel written

  // An axis-aligned rectangle whose u depends on x alone and v on y alone.
  float minx = vertices[0].x, maxx = minx, miny = vertices[0].y, maxy = miny;
  for (int i = 1; i < 4; ++i) {
    minx = std::min(minx, vertices[i].x);
    maxx = std::max(maxx, vertices[i].x);
    miny = std::min(miny, vertices[i].y);
    maxy = std::max(maxy, vertices[i].y);
  }
  const GpuVertex* corner[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};  // [right][bottom]
  bool rect = minx < maxx && miny < maxy;
  for (int i = 0; i < 4 && rect; ++i) {
    const GpuVertex& v = vertices[i];
    bool on_x = v.x == minx || v.x == maxx;
    bool on_y = v.y == miny || v.y == maxy;
    int cx = v.x == maxx, cy = v.y == maxy;
    if (!on_x || !on_y || corner[cx][cy] != nullptr) {
      rect = false;
    } else {
      corner[cx][cy] = &v;
    }
  }
  if (rect) {
    const GpuVertex &lt = *corner[0][0], &rt = *corner[1][0], &lb = *corner[0][1], &rb = *corner[1][1];
    rect = lt.u == lb.u && rt.u == rb.u && lt.v == rt.v && lb.v == rb.v;
    if (rect) {
      RectDraw d{};
      d.tex = texels;
      d.spans = tex ? tex->spans_.get() : nullptr;
      d.tex_width = tw;
      d.x0 = minx;
      d.y0 = miny;
      d.x1 = maxx;
      d.y1 = maxy;
      d.u0 = static_cast<double>(lt.u) * tw;
      d.v0 = static_cast<double>(lt.v) * th;
      d.du = (static_cast<double>(rt.u) - lt.u) * tw / (d.x1 - d.x0);
      d.dv = (static_cast<double>(lb.v) - lt.v) * th / (d.y1 - d.y0);
      d.cl = 0;
      d.ct = 0;
      d.cr = tw;
      d.cb = th;
      d.colour = colour;
      d.texture = tex;
      DrawRect(d);
      return;
    }
  }
  DrawTriangle(texels, tw, th, vertices[0], vertices[1], vertices[2], colour);
  DrawTriangle(texels, tw, th, vertices[2], vertices[1], vertices[3], colour);
}

// One triangle with affine texture coordinates; pixels on an edge shared by two triangles of
// the same winding belong to exactly one of them.
void GpuDevice::DrawTriangle(const uint32_t* tex, int tw, int th, const GpuVertex& a,
                             const GpuVertex& b0, const GpuVertex& c0, uint32_t colour) {
  auto edge = [](const GpuVertex& p, const GpuVertex& q, double x, double y) {
    return (static_cast<double>(q.x) - p.x) * (y - p.y) - (static_cast<double>(q.y) - p.y) * (x - p.x);
  };
  double area = edge(a, b0, c0.x, c0.y);
  if (area == 0) return;
  const GpuVertex& b = area > 0 ? b0 : c0;
  const GpuVertex& c = area > 0 ? c0 : b0;
  area = std::fabs(area);
  // Ties on an edge p->q are inside only for one of the two directions of that edge.
  auto owns_ties = [](const GpuVertex& p, const GpuVertex& q) {
    return q.y > p.y || (q.y == p.y && q.x < p.x);
  };
  const bool t0 = owns_ties(b, c), t1 = owns_ties(c, a), t2 = owns_ties(a, b);
  int px0, px1, py0, py1;
  CoveredRange(std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}) + 1.0, width_, &px0, &px1);
  CoveredRange(std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y}) + 1.0, height_, &py0, &py1);
  ClipToDamage(&px0, &px1, &py0, &py1);
  for (int py = py0; py < py1; ++py) {
    const double cy = py + 0.5;
    uint32_t* dst = back_.get() + static_cast<size_t>(py) * width_;
    for (int px = px0; px < px1; ++px) {
      const double cx = px + 0.5;
      double w0 = edge(b, c, cx, cy), w1 = edge(c, a, cx, cy), w2 = edge(a, b, cx, cy);
      if (w0 < 0 || w1 < 0 || w2 < 0 || (w0 == 0 && !t0) || (w1 == 0 && !t1) || (w2 == 0 && !t2)) {
        continue;
      }
      uint32_t texel = kGpuWhite;
      if (tex != nullptr) {
        double u = (w0 * a.u + w1 * b.u + w2 * c.u) / area * tw;
        double v = (w0 * a.v + w1 * b.v + w2 * c.v) / area * th;
        texel = tex[static_cast<size_t>(ClampTexel(v, 0, th)) * tw + ClampTexel(u, 0, tw)];
      }
      dst[px] = BlendPixel(colour == kGpuWhite ? texel : ModulatePixel(texel, colour), dst[px]);
    }
  }
}

}  // namespace plat
