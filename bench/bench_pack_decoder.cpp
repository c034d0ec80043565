// Unpacking speed of the packed-data decoder, in output bytes per second, beside a plain copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "gamekit/pack_encoder.h"
#include "shell/pack_decoder.h"

namespace {

// Makes one megabyte of sample data (1,048,576 bytes), packs it in one of three modes and times
// PackDecoder restoring it, with a memcpy of the same data as the yardstick. Packing happens once,
// before the timed loop. Rates count unpacked bytes, so the modes and the copy compare directly.
constexpr size_t kSize = 1 << 20;

// Picture-like data: horizontal runs of a few colours with some noise.
std::vector<uint8_t> SampleData() {
  // The fixed seed gives the same bytes on every run, so results stay comparable.
  std::mt19937 rng(7);
  std::vector<uint8_t> d;
  while (d.size() < kSize) {
    // Gives one of eight values from 0 to 224 in steps of 32; a remainder of 5 becomes 160.
    const uint8_t v = static_cast<uint8_t>(rng() % 8 * 32);
    d.insert(d.end(), 1 + rng() % 60, v);
    if (rng() % 4 == 0) d.push_back(static_cast<uint8_t>(rng()));
  }
  // The last run and its noise byte can overshoot by up to 60 bytes, which are cut off here.
  d.resize(kSize);
  return d;
}

void Decode(benchmark::State& state, gamekit::PackMode mode) {
  const std::vector<uint8_t> data = SampleData();
  const std::vector<uint8_t> packed = gamekit::Pack(mode, data);
  std::vector<uint8_t> out(kSize);
  const uint32_t word = gamekit::PackWord(mode, kSize);
  PackDecoder dec;
  for (auto _ : state) {
    // Set points the decoder back at the start on each pass. The input begins 4 bytes into the
    // packed data, and the word for mode and size is passed separately.
    dec.Set(packed.data() + 4, packed.size() - 4, out.data(), out.size(), word);
    benchmark::DoNotOptimize(dec.Decode());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}

void BM_PackDecodeLzss(benchmark::State& state) { Decode(state, gamekit::PackMode::Lzss); }
void BM_PackDecodeRunLength(benchmark::State& state) {
  Decode(state, gamekit::PackMode::RunLength);
}
void BM_PackDecodeStored(benchmark::State& state) { Decode(state, gamekit::PackMode::Stored); }

void BM_PlainCopy(benchmark::State& state) {
  const std::vector<uint8_t> data = SampleData();
  std::vector<uint8_t> out(kSize);
  for (auto _ : state) {
    std::memcpy(out.data(), data.data(), kSize);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}

}  // namespace

BENCHMARK(BM_PackDecodeLzss);
BENCHMARK(BM_PackDecodeRunLength);
BENCHMARK(BM_PackDecodeStored);
BENCHMARK(BM_PlainCopy);
