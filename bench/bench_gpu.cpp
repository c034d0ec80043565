// One 800 x 600 frame of the software graphics device: an opaque background, three
// half-transparent characters, a full-screen overlay with varying alpha and a message window,
// beside a plain copy of the same number of bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/gpu.h"

namespace {

using plat::GpuDevice;
using plat::GpuTexture;

template <typename F>
std::unique_ptr<GpuTexture> Make(GpuDevice& dev, int w, int h, F texel) {
  auto tex = dev.CreateTexture(w, h);
  plat::GpuLockedRect lr;
  tex->Lock(nullptr, &lr);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(lr.bits + y * lr.pitch);
    for (int x = 0; x < w; ++x) row[x] = texel(x, y);
  }
  tex->Unlock();
  return tex;
}

struct Scene {
  std::unique_ptr<GpuDevice> dev = GpuDevice::Create(800, 600, plat::GpuPresenter::Software);
  std::unique_ptr<GpuTexture> bg = Make(*dev, 800, 600, [](int x, int y) {
    return 0xFF000000u | (static_cast<uint32_t>(x * 7 + y) & 0xFFFFFF);
  });
  std::unique_ptr<GpuTexture> chara = Make(*dev, 400, 600, [](int x, int y) {
    return 0x80000000u | (static_cast<uint32_t>(x * 3 + y * 5) & 0xFFFFFF);
  });
  std::unique_ptr<GpuTexture> overlay = Make(*dev, 800, 600, [](int x, int y) {
    return static_cast<uint32_t>((x + y) & 255) << 24 | 0x203040u;
  });
  std::unique_ptr<GpuTexture> window = Make(*dev, 800, 200, [](int, int) { return 0xC0101020u; });
  Scene() { dev->SetSceneReuse(false); }  // every frame composed in full
};

// Arg 0: every picture at colour white; arg 1: the characters fading (colour alpha 128).
void BM_GpuFrame(benchmark::State& state) {
  Scene s;
  const uint32_t char_colour = state.range(0) ? 0x80FFFFFFu : plat::kGpuWhite;
  for (auto _ : state) {
    s.dev->BeginScene();
    s.dev->DrawSprite(*s.bg, nullptr, 0, 0);
    for (int i = 0; i < 3; ++i) s.dev->DrawSprite(*s.chara, nullptr, 200.0f * i, 0, char_colour);
    s.dev->DrawSprite(*s.overlay, nullptr, 0, 0);
    s.dev->DrawSprite(*s.window, nullptr, 0, 400);
    s.dev->EndScene();
    benchmark::DoNotOptimize(s.dev->BackBufferBits());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GpuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> src(800 * 600 * 4, 1), dst(800 * 600 * 4);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

// Present without a window: the capture (hash and copy of the frame) of headless runs.
void BM_GpuPresentCapture(benchmark::State& state) {
  Scene s;
  for (auto _ : state) s.dev->Present();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GpuPresentCapture)->Unit(benchmark::kMicrosecond);

}  // namespace
