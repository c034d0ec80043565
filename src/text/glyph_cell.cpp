#include "text/glyph_cell.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/gfx_engine.h"
#include "script/message_state.h"
#include "script/script_state.h"
#include "text/glyph_fonts.h"

namespace {

bool g_PlainCellFill = false;
int64_t g_cellFillEnd = kNoCellFillEnd;

// n pixels of the colour word base with the alpha bytes of src in the top byte (0 without src).
void FillRowPlain(uint8_t* d, const uint8_t* src, int32_t n, uint32_t base) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t v = base | (src != nullptr ? static_cast<uint32_t>(src[i]) << 24 : 0u);
    std::memcpy(d + 4 * i, &v, 4);
  }
}

#if defined(__SSE2__)
// Four pixels of the colour with four alpha bytes: each goes to the top of its word by two
// interleaves with zero.
inline __m128i FourPixels(const uint8_t* src, __m128i colour) {
  int32_t four;
  std::memcpy(&four, src, 4);
  const __m128i zero = _mm_setzero_si128();
  return _mm_or_si128(colour, _mm_unpacklo_epi16(zero, _mm_unpacklo_epi8(zero, _mm_cvtsi32_si128(four))));
}

// The same, sixteen and four pixels at a time; a row of four or more ends with four pixels that
// may overlap those before them.
inline void FillRowSse2(uint8_t* d, const uint8_t* src, int32_t n, uint32_t base) {
  if (n < 4) {
    FillRowPlain(d, src, n, base);
    return;
  }
  const __m128i colour = _mm_set1_epi32(static_cast<int>(base));
  if (src == nullptr) {
    for (int32_t i = 0; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), colour);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * (n - 4)), colour);
    return;
  }
  const __m128i zero = _mm_setzero_si128();
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i lo = _mm_unpacklo_epi8(zero, a), hi = _mm_unpackhi_epi8(zero, a);
    __m128i* out = reinterpret_cast<__m128i*>(d + 4 * i);
    _mm_storeu_si128(out, _mm_or_si128(colour, _mm_unpacklo_epi16(zero, lo)));
    _mm_storeu_si128(out + 1, _mm_or_si128(colour, _mm_unpackhi_epi16(zero, lo)));
    _mm_storeu_si128(out + 2, _mm_or_si128(colour, _mm_unpacklo_epi16(zero, hi)));
    _mm_storeu_si128(out + 3, _mm_or_si128(colour, _mm_unpackhi_epi16(zero, hi)));
  }
  for (; i + 4 <= n; i += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), FourPixels(src + i, colour));
  }
  if (i < n) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * (n - 4)), FourPixels(src + n - 4, colour));
}
#endif

// The pixel of a text colour value as a little-endian word: bits 16-23 first, bits 0-7 third.
uint32_t ColourWord(uint32_t colour) {
  return (colour >> 16 & 0xFF) | (colour >> 8 & 0xFF) << 8 | (colour & 0xFF) << 16;
}

void FillRow(uint8_t* d, const uint8_t* src, int32_t n, uint32_t base, bool plain) {
#if defined(__SSE2__)
  if (!plain) {
    FillRowSse2(d, src, n, base);
    return;
  }
#endif
  (void)plain;
  FillRowPlain(d, src, n, base);
}

// One plane's part of FillCachedLine, the cells' corners (x0 + xs[k], y0). The cells' parts of
// a row do not overlap, so they are written in any order: a row of up to 64 cells at a time.
void FillLinePlane(const PlaneView& p, int64_t x0, int64_t y0, int32_t size, const int64_t* xs,
                   const uint8_t* const* pages, int n, uint32_t colour) {
  const Span ys = ClipSpan(y0, y0 + size, p.h);
  if (p.bits == nullptr || ys.Empty()) return;
  const uint32_t base = ColourWord(colour);
  const size_t pitch = static_cast<size_t>(p.w) * 4;
  struct Part {
    int32_t begin, n;
    const uint8_t* src;  // the alpha of the part's first pixel in the cell's first row
  };
  Part parts[64];
  for (int k0 = 0; k0 < n; k0 += 64) {
    int count = 0;
    for (int k = k0; k < n && k < k0 + 64; ++k) {
      const int64_t cx = x0 + xs[k];
      const int64_t end = k + 1 < n ? std::min(cx + size, x0 + xs[k + 1]) : cx + size;
      const Span span = ClipSpan(cx, end, p.w);
      if (!span.Empty()) parts[count++] = {span.begin, span.end - span.begin, pages[k] + (span.begin - cx)};
    }
    for (int32_t y = ys.begin; y < ys.end; ++y) {
      uint8_t* row = p.bits + static_cast<size_t>(y) * pitch;
      const size_t r = static_cast<size_t>(y - y0) * kCachePageSide;
      for (int i = 0; i < count; ++i) {
        FillRow(row + static_cast<size_t>(parts[i].begin) * 4, parts[i].src + r, parts[i].n, base, false);
      }
    }
  }
}

