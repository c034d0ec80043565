// The screens' drawing work: a save-screen page of text into the 800 x 600 screen layer (30
// lines of 20 full-width characters, each DrawText with render 0, glyphs warm) beside one copy
// of the layer's two planes; the scene thumbnail (MakeThumbnail: composition and both shrinks,
// and the two shrinks alone) of an 800 x 600 scene beside one copy of a frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_folder.h"
#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"
#include "gamekit/scene_art.h"
#include "graphics/bmp_image.h"
#include "graphics/gfx_engine.h"
#include "graphics/text_layer.h"
#include "graphics/thumbnail.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "save/options.h"
#include "script/scene_layers.h"

namespace {

// Thirty lines of twenty full-width characters, in CP932.
std::vector<std::string> SaveScreenLines() {
  const std::string base = plat::Utf8ToCp932(
      "第一章　星降る丘の約束　夏の夜の記憶第二章　遠い町の灯り　風の便りと古い手紙第三章");
  std::vector<std::string> lines;
  for (size_t i = 0; i < 30; ++i) lines.push_back(base.substr((i % 10) * 2, 40));
  return lines;
}

// render: 0 as the save screen draws (each line uploaded), -1 the planes alone.
void BM_SaveScreenTextPage(benchmark::State& state) {
  const int render = static_cast<int>(state.range(0));
  auto engine = benchscene::MakeBenchEngine();
  engine->SetTextStyle(1, 18, 400, 0x00FFFFFF, 0x00202020);
  ScreenLayer layer;
  const auto lines = SaveScreenLines();
  for (size_t i = 0; i < lines.size(); ++i) layer.DrawText(lines[i].c_str(), 20, 20 * i, 0);
  for (auto _ : state) {
    for (size_t i = 0; i < lines.size(); ++i) {
      layer.DrawText(lines[i].c_str(), 20, static_cast<int32_t>(20 * i), render);
    }
    layer.Flush();  // the copy the next frame's draw of the layer makes
    benchmark::DoNotOptimize(layer.PlaneA());
  }
  engine->ResetTextPlanePointers();
  g_Gfx = nullptr;
}
BENCHMARK(BM_SaveScreenTextPage)->ArgName("render")->Arg(0)->Arg(-1)->Unit(benchmark::kMicrosecond);

// The anchor of the page: one copy of both planes of the screen layer.
void BM_ScreenLayerPlanesCopy(benchmark::State& state) {
  const size_t bytes = 2 * (size_t{800} * 600 * 4 + 128);
  std::vector<uint8_t> src(bytes, 0x5A), dst(bytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScreenLayerPlanesCopy)->Unit(benchmark::kMicrosecond);

// A game folder with the scene pictures: the hill by day and two figures.
class SceneFolder {
 public:
  SceneFolder() {
    std::filesystem::create_directories(folder_.path() + "/CG");
    gamekit::WriteScenePictures(folder_.path());
  }

 private:
  benchscene::BenchFolder folder_{"benchthumb"};
};

void SetScene() {
  ResetSceneRecords();
  CopySceneName(g_BgName, "BGHILL1");
  CopySceneName(g_SceneLayers[0].name, "STAND_A");
  g_SceneLayers[0].position = 1;
  CopySceneName(g_SceneLayers[2].name, "STAND_C");
  g_SceneLayers[2].position = 2;
}

void BM_MakeThumbnail(benchmark::State& state) {
  SceneFolder folder;
  auto engine = benchscene::MakeBenchEngine();
  SetScene();
  uint32_t size = 0;
  engine->MakeThumbnail(&size);
  for (auto _ : state) benchmark::DoNotOptimize(engine->MakeThumbnail(&size));
  g_Gfx = nullptr;
}
BENCHMARK(BM_MakeThumbnail)->Unit(benchmark::kMicrosecond);

void BM_ThumbnailShrinks(benchmark::State& state) {
  SceneFolder folder;
  auto engine = benchscene::MakeBenchEngine();
  SetScene();
  ComposeThumbnail();
  BmpView scene;
  if (!ParseBmp(g_ThumbBmp, sizeof(g_ThumbBmp), &scene)) {
    state.SkipWithError("no scene");
    return;
  }
  std::vector<uint8_t> block(kThumbBytes);
  for (auto _ : state) {
    ShrinkSceneIntoBlock(scene, 800, 600, block.data());
    benchmark::DoNotOptimize(block.data());
  }
  g_Gfx = nullptr;
}
BENCHMARK(BM_ThumbnailShrinks)->Unit(benchmark::kMicrosecond);

// The anchor of the thumbnail: one copy of an 800 x 600 frame.
void BM_FrameCopy(benchmark::State& state) {
  const size_t bytes = size_t{800} * 600 * 4;
  std::vector<uint8_t> src(bytes, 0x5A), dst(bytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
