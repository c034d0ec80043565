/*
 * Builds, remakes and tears down the graphics object, and links its parts by raw pointers into its
 * own members. The constructor makes the device first and publishes it in g_Device, then wires the
 * scene sets, opens the packs and loads the glyph caches. CreateGfxEngine resets the scene only
 * once g_Gfx is set. Wherever the device is replaced or freed, g_Device is nulled first so that it
 * never dangles.
 */
#include "graphics/gfx_engine.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "save/options.h"
#include "shell/input_state.h"
#include "shell/menu_strings.h"

GfxEngine* g_Gfx = nullptr;

GfxEngine::GfxEngine(plat::WindowHandle window, int32_t width, int32_t height) {
  // The sub-objects (pictures) exist already, empty. Then the device.
  g_Device = nullptr;
  m_present.width = width;
  m_present.height = height;
  m_present.windowed = g_FullScreen == 0;
  m_present.refreshHz = 0;
  m_device = CreateGameDevice(width, height);
  g_Device = m_device.get();
  m_present.presenter = m_device->Presenter();

  m_workWords[0] = m_workWords[1] = m_workWords[2] = m_workWords[3] = 0;
  m_bgFilter = 0;
  m_window = window;
  m_width = width;
  m_height = height;
  m_screenSurface.reset();
  m_sceneA.bg = &m_bg[0];
  m_sceneB.bg = &m_bg[1];
  // The sets share one array without overlap: for i = 2, set A gets m_chars[2] and set B
  // m_chars[5].
  for (int i = 0; i < 3; ++i) {
    m_sceneA.ch[i] = &m_chars[i];
    m_sceneB.ch[i] = &m_chars[3 + i];
  }

  std::memset(m_glyphBits, 0, sizeof(m_glyphBits));
  m_glyphRect = {0, 0, kGlyphRaster, kGlyphRaster};

  m_packs.Open(g_InstCg == 1, g_InstallDir, g_DiscRoot, g_DiscFolder);

  std::memset(m_packs.m_cacheData, 0, sizeof(m_packs.m_cacheData));
  std::memset(m_packs.m_cacheNames, 0, sizeof(m_packs.m_cacheNames));
  std::memset(m_packs.m_cacheEntries, 0, sizeof(m_packs.m_cacheEntries));
  m_packs.m_cacheCount = 0;

  m_activePanel = m_prevPanel = m_modalPanel = nullptr;
  std::memset(m_planeA, 0, sizeof(m_planeA));
  std::memset(m_planeB, 0, sizeof(m_planeB));
  m_planePtr[0] = m_planeA;
  m_planePtr[1] = m_planeB;
  g_LockFlags = kLockNoDirtyUpdate;

  LoadGlyphCaches();
}

void ReadGlyphCacheFile(const char* game_path, GlyphCache* cache) {
  cache->count = 0;
  std::memset(cache->keys, 0, sizeof(cache->keys));
  cache->pages = std::make_unique<uint8_t[]>(kGlyphCacheKeys * kGlyphPageSize);
  // Each key starts with the page of its own index; key 3, for example, begins 3072 bytes into the
  // block.
  for (int k = 0; k < kGlyphCacheKeys; ++k) cache->bitmaps[k] = cache->pages.get() + k * kGlyphPageSize;
  plat::File file;
  if (file.Open(game_path, plat::PathOrigin::kGame, plat::OpenMode::kRead) != plat::FileError::kNone)
    return;
  // Only a whole file is used; a short one leaves the cache empty.
  int64_t size = 0;
  // The layout is 8192 + 512 x 1024 = 532480 bytes; a longer file passes and its tail is ignored.
  if (file.Size(&size) != plat::FileError::kNone || size < static_cast<int64_t>(kGlyphCacheFileSize))
    return;
  if (file.ReadExact(cache->keys, kGlyphKeyBytes) != plat::FileError::kNone ||
      file.ReadExact(cache->pages.get(), kGlyphCacheKeys * kGlyphPageSize) != plat::FileError::kNone) {
    // A failed read may have filled part of the buffers, so both are wiped to keep the cache truly
    // empty.
    std::memset(cache->keys, 0, sizeof(cache->keys));
    std::memset(cache->pages.get(), 0, kGlyphCacheKeys * kGlyphPageSize);
    return;
  }
  cache->count = kGlyphCacheKeys;
}

