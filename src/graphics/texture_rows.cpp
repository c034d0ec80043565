/*
 * Turns one BMP row into 32-bit texels and reports which of them came out transparent or opaque.
 * ConvertBmpRow lets the SSSE3 loop take as many whole blocks of sixteen as it can, then hands the
 * column it reached to the scalar loop, which finishes the row. With a mask, both loops record
 * alpha 0 and alpha 255 in one shared pair of bitmaps, from which the row's span is made at the
 * end.
 */
#include "graphics/texture_rows.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TEXTURE_ROWS_SSSE3 1
#endif

namespace {

// ConvertBmpRow recognises this table by its address, so a copy with equal contents takes the
// scalar path.
const uint8_t* const kStandard = [] {
  static uint8_t t[256];
  for (int m = 0; m < 256; ++m) t[m] = static_cast<uint8_t>(255 - m);
  return t;
}();

inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Bitmaps of a row's transparent and opaque texels (bit x % 64 of word x / 64).
struct RowBits {
  uint64_t clear[plat::kGpuMaxTextureSide / 64];
  uint64_t opaque[plat::kGpuMaxTextureSide / 64];
  void Reset(int32_t w) {
    // Only the words that w needs are cleared (w = 65 clears two); the rest stay uninitialised and
    // must not be read.
    const size_t words = static_cast<size_t>(w + 63) / 64;
    std::memset(clear, 0, words * 8);
    std::memset(opaque, 0, words * 8);
  }
  void Mark(int32_t x, uint32_t a) {
    clear[x / 64] |= static_cast<uint64_t>(a == 0) << (x % 64);
    opaque[x / 64] |= static_cast<uint64_t>(a == 255) << (x % 64);
  }
};

// Pixels [x, w) of a masked row: a 4-byte load per pixel except the row's last, which may end
// the buffer.
void RowScalar(uint32_t* dst, const uint8_t* colour, const uint8_t* mask, int32_t x, int32_t w,
               int32_t bpp, const uint8_t alpha[256], RowBits* bits) {
  for (; x + 1 < w; ++x) {
    const uint32_t a = mask ? alpha[mask[x]] : 255u;
    if (bits) bits->Mark(x, a);
    // For 24-bit pixels the load also picks up the next pixel's blue byte, hence the masking
    // before alpha goes in.
    dst[x] = (Load32(colour + static_cast<size_t>(x) * bpp) & 0x00FFFFFFu) | a << 24;
  }
  if (x < w) {
    const uint8_t* p = colour + static_cast<size_t>(x) * bpp;
    const uint32_t a = mask ? alpha[mask[x]] : 255u;
    if (bits) bits->Mark(x, a);
    dst[x] = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
             static_cast<uint32_t>(p[2]) << 16 | a << 24;
  }
}

#if defined(TEXTURE_ROWS_SSSE3)
// Sixteen 24-bit pixels at a time (48 bytes read exactly), alpha = 255 - mask or 255.
__attribute__((target("ssse3"))) int32_t Row24Ssse3(uint32_t* dst, const uint8_t* colour,
                                                     const uint8_t* mask, int32_t w,
                                                     RowBits* bits) {
  // An index of -1 makes the shuffle write zero, leaving the alpha byte free for the OR below.
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i ones = _mm_set1_epi8(-1);
  const __m128i zero = _mm_setzero_si128();
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int32_t x = 0;
  for (; x + 16 <= w; x += 16) {
    const uint8_t* s = colour + static_cast<size_t>(x) * 3;
    const __m128i in0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i in1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
    const __m128i in2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32));
    __m128i p0 = _mm_shuffle_epi8(in0, spread);
    // Four pixels take 12 bytes, so the groups start at bytes 0, 12, 24 and 36, two of them
    // straddling a load.
    __m128i p1 = _mm_shuffle_epi8(_mm_alignr_epi8(in1, in0, 12), spread);
    __m128i p2 = _mm_shuffle_epi8(_mm_alignr_epi8(in2, in1, 8), spread);
    __m128i p3 = _mm_shuffle_epi8(_mm_srli_si128(in2, 4), spread);
    if (mask != nullptr) {
      const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + x));
      const __m128i a = _mm_xor_si128(m, ones);
      // Since x is a multiple of 16, the 16 bits never cross a word: x = 80 fills bits 16 to 31 of
      // word 1.
      bits->clear[x / 64] |= static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(m, ones))) << (x % 64);
      bits->opaque[x / 64] |= static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(m, zero))) << (x % 64);
      // Two interleavings with zero lift each alpha to the top byte of its texel: mask 40 gives
      // 215, or 0xD7000000.
      const __m128i lo = _mm_unpacklo_epi8(zero, a);
      const __m128i hi = _mm_unpackhi_epi8(zero, a);
      p0 = _mm_or_si128(p0, _mm_unpacklo_epi16(zero, lo));
      p1 = _mm_or_si128(p1, _mm_unpackhi_epi16(zero, lo));
      p2 = _mm_or_si128(p2, _mm_unpacklo_epi16(zero, hi));
      p3 = _mm_or_si128(p3, _mm_unpackhi_epi16(zero, hi));
    } else {
      p0 = _mm_or_si128(p0, opaque);
      p1 = _mm_or_si128(p1, opaque);
      p2 = _mm_or_si128(p2, opaque);
      p3 = _mm_or_si128(p3, opaque);
    }
    __m128i* d = reinterpret_cast<__m128i*>(dst + x);
    _mm_storeu_si128(d, p0);
    _mm_storeu_si128(d + 1, p1);
    _mm_storeu_si128(d + 2, p2);
    _mm_storeu_si128(d + 3, p3);
  }
  return x;
}

bool g_wide = __builtin_cpu_supports("ssse3");
#endif

}  // namespace

const uint8_t* StandardMaskAlpha() { return kStandard; }

bool SetWideTextureRows(bool enabled) {
#if defined(TEXTURE_ROWS_SSSE3)
  g_wide = enabled && __builtin_cpu_supports("ssse3");
  return g_wide;
#else
  return false;
#endif
}

plat::GpuRowSpan ConvertBmpRow(uint32_t* dst, const uint8_t* colour, const uint8_t* mask,
                               int32_t w, int32_t bytesPerPixel, const uint8_t alpha[256]) {
  RowBits bits;
  RowBits* marks = nullptr;
  if (mask != nullptr) {
    bits.Reset(w);
    marks = &bits;
  }
  int32_t x = 0;
#if defined(TEXTURE_ROWS_SSSE3)
  // The vector loop computes 255 - m itself and never reads the table, so any other table must go
  // the scalar way.
  if (g_wide && bytesPerPixel == 3 && (mask == nullptr || alpha == kStandard)) {
    x = Row24Ssse3(dst, colour, mask, w, marks);
  }
#endif
  RowScalar(dst, colour, mask, x, w, bytesPerPixel, alpha, marks);
  if (mask == nullptr) {
    // Every alpha is 255 here, so the span is known without bitmaps; w of at most 4095 fits 16
    // bits.
    const auto n = static_cast<uint16_t>(w);
    return {0, n, 0, n};
  }
  return plat::GpuSpanOfRow(bits.clear, bits.opaque, w);
}
