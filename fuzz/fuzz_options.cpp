// The options file from a damaged or hostile disk, read through the real file layer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "platform/backend.h"
#include "save/options.h"
#include "shell/menu_strings.h"

namespace {
std::string g_Path;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_Path.empty()) {
    plat::InitPlatform(plat::Backend::Headless);
    char tmpl[] = "/tmp/fuzz_options_XXXXXX";
    if (!mkdtemp(tmpl)) return 0;
    g_Path = std::string(tmpl) + "/opt.ini";
    g_Title = "T";
  }
  FILE* f = std::fopen(g_Path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  if (ReadOptionFileAt(g_Path.c_str())) {
    for (int i = 0; i < kOptionCount; ++i) {
      if (std::strlen(g_OptionLines[i]) > size_t(kOptionLineMax)) __builtin_trap();
      (void)OptionValue(i, 0);
      (void)OptionValue(i, 1);
    }
    if (g_SaveBank < 0 || g_SaveBank >= kSaveBankCount) __builtin_trap();
    if (std::strlen(g_InstallDir) >= size_t(kInstallDirSize)) __builtin_trap();
  }
  return 0;
}
