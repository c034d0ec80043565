// TextLayer: a picture the program draws into with the CPU (texts in the system's fonts, carets,
// selections, rectangles of pictures and thumbnails). It keeps two planes, A (text and pictures)
// and B (the text's shadow), each an uncompressed DDS image of width x height (a 128-byte header,
// then rows top first, B G R A), and shows them as two textured quads, shadow first.
//
// Uploads. The textures are made from the planes when missing. After that an upload commits the
// part of the planes changed since the last one (every writer below records what it touched),
// and the copy into the textures happens once, when the layer is next drawn (or a writer that
// does not upload comes first): a page of lines costs one copy, a caret one small copy. A draw
// with a negative render changes the planes alone: the textures keep showing the old picture
// until the next upload of any kind.
//
// Every rectangle is clipped to the planes and to its source; glyphs are clipped to the planes by
// the glyph routines. ScreenLayer is the one 800 x 600 layer drawn above the active panel in
// every frame (g_ScreenLayer, frame.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/sprite_base.h"
#include "graphics/text_style.h"
#include "graphics/texture_helpers.h"

class TextLayer : public SpriteBase {
 public:
  TextLayer(int32_t width, int32_t height);
  ~TextLayer();
  TextLayer(const TextLayer&) = delete;
  TextLayer& operator=(const TextLayer&) = delete;

  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }
  // The planes: their DDS headers, then the pixels (PixelA / PixelB: pixel (x, y), unchecked).
  uint8_t* PlaneA() { return m_planeA.get(); }
  uint8_t* PlaneB() { return m_planeB.get(); }
  size_t PlaneBytes() const { return m_planeBytes; }
  uint8_t* PixelA(int32_t px, int32_t py) { return PlaneA() + Offset(px, py); }
  uint8_t* PixelB(int32_t px, int32_t py) { return PlaneB() + Offset(px, py); }
  // The textures as they are shown (what was uploaded copied in first).
  const plat::GpuTexture* TextureA() {
    Flush();
    return m_texA.get();
  }
  const plat::GpuTexture* TextureB() {
    Flush();
    return m_texB.get();
  }

  // Shown while non-zero. The clear operations hide the layer.
  void SetVisible(int32_t on) { m_visible = on; }
  int32_t Visible() const { return m_visible; }

  // Hidden, both planes zero under fresh headers, both textures released.
  void Clear();
  // Hidden, every pixel of plane A the GDI colour 0x00BBGGRR with alpha 0, plane B zero,
  // both textures released.
  void ClearToColor(int32_t unused, uint32_t colour);
  // Zeroes the rectangle in both planes (the textures follow at the next upload). Only the part
  // that anything was drawn into since the planes were last all zero is written and uploaded.
  void ClearRect(int32_t rx, int32_t ry, int32_t w, int32_t h);
  // The whole layer cleared and drawn again with lines of text, top to bottom. Between
  // BeginSweep and EndSweep the clear is made as the lines come: each line first zeroes what is
  // left of the old page where it can reach (its rows, from the first to the last column it may
  // write), leaving out the cells its own fills will write over whole, so that most pixels are
  // written once. Lines may go anywhere (what was zeroed once is left as it is). EndSweep zeroes
  // the rest of the old page and uploads. In between only DrawText and DrawTextLine are to be
  // called; the planes and textures end as after ClearRect of the whole layer, the same draws
  // and an upload.
  void BeginSweep();
  void EndSweep();

  // Position, resp. extra offset and quad size; the quad follows.
  void SetPos(int32_t px, int32_t py);
  void SetQuadRect(int32_t ex, int32_t ey, int32_t quadW, int32_t quadH);

  // Device reset: the textures go, the planes stay; RecreateTextures makes them again from the
  // planes (the quad size becomes the texture size again).
  void ReleaseTextures();
  void RecreateTextures();

  // While visible: the shadow quad (when FONTSHADOW is on), then the text quad; a quad whose
  // texture is missing is skipped.
  void Draw();

  // A string in the engine's current text style at (x, y) of the planes. render < 0: the planes
  // only; 0: uploaded; > 0: uploaded and a frame rendered.
  void DrawText(const char* text, int32_t tx, int32_t ty, int render);
  // The record's string into the planes only, in the record's style (which becomes the engine's
  // text style). Tabs go to the next multiple of 4 x (size + 2) (ignored when that is not
  // positive); a lead byte right before the NUL ends the string.
  void DrawTextLine(const TextRecord& record);
  // The selection highlight: in [x, x + w) x [y, y + h) an opaque or partly opaque pixel of
  // plane A becomes its bitwise complement (all 32 bits), a transparent one the GDI colour at
  // alpha 255; plane B is cleared there. Uploaded.
  void DrawSelection(int32_t sx, int32_t sy, int32_t w, int32_t h, uint32_t colour);
  // [left, right) x [top, bottom) of plane A takes (r, g, b, a); with a = 0 plane B is cleared
  // there too. Uploaded.
  void FillRectColor(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t r,
                     uint8_t g, uint8_t b, uint8_t a);
  // w x h of a decoded picture (24-bit BMP of size bytes, its mask behind it) from (srcX, srcY),
  // y counted from the top, into plane A at (dstX, dstY); alpha 255 - mask byte when masked (an
  // image without a fitting mask copies opaque), else 255. Uploaded.
  void DrawRectFromBmp(const uint8_t* bmp, size_t size, int32_t dstX, int32_t dstY, int32_t w,
                       int32_t h, int32_t srcX, int32_t srcY, bool masked);
  // w x h 32-bit pixels of an image of srcW x srcH (rows srcW x 4 bytes apart, size bytes in
  // all) from column srcX of row srcY + j (bottomUp: stored row srcH - srcY - 1 - j) into plane
  // A at (dstX, dstY + j). Uploaded.
  void BlitBitmapRect(const uint8_t* pixels, size_t size, int32_t dstX, int32_t dstY, int32_t w,
                      int32_t h, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                      bool bottomUp);
  // Rectangles of a decoded picture straight into texture A (made first when missing), by the
  // rule of Sprite::BlitBmpRects, clipped to the layer; the planes are not touched.
  void DrawBitmap(const uint8_t* bmp, size_t size, const DrawRect* rects, int count, bool masked);

  // Writers of the planes that go around the operations above call Flush before they write and
  // tell the layer afterwards what they changed, so that the next upload shows it.
  void MarkChanged(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
  // The part of the planes changed since the last upload: [x0, x1) x [y0, y1), empty when
  // x1 <= x0. What a draw marks holds every pixel it wrote.
  void ChangedArea(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) const {
    *x0 = m_changed.x0;
    *y0 = m_changed.y0;
    *x1 = m_changed.x1;
    *y1 = m_changed.y1;
  }
  // Commits what changed to be shown (the textures are made first when missing).
  void Upload();
  // Copies what was committed into the textures now.
  void Flush();

 private:
  size_t Offset(int32_t px, int32_t py) const {
    return 128 + (static_cast<size_t>(py) * static_cast<size_t>(m_width) + px) * 4;
  }
  // [x0, x1) x [y0, y1) of the planes; empty when x1 <= x0.
  struct Area {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    void Add(const Area& a);
  };
  // [x0, x1) of a plane row outside which every pixel of the row is zero.
  struct InkSpan {
    int32_t x0 = 0, x1 = 0;
  };
  void ResetPlanes();
  // Rows [y0, y1) of a plane (its InkSpan per row) may hold ink in [x0, x1) too; clipped.
  void AddInk(InkSpan* ink, int64_t x0, int64_t y0, int64_t x1, int64_t y1) const;
  // [x0, x1) x [y0, y1), unclipped.
  struct Rect {
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  // MarkChanged of changed, the ink of plane A known to lie in inkA and of B in inkB.
  void MarkChangedInked(const Rect& changed, const Rect& inkA, const Rect& inkB);
  void MakeTextures();
  void DrawLine(const TextRecord& record);
  void UpdateQuad() { SpriteBase::UpdateQuad(m_quad); }
  // The part of r that is inked: marked changed, and the inked area forgotten when it is all of
  // it (it is zeroed, or will be by the sweep).
  Area TakeInked(const Area& r);
  // Zeroes the inked part of r in both planes.
  void ZeroInked(const Area& r);
  // While sweeping: the rows from the last one swept down to bottom taken as zeroed.
  void SweepTo(int64_t bottom);
  // While sweeping: the old page's ink zeroed in r (clipped), but for plane A's keepA and plane
  // B's keepB, where it was not before in the same rows.
  void SweepArea(const Rect& r, const Area& keepA, const Area& keepB);
  // While sweeping: the old page's ink zeroed in the rows above bottom, where no line reached.
  void ZeroOldRows(int32_t bottom);
  // While sweeping: what a line of n characters at columns at[k] (clamped, in the order drawn)
  // at row y in a size can reach zeroed; tight when the line is filled from the glyph caches
  // (it then writes its cells and nothing else).
  void SweepForLine(const int64_t* at, int n, int32_t y, int32_t size, bool tight);

  int32_t m_visible = 0;
  int32_t m_width = 0, m_height = 0;
  size_t m_planeBytes = 0;
  std::unique_ptr<uint8_t[]> m_planeA, m_planeB;
  TexturePtr m_texA, m_texB;
  plat::GpuVertex m_quad[4] = {};
  Area m_changed;    // changed since the last upload, not to be shown yet
  Area m_committed;  // uploaded, to be copied into the textures
  // Outside it every pixel of both planes is zero, and so is every texel of the layer's area of
  // both textures, or will be once what changed is copied in: what ClearRect has to zero.
  Area m_inked;
  // Per row of each plane: outside it the row is zero (the part of m_inked a clear has to write).
  std::unique_ptr<InkSpan[]> m_inkA, m_inkB;
  // Sweeping, and the rows above this one taken as zeroed (what is marked changed as a page is
  // swept: the inked part of every row). What is zeroed goes by the columns instead: while
  // sweeping, m_oldA / m_oldB hold the old page's ink per row (m_inkA / m_inkB the new one's),
  // and m_sweptCols the columns of each row where the old ink is zeroed already (or left to
  // fills that write it whole); EndSweep zeroes the rest.
  bool m_sweeping = false;
  int32_t m_swept = 0;
  int32_t m_settled = 0;  // the rows above it hold none of the old page's ink
  std::unique_ptr<InkSpan[]> m_oldA, m_oldB, m_sweptCols;
};

// The screen-wide layer: 800 x 600 whatever the game size.
class ScreenLayer : public TextLayer {
 public:
  static constexpr int32_t kWidth = 800;
  static constexpr int32_t kHeight = 600;
  ScreenLayer() : TextLayer(kWidth, kHeight) {}
};

// The frame's call that draws the screen layer.
void InstallTextLayerLinks();

// Start-up and shutdown (screen_layer_startup.cpp): g_ScreenLayer made, resp. deleted and null.
void ScreenLayerCreate();
void ScreenLayerDelete();
