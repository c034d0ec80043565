// The step frames of the two full-screen transitions at 800 x 600, with the headless capture off:
// a crossfade step (the old background opaque, the new one over it at alpha a) and a rule-wipe
// step (the rule's alpha for the step, the new background's alpha rewritten from it, both
// backgrounds drawn). BM_FrameCopy800x600 (bench_frame.cpp) is the copy of a frame they are
// measured beside.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gamekit/effect_art.h"
#include "gamekit/picture_writer.h"
#include "graphics/bmp_image.h"
#include "graphics/effect_loop.h"
#include "graphics/gfx_engine.h"
#include "graphics/rule_wipe.h"
#include "save/options.h"

namespace {

constexpr int kW = 800, kH = 600;

struct TwoBackgrounds {
  std::unique_ptr<GfxEngine> engine;
  TwoBackgrounds() {
    g_ScreenWidth = kW;
    g_ScreenHeight = kH;
    g_FullScreen = 0;
    engine = std::make_unique<GfxEngine>(plat::kMainWindow, kW, kH);
    g_Gfx = engine.get();
    engine->ResetScene(nullptr);
    g_Device->SetFrameCapture(false);
    g_Device->SetSceneReuse(false);
    const auto day = gamekit::PictureBytes(gamekit::GradientImage(kW, kH, 0x3060A0, 0xE0C080));
    const auto dusk = gamekit::PictureBytes(gamekit::GradientImage(kW, kH, 0x804060, 0x203050));
    engine->m_sceneA.bg->CreateNamed(g_Device, "OLD", day.data(), day.size());
    engine->m_sceneB.bg->CreateNamed(g_Device, "NEW", dusk.data(), dusk.size());
  }
  ~TwoBackgrounds() { g_Gfx = nullptr; }
  void Frame(uint32_t newColour) {
    if (GfxEngine::BeginFrame() < 0) return;
    engine->m_sceneA.bg->Draw(g_Device, 0xFFFFFFFFu);
    engine->m_sceneB.bg->Draw(g_Device, newColour);
    engine->EndFrame();
  }
};

void BM_CrossfadeStepFrame(benchmark::State& state) {
  TwoBackgrounds scene;
  uint32_t a = 0;
  for (auto _ : state) {
    a = (a + 37) % 255 + 1;
    scene.Frame(AlphaColour(a));
    benchmark::DoNotOptimize(g_Device->BackBufferBits());
  }
}
BENCHMARK(BM_CrossfadeStepFrame)->Unit(benchmark::kMicrosecond);

void BM_RuleWipeStepFrame(benchmark::State& state) {
  TwoBackgrounds scene;
  std::vector<uint8_t> rule(size_t(kW) * kH), alpha(rule.size());
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = 0; x < kW; ++x) rule[size_t(y) * kW + x] = gamekit::SweepRule(x, y, kW, kH);
  }
  constexpr int32_t kSteps = 32;
  int32_t step = 0;
  for (auto _ : state) {
    step = (step + 1) % kSteps;
    MakeRuleAlpha(alpha.data(), rule.data(), kW, kH, 24, kSteps, step);
    scene.engine->m_sceneB.bg->SetAlphaFromMask(alpha.data(), kW, kH);
    scene.Frame(0xFFFFFFFFu);
    benchmark::DoNotOptimize(g_Device->BackBufferBits());
  }
}
BENCHMARK(BM_RuleWipeStepFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
