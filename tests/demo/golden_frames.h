// The golden hashes of the playthrough's checkpoint frames and the game-clock times at which the
// checkpoints were reached: one "<run> <checkpoint>|<hash>|<ms>" line each in a text file beside
// the test. The time catches a change of pace that leaves the frames alike (a transition with
// more steps, a longer wait, slower typing). A frame that differs from its golden is written as a PNG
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
    "if the change of the picture or the pace is meant, write the goldens anew with\n"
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
      const size_t bar = line.find('|');
      if (bar == std::string::npos || line.empty() || line[0] == '#') continue;
      char* end = nullptr;
      Golden g;
      g.hash = std::strtoull(line.c_str() + bar + 1, &end, 16);
      if (*end == '|') g.ms = std::strtoull(end + 1, nullptr, 10);
      hashes_[line.substr(0, bar)] = g;
    }
  }
  bool updating() const { return updating_; }

  // What is not as the golden of key says: empty when the frame presented last has its hash and
  // the checkpoint came at its time (always while updating). Writes the frame as
  // demo_frames/<key>.png when it differs, and every frame while updating.
  std::string Check(const std::string& key, uint64_t hash, uint64_t ms) {
    seen_[key] = {hash, ms};
    const auto it = hashes_.find(key);
    const bool known = it != hashes_.end();
    const bool same = known && it->second.hash == hash;
    std::string why;
    if (!known) {
      why = "no golden";
    } else if (!same) {
      why = "another frame";
    } else if (it->second.ms != ms) {
      why = "reached at " + std::to_string(ms) + " ms of the game's clock, not at " +
            std::to_string(it->second.ms) + " ms";
    }
    if ((!same || updating_) && g_Device != nullptr) {
      std::filesystem::create_directories(frames_);
      std::string file = key;
      for (char& c : file) c = c == ' ' || c == '/' ? '_' : c;
      g_Device->WriteLastCapturedPng((frames_ / (file + ".png")).string());
    }
    return updating_ ? std::string() : why;
  }

  // While updating: every key seen so far, with the goldens of the runs not played kept (a run
  // played keeps none of its old keys: a checkpoint it no longer reaches goes).
  void Write() const {
    if (!updating_) return;
    std::set<std::string> played;
    for (const auto& [k, v] : seen_) played.insert(k.substr(0, k.find(' ')));
    std::map<std::string, Golden> all;
    for (const auto& [k, v] : hashes_) {
      if (played.count(k.substr(0, k.find(' '))) == 0) all[k] = v;
    }
    for (const auto& [k, v] : seen_) all[k] = v;
    std::ofstream out(path_, std::ios::trunc);
    out << "# The playthrough's checkpoint frames and times (tests/demo/golden_frames.h says how to write them anew).\n";
    for (const auto& [k, v] : all) {
      char hex[24];
      std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(v.hash));
      out << k << '|' << hex << '|' << v.ms << '\n';
    }
  }

 private:
  struct Golden {
    uint64_t hash = 0;
    uint64_t ms = 0;
  };
  std::string path_;
  std::filesystem::path frames_;  // in the folder the test started in (the game's is removed)
  bool updating_ = false;
  std::map<std::string, Golden> hashes_, seen_;
};

}  // namespace demo_test
