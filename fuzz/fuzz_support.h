// What the fuzz targets share: a scratch folder of their own, removed when the fuzzer exits, and
// working inside it.
//
// The folder is $FUZZ_SCRATCH/<tag> when FUZZ_SCRATCH is set (scripts/fuzz sets one fixed folder
// per checkout, so that the game code sees the same paths on every run and a run from a fixed
// seed repeats itself), else a fresh folder in $TMPDIR, else in /dev/shm when there is one (the
// targets that write files at every input are several times faster in memory, where an atomic
// replace's fsync costs nothing), else in /tmp.
//
// The targets give the game relative paths and run each input inside the folder (InScratch):
// resolving a relative path lists only folders below the current one, never the shared folders
// above it, whose contents change from run to run and would change what the fuzzer sees.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/files.h"

namespace fuzz {

// Made (empty) at the first call; every later call gives the same folder.
inline const std::string& ScratchFolder(const char* tag) {
  static std::string folder;
  if (!folder.empty()) return folder;
  namespace fs = std::filesystem;
  std::error_code ec;
  if (const char* fixed = getenv("FUZZ_SCRATCH"); fixed && *fixed) {
    folder = std::string(fixed) + "/" + tag;
    fs::remove_all(folder, ec);
    if (!fs::create_directories(folder, ec)) std::abort();
  } else {
    fs::path base = fs::temp_directory_path();
    if (!getenv("TMPDIR") && fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0)
      base = "/dev/shm";
    std::string tmpl = (base / (std::string(tag) + ".XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) std::abort();
    folder = tmpl;
  }
  folder = fs::canonical(folder).string();
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  });
  return folder;
}

// The scratch folder is the current folder while this lives (the fuzzer's own folder before and
// after, where it writes its corpus and findings).
class InScratch {
 public:
  explicit InScratch(const char* tag) : home_(plat::CurrentFolder()) {
    if (plat::SetCurrentFolder(ScratchFolder(tag)) != plat::FileError::kNone) std::abort();
  }
  ~InScratch() { plat::SetCurrentFolder(home_); }
  InScratch(const InScratch&) = delete;
  InScratch& operator=(const InScratch&) = delete;

 private:
  std::string home_;
};

inline bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace fuzz
