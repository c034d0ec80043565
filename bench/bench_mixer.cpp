// The mixer: four looping 44.1 kHz streams (two stereo, two mono) mixed for 60 s of audio.
// Reported: time per 60 s of audio, and s_per_audio_s: time per second of audio.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/audio.h"

namespace {

void BM_MixFourStreams60s(benchmark::State& state) {
  const uint16_t rates_differ = static_cast<uint16_t>(state.range(0));
  std::vector<std::shared_ptr<plat::SoundBuffer>> buffers;
  for (int i = 0; i < 4; ++i) {
    const uint32_t rate = rates_differ && i % 2 ? 22050 : 44100;
    const uint16_t channels = i < 2 ? 2 : 1;
    auto b = plat::SoundBuffer::Create({rate, 16, channels}, 90112);
    uint8_t *p1, *p2;
    uint32_t n1, n2;
    b->Lock(0, 90112, &p1, &n1, &p2, &n2);
    for (uint32_t k = 0; k < n1; ++k) p1[k] = static_cast<uint8_t>(k * 31 + i);
    b->SetVolume(-600 * i);
    b->Play(true);
    buffers.push_back(b);
  }
  std::vector<int16_t> out(plat::kMixPeriodFrames * 2);
  const uint32_t periods = 60 * plat::kDeviceRate / plat::kMixPeriodFrames;
  for (auto _ : state) {
    for (uint32_t p = 0; p < periods; ++p) plat::MixAudio(out.data(), plat::kMixPeriodFrames);
    benchmark::DoNotOptimize(out.data());
  }
  // Seconds of mixing per second of audio.
  state.counters["s_per_audio_s"] = benchmark::Counter(60.0 * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  for (auto& b : buffers) b->Stop();
}
// 0: all at 44.1 kHz (the plain path); 1: two of them at 22.05 kHz (interpolated).
BENCHMARK(BM_MixFourStreams60s)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
