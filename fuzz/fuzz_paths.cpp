// Game paths from data into the resolver: never a crash, never a result outside the game folder.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "platform/files.h"

namespace {

std::string g_root;

// A small game folder: mixed-case folders, a CP932-named one, a file.
void MakeRoot() {
  namespace fs = std::filesystem;
  g_root = fuzz::ScratchFolder("fuzz_paths");
  fs::create_directories(fs::path(g_root) / "cg");
  fs::create_directories(fs::path(g_root) / "Save" / "Sub");
  fs::create_directories(fs::path(g_root) / "\u8868");
  std::ofstream(fs::path(g_root) / "cg" / "st.cgf") << "x";
}

bool Inside(const std::string& path) {
  if (path == g_root) return true;
  if (path.compare(0, g_root.size() + 1, g_root + "/") != 0) return false;
  size_t start = g_root.size() + 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (MakeRoot(), true);
  (void)ready;
  fuzz::InScratch here("fuzz_paths");  // the game folder
  if (size == 0) return 0;
  const bool for_create = data[0] & 1;
  const std::string path(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string out;
  if (plat::ResolveGamePath(path.c_str(), plat::PathOrigin::kData, &out, for_create) &&
      !Inside(out)) {
    fprintf(stderr, "escaped the root: %s\n", out.c_str());
    abort();
  }
  return 0;
}
