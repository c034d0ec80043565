// Seed inputs of the fuzz targets in fuzz/: small valid files of every format the game reads,
// made by the writers of this library and laid out as each target takes its input (the layout is
// described at the top of each fuzz/*.cpp). Starting from valid files the fuzzers reach the
// decoders at once instead of first having to find a header by chance.
//
//   gamekit::WriteFuzzSeeds("build/fuzz/seeds");   // build/fuzz/seeds/<target>/<name>
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gamekit {

struct FuzzSeed {
  std::string name;
  std::vector<uint8_t> bytes;
};

// The targets that have seeds here, and their seeds. Every seed is the same on every run.
std::vector<std::string> FuzzSeedTargets();
std::vector<FuzzSeed> FuzzSeeds(const std::string& target);

// Writes every target's seeds below root, one folder per target. False when a file could not be
// written.
bool WriteFuzzSeeds(const std::string& root);

}  // namespace gamekit
