// Headless side of the system services: shell opens are recorded instead of started.
#pragma once
#include <string>

#include "platform/system.h"
#include <vector>

namespace plat::headless {

struct ShellOpenCall {
  std::string raw;   // the target as the game passed it (CP932)
  std::string utf8;  // converted
};

std::vector<ShellOpenCall> ShellOpenCalls();
void ClearShellOpenCalls();
void RecordShellOpen(const std::string& raw, const std::string& utf8);  // the layer

// What GetLocalTime gives from now on in headless mode (Reset puts the default back).
inline constexpr LocalTime kDefaultLocalTime{2000, 1, 2, 3, 4, 5};
void SetLocalTime(const LocalTime& t);
LocalTime HeadlessLocalTime();

}  // namespace plat::headless
