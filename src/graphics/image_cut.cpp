#include "graphics/image_cut.h"

#include <algorithm>
#include <cstring>

#include "graphics/bmp_image.h"
#include "graphics/composition.h"
#include "graphics/gfx_engine.h"
#include "graphics/picture_names.h"

uint32_t g_CutWords3[2] = {};

namespace {

// Copies rows of w pixels of bpp bytes from (x, y) of the sheet into a bottom-up cut of h rows;
// outside the sheet the bytes are fill.
void CutRows(const BmpView& sheet, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t* out,
             uint8_t fill) {
  const size_t bpp = static_cast<size_t>(sheet.bytesPerPixel);
  for (int32_t r = 0; r < h; ++r) {
    uint8_t* dst = out + static_cast<size_t>(h - 1 - r) * w * bpp;
    std::memset(dst, fill, static_cast<size_t>(w) * bpp);
    const int64_t sy = int64_t{y} + r;
    if (sy < 0 || sy >= sheet.height) continue;
    const int64_t c0 = x < 0 ? -int64_t{x} : 0;
    const int64_t c1 = std::min<int64_t>(w, int64_t{sheet.width} - x);
    if (c1 <= c0) continue;
    std::memcpy(dst + c0 * bpp, sheet.Row(static_cast<int32_t>(sy)) + (x + c0) * bpp,
                static_cast<size_t>(c1 - c0) * bpp);
  }
}

}  // namespace

int GfxEngine::CutImagePart(const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
  uint32_t h0 = 0, h1 = 0, h2 = 0, h3 = 0;
  const uint32_t size = LoadImageComposedFrom(m_packs, m_cutBmp, sizeof(m_cutBmp), name, m_workBmp,
                                              sizeof(m_workBmp), h0, h1, h2, h3);
  g_CutWords3[0] = h2;
  g_CutWords3[1] = h3;
  std::strncpy(g_LastImageName, name, sizeof(g_LastImageName) - 1);
  g_LastImageName[sizeof(g_LastImageName) - 1] = '\0';
  // Until a cut is made, the buffer holds no image.
  std::memset(m_cutBmp, 0, kBmpHeadersSize);
  BmpView sheet;
  if (size == 0 || !ParseBmp(m_workBmp, size, &sheet) || sheet.bytesPerPixel != 3) return 0;
  if (w == -1) w = sheet.width;
  if (h == -1) h = sheet.height;
  if (w <= 0 || h <= 0 || w > 65535 || h > 65535) return 0;
  const size_t colourSize = BmpImageSize(w, h, 24);
  const size_t maskSize = BmpImageSize(w, h, 8);
  BmpView mask;
  const bool masked = h2 == kMaskedWord && ParseBmpMask(m_workBmp, size, sheet, &mask);
  if (colourSize + (masked ? maskSize : 0) > sizeof(m_cutBmp)) return 0;
  CutRows(sheet, x, y, w, h, m_cutBmp + WriteBmpHeaders(m_cutBmp, w, h, 24), 0);
  if (!masked) return 0;
  uint8_t* m = m_cutBmp + colourSize;
  CutRows(mask, x, y, w, h, m + WriteBmpHeaders(m, w, h, 8), 255);
  return 1;
}
