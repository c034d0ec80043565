// Glyph cache files "FCASH%02d.FNT" from a damaged or hostile disk, loaded by the engine, then
// a fixed set of characters drawn at sizes 1 to 40 through every glyph path into planes and
// textures of their exact size, so that any write past them is caught.
//
// Input: byte 0 bit 0 writes FCASH00.FNT, bit 1 FCASH01.FNT, bit 2 pads or cuts the files to the
// whole layout's length (else they are the rest as it is); then the files' bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "graphics/gfx_engine.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "save/options.h"
#include "script/message_state.h"
#include "text/msg_layer.h"

namespace {

constexpr int32_t kW = 70, kH = 50;

void Init() {
  plat::headless::Reset();
  if (!plat::MainWindowExists()) plat::CreateMainWindow("fuzz", 800, 600, 0, 0);
  g_ScreenWidth = 800;
  g_ScreenHeight = 600;
  g_FontSmooth = 1;
  char tmpl[] = "/tmp/fuzz_glyph_draw_XXXXXX";
  if (mkdtemp(tmpl) == nullptr) std::abort();
  static const std::string folder = tmpl;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  });
  if (plat::SetCurrentFolder(folder) != plat::FileError::kNone) std::abort();
}

void WriteOrRemove(const char* name, bool write, const std::vector<uint8_t>& bytes) {
  if (!write) {
    std::remove(name);
    return;
  }
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void DrawAll(GfxEngine& engine) {
  static const uint8_t kChars[][2] = {{0x82, 0xA0}, {0x8A, 0xBF}, {'A', 0}, {' ', 0}};
  std::vector<uint8_t> a(128 + kW * kH * 4), b(a.size());
  engine.m_planePtr[0] = a.data();
  engine.m_planePtr[1] = b.data();
  TexturePtr ta = CreateExactTexture(g_Device, 64, 32), tb = CreateExactTexture(g_Device, 64, 32);
  // Each size draws one character of the set in turn (a miss on a full cache sorts it, the
  // slowest step under the fuzzer), twice: misses, then hits.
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
  static bool once = (Init(), true);
  (void)once;
  if (size < 1) return 0;
  std::vector<uint8_t> file(data + 1, data + size);
  if ((data[0] & 4) != 0) file.resize(kGlyphCacheFileSize, 0);
  WriteOrRemove("FCASH00.FNT", (data[0] & 1) != 0, file);
  WriteOrRemove("FCASH01.FNT", (data[0] & 2) != 0, file);
  plat::ClearDirectoryCache();
  static std::unique_ptr<GfxEngine> engine;
  if (engine == nullptr) {
    engine = std::make_unique<GfxEngine>(plat::kMainWindow, 800, 600);
    g_Gfx = engine.get();
  }
  engine->LoadGlyphCaches();
  const int32_t want = (data[0] & 4) != 0 || file.size() >= kGlyphCacheFileSize ? kGlyphCacheKeys : 0;
  if (engine->m_glyphCaches[0].count != ((data[0] & 1) != 0 ? want : 0)) __builtin_trap();
  if (engine->m_glyphCaches[1].count != ((data[0] & 2) != 0 ? want : 0)) __builtin_trap();
  DrawAll(*engine);
  return 0;
}
