// The side-by-side runner: each figure is a piece of the game's work and an anchor measured in
// the same process run, both repeated (interleaved) and reported as min and median.
#pragma once
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace side {

enum class Shown {
  kTime,        // time per iteration (the lower the better); ratio = work / anchor
  kThroughput,  // bytes per second (the higher the better); ratio = work / anchor
};

struct Figure {
  std::string name;                 // the line's name
  std::string work;                 // benchmark names, registered with Register()
  std::string anchor;
  std::string anchor_label;         // what the anchor is, as printed
  Shown shown = Shown::kTime;
  double bytes = 0;                 // bytes per iteration, for kThroughput
  std::string goal;                 // e.g. "<= 1.5" on the ratio, or ">= 1.5e9" on the value
};

void Register(const std::string& name, std::function<void(benchmark::State&)> fn);
void AddFigure(Figure figure);

// Memory larger than the last-level cache, for anchors that read cold data: each call returns
// the next `bytes` of a ring of at least 256 MiB, so a block is evicted before it comes round.
const uint8_t* ColdBlock(size_t bytes);

}  // namespace side
