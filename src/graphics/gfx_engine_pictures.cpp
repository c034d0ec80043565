// GfxEngine's picture operations: textures from DDS images, the work image, and the scene helpers
// that work on the on-screen set.
#include "graphics/gfx_engine_pictures.h"

#include "graphics/composition.h"
#include "graphics/dds_image.h"
#include "graphics/gfx_engine.h"
#include "platform/message.h"
#include "platform/queue.h"
#include "shell/waits.h"

DimLinks g_DimLinks;

// The sizes that come with the texture go into a local and are dropped. The target is assigned
// even when creation fails, so the caller is then left with a null texture instead of its old one.
bool GfxEngine::CreateTextureFromImage(const uint8_t* image, size_t size, TexturePtr* texture) {
  SpriteBase sizes;
  *texture = CreateTexFromDds(&sizes, m_device.get(), image, size);
  return *texture != nullptr;
}

bool GfxEngine::CreateTextPlaneTextures(TexturePtr* textureA, TexturePtr* textureB) {
  // Both planes are tried before the results are combined, so a failure of the first does not skip
  // the second. A plane without memory leaves its output texture untouched.
  const bool a = m_planePtr[0] != nullptr && CreateTextureFromImage(m_planePtr[0], kPlaneSize, textureA);
  const bool b = m_planePtr[1] != nullptr && CreateTextureFromImage(m_planePtr[1], kPlaneSize, textureB);
  return a && b;
}

int GfxEngine::LoadImageToWork(const char* name) {
  // The four header words land in m_workWords. The load's result is dropped, and 0 is returned in
  // every case.
  LoadImageComposedFrom(m_packs, m_cutBmp, sizeof(m_cutBmp), name, m_workBmp, sizeof(m_workBmp),
                        m_workWords[0], m_workWords[1], m_workWords[2], m_workWords[3]);
  return 0;
}

void GfxEngine::ClearSceneLayers() {
  if (m_sceneA.bg != nullptr) m_sceneA.bg->Clear();
  for (OrderedSprite* ch : m_sceneA.ch) {
    if (ch != nullptr) ch->Clear();
  }
}

void GfxEngine::DimScene(int dim, int /*unused*/) {
  int shown = 0;
  // Dimming hides the message layer outright; undimming shows it again only while the message
  // window is open. So dim 1 gives shown 0 and 0xFF7F7F7F, and dim 0 with an open window gives
  // shown 1 and 0xFFFFFFFF.
  if (dim == 0 && g_DimLinks.msg_window_open != nullptr) shown = g_DimLinks.msg_window_open() ? 1 : 0;
  if (g_DimLinks.set_msg_layer_shown != nullptr) g_DimLinks.set_msg_layer_shown(&m_msgLayer, shown);
  const uint32_t colour = dim != 0 ? kDimColour : kUndimColour;
  // A sprite with an empty name is passed over and keeps its colour.
  if (m_sceneA.bg != nullptr && m_sceneA.bg->name[0] != '\0') m_sceneA.bg->SetColor(colour);
  for (OrderedSprite* ch : m_sceneA.ch) {
    if (ch != nullptr && ch->name[0] != '\0') ch->SetColor(colour);
  }
}

void GfxEngine::CopyWorkRectToBackground(const plat::GpuLockedRect& locked, int32_t width,
                                         int32_t height) {
  if (m_sceneA.bg == nullptr || locked.bits == nullptr) return;
  // The target rectangle spans the engine's own size from the top left corner; width and height
  // only describe the source pixels.
  const DrawRect rect{0, 0, m_width, m_height, 0, 0};
  m_sceneA.bg->BlitRawRects(locked.bits, locked.pitch, width, height, &rect, 1);
}

uint32_t LoadImageComposed(const char* name, uint8_t* dst, size_t dstCapacity, uint32_t& h0,
                           uint32_t& h1, uint32_t& h2, uint32_t& h3) {
  if (g_Gfx == nullptr) {
    // The header words are set even without an engine, so callers never read stale values next to
    // the size 0.
    h0 = h1 = h2 = h3 = 0;
    return 0;
  }
  return LoadImageComposedFrom(g_Gfx->m_packs, g_Gfx->m_cutBmp, sizeof(g_Gfx->m_cutBmp), name, dst,
                               dstCapacity, h0, h1, h2, h3);
}

int CheckMouseClick() {
  PumpMessages();
  int released = 0;
  plat::Message m;
  while (plat::PeekMessage(&m, plat::msg::kMouseFirst, plat::msg::kMouseLast, true)) {
    // The flag is never taken back, so a release followed by a mouse move still returns 1.
    if (m.id == plat::msg::kLButtonUp) released = 1;
    PumpMessages();
  }
  return released;
}
