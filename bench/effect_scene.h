// The two full-screen backgrounds of a transition's step frame at 800 x 600 (the old one shown,
// the new one coming), on an engine with the headless capture off, and the steps of the two
// transitions drawn over them: a crossfade step (the new one at alpha a over the old one) and a
// rule-wipe step (the new one shown through a sweeping rule picture, RuleWipeDraw).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "gamekit/effect_art.h"
#include "gamekit/picture_writer.h"
#include "graphics/bmp_image.h"
#include "graphics/effect_loop.h"
#include "graphics/gfx_engine.h"
#include "graphics/rule_wipe.h"
#include "save/options.h"

namespace benchscene {

struct TwoBackgrounds {
  static constexpr int kW = 800, kH = 600;
  static constexpr int32_t kWipeSteps = 32, kWipeWidth = 24;
  std::unique_ptr<GfxEngine> engine;
  std::vector<uint8_t> rule;
  BmpView rule_view;
  std::unique_ptr<RuleWipeDraw> wipe;
  uint32_t fade = 0;
  int32_t step = 0;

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
    rule.resize(size_t(kW) * kH);
    for (int32_t y = 0; y < kH; ++y) {
      for (int32_t x = 0; x < kW; ++x) rule[size_t(y) * kW + x] = gamekit::SweepRule(x, y, kW, kH);
    }
    rule_view.bits = rule.data();
    rule_view.width = kW;
    rule_view.height = kH;
    rule_view.bytesPerPixel = 1;
    wipe = std::make_unique<RuleWipeDraw>(*engine->m_sceneB.bg, &rule_view, kWipeWidth, kWipeSteps,
                                          engine->m_ruleMask);
  }
  ~TwoBackgrounds() { g_Gfx = nullptr; }

  template <typename DrawNew>
  void Frame(DrawNew draw_new) {
    if (GfxEngine::BeginFrame() < 0) return;
    engine->m_sceneA.bg->Draw(g_Device, 0xFFFFFFFFu);
    draw_new();
    engine->EndFrame();
  }
  // The next crossfade step: alpha 1..255 in turn.
  void CrossfadeStep() {
    fade = (fade + 37) % 255 + 1;
    Frame([&] { engine->m_sceneB.bg->Draw(g_Device, AlphaColour(fade)); });
  }
  // The next of kWipeSteps rule-wipe steps, as the wipe draws them.
  void WipeStep() {
    step = (step + 1) % kWipeSteps;
    wipe->Step(step);
    Frame([&] { wipe->Draw(g_Device, 0xFFFFFFFFu); });
  }
};

}  // namespace benchscene
