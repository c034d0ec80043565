// The step frames of the two full-screen transitions at 800 x 600 (effect_scene.h): a crossfade
// step and a rule-wipe step. BM_FrameCopy800x600 (bench_frame.cpp) is the copy of a frame they
// are measured beside.
#include <benchmark/benchmark.h>

#include "effect_scene.h"

namespace {

void BM_CrossfadeStepFrame(benchmark::State& state) {
  benchscene::TwoBackgrounds scene;
  for (auto _ : state) {
    scene.CrossfadeStep();
    benchmark::DoNotOptimize(g_Device->BackBufferBits());
  }
}
BENCHMARK(BM_CrossfadeStepFrame)->Unit(benchmark::kMicrosecond);

void BM_RuleWipeStepFrame(benchmark::State& state) {
  benchscene::TwoBackgrounds scene;
  for (auto _ : state) {
    scene.WipeStep();
    benchmark::DoNotOptimize(g_Device->BackBufferBits());
  }
}
BENCHMARK(BM_RuleWipeStepFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
