// The step frames of the two full-screen transitions at 800 x 600 (effect_scene.h): a crossfade
// step and a rule-wipe step. BM_FrameCopy800x600 (bench_frame.cpp) is the copy of a frame they
// are measured beside. The /1 runs draw on the calling thread alone (the band workers off): the
// row kernels' own figure, less disturbed by how the machine schedules the workers.
#include <benchmark/benchmark.h>

#include "effect_scene.h"
#include "platform/gpu_bands.h"

namespace {

template <void (benchscene::TwoBackgrounds::*kStep)()>
void StepFrame(benchmark::State& state) {
  benchscene::TwoBackgrounds scene;
  const bool workers_before = plat::bands::SetWorker(state.range(0) == 0);
  for (auto _ : state) {
    (scene.*kStep)();
    benchmark::DoNotOptimize(g_Device->BackBufferBits());
  }
  plat::bands::SetWorker(workers_before);
}

void BM_CrossfadeStepFrame(benchmark::State& state) { StepFrame<&benchscene::TwoBackgrounds::CrossfadeStep>(state); }
BENCHMARK(BM_CrossfadeStepFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RuleWipeStepFrame(benchmark::State& state) { StepFrame<&benchscene::TwoBackgrounds::WipeStep>(state); }
BENCHMARK(BM_RuleWipeStepFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
