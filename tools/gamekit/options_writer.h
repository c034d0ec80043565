// Writer of the options file: "[OPTION]", the 63 keyed lines in their fixed order and the
// "CD-ROM=" line, CR LF text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gamekit {

constexpr int kOptionKeyCount = 63;
extern const char* const kOptionKeyNames[kOptionKeyCount];
int OptionKeyValues(int i);  // 0 for FOLDER (a path), else 1 or 2

struct OptionFileSpec {
  std::string folder;  // written as it is after "FOLDER="
  int32_t values[kOptionKeyCount][2] = {};
  bool with_root = true;
  std::string root;
};

// Every key with a plausible value (SIZE 800,600, VOLUMECHECK 1, volumes, colours ...).
OptionFileSpec SampleOptions();

// All lines without their line ends: the header, the 63 key lines and the root line (when given).
std::vector<std::string> OptionFileLines(const OptionFileSpec& spec);
// Lines joined, each followed by the line end.
std::string JoinLines(const std::vector<std::string>& lines, const char* eol = "\r\n");
std::string OptionFileText(const OptionFileSpec& spec);

}  // namespace gamekit
