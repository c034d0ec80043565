// A frame of the choices' appearance effect (the scene, the backdrop, three choices, one squeezed)
// beside the plain frame of the same scene (render_frame, figures_frame.cpp).
#include "../choice_scene.h"
#include "runner.h"

namespace {

void ChoiceEffectFrame(benchmark::State& state) {
  benchscene::ChoiceScene choices;
  for (auto _ : state) {
    choices.DrawFrame();
    benchmark::DoNotOptimize(g_Device->BackBufferBits());
    benchmark::ClobberMemory();
  }
}

}  // namespace

void RegisterChoiceFigures() {
  side::Register("choice_effect_frame", ChoiceEffectFrame);
  side::AddFigure({"frame of the choices' effect (scene, backdrop, 3 choices, 1 squeezed)",
                   "choice_effect_frame", "render_frame", "the plain frame of the scene",
                   side::Shown::kTime, 0, "ratio at most 1.5"});
}
