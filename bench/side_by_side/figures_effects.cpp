// The step frames of the two full-screen transitions (effect_scene.h) beside a copy of the frame
// (copy_frame, figures_frame.cpp).
#include "../effect_scene.h"
#include "runner.h"

namespace {

// The step is a template argument, so each instantiation is a plain function of the signature
// Register() takes, and the step is called without a run-time pointer.
template <void (benchscene::TwoBackgrounds::*kStep)()>
void StepFrame(benchmark::State& state) {
  // Built before the timed loop, so each run starts with a new scene whose set-up isn't timed.
  benchscene::TwoBackgrounds scene;
  for (auto _ : state) {
    (scene.*kStep)();
    benchmark::DoNotOptimize(g_Device->BackBufferBits());
    benchmark::ClobberMemory();
  }
}

}  // namespace

void RegisterEffectFigures() {
  side::Register("crossfade_step_frame", StepFrame<&benchscene::TwoBackgrounds::CrossfadeStep>);
  side::Register("rule_wipe_step_frame", StepFrame<&benchscene::TwoBackgrounds::WipeStep>);
  // copy_frame is registered by RegisterFrameFigures(). Figures hold benchmark names, looked up
  // only when main runs them, so the registration order doesn't matter.
  side::AddFigure({"crossfade step frame (two 800x600 backgrounds, the new one at alpha a)",
                   "crossfade_step_frame", "copy_frame", "a copy of the frame", side::Shown::kTime, 0,
                   "ratio at most 2"});
  side::AddFigure({"rule-wipe step frame (two 800x600 backgrounds through a sweeping rule)",
                   "rule_wipe_step_frame", "copy_frame", "a copy of the frame", side::Shown::kTime, 0,
                   "ratio at most 2"});
}
