// Picture packs, the composition table and loose picture records from damaged or hostile files,
// loaded through LoadIaf and the composer into small fixed buffers.
//
// Input: four u16 lengths (EV.CGF, ST.CGF, EVB.CGF, EVINFO.BIN), those chunks, and the rest as
// the loose record "CG\A.IAF". The dummy pictures are valid and fixed.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"
#include "graphics/composition.h"
#include "graphics/picture_archive.h"
#include "platform/files.h"

namespace {

constexpr size_t kRoom = 65536;
constexpr char kTag[] = "fuzz_picture_packs";
std::unique_ptr<PicturePacks> g_packs;
std::vector<uint8_t> g_dst(kRoom), g_cut(kRoom);

// In the scratch folder: the install folder is the current one.
void Setup() {
  mkdir("CG", 0755);
  gamekit::WriteBytes("dummy.iaf", gamekit::IafRecordOf(gamekit::SolidImage(8, 8, 0x808080), 0, 0));
  gamekit::WriteBytes("sdummy.iaf",
                      gamekit::IafRecordOf(gamekit::SolidImage(4, 4, 0x404040, true), 0, 0));
  g_packs = std::make_unique<PicturePacks>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  fuzz::InScratch here(kTag);
  if (g_packs == nullptr) Setup();
  static const char* const files[] = {"CG/EV.CGF", "CG/ST.CGF", "CG/EVB.CGF", "CG/EVINFO.BIN"};
  size_t at = 8;
  for (int i = 0; i < 4; ++i) {
    size_t n = size_t(data[i * 2]) | size_t(data[i * 2 + 1]) << 8;
    if (n > size - at) n = size - at;
    gamekit::WriteBytes(files[i], std::vector<uint8_t>(data + at, data + at + n));
    at += n;
  }
  gamekit::WriteBytes("CG/A.IAF", std::vector<uint8_t>(data + at, data + size));

  g_packs->Open(true, "", "", "");
  uint32_t h0, h1, h2, h3;
  for (const char* name : {"CG\\A", "CG\\B", "CG\\C", "CG\\A", "CG\\B"}) {
    const uint32_t got = LoadIaf(*g_packs, name, g_dst.data(), g_dst.size(), h0, h1, h2, h3);
    if (got > g_dst.size()) __builtin_trap();
  }
  for (const char* name : {"CG\\E", "CG\\A"}) {
    const uint32_t got = LoadImageComposedFrom(*g_packs, g_cut.data(), g_cut.size(), name,
                                               g_dst.data(), g_dst.size(), h0, h1, h2, h3);
    if (got > g_dst.size()) __builtin_trap();
  }
  g_packs->Close();
  return 0;
}
