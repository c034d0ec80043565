// Headless side of the system services: shell opens are recorded instead of started.
#pragma once
#include <string>
#include <vector>

namespace plat::headless {

struct ShellOpenCall {
  std::string raw;   // the target as the game passed it (CP932)
  std::string utf8;  // converted
};

std::vector<ShellOpenCall> ShellOpenCalls();
void ClearShellOpenCalls();
void RecordShellOpen(const std::string& raw, const std::string& utf8);  // the layer

}  // namespace plat::headless
