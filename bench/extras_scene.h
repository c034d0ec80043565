// The extras' benchmark scenes, shared by bench_extras.cpp and the side-by-side runner: an engine
// over a game folder of our own extras pictures (removed afterwards); the staff roll's drawing
// pass (the black background, the fading picture and the three 800 x 302 text layers, as
// GfxEngine::PlayStaffRoll draws a pass), optionally with a new line strip cleared and drawn
// first; a gallery page change's build (CgMenu::BuildPage with its Layout and page numbers) and,
// beside it, loading its background and its page picture once.
#pragma once
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_folder.h"
#include "gamekit/extras_art.h"
#include "gamekit/pack_writer.h"
#include "graphics/gfx_engine.h"
#include "graphics/text_layer.h"
#include "platform/files.h"
#include "save/options.h"
#include "screens/extra_menu.h"
#include "script/picture_path.h"
#include "shell/utilities.h"
#include "text/staff_roll.h"

namespace benchscene {

// An engine over a game folder with the extras pictures; every frame composed in full.
class ExtrasFolder {
 public:
  ExtrasFolder() {
    gamekit::WriteExtrasPictures(folder_.path());
    plat::ClearDirectoryCache();
    engine = MakeBenchEngine();
  }
  ~ExtrasFolder() {
    g_Gfx = nullptr;
    engine.reset();
  }
  ExtrasFolder(const ExtrasFolder&) = delete;
  ExtrasFolder& operator=(const ExtrasFolder&) = delete;
  std::unique_ptr<GfxEngine> engine;

 private:
  BenchFolder folder_{"benchextras"};
};

// The roll's pictures and layers as a pass finds them mid-fade.
struct RollPass {
  explicit RollPass(GfxEngine& gfx) : gfx(gfx) {
    const auto black = gamekit::PictureBytes(gamekit::SolidImage(800, 600, 0));
    gfx.m_sceneA.bg->CreateNamed(g_Device, "BLACK", black.data(), black.size());
    gfx.m_sceneA.bg->SetColor(0xFFFFFFFF);
    const auto picture = gamekit::PictureBytes(gamekit::GradientImage(800, 600, 0x0A1030, 0x1A2050));
    gfx.m_sceneB.bg->CreateNamed(g_Device, "ED01", picture.data(), picture.size());
    gfx.m_sceneB.bg->SetColor(0x88FFFFFF);
    gfx.SetTextStyle(0, 18, 900, 0xFFFFFF, 0);
    for (int m = 0; m < 3; ++m) {
      layers[m] = std::make_unique<TextLayer>(800, 302);
      layers[m]->SetVisible(1);
      for (int s = 0; s < 15; ++s) layers[m]->DrawText(g_StaffLines[40 + (m * 15 + s) % 70], 28, s * 20, 0);
      layers[m]->SetPos(0, m * 300 - 150);
    }
  }
  void Draw() {
    if (GfxEngine::BeginFrame() < 0) return;
    gfx.m_sceneA.bg->Draw(g_Device, 0xFFFFFFFF);
    gfx.m_sceneB.bg->DrawIfVisible(g_Device);
    for (auto& layer : layers) layer->Draw();
    gfx.EndFrame();
  }
  GfxEngine& gfx;
  std::unique_ptr<TextLayer> layers[3];
};

inline void StaffRollPass(benchmark::State& state) {
  ExtrasFolder folder;
  RollPass pass(*folder.engine);
  for (auto _ : state) {
    pass.Draw();
    benchmark::DoNotOptimize(g_Device->BackBufferBits());
    benchmark::ClobberMemory();
  }
}

inline void StaffRollPassWithStrip(benchmark::State& state) {
  ExtrasFolder folder;
  RollPass pass(*folder.engine);
  int line = 0;
  for (auto _ : state) {
    TextLayer& bottom = *pass.layers[2];
    const int32_t y = (line % 15) * 20;
    bottom.ClearRect(0, y, 800, 20);
    bottom.DrawText(g_StaffLines[40 + line % 70], 28, y, 0);
    ++line;
    pass.Draw();
    benchmark::DoNotOptimize(g_Device->BackBufferBits());
    benchmark::ClobberMemory();
  }
}

// Three pages of 20 groups, every third group seen.
inline void GalleryState() {
  BuildGalleryStart();
  for (auto& group : g_GalleryRowCounts) {
    for (uint8_t& n : group) n = 5;
  }
  for (int k = 0; k < kListRows; ++k) g_GalleryCounts[k] = uint8_t(20 * k);
  const int32_t words[kGalleryLayoutWords] = {40, 40, 120, 90, 150, 110, 0, 0};
  for (int k = 0; k < kGalleryLayoutWords; ++k) g_GalleryLayout[k] = words[k];
  for (int g = 0; g < kGalleryGroupCount; g += 3) g_CgSeen[g_GalleryStart[g]] = 1;
}

inline void GalleryPageBuild(benchmark::State& state) {
  ExtrasFolder folder;
  GalleryState();
  CgMenu menu(1);
  int page = 1;
  for (auto _ : state) {
    page = page % 3 + 1;
    std::unique_ptr<TextLayer> numbers = std::move(menu.m_textLayer);  // as ChangePage keeps it
    menu.ReleaseControls();
    menu.m_textLayer = std::move(numbers);
    menu.BuildPage(page);
    benchmark::DoNotOptimize(g_ListCells);
  }
}

inline void GalleryPicturesLoad(benchmark::State& state) {
  ExtrasFolder folder;
  Panel panel;
  char background[kCgPathSize], picture[kCgPathSize];
  CgPathOrEmpty(background, "MENUCG00");
  int page = 1;
  for (auto _ : state) {
    page = page % 3 + 1;
    char name[16];
    std::snprintf(name, sizeof(name), "MenuCG%d1", page);
    CgPathOrEmpty(picture, name);
    panel.LoadBackground(background, 0, 0, 800, 600, 0, 0);
    folder.engine->LoadImageToWork(picture);
    benchmark::DoNotOptimize(folder.engine->m_workBmp);
  }
}

}  // namespace benchscene
