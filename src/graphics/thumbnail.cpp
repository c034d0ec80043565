#include "graphics/thumbnail.h"

#include <algorithm>
#include <cstring>

#include "graphics/bmp_image.h"
#include "graphics/composition.h"
#include "graphics/gfx_engine.h"
#include "graphics/thumbnail_shrink.h"
#include "save/options.h"
#include "script/scene_layers.h"

uint8_t g_ThumbBmp[kThumbBmpSize];

namespace {

constexpr uint8_t kNoSlot = 0xFF;  // an order byte that names no character record

bool Named(const SceneLayer& layer) {
  return layer.name[0] != '\0' && !SceneNameIs(layer.name, "NULL");
}

}  // namespace

void ComposeThumbnail() {
  SceneLayer& bg = g_SceneLayers[kBgLayer];
  // The composition order: the record of depth code p (1 in front .. 3 behind) at offset 4 - p
  // of the background record, that is order[3 - p].
  std::fill(std::begin(bg.order), std::end(bg.order), kNoSlot);
  for (uint8_t i = 0; i < 3; ++i) {
    const uint8_t p = g_SceneLayers[i].position;
    if (p >= 1 && p <= 3) bg.order[3 - p] = i;
  }
  bool present[3];
  const char* names[3];
  for (int i = 0; i < 3; ++i) {
    names[i] = g_SceneLayers[i].name;
    present[i] = !SceneNameIs(names[i], "NULL");
  }
  int32_t screenX[3];
  StagingScreenX(present, names, screenX);
  for (int i = 0; i < 3; ++i) g_SceneLayers[i].x = screenX[i];

  if (g_BgName[0] == '\0' || g_Gfx == nullptr) return;
  GfxEngine& gfx = *g_Gfx;
  uint32_t h0 = 0, h1 = 0, h2 = 0, h3 = 0;
  StoreScenePath(bg, g_BgName);
  LoadImageComposed(bg.path, g_ThumbBmp, sizeof(g_ThumbBmp), h0, h1, h2, h3);
  // Depth codes 3, 2, 1: the front character last.
  for (uint8_t slot : bg.order) {
    if (slot >= 3) continue;
    SceneLayer& ch = g_SceneLayers[slot];
    if (!Named(ch)) continue;
    StoreScenePath(ch, ch.name);
    const uint32_t size = LoadImageComposed(ch.path, gfx.m_workBmp, sizeof(gfx.m_workBmp), h0, h1,
                                            h2, h3);
    if (size == 0) continue;
    const int64_t px = int64_t{ch.x} + static_cast<int32_t>(h0) - kScreenCentreX;
    ComposeMasked(g_ThumbBmp, sizeof(g_ThumbBmp), gfx.m_workBmp, size,
                  static_cast<int32_t>(std::clamp<int64_t>(px, INT32_MIN, INT32_MAX)),
                  static_cast<int32_t>(h1));
  }
}

uint8_t* GfxEngine::MakeThumbnail(uint32_t* size) {
  ComposeThumbnail();
  // Black and opaque where the two copies leave room.
  for (uint32_t i = 0; i < kThumbBytes; i += 4) {
    m_iconBuf[i] = m_iconBuf[i + 1] = m_iconBuf[i + 2] = 0;
    m_iconBuf[i + 3] = 255;
  }
  // The game-sized area, or the whole picture when it is smaller.
  BmpView scene;
  if (ParseBmp(g_ThumbBmp, sizeof(g_ThumbBmp), &scene)) {
    ShrinkSceneIntoBlock(scene, g_ScreenWidth, g_ScreenHeight, m_iconBuf);
  }
  if (size != nullptr) *size = kThumbBytes;
  return m_iconBuf;
}

void ShrinkSceneIntoBlock(const BmpView& scene, int32_t sw, int32_t sh, uint8_t* block) {
  // Rows are stored bottom-up: row r from the top is stored row kThumbHeight - 1 - r.
  constexpr ptrdiff_t kUp = -ptrdiff_t{kThumbWidth} * 4;
  uint8_t* top = block + static_cast<size_t>(kThumbHeight - 1) * kThumbWidth * 4;
  ResizeAreaAverage(scene, sw, sh, top, kUp, kThumbWidth, kThumbSceneHeight);
  // The small copy from the large one: its top 90 rows are stored rows 54 to 143.
  BmpView large;
  large.bits = block + static_cast<size_t>(kThumbHeight - kThumbSceneHeight) * kThumbWidth * 4;
  large.width = kThumbWidth;
  large.height = kThumbSceneHeight;
  large.bytesPerPixel = 4;
  large.bottomUp = true;
  ResizeAreaAverage(large, kThumbWidth, kThumbSceneHeight, top + kUp * kThumbSceneHeight, kUp,
                    kThumbSmallWidth, kThumbSmallHeight);
}

uint8_t* GfxEngine::MakeIcon(uint32_t* size, const char* name, int32_t x, int32_t y) {
  CutImagePart(name, x, y, kThumbWidth, kThumbHeight);
  BmpView cut;
  const bool ok = ParseBmp(m_cutBmp, sizeof(m_cutBmp), &cut) && cut.width == kThumbWidth &&
                  cut.height == kThumbHeight;
  // The cut's pixels in their stored order (both bottom-up); black when nothing was cut.
  for (uint32_t i = 0, s = 0; i < kThumbBytes; i += 4, s += 3) {
    m_iconBuf[i] = ok ? cut.bits[s] : 0;
    m_iconBuf[i + 1] = ok ? cut.bits[s + 1] : 0;
    m_iconBuf[i + 2] = ok ? cut.bits[s + 2] : 0;
    m_iconBuf[i + 3] = 255;
  }
  if (size != nullptr) *size = kThumbBytes;
  return m_iconBuf;
}

void CopyPixelRowsFlipped(uint8_t* dst, int32_t dstWidth, int32_t dstHeight, int32_t x, int32_t y,
                          int32_t w, int32_t h, const uint8_t* src, size_t srcSize,
                          size_t srcOffset) {
  if (dst == nullptr || src == nullptr || dstWidth <= 0 || dstHeight <= 0 || w <= 0 || h <= 0 ||
      srcOffset >= srcSize) {
    return;
  }
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  const int64_t rows = std::min<int64_t>(h, static_cast<int64_t>((srcSize - srcOffset) / rowBytes));
  const int64_t c0 = std::max<int64_t>(0, -int64_t{x});
  const int64_t c1 = std::min<int64_t>(w, int64_t{dstWidth} - x);
  if (c1 <= c0) return;
  for (int64_t j = 0; j < rows; ++j) {
    const int64_t row = int64_t{y} + h - 1 - j;
    if (row < 0 || row >= dstHeight) continue;
    std::memcpy(dst + (static_cast<size_t>(row) * dstWidth + static_cast<size_t>(x + c0)) * 4,
                src + srcOffset + static_cast<size_t>(j) * rowBytes + static_cast<size_t>(c0) * 4,
                static_cast<size_t>(c1 - c0) * 4);
  }
}
