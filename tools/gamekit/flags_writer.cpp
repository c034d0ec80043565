/*
 * Builds flag files in memory, either one flag per byte hidden among random bits or eight flags
 * packed to a byte.
 */
#include "gamekit/flags_writer.h"

#include <random>

namespace gamekit {

std::vector<uint8_t> DataFlagFile(const std::vector<bool>& seen, const std::vector<bool>& flags,
                                  uint32_t seed) {
  // The same seed gives the same filler.
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(4096);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  size_t pos = 0;
  // pos runs on into the next loop, so both lists together must fit 4096 bytes.
  for (size_t i = 0; i < seen.size(); ++i, ++pos) {
    const uint8_t carrier = static_cast<uint8_t>(1u << ((3 * i) & 7));
    out[pos] = static_cast<uint8_t>((out[pos] & ~carrier) | (seen[i] ? carrier : 0));
  }
  for (size_t i = 0; i < flags.size(); ++i, ++pos) {
    // Flags 0, 1, 2 use bits 1, 6, 3.
    const uint8_t carrier = static_cast<uint8_t>(1u << ((5 * i + 1) & 7));
    out[pos] = static_cast<uint8_t>((out[pos] & ~carrier) | (flags[i] ? carrier : 0));
  }
  return out;
}

std::vector<uint8_t> FilledFlagFile(uint8_t value, size_t size) {
  return std::vector<uint8_t>(size, value);
}

std::vector<uint8_t> MessFlagFile(const std::vector<uint32_t>& read_ids) {
  std::vector<uint8_t> out(10240);
  for (uint32_t id : read_ids) {
    // Id 10 sets bit 2 of byte 1; ids from 81920 up are skipped.
    if (id / 8 < out.size()) out[id / 8] |= static_cast<uint8_t>(1u << (id % 8));
  }
  return out;
}

}  // namespace gamekit
