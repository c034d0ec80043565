// A whole game frame through GfxEngine::RenderFrame at 800 x 600 (an opaque background, three
// masked characters, a half-transparent overlay band and a message window), with the headless
// capture off, beside a plain copy of the same rows of the same pictures; and the capture's hash
// of a frame beside a copy of the frame.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "../frame_scene.h"
#include "runner.h"

namespace {

using benchscene::kLayers;
using benchscene::kW;
using benchscene::kH;
using benchscene::Placed;
using benchscene::Scene;

void RenderFrame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.engine->RenderFrame();
    benchmark::DoNotOptimize(g_Device->BackBufferBits());
    benchmark::ClobberMemory();
  }
}

// The rows each picture covers, copied from texture-sized sources into a frame.
void CopyTheSameRows(benchmark::State& state) {
  std::vector<uint32_t> frame(kW * kH);
  std::vector<std::vector<uint32_t>> sources;
  for (const Placed& p : kLayers) {
    sources.emplace_back(static_cast<size_t>(plat::GpuTextureSide(p.w)) * plat::GpuTextureSide(p.h),
                         0xFF102030u);
  }
  for (auto _ : state) {
    for (size_t k = 0; k < std::size(kLayers); ++k) {
      const Placed& p = kLayers[k];
      const int pitch = plat::GpuTextureSide(p.w);
      const int w = std::min(p.w, kW - p.x), h = std::min(p.h, kH - p.y);
      for (int y = 0; y < h; ++y) {
        std::memcpy(&frame[static_cast<size_t>(p.y + y) * kW + p.x],
                    &sources[k][static_cast<size_t>(y) * pitch], static_cast<size_t>(w) * 4);
      }
    }
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}

void HashFrame(benchmark::State& state) {
  std::vector<uint8_t> frame(kW * kH * 4, 0x5A);
  for (auto _ : state) {
    benchmark::DoNotOptimize(plat::GpuHashPixels(frame.data(), kW, kH, kW * 4));
  }
}

void CopyFrame(benchmark::State& state) {
  std::vector<uint8_t> src(kW * kH * 4, 0x5A), dst(kW * kH * 4);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

void RegisterFrameFigures() {
  side::Register("render_frame", RenderFrame);
  side::Register("copy_same_rows", CopyTheSameRows);
  side::Register("hash_frame", HashFrame);
  side::Register("copy_frame", CopyFrame);
  side::AddFigure({"frame of a scene (background, 3 characters, band, window)", "render_frame",
                   "copy_same_rows", "a copy of the same rows", side::Shown::kTime, 0,
                   "ratio at most 1.5"});
  side::AddFigure({"capture hash of a frame", "hash_frame", "copy_frame", "a copy of the frame",
                   side::Shown::kTime, 0, "memory speed"});
}
