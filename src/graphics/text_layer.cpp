// The text layer's planes, textures, uploads and quads.
#include "graphics/text_layer.h"

#include <algorithm>
#include <cstring>

#include "graphics/dds_image.h"
#include "graphics/frame.h"
#include "graphics/gfx_device.h"
#include "save/options.h"
#include "text/plane_copy.h"

namespace {

// A plane of width x height behind its header; a size that does not fit, or that no texture can
// hold, gives an empty plane.
size_t PlaneBytesOf(int32_t width, int32_t height) {
  int32_t tw = 0;
  int32_t th = 0;
  if (!CalcTextureSize(width, height, &tw, &th)) return kDdsHeaderSize;
  return DdsImageSize(width, height);
}

// Copies [x0, x1) x [y0, y1) of a plane of width w into the same place of the texture, writing
// only those rows (the texture re-examines the rows it is given).
void CopyToTexture(const uint8_t* plane, int32_t w, plat::GpuTexture* texture, int32_t x0,
                   int32_t y0, int32_t x1, int32_t y1) {
  if (texture == nullptr) return;
  x1 = std::min(x1, texture->Width());
  y1 = std::min(y1, texture->Height());
  if (x1 <= x0 || y1 <= y0) return;
  const plat::GpuRect rect{x0, y0, x1, y1};
  texture->WriteRect(rect, plane + kDdsHeaderSize + (static_cast<size_t>(y0) * w + x0) * 4,
                     static_cast<size_t>(w) * 4);
}

void ReportQuad(const SpriteBase& layer, const plat::GpuVertex quad[4],
                const plat::GpuTexture& texture) {
  if (g_PictureDrawHook == nullptr) return;
  const float sx = (quad[2].x - quad[1].x) / static_cast<float>(texture.Width());
  const float sy = (quad[0].y - quad[1].y) / static_cast<float>(texture.Height());
  g_PictureDrawHook(layer.name, quad[1].x, quad[1].y, quad[0].diffuse, sx, sy);
}

}  // namespace

TextLayer::TextLayer(int32_t width, int32_t height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)) {
  m_planeBytes = PlaneBytesOf(m_width, m_height);
  if (m_planeBytes == kDdsHeaderSize) m_width = m_height = 0;
  m_planeA = std::make_unique<uint8_t[]>(m_planeBytes);
  m_planeB = std::make_unique<uint8_t[]>(m_planeBytes);
  for (auto* rows : {&m_inkA, &m_inkB, &m_oldA, &m_oldB, &m_sweptCols}) {
    *rows = std::make_unique<InkSpan[]>(static_cast<size_t>(m_height));
  }
  SetUnitQuad(m_quad);
  CalcTextureSize(m_width, m_height, &qw, &qh);
  Clear();
}

TextLayer::~TextLayer() = default;

void TextLayer::ResetPlanes() {
  m_inked = Area{};
  for (auto* rows : {&m_inkA, &m_inkB, &m_oldA, &m_oldB}) std::fill_n(rows->get(), m_height, InkSpan{});
  std::memset(m_planeA.get(), 0, m_planeBytes);
  std::memset(m_planeB.get(), 0, m_planeBytes);
  if (m_width > 0) {
    WriteDdsHeader(m_planeA.get(), m_width, m_height);
    WriteDdsHeader(m_planeB.get(), m_width, m_height);
  }
}

void TextLayer::Clear() {
  m_visible = 0;
  ResetPlanes();
  ReleaseTextures();
}

void TextLayer::ClearToColor(int32_t /*unused*/, uint32_t colour) {
  m_visible = 0;
  ResetPlanes();
  const uint8_t px[4] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                         static_cast<uint8_t>(colour), 0};
  uint8_t* p = m_planeA.get() + kDdsHeaderSize;
  const size_t n = static_cast<size_t>(m_width) * m_height;
  for (size_t i = 0; i < n; ++i, p += 4) std::memcpy(p, px, 4);
  m_inked = Area{0, 0, m_width, m_height};
  std::fill_n(m_inkA.get(), m_height, InkSpan{0, m_width});
  ReleaseTextures();
}

