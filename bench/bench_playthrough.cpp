// The whole demo played headless on the virtual clock, as the playthrough tests play it: the slope
// way with the keys, from the title through every page and the staff roll back to the title (the
// data set copied into a game folder of its own first). Real time is what a slowdown shows in.
#include <benchmark/benchmark.h>

#include "demo/demo_player.h"

namespace {

void BM_DemoPlaythroughSlopeWay(benchmark::State& state) {
  for (auto _ : state) {
    demo_test::DemoFolder folder;
    if (!folder.Fresh()) {
      state.SkipWithError("the demo's data set cannot be copied");
      return;
    }
    demo_test::Plan plan;
    plan.keys = true;
    plan.route = demo::kRouteSlope;
    plan.titles = {demo::kTitleStart, 0};
    int code = -1;
    const demo_test::PlayRecord run = demo_test::PlayOnce(plan, "bench", nullptr, {}, &code);
    if (code != 0 || run.timed_out) {
      state.SkipWithError("the playthrough did not end at the title");
      return;
    }
    benchmark::DoNotOptimize(run.pages.size());
  }
}
BENCHMARK(BM_DemoPlaythroughSlopeWay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
