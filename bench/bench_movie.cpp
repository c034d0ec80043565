// Movies: one frame of an 800 x 600 movie decoded, scaled into the game area's A8R8G8B8 and
// presented through the back buffer, as the playback does for each frame it shows (one codec
// thread), beside a copy of the frame's bytes in the same run. Budget: a quarter of the 33 ms of
// a frame at 30 frames a second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gamekit/movie_writer.h"
#include "platform/gpu.h"
#include "platform/movie_reader.h"

namespace {

constexpr int kW = 800, kH = 600;

const std::vector<uint8_t>& Movie(gamekit::MovieFormat format) {
  static std::vector<uint8_t> movies[2];
  std::vector<uint8_t>& m = movies[format == gamekit::MovieFormat::kAvi ? 1 : 0];
  if (m.empty()) {
    gamekit::MovieSpec spec;
    spec.format = format;
    spec.width = kW;
    spec.height = kH;
    spec.frames = 48;
    spec.audio = false;
    // Moving detail on every frame, so each one costs what a real picture does.
    spec.draw = [](int n, gamekit::Image& image) {
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          uint8_t* p = image.Pixel(x, y);
          p[0] = static_cast<uint8_t>(x + 3 * n);
          p[1] = static_cast<uint8_t>(y * 2 - n);
          p[2] = static_cast<uint8_t>((x ^ y) + n);
        }
      }
      gamekit::DrawFrameCode(image, n);
    };
    m = gamekit::WriteMovie(spec);
  }
  return m;
}

std::unique_ptr<plat::MovieReader> Open(const std::vector<uint8_t>& bytes) {
  plat::MovieError e;
  auto r = plat::MovieReader::Open(plat::MovieMemoryBytes(bytes.data(), bytes.size()), &e);
  if (r) r->SetOutputSize(kW, kH);
  return r;
}

void BM_MovieFrameDecodeScalePresent(benchmark::State& state) {
  const auto format = state.range(0) == 0 ? gamekit::MovieFormat::kMpegPs : gamekit::MovieFormat::kAvi;
  const std::vector<uint8_t>& bytes = Movie(format);
  auto dev = plat::GpuDevice::Create(kW, kH, plat::GpuPresenter::Reference);
  dev->SetFrameCapture(false);
  auto tex = dev->CreateTexture(kW, kH);
  const plat::GpuRowSpan opaque{0, kW, 0, kW};
  std::vector<plat::GpuRowSpan> spans(kH, opaque);
  std::vector<uint8_t> frame(size_t{kW} * kH * 4);
  auto reader = Open(bytes);
  if (!reader) {
    state.SkipWithError("the movie does not open");
    return;
  }
  for (auto _ : state) {
    if (reader->Next(true, false, nullptr) != plat::MovieOutput::kVideo) {
      state.PauseTiming();
      reader = Open(bytes);
      state.ResumeTiming();
      reader->Next(true, false, nullptr);
    }
    reader->ScaleVideo(frame.data(), kW * 4);
    plat::GpuLockedRect locked;
    tex->LockImage(kW, kH, &locked);
    for (int y = 0; y < kH; ++y) std::memcpy(locked.bits + y * locked.pitch, frame.data() + y * kW * 4, kW * 4);
    tex->UnlockImage(spans.data());
    const plat::GpuRect src{0, 0, kW, kH};
    dev->DrawSprite(*tex, &src, 0, 0);
    dev->Present();
    benchmark::DoNotOptimize(dev->BackBufferBits());
  }
  state.SetLabel(format == gamekit::MovieFormat::kMpegPs ? "MPEG-1" : "MPEG-4 Part 2");
}
BENCHMARK(BM_MovieFrameDecodeScalePresent)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The yardstick: the frame's bytes copied once.
void BM_MovieFrameCopy(benchmark::State& state) {
  std::vector<uint8_t> a(size_t{kW} * kH * 4, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MovieFrameCopy)->Unit(benchmark::kMillisecond);

}  // namespace