void TextLayer::ClearRect(int32_t rx, int32_t ry, int32_t w, int32_t h) {
  Flush();  // what was uploaded before shows as it was
  const Span xs = ClipSpan(rx, int64_t{rx} + w, m_width);
  const Span ys = ClipSpan(ry, int64_t{ry} + h, m_height);
  ZeroInked({xs.begin, ys.begin, xs.end, ys.end});
}

namespace {

// Zeroes [x0, x1) of a row of pixels but for [keepX0, keepX1) when keepRow; the columns kept
// (none when empty) in *k0, *k1.
void ZeroRange(uint8_t* row, int32_t x0, int32_t x1, int32_t keepX0, int32_t keepX1, bool keepRow,
               int32_t* k0, int32_t* k1) {
  *k0 = std::max(keepX0, x0);
  *k1 = std::min(keepX1, x1);
  if (!keepRow || *k1 <= *k0) {
    *k0 = *k1 = 0;
    std::memset(row + static_cast<size_t>(x0) * 4, 0, static_cast<size_t>(x1 - x0) * 4);
    return;
  }
  std::memset(row + static_cast<size_t>(x0) * 4, 0, static_cast<size_t>(*k0 - x0) * 4);
  std::memset(row + static_cast<size_t>(*k1) * 4, 0, static_cast<size_t>(x1 - *k1) * 4);
}

// The same where the row's ink lies; the ink is left holding what may still be non-zero.
template <typename Ink>
void ZeroRow(uint8_t* row, Ink* ink, int32_t x0, int32_t x1, int32_t keepX0 = 0, int32_t keepX1 = 0,
             bool keepRow = false) {
  x0 = std::max(x0, ink->x0);
  x1 = std::min(x1, ink->x1);
  if (x1 <= x0) return;
  int32_t k0 = 0, k1 = 0;
  ZeroRange(row, x0, x1, keepX0, keepX1, keepRow, &k0, &k1);
  const bool kept = k0 < k1;
  // Left: the ink before x0, the kept columns and the ink from x1 on.
  const int32_t lo = ink->x0 < x0 ? ink->x0 : kept ? k0 : x1;
  const int32_t hi = ink->x1 > x1 ? ink->x1 : kept ? k1 : x0;
  *ink = lo < hi ? Ink{lo, hi} : Ink{};
}

// The part of the old ink of a row in [x0, x1) zeroed but for the keep (see ZeroRange).
template <typename Ink>
void ZeroOld(uint8_t* row, const Ink& old, int32_t x0, int32_t x1, int32_t keepX0, int32_t keepX1,
             bool keepRow) {
  x0 = std::max(x0, old.x0);
  x1 = std::min(x1, old.x1);
  if (x1 <= x0) return;
  int32_t k0 = 0, k1 = 0;
  ZeroRange(row, x0, x1, keepX0, keepX1, keepRow, &k0, &k1);
}

}  // namespace

TextLayer::Area TextLayer::TakeInked(const Area& r) {
  // Outside the inked area planes and textures are zero already.
  const Area a{std::max(r.x0, m_inked.x0), std::max(r.y0, m_inked.y0), std::min(r.x1, m_inked.x1),
               std::min(r.y1, m_inked.y1)};
  if (a.Empty()) return a;
  m_changed.Add(a);
  if (a.x0 == m_inked.x0 && a.y0 == m_inked.y0 && a.x1 == m_inked.x1 && a.y1 == m_inked.y1) {
    m_inked = Area{};
  }
  return a;
}

void TextLayer::ZeroInked(const Area& r) {
  if (r.Empty()) return;
  const Area a = TakeInked(r);
  for (int32_t j = a.y0; j < a.y1; ++j) {
    ZeroRow(PixelA(0, j), &m_inkA[j], a.x0, a.x1);
    ZeroRow(PixelB(0, j), &m_inkB[j], a.x0, a.x1);
    if (m_sweeping) {  // what the page swept holds yet
      ZeroRow(PixelA(0, j), &m_oldA[j], a.x0, a.x1);
      ZeroRow(PixelB(0, j), &m_oldB[j], a.x0, a.x1);
    }
  }
}

void TextLayer::BeginSweep() {
  Flush();  // what was uploaded before shows as it was
  if (m_sweeping) EndSweep();
  m_sweeping = true;
  m_swept = m_settled = 0;
  // What the planes hold now is the old page; the ink from here on is the new one's.
  std::swap(m_inkA, m_oldA);
  std::swap(m_inkB, m_oldB);
  std::fill_n(m_inkA.get(), m_height, InkSpan{});
  std::fill_n(m_inkB.get(), m_height, InkSpan{});
  std::fill_n(m_sweptCols.get(), m_height, InkSpan{});
}

