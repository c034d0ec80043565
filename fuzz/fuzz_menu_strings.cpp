// The system strings file from a damaged or hostile disk: the whole file image.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "shell/menu_strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  if (LoadMenuStrings(file.data(), file.size())) {
    // Every value the game dereferences must be a string within the tables' room.
    size_t sum = std::strlen(g_Title) + std::strlen(g_ScenarioName) + std::strlen(g_OptionFileName) +
                 std::strlen(g_FilePrefix) + std::strlen(g_VoicePrefix) + std::strlen(g_Name1) +
                 std::strlen(g_Name2);
    for (int i = 0; i < g_ChkNameCount; ++i) {
      if (g_ChkNameStr[i]) sum += std::strlen(g_ChkNameStr[i]);
    }
    for (int i = 0; i < g_NameStrCount; ++i) {
      if (g_NameStr[i]) sum += std::strlen(g_NameStr[i]);
    }
    if (g_ChkNameCount > kChkNameRoom || g_ScenarioFlagCount > kScenarioFlagRoom) __builtin_trap();
    volatile size_t sink = sum;
    (void)sink;
  }
  return 0;
}
