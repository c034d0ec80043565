// The scenario file read from the install folder with its size limit (ReadScenarioFile).
//
// Input: byte 0 0xFE makes the file exactly as long as the limit allows, 0xFF one byte longer (the
// rest at its start, zeros after, sparse on disk); any other value leaves the rest as it is.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "platform/backend.h"
#include "save/options.h"
#include "shell/init_game.h"
#include "shell/menu_strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    plat::InitPlatform(plat::Backend::Headless);
    g_InstallDir[0] = '\0';  // the scenario is in the scratch folder
    g_ScenarioName = "SCENARIO.DAT";
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  fuzz::InScratch here("fuzz_scenario_file");
  const std::string path = "scenario.dat";
  const uint8_t* body = data + 1;
  const size_t body_len = size - 1;
  size_t file_len = body_len;
  if (data[0] == 0xFE) file_len = kScenarioMaxSize;
  if (data[0] == 0xFF) file_len = kScenarioMaxSize + 1;
  if (!fuzz::WriteFile(path, body, body_len) || truncate(path.c_str(), file_len) != 0) return 0;

  const uint8_t* before = g_ScenarioBuf;
  const uint32_t before_size = g_ScenarioSize;
  const bool read = ReadScenarioFile();
  if (read != (file_len <= kScenarioMaxSize)) __builtin_trap();
  if (!read) {
    if (g_ScenarioBuf != before || g_ScenarioSize != before_size) __builtin_trap();
    return 0;
  }
  if (g_ScenarioSize != file_len || std::memcmp(g_ScenarioBuf, body, body_len) != 0) __builtin_trap();
  for (size_t i = 0; i < kScenarioPad; ++i) {
    if (g_ScenarioBuf[file_len + i] != 0) __builtin_trap();
  }
  if (file_len > (1u << 20)) FreeScenarioBuffer();  // the large ones are not kept between inputs
  return 0;
}
