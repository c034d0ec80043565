// Message text: one page (4 lines of 27 full-width characters at size 24) drawn into the message
// planes by the grey path, with the glyph caches warm and cold, with and without the cell
// uploads; one step of the line reveal's copies; and beside them a plain copy of the two planes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/gfx_engine.h"
#include "platform/codepage.h"
#include "save/options.h"
#include "script/message_state.h"
#include "text/line_reveal.h"
#include "text/text_planes.h"

namespace {

// Four lines of 27 full-width characters each, in CP932.
std::vector<std::string> PageLines() {
  const char* const utf8[4] = {
      "星降る丘の上で、二人は古い約束を思い出した。遠い夏の夜",
      "に交わした言葉は、今も胸の奥で静かに光っている。風が吹",
      "くたびに草の波が揺れ、町の灯りが小さく瞬いた。彼女は空",
      "を見上げて「また会えるよね」と呟き、そっと目を閉じた。",
  };
  std::vector<std::string> lines;
  for (const char* l : utf8) lines.push_back(plat::Utf8ToCp932(l));
  return lines;
}

std::unique_ptr<GfxEngine> MakeEngine(bool textures) {
  g_ScreenWidth = 800;
  g_ScreenHeight = 600;
  g_FullScreen = 0;
  g_OptEffect = 0;
  g_FontSmooth = 1;
  g_FontSize = 24;
  auto engine = std::make_unique<GfxEngine>(plat::kMainWindow, 800, 600);
  g_Gfx = engine.get();
  engine->ResetScene(nullptr);
  engine->ResetTextPlanes();
  if (textures) {
    engine->CreateTextPlaneTextures(&engine->m_msgLayer.m_textTex, &engine->m_msgLayer.m_shadowTex);
  }
  engine->SetTextStyle(1, 24, 400, 0x00FFFFFF, 0x00202020);
  return engine;
}

void DrawPage(GfxEngine& engine, const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    engine.DrawMessageText(-2, 0, static_cast<int32_t>(26 * i), lines[i].c_str());
  }
}

// Into the planes alone, as the reveal draws a line; with the layer's textures every cell is
// uploaded as it is drawn too (the typing without the reveal).
void BM_TextPageWarmCache(benchmark::State& state) {
  auto engine = MakeEngine(state.range(0) != 0);
  const auto lines = PageLines();
  DrawPage(*engine, lines);
  for (auto _ : state) {
    DrawPage(*engine, lines);
    benchmark::DoNotOptimize(engine->m_planeA);
  }
  g_Gfx = nullptr;
}
BENCHMARK(BM_TextPageWarmCache)->ArgName("uploads")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TextPageColdCache(benchmark::State& state) {
  auto engine = MakeEngine(state.range(0) != 0);
  const auto lines = PageLines();
  DrawPage(*engine, lines);  // the fonts themselves are made once
  for (auto _ : state) {
    engine->m_glyphCaches[0].count = engine->m_glyphCaches[1].count = 0;
    DrawPage(*engine, lines);
    benchmark::DoNotOptimize(engine->m_planeA);
  }
  g_Gfx = nullptr;
}
BENCHMARK(BM_TextPageColdCache)->ArgName("uploads")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The anchor: a copy of the two planes.
void BM_TextPlanesCopy(benchmark::State& state) {
  std::vector<uint8_t> src(2 * kPlaneSize, 0x5A), dst(2 * kPlaneSize);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TextPlanesCopy)->Unit(benchmark::kMicrosecond);

// One step of the reveal in the middle of a full line: the text and the shadow rows.
void BM_RevealStepCopies(benchmark::State& state) {
  auto engine = MakeEngine(true);
  const auto lines = PageLines();
  DrawPage(*engine, lines);
  uint8_t gradient[kRevealEdge];
  RevealGradient(nullptr, 0, gradient);
  const PlaneView a{PlanePixels(engine->m_planeA), kTextPlaneW, kTextPlaneH};
  const PlaneView b{PlanePixels(engine->m_planeB), kTextPlaneW, kTextPlaneH};
  const int64_t w = 27 * 26;
  for (auto _ : state) {
    CopyRevealStep(a, engine->m_msgLayer.m_textTex.get(), 0, 26, 24, 13 * 26, 26, w, gradient);
    CopyRevealStep(b, engine->m_msgLayer.m_shadowTex.get(), 2, 28, 24, 13 * 26, 26, w, gradient);
    benchmark::ClobberMemory();
  }
  g_Gfx = nullptr;
}
BENCHMARK(BM_RevealStepCopies)->Unit(benchmark::kMicrosecond);

}  // namespace