void TextLayer::EndSweep() {
  if (!m_sweeping) return;
  SweepTo(m_height);
  ZeroOldRows(m_height);
  m_sweeping = false;
  Upload();
}

void TextLayer::ZeroOldRows(int32_t bottom) {
  for (int32_t j = m_settled; j < bottom; ++j) {
    const InkSpan s = m_sweptCols[j];
    for (int plane = 0; plane < 2; ++plane) {
      uint8_t* row = plane == 0 ? PixelA(0, j) : PixelB(0, j);
      const InkSpan& old = plane == 0 ? m_oldA[j] : m_oldB[j];
      if (s.x1 <= s.x0) {
        ZeroOld(row, old, 0, m_width, 0, 0, false);
      } else {
        ZeroOld(row, old, 0, s.x0, 0, 0, false);
        ZeroOld(row, old, s.x1, m_width, 0, 0, false);
      }
    }
    m_oldA[j] = m_oldB[j] = InkSpan{};
  }
  m_settled = std::max(m_settled, bottom);
}

void TextLayer::SweepTo(int64_t bottom) {
  if (bottom <= m_swept) return;
  const int32_t from = m_swept;
  m_swept = static_cast<int32_t>(std::min<int64_t>(bottom, m_height));
  TakeInked({0, from, m_width, m_swept});
}

void TextLayer::SweepArea(const Rect& r, const Area& keepA, const Area& keepB) {
  const Span xs = ClipSpan(r.x0, r.x1, m_width);
  const Span ys = ClipSpan(r.y0, r.y1, m_height);
  if (xs.Empty()) return;
  for (int32_t j = ys.begin; j < ys.end; ++j) {
    InkSpan& s = m_sweptCols[j];
    // The columns of [xs) and of the gap to what was swept before, not swept yet.
    int32_t pieces[2][2] = {{xs.begin, xs.end}, {0, 0}};
    if (s.x1 > s.x0) {
      const int32_t lo = std::min(s.x0, xs.begin), hi = std::max(s.x1, xs.end);
      pieces[0][0] = lo, pieces[0][1] = s.x0;
      pieces[1][0] = s.x1, pieces[1][1] = hi;
      s = {lo, hi};
    } else {
      s = {xs.begin, xs.end};
    }
    const bool inA = j >= keepA.y0 && j < keepA.y1, inB = j >= keepB.y0 && j < keepB.y1;
    for (const auto& p : pieces) {
      if (p[1] <= p[0]) continue;
      ZeroOld(PixelA(0, j), m_oldA[j], p[0], p[1], keepA.x0, keepA.x1, inA);
      ZeroOld(PixelB(0, j), m_oldB[j], p[0], p[1], keepB.x0, keepB.x1, inB);
    }
  }
}

void TextLayer::SetPos(int32_t px, int32_t py) {
  x = px;
  y = py;
  UpdateQuad();
}

void TextLayer::SetQuadRect(int32_t ex, int32_t ey, int32_t quadW, int32_t quadH) {
  ax = ex;
  ay = ey;
  qw = quadW;
  qh = quadH;
  UpdateQuad();
}

void TextLayer::ReleaseTextures() {
  m_texA.reset();
  m_texB.reset();
  // A texture made again copies the whole plane.
  m_changed = m_committed = Area{};
}

void TextLayer::Area::Add(const Area& a) {
  if (a.Empty()) return;
  if (Empty()) {
    *this = a;
    return;
  }
  x0 = std::min(x0, a.x0);
  y0 = std::min(y0, a.y0);
  x1 = std::max(x1, a.x1);
  y1 = std::max(y1, a.y1);
}

void TextLayer::MakeTextures() {
  if (m_texA == nullptr) {
    // Making texture A sets the quad size to the texture size.
    m_texA = CreateTexFromDds(this, g_Device, m_planeA.get(), m_planeBytes);
    if (m_texB == nullptr) {
      SpriteBase sizes;
      m_texB = CreateTexFromDds(&sizes, g_Device, m_planeB.get(), m_planeBytes);
    } else {
      m_committed.Add(m_changed);
      CopyToTexture(m_planeB.get(), m_width, m_texB.get(), m_committed.x0, m_committed.y0,
                    m_committed.x1, m_committed.y1);
    }
    m_changed = m_committed = Area{};
  }
  UpdateQuad();
}

