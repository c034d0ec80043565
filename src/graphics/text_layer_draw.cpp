// What the text layer draws into its planes: strings, selections, filled rectangles and
// rectangles of pictures.
#include <algorithm>
#include <cstring>

#include "graphics/bmp_image.h"
#include "graphics/gfx_engine.h"
#include "graphics/text_layer.h"
#include "save/options.h"
#include "text/glyph_cell.h"
#include "text/glyph_draw.h"
#include "text/plane_copy.h"
#include "text/text_planes.h"

namespace {
constexpr int64_t kGlyphOverhang = 3;
}  // namespace

void GfxEngine::SetTextPlanePointers(uint8_t* a, uint8_t* b) {
  m_planePtr[0] = a;
  m_planePtr[1] = b;
}

void TextLayer::DrawText(const char* text, int32_t tx, int32_t ty, int render) {
  if (g_Gfx == nullptr) return;
  g_Gfx->SetTextPlanePointers(PlaneA(), PlaneB());
  TextRecord record;
  if (text != nullptr) {
    std::strncpy(record.text, text, sizeof(record.text) - 1);
    record.text[sizeof(record.text) - 1] = '\0';
  }
  record.x = tx;
  record.y = ty;
  g_Gfx->GetTextStyle(&record);
  // Text that is not uploaded must not reach the textures with what was uploaded before it.
  if (render < 0) Flush();
  DrawLine(record);
  if (render < 0) return;
  Upload();
  if (render > 0) g_Gfx->RenderFrame();
}

void TextLayer::DrawTextLine(const TextRecord& record) {
  Flush();  // the planes alone change: what was uploaded before shows as it was
  DrawLine(record);
}

void TextLayer::DrawLine(const TextRecord& record) {
  if (g_Gfx == nullptr) return;
  GfxEngine& gfx = *g_Gfx;
  gfx.SetTextPlanePointers(PlaneA(), PlaneB());
  gfx.SetTextStyle(record.fontIndex, record.fontSize, record.weight, record.colour,
                   record.shadowColour);
  // The glyph routines may ink a little outside the cell (outlines that overhang it); the part of
  // the planes marked changed takes a few pixels more on every side, and the shadow's offset.
  const int32_t cell = GlyphDrawSize(record.fontSize);
  const int64_t margin = kGlyphOverhang;
  const int32_t y0 = record.y;
  char text[kTextRecordTextSize];
  std::memcpy(text, record.text, sizeof(text));
  text[sizeof(text) - 1] = '\0';
  int64_t at[kTextRecordTextSize], px[kTextRecordTextSize];
  uint8_t chars[kTextRecordTextSize][2];
  int n = 0;
  bool ordered = true;
  WalkLine(text, record.x, record.fontSize, [&](int64_t pos, const uint8_t* c) {
    px[n] = pos;
    at[n] = ClampPos(pos);
    if (n > 0 && at[n] < at[n - 1]) ordered = false;
    chars[n][0] = c[0];
    chars[n][1] = c[1];
    ++n;
  });
  // A line of characters all in the glyph caches is filled a row at a time across the line: its
  // ink lies in the cells, from the first to the end of the last.
  CachedLine found;
  const bool cached = g_FontSmooth != 0 && !PlainCellFills() && ordered && FindCachedLine(gfx, chars, n, &found);
  if (m_sweeping) SweepForLine(at, n, y0, record.fontSize, cached);
  // Each character marks [px - margin, px + cell + 2 + margin) of the same rows changed: the
  // line marks once, from the first to the last of those columns that meet the planes.
  Span marked;
  for (int k = 0; k < n; ++k) {
    const Span xs = ClipSpan(px[k] - margin, px[k] + cell + kShadowOffset + margin, m_width);
    if (xs.Empty()) continue;
    marked = marked.Empty() ? xs : Span{std::min(marked.begin, xs.begin), std::max(marked.end, xs.end)};
  }
  const Rect changed{marked.begin, int64_t{y0} - margin, marked.end, int64_t{y0} + cell + kShadowOffset + margin};
  if (cached) {
    DrawCachedLine(gfx, found, at, n, y0, m_width, m_height, record.colour, record.shadowColour);
    const int32_t size = std::min(cell, kCachePageSide);
    const Rect inkA{at[0], y0, at[n - 1] + size, int64_t{y0} + size};
    const Rect inkB{inkA.x0 + kShadowOffset, inkA.y0 + kShadowOffset, inkA.x1 + kShadowOffset,
                    inkA.y1 + kShadowOffset};
    if (!marked.Empty()) MarkChangedInked(changed, inkA, inkB);
    return;
  }
  // Every cell begins with a fill of the whole cell, so where the next cell of the line will
  // cover a cell again its fill is left out: a character is drawn once the next one's place is
  // known, its fill ending there.
  for (int k = 0; k < n; ++k) {
    SetCellFillEnd(k + 1 < n && at[k + 1] >= at[k] ? at[k + 1] : kNoCellFillEnd);
    const auto cx = static_cast<int32_t>(at[k]);
    if (g_FontSmooth != 0) {
      gfx.DrawGlyphGray(nullptr, nullptr, chars[k], cx, y0, m_width, m_height, record.colour,
                        record.shadowColour);
    } else {
      gfx.DrawGlyphGdi(nullptr, nullptr, chars[k], cx, y0, m_width, m_height, record.colour,
                       record.shadowColour);
    }
  }
  SetCellFillEnd(kNoCellFillEnd);
  if (!marked.Empty()) MarkChanged(changed.x0, changed.y0, changed.x1, changed.y1);
}

