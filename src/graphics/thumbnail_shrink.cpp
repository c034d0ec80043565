#include "graphics/thumbnail_shrink.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Along one axis, source pixel i covers [i * d, (i + 1) * d) and destination pixel j covers
// [j * s, (j + 1) * s) of the same line: the overlaps are whole numbers and add up to s for
// every destination pixel. A source pixel wholly inside a destination pixel weighs full =
// min(s, d); destination pixel j takes its source pixels first .. first + count - 1, the whole
// ones among them from wholeFirst to wholeFirst + wholeCount - 1 and at most one part at each
// end (weights lead and tail, 0 for none).
struct AxisWeights {
  struct Pixel {
    int32_t first = 0, wholeFirst = 0, wholeCount = 0;
    uint32_t lead = 0, tail = 0;  // the part at first (when lead), at the end (when tail)
  };
  uint32_t full;
  std::vector<Pixel> px;

  AxisWeights(int32_t s, int32_t d) : full(static_cast<uint32_t>(std::min(s, d))), px(d) {
    for (int32_t j = 0; j < d; ++j) {
      const int64_t lo = int64_t{j} * s, hi = lo + s;
      const auto i0 = static_cast<int32_t>(lo / d);
      const auto i1 = static_cast<int32_t>((hi + d - 1) / d);
      Pixel& p = px[j];
      p.first = i0;
      p.wholeFirst = i0;
      for (int32_t i = i0; i < i1; ++i) {
        const int64_t a = std::max<int64_t>(lo, int64_t{i} * d);
        const int64_t b = std::min<int64_t>(hi, int64_t{i + 1} * d);
        const auto w = static_cast<uint32_t>(b - a);
        if (w == full) {
          ++p.wholeCount;
        } else if (i == i0) {
          p.lead = w;
          p.wholeFirst = i0 + 1;
        } else {
          p.tail = w;
        }
      }
    }
  }
};

// floor(n / d) for n * d < 2^64 (n at most 256 d, d below 2^28) by one multiplication: m =
// floor(2^64 / d) + 1 errs by less than n / 2^64 < 1 / d, which never reaches the next whole
// number.
constexpr uint64_t kExactBelow = uint64_t{1} << 28;

struct Divider {
  uint64_t d, m;
  explicit Divider(uint64_t divisor) : d(divisor), m(divisor > 1 ? ~uint64_t{0} / divisor + 1 : 0) {}
  uint64_t operator()(uint64_t n) const {
    if (d <= 1) return n;
    if (d >= kExactBelow) return n / d;
    return static_cast<uint64_t>((static_cast<unsigned __int128>(n) * m) >> 64);
  }
};

#if defined(__x86_64__)
bool g_avx2 = __builtin_cpu_supports("avx2");

// The vector part of SumRows, 32 columns a step: the whole rows added in 16 bits, the sums and
// the two parts widened to 32 bits and multiplied there. Returns the columns done.
__attribute__((target("avx2"))) inline void WidenAdd(__m256i sum16, __m256i f, const uint8_t* lead,
                                                     __m256i wl, const uint8_t* tail, __m256i wt,
                                                     uint32_t* acc) {
  __m256i a0 = _mm256_mullo_epi32(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(sum16)), f);
  __m256i a1 = _mm256_mullo_epi32(_mm256_cvtepu16_epi32(_mm256_extracti128_si256(sum16, 1)), f);
  if (lead != nullptr) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lead));
    a0 = _mm256_add_epi32(a0, _mm256_mullo_epi32(_mm256_cvtepu8_epi32(s), wl));
    a1 = _mm256_add_epi32(a1, _mm256_mullo_epi32(_mm256_cvtepu8_epi32(_mm_srli_si128(s, 8)), wl));
  }
  if (tail != nullptr) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tail));
    a0 = _mm256_add_epi32(a0, _mm256_mullo_epi32(_mm256_cvtepu8_epi32(s), wt));
    a1 = _mm256_add_epi32(a1, _mm256_mullo_epi32(_mm256_cvtepu8_epi32(_mm_srli_si128(s, 8)), wt));
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc), a0);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc + 8), a1);
}

__attribute__((target("avx2"))) size_t SumRowsAvx2(const uint8_t* const* whole, size_t rows,
                                                   const uint8_t* lead, uint32_t wLead,
                                                   const uint8_t* tail, uint32_t wTail,
                                                   uint32_t full, size_t n, uint32_t* acc) {
  const __m256i f = _mm256_set1_epi32(static_cast<int>(full));
  const __m256i wl = _mm256_set1_epi32(static_cast<int>(wLead));
  const __m256i wt = _mm256_set1_epi32(static_cast<int>(wTail));
  size_t k = 0;
  for (; k + 32 <= n; k += 32) {
    __m256i lo = _mm256_setzero_si256(), hi = _mm256_setzero_si256();
    for (size_t r = 0; r < rows; ++r) {
      const uint8_t* row = whole[r] + k;
      lo = _mm256_add_epi16(lo, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row))));
      hi = _mm256_add_epi16(hi, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16))));
    }
    WidenAdd(lo, f, lead != nullptr ? lead + k : nullptr, wl, tail != nullptr ? tail + k : nullptr,
             wt, acc + k);
    WidenAdd(hi, f, lead != nullptr ? lead + k + 16 : nullptr, wl,
             tail != nullptr ? tail + k + 16 : nullptr, wt, acc + k + 16);
  }
  return k;
}

