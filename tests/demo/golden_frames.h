// The golden hashes of the playthrough's checkpoint frames: one "<run> <checkpoint>|<hash>" line
// each in a text file beside the test. A frame that differs from its golden is written as a PNG
// file below demo_frames/ in the test's working folder (the build tree). With
// DEMO_UPDATE_GOLDENS=1 in the environment the test writes the file anew from what it saw:
//
//   DEMO_UPDATE_GOLDENS=1 build/test/tests/test_demo_playthrough_test
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "graphics/gfx_device.h"
#include "platform/gpu.h"

namespace demo_test {

constexpr const char* kRegenerate =
    "if the change of the picture is meant, write the goldens anew with\n"
    "  DEMO_UPDATE_GOLDENS=1 build/test/tests/test_demo_playthrough_test\n"
    "and look at the frames written into build/test/tests/demo_frames/";

class GoldenFrames {
 public:
  explicit GoldenFrames(std::string path)
      : path_(std::move(path)), frames_(std::filesystem::current_path() / "demo_frames") {
    const char* update = std::getenv("DEMO_UPDATE_GOLDENS");
    updating_ = update != nullptr && update[0] == '1';
    std::ifstream in(path_);
    std::string line;
    while (std::getline(in, line)) {
      const size_t bar = line.rfind('|');
      if (bar == std::string::npos || line.empty() || line[0] == '#') continue;
      hashes_[line.substr(0, bar)] = std::strtoull(line.c_str() + bar + 1, nullptr, 16);
    }
  }
  bool updating() const { return updating_; }

  // Whether the frame presented last has the golden hash of key (a key without one: false unless
  // updating). Writes the frame as demo_frames/<key>.png when it differs, and every frame while
  // updating.
  bool Check(const std::string& key, uint64_t hash) {
    seen_[key] = hash;
    const auto it = hashes_.find(key);
    const bool same = it != hashes_.end() && it->second == hash;
    if ((!same || updating_) && g_Device != nullptr) {
      std::filesystem::create_directories(frames_);
      std::string file = key;
      for (char& c : file) c = c == ' ' || c == '/' ? '_' : c;
      g_Device->WriteLastCapturedPng((frames_ / (file + ".png")).string());
    }
    return same || updating_;
  }

  // While updating: every key seen so far, with the goldens of the runs not played kept (a run
  // played keeps none of its old keys: a checkpoint it no longer reaches goes).
  void Write() const {
    if (!updating_) return;
    std::set<std::string> played;
    for (const auto& [k, v] : seen_) played.insert(k.substr(0, k.find(' ')));
    std::map<std::string, uint64_t> all;
    for (const auto& [k, v] : hashes_) {
      if (played.count(k.substr(0, k.find(' '))) == 0) all[k] = v;
    }
    for (const auto& [k, v] : seen_) all[k] = v;
    std::ofstream out(path_, std::ios::trunc);
    out << "# The playthrough's checkpoint frames (tests/demo/golden_frames.h says how to write them anew).\n";
    for (const auto& [k, v] : all) {
      char hex[24];
      std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(v));
      out << k << '|' << hex << '\n';
    }
  }

 private:
  std::string path_;
  std::filesystem::path frames_;  // in the folder the test started in (the game's is removed)
  bool updating_ = false;
  std::map<std::string, uint64_t> hashes_, seen_;
};

}  // namespace demo_test