void TextLayer::SweepForLine(const int64_t* at, int n, int32_t y, int32_t size, bool tight) {
  const int32_t cell = GlyphDrawSize(size);
  // The rows swept as the layer marks them changed: those the line marks.
  SweepTo(int64_t{y} + cell + kShadowOffset + kGlyphOverhang);
  if (n == 0) return;
  // Every character's drawing begins with the fill of its cell (up to the next cell, which
  // begins with its own, as DrawLine has it): where the cells follow one another without a gap,
  // [first, last + cell) x [y, y + cell) of plane A, and that 2 pixels right and down of plane B,
  // are written whole by the line's fills before anything else it draws, and need no zeroing.
  bool joined = true;
  for (int k = 1; k < n; ++k) {
    if (at[k] < at[k - 1] || at[k] > at[k - 1] + cell) joined = false;
  }
  Area keepA, keepB;
  const int64_t first = at[0], last = at[n - 1];
  if (joined && cell > 0) {
    const Span xs = ClipSpan(first, last + cell, m_width), ys = ClipSpan(y, int64_t{y} + cell, m_height);
    const Span bxs = ClipSpan(first + kShadowOffset, last + cell + kShadowOffset, m_width);
    const Span bys = ClipSpan(int64_t{y} + kShadowOffset, int64_t{y} + cell + kShadowOffset, m_height);
    keepA = {xs.begin, ys.begin, xs.end, ys.end};
    keepB = {bxs.begin, bys.begin, bxs.end, bys.end};
  }
  // Where the line may write: a line from the caches writes its cells (plane B's 2 pixels right
  // and down), any other line may reach a few pixels further on every side. Either way from the
  // first character to the last (a line that goes back is not joined: it reaches the same).
  int64_t lo = first, hi = last;
  for (int k = 0; k < n; ++k) {
    lo = std::min(lo, at[k]);
    hi = std::max(hi, at[k]);
  }
  const int64_t m = tight ? 0 : kGlyphOverhang;
  const int32_t reach = tight ? std::min(cell, kCachePageSide) : cell;
  SweepArea({lo - m, int64_t{y} - m, hi + reach + kShadowOffset + m, int64_t{y} + reach + kShadowOffset + m}, keepA, keepB);
}

void TextLayer::DrawSelection(int32_t sx, int32_t sy, int32_t w, int32_t h, uint32_t colour) {
  if (g_Gfx != nullptr) g_Gfx->SetTextPlanePointers(PlaneA(), PlaneB());
  const Span xs = ClipSpan(sx, int64_t{sx} + w, m_width);
  const Span ys = ClipSpan(sy, int64_t{sy} + h, m_height);
  if (xs.Empty() || ys.Empty()) return;
  // The GDI colour's red is its low byte: memory order blue, green, red, alpha.
  const uint32_t paint = 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) |
                         (colour >> 16 & 0xFFu);
  for (int32_t j = ys.begin; j < ys.end; ++j) {
    uint8_t* a = PixelA(xs.begin, j);
    for (int32_t i = xs.begin; i < xs.end; ++i, a += 4) {
      uint32_t px;
      std::memcpy(&px, a, 4);
      px = (px >> 24) != 0 ? ~px : paint;
      std::memcpy(a, &px, 4);
    }
    std::memset(PixelB(xs.begin, j), 0, static_cast<size_t>(xs.end - xs.begin) * 4);
  }
  MarkChanged(xs.begin, ys.begin, xs.end, ys.end);
  Upload();
}

