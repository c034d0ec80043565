// The runner's main: registers the figures of every file, runs each benchmark of each figure once
// per round (rounds interleaved: work, anchor, next figure ...), and prints one line per figure:
//   name: value unit, ratio R against ANCHOR (min; median M / R_med over N rounds)  [goal]
// Flags: --rounds=N (default 5), --min_time=S per run (default 0.3), --filter=SUBSTRING of the
// figures' names, --work_only (no anchors: for profiling the work).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "runner.h"

namespace side {

namespace {

// A function-local static exists from its first use; AddFigure() fills it and main reads it.
std::vector<Figure>& Figures() {
  static std::vector<Figure> f;
  return f;
}

// Seconds per iteration of every run, by benchmark name.
class Collector : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // Skips aggregate rows (mean, median and the like), so that only measured runs enter the
      // lists.
      if (r.run_type != Run::RT_Iteration) continue;
      // A failed run adds no time; its message is kept for the "not measured" line.
      if (r.error_occurred) {
        errors[r.run_name.function_name] = r.error_message;
        continue;
      }
      if (r.iterations > 0) {
        // The accumulated time is the total in seconds over all iterations: 0.3 s over 150
        // iterations is stored as 0.002.
        seconds[r.run_name.function_name].push_back(r.real_accumulated_time /
                                                    static_cast<double>(r.iterations));
      }
    }
  }
  std::map<std::string, std::vector<double>> seconds;
  std::map<std::string, std::string> errors;
};

// Needs a non-empty list, as does MedianOf; main skips figures without times before calling
// either.
double MinOf(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }
// Sorts its own copy. An even count averages the middle two: 1, 2, 3, 10 gives 2.5.
double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A time in a readable unit.
std::string Time(double s) {
  char b[64];
  if (s >= 1e-3) {
    std::snprintf(b, sizeof b, "%.3f ms", s * 1e3);
  } else {
    std::snprintf(b, sizeof b, "%.1f us", s * 1e6);
  }
  return b;
}

std::string Rate(double bytes_per_s) {
  char b[64];
  if (bytes_per_s >= 1e9) {
    std::snprintf(b, sizeof b, "%.2f GB/s", bytes_per_s / 1e9);
  } else {
    std::snprintf(b, sizeof b, "%.0f MB/s", bytes_per_s / 1e6);
  }
  return b;
}

}  // namespace

// The name is later placed in a regular expression, so it should hold no special characters. The
// unit set here doesn't affect the figures, which are computed from seconds.
void Register(const std::string& name, std::function<void(benchmark::State&)> fn) {
  benchmark::RegisterBenchmark(name.c_str(), [fn](benchmark::State& s) { fn(s); })
      ->Unit(benchmark::kMicrosecond);
}

void AddFigure(Figure figure) { Figures().push_back(std::move(figure)); }

const uint8_t* ColdBlock(size_t bytes) {
  static constexpr size_t kRing = size_t{256} << 20;
  static std::unique_ptr<uint8_t[]> ring = [] {
    std::unique_ptr<uint8_t[]> r(new uint8_t[kRing + (size_t{16} << 20)]);
    // Writing one byte in every 64 touches each page, so the ring has real memory behind it before
    // a timed read.
    for (size_t i = 0; i < kRing + (size_t{16} << 20); i += 64) r[i] = static_cast<uint8_t>(i >> 6);
    return r;
  }();
  static size_t next = 0;
  // Goes back to the start when the block would cross the ring's end. The position is shared by
  // all callers, so different anchors continue one sequence.
  if (next + bytes > kRing) next = 0;
  const uint8_t* p = ring.get() + next;
  // Rounds up to whole 4096-byte pages, so that each block starts at a page multiple within the
  // ring: 5000 bytes advance it by 8192.
  next += (bytes + 4095) & ~size_t{4095};
  return p;
}

}  // namespace side

