// The input of the rewind and backlog fuzz target: a small scenario of three pages and a choice,
// a save record whose rewind ring and backlog point into it, and inputs that patch the ring,
// the replay position, the backlog entries and the backlog view of that record.
//
// An input: 8 operation bytes (what the target does on the backlog screen, see the target),
// then patches until the end, each u24 offset within the patched area (mod its size), u8 length
// n, then n bytes (cut at the end of the input). The area runs from the rewind ring to the end
// of the backlog view (save offsets 73,883 to 145,735).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gamekit {

constexpr size_t kRewindFuzzAreaStart = 73883;
constexpr size_t kRewindFuzzAreaSize = 145735 - 73883;
constexpr size_t kRewindFuzzOps = 8;

// The scenario and the offsets of its first two message commands, its choice setup and its third
// message command.
std::vector<uint8_t> RewindFuzzScenario(std::vector<uint32_t>* pages = nullptr);
// A record that loads against RewindFuzzScenario: four message records in the ring (two of the
// first page, then the second and the third), the backlog holding the three pages and the choice
// (recording on), live play.
std::vector<uint8_t> RewindFuzzRecord();

struct RewindFuzzPatch {
  uint32_t offset;  // within the area
  std::vector<uint8_t> bytes;
};
std::vector<uint8_t> RewindFuzzInput(const std::vector<uint8_t>& ops, const std::vector<RewindFuzzPatch>& patches);

}  // namespace gamekit