void TextLayer::FillRectColor(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t r,
                              uint8_t g, uint8_t b, uint8_t a) {
  if (g_Gfx != nullptr) g_Gfx->SetTextPlanePointers(PlaneA(), PlaneB());
  const Span xs = ClipSpan(left, right, m_width);
  const Span ys = ClipSpan(top, bottom, m_height);
  if (xs.Empty() || ys.Empty()) return;
  const uint8_t px[4] = {b, g, r, a};
  for (int32_t j = ys.begin; j < ys.end; ++j) {
    uint8_t* p = PixelA(xs.begin, j);
    for (int32_t i = xs.begin; i < xs.end; ++i, p += 4) std::memcpy(p, px, 4);
    if (a == 0) std::memset(PixelB(xs.begin, j), 0, static_cast<size_t>(xs.end - xs.begin) * 4);
  }
  MarkChanged(xs.begin, ys.begin, xs.end, ys.end);
  Upload();
}

void TextLayer::DrawRectFromBmp(const uint8_t* bmp, size_t size, int32_t dstX, int32_t dstY,
                                int32_t w, int32_t h, int32_t srcX, int32_t srcY, bool masked) {
  BmpView img, mask;
  if (!ParseBmp(bmp, size, &img) || img.bytesPerPixel == 1) return;
  const bool haveMask = masked && ParseBmpMask(bmp, size, img, &mask);
  // Columns i and rows j that lie inside both the picture and the plane.
  const int64_t i0 = std::max<int64_t>({0, -int64_t{srcX}, -int64_t{dstX}});
  const int64_t j0 = std::max<int64_t>({0, -int64_t{srcY}, -int64_t{dstY}});
  const int64_t i1 = std::min<int64_t>({w, int64_t{img.width} - srcX, int64_t{m_width} - dstX});
  const int64_t j1 = std::min<int64_t>({h, int64_t{img.height} - srcY, int64_t{m_height} - dstY});
  if (i1 <= i0 || j1 <= j0) return;
  const size_t bpp = static_cast<size_t>(img.bytesPerPixel);
  for (int64_t j = j0; j < j1; ++j) {
    const auto row = static_cast<int32_t>(srcY + j);
    const uint8_t* s = img.Row(row) + static_cast<size_t>(srcX + i0) * bpp;
    const uint8_t* m = haveMask ? mask.Row(row) + (srcX + i0) : nullptr;
    uint8_t* d = PixelA(static_cast<int32_t>(dstX + i0), static_cast<int32_t>(dstY + j));
    for (int64_t i = i0; i < i1; ++i, s += bpp, d += 4) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] = m != nullptr ? static_cast<uint8_t>(255 - *m++) : 255;
    }
  }
  MarkChanged(dstX + i0, dstY + j0, dstX + i1, dstY + j1);
  Upload();
}

void TextLayer::BlitBitmapRect(const uint8_t* pixels, size_t size, int32_t dstX, int32_t dstY,
                               int32_t w, int32_t h, int32_t srcX, int32_t srcY, int32_t srcW,
                               int32_t srcH, bool bottomUp) {
  if (pixels == nullptr || srcW <= 0 || srcH <= 0) return;
  // Only the rows that lie wholly inside size count.
  const int64_t rows = std::min<int64_t>(srcH, static_cast<int64_t>(size / (size_t{4} * srcW)));
  const int64_t i0 = std::max<int64_t>({0, -int64_t{srcX}, -int64_t{dstX}});
  const int64_t i1 = std::min<int64_t>({w, int64_t{srcW} - srcX, int64_t{m_width} - dstX});
  if (i1 <= i0) return;
  int64_t changedTop = -1, changedBottom = -1;
  for (int64_t j = std::max<int64_t>(0, -int64_t{dstY}); j < h && dstY + j < m_height; ++j) {
    const int64_t stored = bottomUp ? int64_t{srcH} - srcY - 1 - j : int64_t{srcY} + j;
    if (stored < 0 || stored >= rows) continue;
    const uint8_t* s = pixels + (static_cast<size_t>(stored) * srcW + (srcX + i0)) * 4;
    std::memcpy(PixelA(static_cast<int32_t>(dstX + i0), static_cast<int32_t>(dstY + j)), s,
                static_cast<size_t>(i1 - i0) * 4);
    if (changedTop < 0) changedTop = dstY + j;
    changedBottom = dstY + j + 1;
  }
  if (changedTop < 0) return;
  MarkChanged(dstX + i0, changedTop, dstX + i1, changedBottom);
  Upload();
}