// n x n pixels at (x0, y0) of a plane in the four pixel bytes of a text colour value (ColourWord);
// the alpha from src (rows stride bytes apart), or 0 without it.
void FillRect(const PlaneView& p, int64_t x0, int64_t y0, int32_t n, int64_t end, uint32_t colour,
              const uint8_t* src, int32_t stride, bool plain) {
  const Span xs = ClipSpan(x0, std::min(x0 + n, end), p.w);
  const Span ys = ClipSpan(y0, y0 + n, p.h);
  if (p.bits == nullptr || xs.Empty() || ys.Empty()) return;
  const uint32_t base = ColourWord(colour);
  const int32_t w = xs.end - xs.begin;
  uint8_t* d = p.bits + (static_cast<size_t>(ys.begin) * p.w + xs.begin) * 4;
  const size_t pitch = static_cast<size_t>(p.w) * 4;
  const uint8_t* s = src == nullptr ? nullptr : src + static_cast<size_t>(ys.begin - y0) * stride + (xs.begin - x0);
  for (int32_t y = ys.begin; y < ys.end; ++y, d += pitch) {
    FillRow(d, s, w, base, plain);
    if (s != nullptr) s += stride;
  }
}

}  // namespace

void GlyphCell::Fill(uint32_t colour, uint32_t shadow, const uint8_t* alpha, int32_t stride) const {
  const int64_t endB = fillEnd == kNoCellFillEnd ? fillEnd : fillEnd + kShadowOffset;
  FillRect(a, x, y, size, fillEnd, colour, alpha, stride, g_PlainCellFill);
  FillRect(b, int64_t{x} + kShadowOffset, int64_t{y} + kShadowOffset, size, endB, shadow, alpha,
           stride, g_PlainCellFill);
}

namespace {

uint8_t LevelAlpha(uint8_t level) { return static_cast<uint8_t>((level < 64 ? level : 64) * 255 >> 6); }

void PutLevels(const PlaneView& p, int64_t x0, int64_t y0, const uint8_t* levels, int32_t n) {
  if (p.bits == nullptr || y0 < 0 || y0 >= p.h) return;
  const Span xs = ClipSpan(x0, x0 + n, p.w);
  uint8_t* d = p.bits + (static_cast<size_t>(y0) * p.w) * 4 + 3;
  for (int32_t px = xs.begin; px < xs.end; ++px) d[px * 4] = LevelAlpha(levels[px - x0]);
}

}  // namespace

void GlyphCell::PutLevelRow(int32_t c, int32_t r, const uint8_t* levels, int32_t n) const {
  PutLevels(a, int64_t{x} + c, int64_t{y} + r, levels, n);
  PutLevels(b, int64_t{x} + kShadowOffset + c, int64_t{y} + kShadowOffset + r, levels, n);
  if (page == nullptr || r < 0 || r >= size || r >= kCachePageSide) return;
  const Span cs = ClipSpan(c, int64_t{c} + n, std::min(size, kCachePageSide));
  for (int32_t k = cs.begin; k < cs.end; ++k) page[r * kCachePageSide + k] = LevelAlpha(levels[k - c]);
}

void GlyphCell::Upload(TexturePtr* texA, TexturePtr* texB, int32_t n) const {
  if (texA == nullptr || *texA == nullptr) return;
  UploadPlaneRect(a, texA, x, y, n, n);
  // The shadow cell's corner may lie past int32 only when the cell lies outside the plane.
  if (x > INT32_MAX - kShadowOffset || y > INT32_MAX - kShadowOffset) return;
  UploadPlaneRect(b, texB, x + kShadowOffset, y + kShadowOffset, n, n);
}

void FillCachedLine(const PlaneView& a, const PlaneView& b, int32_t y, int32_t size,
                    const int64_t* xs, const uint8_t* const* pages, int n, uint32_t colour,
                    uint32_t shadow) {
  if (size <= 0 || size > kCachePageSide || n <= 0) return;
  FillLinePlane(a, 0, y, size, xs, pages, n, colour);
  FillLinePlane(b, kShadowOffset, int64_t{y} + kShadowOffset, size, xs, pages, n, shadow);
}

bool PlainCellFills() { return g_PlainCellFill; }

void SetPlainCellFills(bool on) { g_PlainCellFill = on; }

void SetCellFillEnd(int64_t x) { g_cellFillEnd = x; }

int32_t GlyphDrawSize(int32_t size) { return std::clamp(size, 0, kGlyphDrawMaxSize); }

GlyphCell MakeGlyphCell(const GfxEngine& engine, int32_t w, int32_t h, int32_t x, int32_t y,
                        uint8_t* page) {
  GlyphCell cell;
  cell.a = {PlanePixels(engine.m_planePtr[0]), w, h};
  cell.b = {PlanePixels(engine.m_planePtr[1]), w, h};
  cell.x = x;
  cell.y = y;
  cell.size = GlyphDrawSize(engine.m_textStyle.size);
  cell.page = page;
  cell.fillEnd = g_PlainCellFill ? kNoCellFillEnd : g_cellFillEnd;
  return cell;
}

bool CellUploadsHeld() { return IsSkipping() || g_MsgLineFlag == 2 || g_MsgLineFlag == 99; }
