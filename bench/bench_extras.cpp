// The staff roll's drawing pass, with and without a new line strip, beside the plain frame of
// bench_frame.cpp; a gallery page change's build beside loading its background and its page
// picture once (the scenes: extras_scene.h).
#include <benchmark/benchmark.h>

#include "extras_scene.h"

namespace {

void BM_StaffRollPass(benchmark::State& state) { benchscene::StaffRollPass(state); }
BENCHMARK(BM_StaffRollPass)->Unit(benchmark::kMicrosecond);

void BM_StaffRollPassWithStrip(benchmark::State& state) {
  benchscene::StaffRollPassWithStrip(state);
}
BENCHMARK(BM_StaffRollPassWithStrip)->Unit(benchmark::kMicrosecond);

void BM_GalleryPageBuild(benchmark::State& state) { benchscene::GalleryPageBuild(state); }
BENCHMARK(BM_GalleryPageBuild)->Unit(benchmark::kMicrosecond);

void BM_GalleryPicturesLoad(benchmark::State& state) { benchscene::GalleryPicturesLoad(state); }
BENCHMARK(BM_GalleryPicturesLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
