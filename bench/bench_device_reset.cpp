// A device reset (the full-screen switch, ResetDevice(2)) over a scene of a background, three
// characters and the message window, beside loading those pictures once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "gamekit/scene_art.h"
#include "gamekit/window_pictures.h"
#include "graphics/gfx_engine.h"
#include "platform/files.h"
#include "save/options.h"
#include "script/picture_path.h"

namespace {

// Sets up a temporary game folder and an engine showing five pictures from it, then times either
// ResetDevice(2) over that scene or a reload of the same five. Both benchmarks build a ResetScene,
// which writes the pictures first, sets the screen and install globals, makes the engine and only
// then fills the sprites. Path and Load take an index into this table: 0 is the background, 1 to 3
// the characters, 4 the message window.
const char* const kPictures[] = {"BGHILL2", "STAND_A", "STAND_B", "STAND_C", "WAKU20"};

// A game folder with the scene and window pictures, and an engine showing them.
struct ResetScene {
  std::string folder;
  std::unique_ptr<GfxEngine> engine;

  ResetScene() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "benchresetXXXXXX").string();
    folder = mkdtemp(tmpl.data()) != nullptr ? tmpl : "";
    std::filesystem::create_directories(folder + "/CG");
    gamekit::WriteScenePictures(folder);
    gamekit::WriteWindowPictures(folder, 2, 800, 160);
    g_ScreenWidth = g_DisplayWidth = 800;
    g_ScreenHeight = g_DisplayHeight = 600;
    g_FullScreen = 0;
    g_InstCg = 1;
    std::snprintf(g_InstallDir, sizeof(g_InstallDir), "%s/", folder.c_str());
    engine = std::make_unique<GfxEngine>(plat::kMainWindow, 800, 600);
    g_Gfx = engine.get();
    engine->ResetScene(nullptr);
    // With the capture on, frames would also be hashed and copied, which would blur the timings.
    g_Device->SetFrameCapture(false);
    Sprite& bg = *engine->m_sceneA.bg;
    bg.CreateNamed(g_Device, Path(0).c_str(), Load(0), sizeof(engine->m_workBmp));
    bg.SetColor(0xFFFFFFFF);
    for (int i = 0; i < 3; ++i) {
      OrderedSprite& ch = *engine->m_sceneA.ch[i];
      // For i = 0, 1, 2 this takes table entries 1 to 3 and places them at 100, 350 and 600. Each
      // sprite is created before the next Load, which refills the same work buffer.
      ch.CreateNamed(g_Device, Path(1 + i).c_str(), Load(1 + i), sizeof(engine->m_workBmp),
                     100 + 250 * i, 120, 0, 0);
      ch.m_key = 1 + i;
      ch.SetColor(0xFFFFFFFF);
    }
    engine->OpenMsgLayer(Path(4).c_str());
  }
  ~ResetScene() {
    engine.reset();
    g_Gfx = nullptr;
    std::filesystem::remove_all(folder);
  }
  static std::string Path(int i) {
    char path[kCgPathSize];
    CgPathOrEmpty(path, kPictures[i]);
    return path;
  }
  // The pointer is to the engine's one work buffer, so the next Load replaces what it shows.
  const uint8_t* Load(int i) {
    engine->LoadImageToWork(Path(i).c_str());
    return engine->m_workBmp;
  }
};

void BM_ResetDeviceSwitch(benchmark::State& state) {
  ResetScene scene;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.engine->ResetDevice(2));
  }
}
BENCHMARK(BM_ResetDeviceSwitch)->Unit(benchmark::kMicrosecond);

// The yardstick: the five pictures loaded into textures once.
void BM_LoadResetScenePictures(benchmark::State& state) {
  ResetScene scene;
  // Declared after the scene, so it is destroyed first, while the engine still exists.
  Sprite sprite;
  for (auto _ : state) {
    for (int i = 0; i < 5; ++i) {
      sprite.CreateFromBmp(g_Device, scene.Load(i), sizeof(scene.engine->m_workBmp));
    }
    benchmark::DoNotOptimize(sprite.m_texture.get());
  }
}
BENCHMARK(BM_LoadResetScenePictures)->Unit(benchmark::kMicrosecond);

}  // namespace
