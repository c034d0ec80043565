#include "text/glyph_cell.h"

#include <algorithm>
#include <cstring>

#include "graphics/gfx_engine.h"
#include "script/message_state.h"
#include "script/script_state.h"
#include "text/glyph_fonts.h"
#include "text/glyph_rows.h"

namespace {

bool g_PlainCellFill = false;
int64_t g_cellFillEnd = kNoCellFillEnd;

// The columns gathered at a time.
constexpr int32_t kLineWindow = 1024;

// What a line of cached cells writes in one window of columns, worked out once for all its
// rows. Each cell row is gathered from the pages into one row of alpha bytes (column c of plane
// A at buf[c - lo]), then each run of joined parts is written from it into plane A and, 2
// pixels right and down, into plane B.
struct LineWindow {
  struct Copy {
    const uint8_t* from;  // the part's first byte in row 0 of its page
    int32_t to, n;        // to buf[to, to + n)
  };
  struct Run {
    int32_t x, n, from;  // n pixels of the plane from column x, their alpha from buf[from] on
  };
  int64_t lo = 0;
  // The copies of up to 16 bytes that start in the first half of their page rows, left to
  // right, then the others.
  Copy copies[kTextRecordTextSize];
  Run runsA[kTextRecordTextSize], runsB[kTextRecordTextSize];
  int shortCount = 0, copyCount = 0, runCountA = 0, runCountB = 0;
};

// The part of cell k: [begin, end) of plane A's columns, the cell at x.
struct LinePart {
  int64_t begin, end, x;
  const uint8_t* page;
};

// The runs of joined parts within [lo, lo + kLineWindow), shifted by dx and clipped to w.
int PlanRuns(LineWindow::Run* runs, const LinePart* parts, int count, int64_t lo, int64_t dx, int32_t w) {
  int n = 0;
  for (int k = 0; k < count;) {
    int j = k + 1;
    while (j < count && parts[j].begin == parts[j - 1].end) ++j;
    const int64_t b = std::max(parts[k].begin, lo), e = std::min(parts[j - 1].end, lo + kLineWindow);
    const Span span = b < e ? ClipSpan(b + dx, e + dx, w) : Span{};
    if (!span.Empty()) {
      runs[n++] = {span.begin, span.end - span.begin, static_cast<int32_t>(span.begin - dx - lo)};
    }
    k = j;
  }
  return n;
}

void PlanWindow(LineWindow* win, const LinePart* parts, int count, int64_t lo, int32_t wA, int32_t wB) {
  win->lo = lo;
  int n = 0;
  for (const bool shortOnes : {true, false}) {
    for (int k = 0; k < count; ++k) {
      const int64_t b = std::max(parts[k].begin, lo), e = std::min(parts[k].end, lo + kLineWindow);
      if (b >= e) continue;
      const auto from = static_cast<int32_t>(b - parts[k].x);
      const LineWindow::Copy c{parts[k].page + from, static_cast<int32_t>(b - lo), static_cast<int32_t>(e - b)};
      if ((c.n <= 16 && from <= kCachePageSide - 16) == shortOnes) win->copies[n++] = c;
    }
    if (shortOnes) win->shortCount = n;
  }
  win->copyCount = n;
  win->runCountA = PlanRuns(win->runsA, parts, count, lo, 0, wA);
  win->runCountB = PlanRuns(win->runsB, parts, count, lo, kShadowOffset, wB);
}

// Cell row r of every part of the window into buf (kLineWindow bytes and 16 more). The short
// copies are made 16 bytes wide, left to right: what one writes past its part, a later copy
// writes over, or nothing reads. Nothing is read outside the page row.
void GatherRow(uint8_t* buf, const LineWindow& win, int32_t r) {
  const size_t row = static_cast<size_t>(r) * kCachePageSide;
  for (int k = 0; k < win.shortCount; ++k) std::memcpy(buf + win.copies[k].to, win.copies[k].from + row, 16);
  for (int k = win.shortCount; k < win.copyCount; ++k) {
    const LineWindow::Copy& c = win.copies[k];
    const uint8_t* s = c.from + row;
    uint8_t* d = buf + c.to;
    const auto n = static_cast<size_t>(c.n);
    if (n >= 16) {
      std::memcpy(d, s, 16);
      std::memcpy(d + n - 16, s + n - 16, 16);
    } else if (n >= 8) {
      std::memcpy(d, s, 8);
      std::memcpy(d + n - 8, s + n - 8, 8);
    } else {
      for (size_t i = 0; i < n; ++i) d[i] = s[i];
    }
  }
}

void ExpandRuns(uint8_t* row, const uint8_t* buf, const LineWindow::Run* runs, int count, uint32_t base) {
  for (int k = 0; k < count; ++k) {
    FillAlphaRow(row + static_cast<size_t>(runs[k].x) * 4, buf + runs[k].from, runs[k].n, base);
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
    FillAlphaRow(d, s, w, base, plain);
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
  if (size <= 0 || size > kCachePageSide || n <= 0 || n > kTextRecordTextSize) return;
  const PlaneView none;
  const PlaneView& pa = a.bits != nullptr ? a : none;
  const PlaneView& pb = b.bits != nullptr ? b : none;
  // Only the parts that meet plane A's columns [0, w) or plane B's [-2, w - 2) are kept.
  const int64_t left = pb.w > 0 ? -kShadowOffset : 0;
  const int64_t right = std::max<int64_t>(pa.w, int64_t{pb.w} - kShadowOffset);
  LinePart parts[kTextRecordTextSize];
  int count = 0;
  for (int k = 0; k < n; ++k) {
    const int64_t end = k + 1 < n ? std::min(xs[k] + size, xs[k + 1]) : xs[k] + size;
    const int64_t begin = std::max(xs[k], left), stop = std::min(end, right);
    if (begin < stop) parts[count++] = {begin, stop, xs[k], pages[k]};
  }
  if (count == 0) return;
  const Span rowsA = ClipSpan(y, int64_t{y} + size, pa.h);
  const Span rowsB = ClipSpan(int64_t{y} + kShadowOffset, int64_t{y} + kShadowOffset + size, pb.h);
  const uint32_t baseA = ColourWord(colour), baseB = ColourWord(shadow);
  LineWindow win;
  uint8_t buf[kLineWindow + 16];
  for (int64_t lo = parts[0].begin; lo < parts[count - 1].end; lo += kLineWindow) {
    PlanWindow(&win, parts, count, lo, pa.w, pb.w);
    for (int32_t r = 0; r < size; ++r) {
      const int64_t ya = int64_t{y} + r, yb = ya + kShadowOffset;
      const bool inA = ya >= rowsA.begin && ya < rowsA.end, inB = yb >= rowsB.begin && yb < rowsB.end;
      if (!inA && !inB) continue;
      GatherRow(buf, win, r);
      if (inA) ExpandRuns(pa.bits + static_cast<size_t>(ya) * pa.w * 4, buf, win.runsA, win.runCountA, baseA);
      if (inB) ExpandRuns(pb.bits + static_cast<size_t>(yb) * pb.w * 4, buf, win.runsB, win.runCountB, baseB);
    }
  }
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
