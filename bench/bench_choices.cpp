// A frame of the choices' appearance effect over the scene, beside the plain frame of the same
// scene through GfxEngine::RenderFrame (bench_frame.cpp) in the same run:
//   benchmarks --benchmark_filter='RenderFrameScene|ChoiceEffectFrame'
// The goal is at most 1.5 times the plain frame (scripts/bench prints the ratio).
#include <benchmark/benchmark.h>

#include "choice_scene.h"

namespace {

void BM_ChoiceEffectFrame(benchmark::State& state) {
  benchscene::ChoiceScene choices;
  for (auto _ : state) {
    choices.DrawFrame();
    benchmark::DoNotOptimize(g_Device->BackBufferBits());
  }
}
BENCHMARK(BM_ChoiceEffectFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
