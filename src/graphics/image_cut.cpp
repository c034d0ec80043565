#include "graphics/image_cut.h"

#include <algorithm>
#include <cstring>

#include "graphics/bmp_image.h"
#include "graphics/composition.h"
#include "graphics/gfx_engine.h"
#include "graphics/picture_names.h"
#include "graphics/text_layer.h"

uint32_t g_CutWords3[2][2] = {};

namespace {

// What the last CutImagePart left in the work image: its size (0 when nothing loaded) and name.
uint32_t g_lastCutSize = 0;

constexpr int32_t kEndCapRows = 4;

// The sheet row (from the top) of cut row r.
int64_t SourceRow(const BmpView& sheet, int32_t y, int32_t h, bool endCap, int32_t r) {
  if (!endCap) return int64_t{y} + r;
  const int32_t top = std::max(h - kEndCapRows, 0);
  return r < top ? int64_t{y} + r : int64_t{sheet.height} - (h - r);
}

// Copies rows of w pixels of bpp bytes from column x of the sheet into a bottom-up cut of h rows;
// outside the sheet the bytes are fill.
void CutRows(const BmpView& sheet, int32_t x, int32_t y, int32_t w, int32_t h, bool endCap,
             uint8_t* out, uint8_t fill) {
  const size_t bpp = static_cast<size_t>(sheet.bytesPerPixel);
  const int64_t c0 = x < 0 ? -int64_t{x} : 0;
  const int64_t c1 = std::min<int64_t>(w, int64_t{sheet.width} - x);
  for (int32_t r = 0; r < h; ++r) {
    uint8_t* dst = out + static_cast<size_t>(h - 1 - r) * w * bpp;
    std::memset(dst, fill, static_cast<size_t>(w) * bpp);
    const int64_t sy = SourceRow(sheet, y, h, endCap, r);
    if (sy < 0 || sy >= sheet.height || c1 <= c0) continue;
    std::memcpy(dst + c0 * bpp, sheet.Row(static_cast<int32_t>(sy)) + (x + c0) * bpp,
                static_cast<size_t>(c1 - c0) * bpp);
  }
}

void CopyName(const char* name) {
  std::strncpy(g_LastImageName, name, sizeof(g_LastImageName) - 1);
  g_LastImageName[sizeof(g_LastImageName) - 1] = '\0';
}

// The sheet of a cut loaded into the work image: its size (0 when nothing loaded), its header
// words 2 and 3 in both pairs of g_CutWords3; the name stays only with a sheet that loaded.
uint32_t LoadSheetToWork(GfxEngine& gfx, const char* name) {
  uint32_t h0 = 0, h1 = 0, h2 = 0, h3 = 0;
  const uint32_t size = LoadImageComposedFrom(gfx.m_packs, gfx.m_cutBmp, sizeof(gfx.m_cutBmp), name,
                                              gfx.m_workBmp, sizeof(gfx.m_workBmp), h0, h1, h2, h3);
  g_CutWords3[0][0] = g_CutWords3[1][0] = h2;
  g_CutWords3[0][1] = g_CutWords3[1][1] = h3;
  if (name != nullptr && size != 0) {
    CopyName(name);
  } else {
    ClearLastImageName();
  }
  g_lastCutSize = name != nullptr ? size : 0;
  return size;
}

}  // namespace

int CutSheetRect(const uint8_t* sheetBytes, size_t size, bool masked, CutRect rect, bool endCap,
                 uint8_t* out, size_t capacity) {
  if (out == nullptr || capacity < kBmpHeadersSize) return 0;
  // Until a cut is made, the buffer holds no image.
  std::memset(out, 0, kBmpHeadersSize);
  BmpView sheet;
  if (sheetBytes == nullptr || size == 0 || !ParseBmp(sheetBytes, size, &sheet) ||
      sheet.bytesPerPixel != 3) {
    return 0;
  }
  int32_t w = rect.w == -1 ? sheet.width : rect.w;
  int32_t h = rect.h == -1 ? sheet.height : rect.h;
  if (w <= 0 || h <= 0 || w > 65535 || h > 65535) return 0;
  const size_t colourSize = BmpImageSize(w, h, 24);
  const size_t maskSize = BmpImageSize(w, h, 8);
  BmpView mask;
  const bool haveMask = masked && ParseBmpMask(sheetBytes, size, sheet, &mask);
  if (colourSize + (haveMask ? maskSize : 0) > capacity) return 0;
  CutRows(sheet, rect.x, rect.y, w, h, endCap, out + WriteBmpHeaders(out, w, h, 24), 0);
  if (!haveMask) return 0;
  uint8_t* m = out + colourSize;
  CutRows(mask, rect.x, rect.y, w, h, endCap, m + WriteBmpHeaders(m, w, h, 8), 255);
  return 1;
}