void RegisterFigures();  // figures.cpp

int main(int argc, char** argv) {
  int rounds = 5;
  std::string min_time = "0.3";
  std::string filter;
  bool work_only = false;
  for (int i = 1; i < argc; ++i) {
    // atoi gives 0 for text that isn't a number, which becomes 1 round.
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
    if (std::strncmp(argv[i], "--min_time=", 11) == 0) min_time = argv[i] + 11;
    if (std::strncmp(argv[i], "--filter=", 9) == 0) filter = argv[i] + 9;
    if (std::strcmp(argv[i], "--work_only") == 0) work_only = true;
  }
  std::string min_time_flag = "--benchmark_min_time=" + min_time;
  // The library sees only the minimum time; the runner's own flags are not passed on.
  char* bargv[] = {argv[0], min_time_flag.data(), nullptr};
  int bargc = 2;
  benchmark::Initialize(&bargc, bargv);
  RegisterFigures();

  std::vector<side::Figure> figures;
  for (const side::Figure& f : side::Figures()) {
    if (filter.empty() || f.name.find(filter) != std::string::npos) figures.push_back(f);
  }
  side::Collector collector;
  // Work and anchor alternate within a round, so a slow drift in the machine's speed falls on both
  // instead of skewing the ratio.
  for (int round = 0; round < rounds; ++round) {
    for (const side::Figure& f : figures) {
      // The ^ and $ are needed because the name is a pattern: a bare "staff_roll_pass" would also
      // run "staff_roll_pass_strip".
      benchmark::RunSpecifiedBenchmarks(&collector, "^" + f.work + "$");
      if (!work_only) benchmark::RunSpecifiedBenchmarks(&collector, "^" + f.anchor + "$");
    }
  }

  std::printf("side by side, %d rounds each (work and anchor interleaved); min, then median\n",
              rounds);
  for (const side::Figure& f : figures) {
    // Lists are kept by benchmark name, not by figure. An anchor shared by three figures, such as
    // copy_frame, has 15 times after 5 unfiltered rounds, and all three figures use them all.
    const auto& w = collector.seconds[f.work];
    const auto& a = collector.seconds[f.anchor];
    // With --work_only, an anchor has times only if another selected figure runs it as its work;
    // otherwise the figure is printed as not measured.
    if (w.empty() || a.empty()) {
      std::string why = collector.errors[f.work] + collector.errors[f.anchor];
      std::printf("%s: not measured (%s)\n", f.name.c_str(), why.empty() ? "no runs" : why.c_str());
      continue;
    }
    const double wmin = side::MinOf(w), wmed = side::MedianOf(w), amin = side::MinOf(a), amed = side::MedianOf(a);
    std::string value, median;
    double ratio_min, ratio_med;
    if (f.shown == side::Shown::kThroughput) {
      value = side::Rate(f.bytes / wmin);
      median = side::Rate(f.bytes / wmed);
      // The byte count cancels out, which leaves the times inverted: 2 ms of work against a 3 ms
      // anchor is 1.50 here, but 0.67 for a kTime figure. This holds only if both handle the same
      // number of bytes per iteration.
      ratio_min = amin / wmin;  // throughput ratio: best against best
      ratio_med = amed / wmed;
    } else {
      value = side::Time(wmin);
      median = side::Time(wmed);
      ratio_min = wmin / amin;
      ratio_med = wmed / amed;
    }
    const std::string anchor_value =
        f.shown == side::Shown::kThroughput ? side::Rate(f.bytes / amin) : side::Time(amin);
    std::printf("%s: %s, ratio %.2f against %s (%s); median %s, ratio %.2f%s%s\n", f.name.c_str(),
                value.c_str(), ratio_min, f.anchor_label.c_str(), anchor_value.c_str(),
                median.c_str(), ratio_med, f.goal.empty() ? "" : "; goal ", f.goal.c_str());
  }
  return 0;
}