// One destination row from the summed line: each pixel's three sums (and a fourth lane, dropped)
// at once, divided by the area in double precision: (n + area / 2) / area computed as a product
// with the reciprocal, nudged by less than the distance 1 / area between possible quotients, so
// that it truncates to the same whole number as the integer division.
__attribute__((target("avx2"))) void ShrinkLineAvx2(const uint32_t* acc,
                                                    const AxisWeights& cols, size_t bpp,
                                                    uint64_t area, uint8_t* out, int32_t dw) {
  const __m128i full = _mm_set1_epi32(static_cast<int>(cols.full));
  const __m128i half = _mm_set1_epi32(static_cast<int>(area / 2));
  const __m256d inv = _mm256_set1_pd(1.0 / static_cast<double>(area));
  const __m256d nudge = _mm256_set1_pd(0.25 / static_cast<double>(area));
  for (int32_t c = 0; c < dw; ++c, out += 4) {
    const AxisWeights::Pixel& p = cols.px[c];
    const uint32_t* q = acc + static_cast<size_t>(p.wholeFirst) * bpp;
    __m128i v = _mm_setzero_si128();
    for (int32_t i = 0; i < p.wholeCount; ++i, q += bpp) {
      v = _mm_add_epi32(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)));
    }
    v = _mm_mullo_epi32(v, full);
    const __m128i lead = _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(acc + static_cast<size_t>(p.first) * bpp));
    v = _mm_add_epi32(v, _mm_mullo_epi32(lead, _mm_set1_epi32(static_cast<int>(p.lead))));
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    v = _mm_add_epi32(v, _mm_mullo_epi32(tail, _mm_set1_epi32(static_cast<int>(p.tail))));
    const __m256d d = _mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm_add_epi32(v, half)), inv), nudge);
    const __m128i quotient = _mm256_cvttpd_epi32(d);
    const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(quotient, _mm_setzero_si128()),
                                           _mm_setzero_si128());
    const uint32_t px = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes)) | 0xFF000000u;
    std::memcpy(out, &px, 4);
  }
}
#endif

// acc[k] = the weighted sum of column k of the source rows of one destination row.
void SumRows(const BmpView& src, const AxisWeights::Pixel& p, uint32_t full, size_t n,
             uint32_t* acc, std::vector<const uint8_t*>& whole) {
  const uint8_t* lead = p.lead != 0 ? src.Row(p.first) : nullptr;
  const uint8_t* tail = p.tail != 0 ? src.Row(p.wholeFirst + p.wholeCount) : nullptr;
  whole.clear();
  for (int32_t r = 0; r < p.wholeCount; ++r) whole.push_back(src.Row(p.wholeFirst + r));
  const size_t rows = whole.size();
  size_t k = 0;
#if defined(__x86_64__)
  // Whole rows added in 16 bits (at most 257 of 255); the two parts multiplied in 16 bits.
  if (g_avx2 && rows <= 257) {
    k = SumRowsAvx2(whole.data(), rows, lead, p.lead, tail, p.tail, full, n, acc);
  } else if (full <= 255 && rows <= 257) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i wFull = _mm_set1_epi16(static_cast<int16_t>(full));
    const __m128i wLead = _mm_set1_epi16(static_cast<int16_t>(p.lead));
    const __m128i wTail = _mm_set1_epi16(static_cast<int16_t>(p.tail));
    for (; k + 16 <= n; k += 16) {
      __m128i lo = zero, hi = zero;
      for (size_t r = 0; r < rows; ++r) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(whole[r] + k));
        lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(s, zero));
        hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(s, zero));
      }
      // full x sum as 32 bits: the low and high halves of the 16-bit products.
      const __m128i lo0 = _mm_mullo_epi16(lo, wFull), lo1 = _mm_mulhi_epu16(lo, wFull);
      const __m128i hi0 = _mm_mullo_epi16(hi, wFull), hi1 = _mm_mulhi_epu16(hi, wFull);
      __m128i a0 = _mm_unpacklo_epi16(lo0, lo1), a1 = _mm_unpackhi_epi16(lo0, lo1);
      __m128i a2 = _mm_unpacklo_epi16(hi0, hi1), a3 = _mm_unpackhi_epi16(hi0, hi1);
      for (int part = 0; part < 2; ++part) {
        const uint8_t* row = part == 0 ? lead : tail;
        if (row == nullptr) continue;
        const __m128i w = part == 0 ? wLead : wTail;
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k));
        const __m128i plo = _mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), w);
        const __m128i phi = _mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), w);
        a0 = _mm_add_epi32(a0, _mm_unpacklo_epi16(plo, zero));
        a1 = _mm_add_epi32(a1, _mm_unpackhi_epi16(plo, zero));
        a2 = _mm_add_epi32(a2, _mm_unpacklo_epi16(phi, zero));
        a3 = _mm_add_epi32(a3, _mm_unpackhi_epi16(phi, zero));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + k), a0);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + k + 4), a1);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + k + 8), a2);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + k + 12), a3);
    }
  }