void GfxEngine::LoadGlyphCaches() {
  for (int i = 0; i < 2; ++i) {
    char path[32];
    std::snprintf(path, sizeof(path), "FCASH%02d.FNT", i);
    ReadGlyphCacheFile(path, &m_glyphCaches[i]);
  }
}

GfxEngine::~GfxEngine() {
  m_msgLayer.Destroy();
  m_packs.Close();
  // The pointers may still name a text layer's planes, so they go back to the engine's own.
  m_planePtr[0] = m_planeA;
  m_planePtr[1] = m_planeB;
  for (Sprite& bg : m_bg) bg.Release();
  for (OrderedSprite& ch : m_chars) ch.Release();
  m_overlay.Release();
  m_screenSurface.reset();
  g_Device = nullptr;
  m_device.reset();
  m_borderStrip.Clear();
  m_borderFrame.Clear();
  for (GlyphCache& cache : m_glyphCaches) {
    cache.pages.reset();
    // These point into the pages just freed.
    std::memset(cache.bitmaps, 0, sizeof(cache.bitmaps));
    cache.count = 0;
  }
}

void GfxEngine::RecreateDevice() {
  g_Device = nullptr;
  m_device.reset();
  // The same choice and attempts as at construction; the capabilities are not checked again.
  m_device = CreateGameDevice(m_present.width, m_present.height, false);
  g_Device = m_device.get();
  m_present.presenter = m_device->Presenter();
  // A new device: nothing of the old one counts as made.
  if (!m_released) m_inputBlockedBefore = g_InputBlocked;
  // Without this mark, mode 1 could take the unchanged presentation for a live device and rebuild
  // nothing.
  m_released = true;
  ResetDevice(1);
}

uint32_t* GfxEngine::ScreenSurface() {
  const size_t pixels = static_cast<size_t>(m_width) * m_height;
  if (m_screenSurface == nullptr) {
    // A fresh array is already zero, so only a reused one needs clearing. Between resets the
    // contents survive from call to call.
    m_screenSurface = std::make_unique<uint32_t[]>(pixels);
  } else if (m_screenSurfaceStale) {
    std::memset(m_screenSurface.get(), 0, pixels * 4);
  }
  m_screenSurfaceStale = false;
  return m_screenSurface.get();
}

void GfxEngine::SetTextStyle(int32_t fontIndex, int32_t size, int32_t weight, uint32_t colour,
                             uint32_t shadowColour) {
  m_textStyle = {fontIndex, size, weight, colour, shadowColour};
}

void GfxEngine::GetTextStyle(TextRecord* record) const {
  record->fontSize = m_textStyle.size;
  record->fontIndex = m_textStyle.fontIndex;
  record->weight = m_textStyle.weight;
  record->colour = m_textStyle.colour;
  record->shadowColour = m_textStyle.shadowColour;
}

void GfxEngine::ClearOverlay() { m_overlay.Clear(); }

bool CreateGfxEngine() {
  // A second engine is refused, and the existing one is left untouched.
  if (g_Gfx != nullptr) return false;
  g_Gfx = new GfxEngine(plat::kMainWindow, g_ScreenWidth, g_ScreenHeight);
  g_Gfx->ResetScene(nullptr);
  return true;
}

void DestroyGfxEngine() {
  // Deleting null is harmless, so this may be called without an engine; clearing the pointer lets
  // CreateGfxEngine succeed again.
  delete g_Gfx;
  g_Gfx = nullptr;
}
