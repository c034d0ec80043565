// A whole game frame through GfxEngine::RenderFrame at 800 x 600: an opaque background, three
// masked characters, a half-transparent overlay band and a message window, presented headless
// (captured), beside a plain copy of the same frame's pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "gamekit/picture_writer.h"
#include "graphics/gfx_engine.h"
#include "save/options.h"

namespace {

Sprite* g_benchMsgWindow = nullptr;

std::vector<uint8_t> Figure(int32_t w, int32_t h, uint32_t rgb) {
  gamekit::Image img = gamekit::GradientImage(w, h, rgb, 0xFFFFFF, true);
  gamekit::SetMask(img, 255);  // transparent around the figure
  gamekit::FillDisc(img, w / 2, h / 4, w / 4, rgb, 0);
  gamekit::FillRect(img, w / 4, h / 3, w / 2, h * 2 / 3, rgb, 0);
  gamekit::FillRect(img, w / 4 - 2, h / 3, 2, h * 2 / 3, rgb, 128);  // soft edge
  return gamekit::PictureBytes(img);
}

void BM_RenderFrameScene(benchmark::State& state) {
  g_ScreenWidth = 800;
  g_ScreenHeight = 600;
  g_FullScreen = 0;
  g_OptEffect = 0;
  auto engine = std::make_unique<GfxEngine>(plat::kMainWindow, 800, 600);
  g_Gfx = engine.get();
  engine->ResetScene(nullptr);
  g_Device->SetSceneReuse(false);  // every frame composed in full

  const auto bg = gamekit::PictureBytes(gamekit::GradientImage(800, 600, 0x3060A0, 0xE0C080));
  engine->m_sceneA.bg->CreateNamed(g_Device, "BG", bg.data(), bg.size());
  engine->m_sceneA.bg->SetColor(0xFFFFFFFF);
  for (int i = 0; i < 3; ++i) {
    const auto ch = Figure(300, 560, 0x804020 + 0x202020 * i);
    OrderedSprite* s = engine->m_sceneA.ch[i];
    s->Create(g_Device, "CH", ch.data(), ch.size(), 40 + 240 * i, 40, 0, 0);
    s->m_key = 3 - i;
    s->SetColor(0xFFFFFFFF);
  }
  gamekit::Image band = gamekit::SolidImage(800, 200, 0x000000, true);
  gamekit::SetMask(band, 128);
  const auto ov = gamekit::PictureBytes(band);
  engine->m_overlay.CreateNamedMasked(g_Device, "OV", ov.data(), ov.size());
  engine->m_overlay.SetPos(0, 100);
  engine->m_overlay.SetColor(0xFFFFFFFF);
  gamekit::Image win = gamekit::SolidImage(780, 150, 0x102040, true);
  gamekit::SetMask(win, 64);
  gamekit::FillRect(win, 0, 0, 780, 4, 0xFFFFFF, 0);
  const auto msg = gamekit::PictureBytes(win);
  Sprite msgWindow;
  msgWindow.CreateNamedMasked(g_Device, "MSG", msg.data(), msg.size());
  msgWindow.SetPos(10, 440);
  msgWindow.SetColor(0xFFFFFFFF);
  g_benchMsgWindow = &msgWindow;
  g_FrameLinks.msg_layer_draw = [](MsgLayer*) { g_benchMsgWindow->DrawIfVisible(g_Device); };

  for (auto _ : state) {
    engine->RenderFrame();
    benchmark::DoNotOptimize(g_Device->BackBufferBits());
  }
  g_FrameLinks = {};
  g_Gfx = nullptr;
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
