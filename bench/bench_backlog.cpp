// The backlog screen: a full page redraw (the eight entries read again from the scenario, names,
// voice marks, text lines and the frame, BacklogDrawPage with a frame) beside a plain
// GfxEngine::RenderFrame of the same screen, in the same run. The redraw should stay within 4x
// the plain frame (scripts/bench shows both side by side).
#include <benchmark/benchmark.h>

#include "backlog_scene.h"

namespace {

void BM_BacklogPageRedraw(benchmark::State& state) {
  benchscene::BacklogScreen screen;
  for (auto _ : state) {
    screen.RedrawPage();
    benchmark::DoNotOptimize(g_Device->BackBufferBits());
  }
}
BENCHMARK(BM_BacklogPageRedraw)->Unit(benchmark::kMicrosecond);

void BM_BacklogPlainFrame(benchmark::State& state) {
  benchscene::BacklogScreen screen;
  for (auto _ : state) {
    screen.engine->RenderFrame();
    benchmark::DoNotOptimize(g_Device->BackBufferBits());
  }
}
BENCHMARK(BM_BacklogPlainFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
