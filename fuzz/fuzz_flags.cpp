// The two flag files from a damaged or hostile disk, through LoadFlags and the real file layer,
// then written and read back: what was loaded must survive the round trip unchanged.
//
// Input: byte 0 the seen-picture count (times 2, at most the room), byte 1 the scenario-flag count
// (mod 87), byte 2 which files exist (bit 0 f_data.flg, bit 1 f_mess.flg), bytes 3-4 the length
// of f_data.flg (little-endian), then f_data.flg and the rest as f_mess.flg.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/headless/msgbox_headless.h"
#include "save/flags.h"
#include "save/options.h"
#include "shell/utilities.h"

namespace {

constexpr char kTag[] = "fuzz_flags";
char g_Names[kChkNameRoom][8];

void Setup() {
  plat::InitPlatform(plat::Backend::Headless);
  fuzz::ScratchFolder(kTag);
  g_InstallDir[0] = '\0';  // the files are "SAVE\..." in the scratch folder
  for (int i = 0; i < kChkNameRoom; ++i) {
    std::snprintf(g_Names[i], sizeof g_Names[i], "P%03d", i);
    g_ChkNameStr[i] = g_Names[i];
  }
}

void Put(const char* leaf, bool present, const uint8_t* data, size_t size) {
  const std::string path = std::string("SAVE/") + leaf;
  std::remove(path.c_str());
  if (present) fuzz::WriteFile(path, data, size);
}

// Every flag byte of a block is 0 or exactly its carrier bit.
void CheckBlocks(int a, int b) {
  for (int i = 0; i < kChkNameRoom; ++i) {
    if (g_CgSeen[i] != 0 && (i >= a || g_CgSeen[i] != CgCarrierBit(i))) __builtin_trap();
  }
  for (int i = 0; i < b; ++i) {
    if (g_ScenarioFlags[i] != 0 && g_ScenarioFlags[i] != ScenarioCarrierBit(i)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Setup(), true);
  (void)ready;
  if (size < 5) return 0;
  fuzz::InScratch here(kTag);
  mkdir("SAVE", 0755);
  g_ChkNameCount = std::min(data[0] * 2, kChkNameRoom);
  g_ScenarioFlagCount = data[1] % (kScenarioFlagRoom + 1);
  const size_t data_len = std::min<size_t>(size - 5, data[3] | data[4] << 8);
  Put("f_data.flg", data[2] & 1, data + 5, data_len);
  Put("f_mess.flg", data[2] & 2, data + 5 + data_len, size - 5 - data_len);
  plat::ClearDirectoryCache();
  plat::headless::ResetMessageBoxes();
  g_NoCgMark = 0;
  std::memset(g_ScenarioFlags, 0, sizeof g_ScenarioFlags);  // a short file keeps what was there

  LoadFlags();
  CheckBlocks(g_ChkNameCount, g_ScenarioFlagCount);
  static uint8_t seen[kChkNameRoom], flags[kScenarioFlagRoom], read[kReadFlagBytes];
  std::memcpy(seen, g_CgSeen, sizeof seen);
  std::memcpy(flags, g_ScenarioFlags, sizeof flags);
  std::memcpy(read, g_ReadFlags, sizeof read);

  SeedRandom(1);
  if (!SaveDataFlags() || !SaveMessFlags()) __builtin_trap();
  std::memset(g_ScenarioFlags, 0, sizeof g_ScenarioFlags);
  LoadFlags();
  if (std::memcmp(seen, g_CgSeen, sizeof seen) != 0 ||
      std::memcmp(flags, g_ScenarioFlags, g_ScenarioFlagCount) != 0 ||
      std::memcmp(read, g_ReadFlags, sizeof read) != 0)
    __builtin_trap();
  return 0;
}
