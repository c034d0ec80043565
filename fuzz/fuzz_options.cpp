// The options file from a damaged or hostile disk, read through the real file layer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "platform/backend.h"
#include "platform/headless/msgbox_headless.h"
#include "save/options.h"
#include "shell/menu_strings.h"

namespace {

std::string g_Path;

// What a line says: its text up to its end (a NUL read from the file ends it early too).
std::string LineText(const char* line) {
  std::string s = line;
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_Path.empty()) {
    plat::InitPlatform(plat::Backend::Headless);
    g_Path = "opt.ini";  // in the scratch folder
    g_Title = "T";
  }
  fuzz::InScratch here("fuzz_options");
  if (!fuzz::WriteFile(g_Path, data, size)) return 0;
  if (ReadOptionFileAt(g_Path.c_str())) {
    for (int i = 0; i < kOptionCount; ++i) {
      if (std::strlen(g_OptionLines[i]) > size_t(kOptionLineMax)) __builtin_trap();
      (void)OptionValue(i, 0);
      (void)OptionValue(i, 1);
    }
    if (g_SaveBank < 0 || g_SaveBank >= kSaveBankCount) __builtin_trap();
    if (std::strlen(g_InstallDir) >= size_t(kInstallDirSize)) __builtin_trap();
    // A rewrite reads back with the same lines and root.
    static char lines[kOptionCount][kOptionLineSize];
    static char root[kDiscRootSize];
    SetOption(kOptSpeed, -7);
    std::memcpy(lines, g_OptionLines, sizeof lines);
    std::memcpy(root, g_DiscRoot, sizeof root);
    if (ReadOptionFileAt(g_Path.c_str()) != 1) __builtin_trap();
    for (int i = 0; i < kOptionCount; ++i) {
      if (LineText(lines[i]) != LineText(g_OptionLines[i])) __builtin_trap();
    }
    if (std::strcmp(root, g_DiscRoot) != 0 || OptionValue(kOptSpeed) != -7) __builtin_trap();
  }
  plat::headless::ResetMessageBoxes();
  return 0;
}