int GfxEngine::CutImagePart(const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
  const uint32_t size = LoadSheetToWork(*this, name);
  return CutSheetRect(m_workBmp, size, g_CutWords3[0][0] == kMaskedWord, {x, y, w, h}, false,
                      m_cutBmp, sizeof(m_cutBmp));
}

int GfxEngine::LoadWholeSheet(const char* name, size_t* size) {
  const uint32_t loaded = LoadSheetToWork(*this, name);
  // The checks of CutSheetRect for the whole sheet: what it would refuse is not handed out.
  *size = 0;
  BmpView sheet;
  if (loaded == 0 || !ParseBmp(m_workBmp, loaded, &sheet) || sheet.bytesPerPixel != 3 ||
      sheet.width > 65535 || sheet.height > 65535) {
    return 0;
  }
  BmpView mask;
  const bool haveMask =
      g_CutWords3[0][0] == kMaskedWord && ParseBmpMask(m_workBmp, loaded, sheet, &mask);
  const size_t cutSize = BmpImageSize(sheet.width, sheet.height, 24) +
                         (haveMask ? BmpImageSize(sheet.width, sheet.height, 8) : 0);
  if (cutSize > sizeof(m_cutBmp)) return 0;
  *size = loaded;
  return haveMask ? 1 : 0;
}

int GfxEngine::CutImagePartAgain(const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (name == nullptr || g_lastCutSize == 0 || g_LastImageName[0] == '\0' ||
      std::strncmp(name, g_LastImageName, sizeof(g_LastImageName)) != 0) {
    return CutImagePart(name, x, y, w, h);
  }
  return CutSheetRect(m_workBmp, g_lastCutSize, g_CutWords3[0][0] == kMaskedWord, {x, y, w, h}, false,
                      m_cutBmp, sizeof(m_cutBmp));
}

int GfxEngine::CutImagePartCached(const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (name == nullptr) return 0;
  if (g_LastImageName[0] == '\0' ||
      std::strncmp(name, g_LastImageName, sizeof(g_LastImageName)) != 0) {
    uint32_t h0 = 0, h1 = 0, h2 = 0, h3 = 0;
    const uint32_t size = LoadImageComposedFrom(m_packs, m_cutBmp, sizeof(m_cutBmp), name,
                                                m_workBmp, sizeof(m_workBmp), h0, h1, h2, h3);
    g_CutWords3[1][0] = h2;
    g_CutWords3[1][1] = h3;
    if (size == 0) {
      // Nothing loaded: the work image holds no sheet of that name.
      ClearLastImageName();
      return CutSheetRect(nullptr, 0, false, {x, y, w, h}, true, m_cutBmp, sizeof(m_cutBmp));
    }
    CopyName(name);
  }
  // The work image still holds the sheet: its headers say how large it is.
  return CutSheetRect(m_workBmp, sizeof(m_workBmp), g_CutWords3[1][0] == kMaskedWord,
                      {x, y, w, h}, true, m_cutBmp, sizeof(m_cutBmp));
}

void GfxEngine::BlitImagePartToScreen(const char* name, int32_t dstX, int32_t dstY, int32_t w,
                                      int32_t h, int32_t srcX, int32_t srcY, bool masked) {
  uint32_t h0 = 0, h1 = 0, h2 = 0, h3 = 0;
  const uint32_t size = LoadImageComposedFrom(m_packs, m_cutBmp, sizeof(m_cutBmp), name, m_workBmp,
                                              sizeof(m_workBmp), h0, h1, h2, h3);
  if (g_ScreenLayer == nullptr || size == 0) return;
  g_ScreenLayer->DrawRectFromBmp(m_workBmp, size, dstX, dstY, w, h, srcX, srcY, masked);
}
