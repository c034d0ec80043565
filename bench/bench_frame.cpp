// A whole game frame through GfxEngine::RenderFrame (the scene of frame_scene.h), beside a plain
// copy of a frame's pixels; scripts/bench puts it beside a copy of the same rows instead.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "frame_scene.h"

namespace {

void BM_RenderFrameScene(benchmark::State& state) {
  benchscene::Scene scene;
  for (auto _ : state) {
    scene.engine->RenderFrame();
    benchmark::DoNotOptimize(g_Device->BackBufferBits());
  }
}
BENCHMARK(BM_RenderFrameScene)->Unit(benchmark::kMicrosecond);

void BM_FrameCopy800x600(benchmark::State& state) {
  std::vector<uint8_t> src(800 * 600 * 4, 0x5A), dst(800 * 600 * 4);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameCopy800x600)->Unit(benchmark::kMicrosecond);

}  // namespace