void TextLayer::RecreateTextures() {
  ReleaseTextures();
  MakeTextures();
}

void TextLayer::MarkChanged(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  const Rect r{x0, y0, x1, y1};
  MarkChangedInked(r, r, r);
}

void TextLayer::MarkChangedInked(const Rect& changed, const Rect& inkA, const Rect& inkB) {
  const Span xs = ClipSpan(changed.x0, changed.x1, m_width);
  const Span ys = ClipSpan(changed.y0, changed.y1, m_height);
  if (xs.Empty() || ys.Empty()) return;
  m_changed.Add({xs.begin, ys.begin, xs.end, ys.end});
  m_inked.Add({xs.begin, ys.begin, xs.end, ys.end});
  AddInk(m_inkA.get(), inkA.x0, inkA.y0, inkA.x1, inkA.y1);
  AddInk(m_inkB.get(), inkB.x0, inkB.y0, inkB.x1, inkB.y1);
}

void TextLayer::AddInk(InkSpan* ink, int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
  const Span xs = ClipSpan(x0, x1, m_width);
  const Span ys = ClipSpan(y0, y1, m_height);
  if (xs.Empty() || ys.Empty()) return;
  for (int32_t j = ys.begin; j < ys.end; ++j) {
    InkSpan& s = ink[j];
    s = s.x1 <= s.x0 ? InkSpan{xs.begin, xs.end} : InkSpan{std::min(s.x0, xs.begin), std::max(s.x1, xs.end)};
  }
}

void TextLayer::Upload() {
  if (m_texA == nullptr) {
    MakeTextures();
    return;
  }
  m_committed.Add(m_changed);
  m_changed = Area{};
}

void TextLayer::Flush() {
  if (m_committed.Empty()) return;
  if (m_sweeping) ZeroOldRows(m_swept);  // the textures take the rows swept as they will end
  const Area a = m_committed;
  m_committed = Area{};
  CopyToTexture(m_planeA.get(), m_width, m_texA.get(), a.x0, a.y0, a.x1, a.y1);
  CopyToTexture(m_planeB.get(), m_width, m_texB.get(), a.x0, a.y0, a.x1, a.y1);
}

void TextLayer::Draw() {
  if (m_visible == 0) return;
  Flush();
  if (g_FontShadow != 0 && m_texB != nullptr) {
    ReportQuad(*this, m_quad, *m_texB);
    DrawQuad(g_Device, m_quad, m_texB.get());
  }
  if (m_texA != nullptr) {
    ReportQuad(*this, m_quad, *m_texA);
    DrawQuad(g_Device, m_quad, m_texA.get());
  }
}

void TextLayer::DrawBitmap(const uint8_t* bmp, size_t size, const DrawRect* rects, int count,
                           bool masked) {
  if (rects == nullptr || count <= 0) return;
  MakeTextures();
  Flush();  // what was uploaded lies below the picture
  if (m_texA == nullptr) return;
  for (int k = 0; k < count; ++k) {
    // Only the layer's own area of the texture is ever shown: the rest stays transparent.
    DrawRect r = rects[k];
    const Span xs = ClipSpan(r.dstX, int64_t{r.dstX} + r.w, m_width);
    const Span ys = ClipSpan(r.dstY, int64_t{r.dstY} + r.h, m_height);
    if (xs.Empty() || ys.Empty()) continue;
    r.srcX = static_cast<int32_t>(int64_t{r.srcX} + xs.begin - r.dstX);
    r.srcY = static_cast<int32_t>(int64_t{r.srcY} + ys.begin - r.dstY);
    r = {xs.begin, ys.begin, xs.end - xs.begin, ys.end - ys.begin, r.srcX, r.srcY};
    m_inked.Add({xs.begin, ys.begin, xs.end, ys.end});
    BlitBmpRects(m_texA.get(), bmp, size, &r, 1, masked);
  }
}

void InstallTextLayerLinks() {
  g_FrameLinks.screen_layer_draw = [](TextLayer* layer) { layer->Draw(); };
}
