// A glyph cache file "FCASH%02d.FNT" from a damaged or hostile disk, through the engine's reader;
// then, with the file in both of the engine's caches, a fixed set of characters drawn at sizes 1
// to 40 through every glyph path into planes and textures of their exact size, so that a write
// past them is caught.
//
// Input: byte 0 chooses the file's length: 0 the rest as it is; 1 the whole layout's length, 2 one
// byte short of it, 3 one byte over (the rest at the start, zeros after); then the file's bytes.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "graphics/gfx_engine.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "save/options.h"
#include "text/msg_layer.h"

namespace {

constexpr int32_t kW = 70, kH = 50;

GfxEngine& Engine() {
  static std::unique_ptr<GfxEngine> engine;
  if (engine == nullptr) {
    plat::headless::Reset();
    if (!plat::MainWindowExists()) plat::CreateMainWindow("fuzz", 800, 600, 0, 0);
    g_ScreenWidth = 800;
    g_ScreenHeight = 600;
    g_FontSmooth = 1;
    engine = std::make_unique<GfxEngine>(plat::kMainWindow, 800, 600);
    g_Gfx = engine.get();
  }
  return *engine;
}

// Each size draws one character of the set in turn (a miss on a full cache sorts it, the slowest
// step under the fuzzer), twice: misses, then hits.
void DrawAll(GfxEngine& engine) {
  static const uint8_t kChars[][2] = {{0x82, 0xA0}, {0x8A, 0xBF}, {'A', 0}, {' ', 0}};
  std::vector<uint8_t> a(128 + kW * kH * 4), b(a.size());
  engine.m_planePtr[0] = a.data();
  engine.m_planePtr[1] = b.data();
  TexturePtr ta = CreateExactTexture(g_Device, 64, 32), tb = CreateExactTexture(g_Device, 64, 32);
  for (int pass = 0; pass < 2; ++pass) {
    for (int font = 0; font < 3; ++font) {
      for (int32_t size = 1; size <= 40; ++size) {
        engine.SetTextStyle(font, size, 900, 0x00FFFFFF, 0x00101010);
        const uint8_t* ch = kChars[(size + font) % 4];
        const int32_t x = (size * 7) % kW - 20, y = (size * 5) % kH - 10;
        engine.DrawGlyphGray(&ta, &tb, ch, x, y, kW, kH, 0x00FFFFFF, 0x00101010);
        engine.DrawGlyph(&ta, &tb, ch, x + 10, y, kW, kH, 0x00FFFFFF, 0x00101010);
        engine.DrawGlyphGdi(&ta, &tb, ch, x, y + 10, kW, kH, 0x00FFFFFF, 0x00101010);
        engine.DrawGlyphGdi2(&ta, &tb, ch, x, y, 64, 32, 0x00FFFFFF, 0);
      }
    }
  }
  for (size_t i = 0; i < 128; ++i) {
    if (a[i] != 0 || b[i] != 0) __builtin_trap();  // nothing above the planes
  }
  for (const GlyphCache& cache : engine.m_glyphCaches) {
    if (cache.count < 0 || cache.count > kGlyphCacheKeys) __builtin_trap();
  }
  engine.ResetTextPlanePointers();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::InScratch here("fuzz_glyph_cache");
  const std::string path = "FCASH00.FNT";
  const uint8_t* body = data + 1;
  const size_t body_len = size - 1;
  size_t file_len = body_len;
  switch (data[0] % 4) {
    case 1: file_len = kGlyphCacheFileSize; break;
    case 2: file_len = kGlyphCacheFileSize - 1; break;
    case 3: file_len = kGlyphCacheFileSize + 1; break;
    default: break;
  }
  std::vector<uint8_t> file(file_len);
  if (file_len > 0) std::memcpy(file.data(), body, std::min(body_len, file_len));
  if (!fuzz::WriteFile(path, file.data(), file.size())) return 0;

  static GlyphCache cache;
  ReadGlyphCacheFile(path.c_str(), &cache);
  const bool whole = file_len >= kGlyphCacheFileSize;
  if (cache.count != (whole ? kGlyphCacheKeys : 0)) __builtin_trap();
  if (whole) {
    if (std::memcmp(cache.keys, file.data(), kGlyphKeyBytes) != 0 ||
        std::memcmp(cache.pages.get(), file.data() + kGlyphKeyBytes,
                    kGlyphCacheKeys * kGlyphPageSize) != 0)
      __builtin_trap();
  } else {
    const uint8_t* keys = reinterpret_cast<const uint8_t*>(cache.keys);
    if (std::any_of(keys, keys + kGlyphKeyBytes, [](uint8_t b) { return b != 0; })) __builtin_trap();
  }
  // Every key has its own page.
  for (int i = 0; i < kGlyphCacheKeys; ++i) {
    if (cache.bitmaps[i] != cache.pages.get() + i * kGlyphPageSize) __builtin_trap();
  }

  GfxEngine& engine = Engine();
  for (GlyphCache& slot : engine.m_glyphCaches) ReadGlyphCacheFile(path.c_str(), &slot);
  DrawAll(engine);
  return 0;
}