#endif
  for (; k < n; ++k) {
    uint32_t sum = 0;
    for (size_t r = 0; r < rows; ++r) sum += whole[r][k];
    acc[k] = sum * full + (lead != nullptr ? lead[k] * p.lead : 0) +
             (tail != nullptr ? tail[k] * p.tail : 0);
  }
}

// The weighted sums of the three channels of the columns of one destination pixel.
// The line holds entries past its last column, which the 32-bit sums may read.
template <typename Sum>
void SumColumns(const uint32_t* acc, const AxisWeights::Pixel& p, uint32_t full, size_t bpp,
                Sum out[3]) {
  Sum b = 0, g = 0, r = 0;
  const uint32_t* q = acc + static_cast<size_t>(p.wholeFirst) * bpp;
#if defined(__SSE2__)
  if constexpr (sizeof(Sum) == 4) {
    // The three channels (and a fourth lane, ignored) of a column in one step.
    __m128i v = _mm_setzero_si128();
    for (int32_t i = 0; i < p.wholeCount; ++i, q += bpp) {
      v = _mm_add_epi32(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)));
    }
    alignas(16) uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    b = lanes[0];
    g = lanes[1];
    r = lanes[2];
  } else
#endif
  {
    for (int32_t i = 0; i < p.wholeCount; ++i, q += bpp) {
      b += q[0];
      g += q[1];
      r += q[2];
    }
  }
  b *= full;
  g *= full;
  r *= full;
  if (p.lead != 0) {
    const uint32_t* e = acc + static_cast<size_t>(p.first) * bpp;
    b += Sum{e[0]} * p.lead;
    g += Sum{e[1]} * p.lead;
    r += Sum{e[2]} * p.lead;
  }
  if (p.tail != 0) {
    b += Sum{q[0]} * p.tail;
    g += Sum{q[1]} * p.tail;
    r += Sum{q[2]} * p.tail;
  }
  out[0] = b;
  out[1] = g;
  out[2] = r;
}

}  // namespace

bool SetAreaAverageAvx2(bool enabled) {
#if defined(__x86_64__)
  g_avx2 = enabled && __builtin_cpu_supports("avx2");
  return g_avx2;
#else
  (void)enabled;
  return false;
#endif
}

void ResizeAreaAverage(const BmpView& src, int32_t sw, int32_t sh, uint8_t* dst, ptrdiff_t pitch,
                       int32_t dw, int32_t dh) {
  sw = std::min(sw, src.width);
  sh = std::min(sh, src.height);
  if (src.bits == nullptr || dst == nullptr || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 ||
      src.bytesPerPixel < 3) {
    return;
  }
  const AxisWeights cols(sw, dw), rows(sh, dh);
  const size_t bpp = static_cast<size_t>(src.bytesPerPixel);
  const size_t lineBytes = static_cast<size_t>(sw) * bpp;
  const uint64_t area = uint64_t{static_cast<uint32_t>(sw)} * static_cast<uint32_t>(sh);
  const Divider divide(area);
  // A column sum is at most 255 x sh, a pixel's at most 255 x sw x sh.
  const bool narrow = area <= 0xFFFFFFFFu / 256;
  // Room past the last column for the four-lane reads of the last pixel.
  std::vector<uint32_t> line(lineBytes + 4);
  std::vector<const uint8_t*> whole;
#if defined(__x86_64__)
  // The vector rows take the sums as signed 32-bit numbers.
  const bool vectorRows = g_avx2 && area <= 0x7FFFFFFFu / 256;
#endif
  for (int32_t j = 0; j < dh; ++j) {
    SumRows(src, rows.px[j], rows.full, lineBytes, line.data(), whole);
    uint8_t* out = dst + pitch * j;
#if defined(__x86_64__)
    if (vectorRows) {
      ShrinkLineAvx2(line.data(), cols, bpp, area, out, dw);
      continue;
    }
#endif
    for (int32_t c = 0; c < dw; ++c, out += 4) {
      uint64_t sum[3];
      if (narrow) {
        uint32_t s32[3];
        SumColumns<uint32_t>(line.data(), cols.px[c], cols.full, bpp, s32);
        for (int ch = 0; ch < 3; ++ch) sum[ch] = s32[ch];
      } else {
        SumColumns<uint64_t>(line.data(), cols.px[c], cols.full, bpp, sum);
      }
      for (int ch = 0; ch < 3; ++ch) out[ch] = static_cast<uint8_t>(divide(sum[ch] + area / 2));
      out[3] = 255;
    }
  }
}
