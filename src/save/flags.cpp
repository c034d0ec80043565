#include "save/flags.h"

#include <cstring>
#include <string>

#include "platform/files.h"
#include "save/file_notice.h"
#include "save/options.h"
#include "shell/utilities.h"

uint8_t g_CgSeen[kChkNameRoom] = {};
uint8_t g_ScenarioFlags[kScenarioFlagRoom] = {};
uint8_t g_ReadFlags[kReadFlagBytes] = {};
const uint8_t g_BitMask[8] = {1, 2, 4, 8, 16, 32, 64, 128};
uint8_t g_NoCgMark = 0;

namespace {

// A flag file of the run: its name, what the player was told, and whether it could not be read
// (then it is never rewritten: its flags on disk are worth more than those of this run).
struct FlagFile {
  const char* name;
  FileNotice notice;
  bool unreadable = false;
};
FlagFile g_DataFile{"SAVE\\f_data.flg", FileNotice("フラグファイル", "flag file")};
FlagFile g_MessFile{"SAVE\\f_mess.flg", FileNotice("既読フラグファイル", "read-message file")};

int CountA() { return g_ChkNameCount < 0 ? 0 : g_ChkNameCount > kChkNameRoom ? kChkNameRoom : g_ChkNameCount; }
int CountB() {
  return g_ScenarioFlagCount < 0 ? 0
         : g_ScenarioFlagCount > kScenarioFlagRoom ? kScenarioFlagRoom
                                                   : g_ScenarioFlagCount;
}

std::string InInstallDir(const char* name) { return std::string(g_InstallDir) + name; }

// The longest run of adjacent equal bytes, counted in equal pairs.
int LongestRun(const uint8_t* p, int n) {
  int best = 0, run = 0;
  for (int i = 1; i < n; ++i) {
    run = p[i] == p[i - 1] ? run + 1 : 0;
    if (run > best) best = run;
  }
  return best;
}

// Opens the file at the start of the run. False when there is nothing to read: the file is
// missing, or it is there but cannot be opened (then it is marked unreadable and the player told).
bool OpenForLoad(FlagFile* f, plat::File* file) {
  f->unreadable = false;
  f->notice.Reset();
  const std::string path = InInstallDir(f->name);
  const plat::FileError e = file->Open(path.c_str(), plat::PathOrigin::kGame, plat::OpenMode::kRead);
  if (e == plat::FileError::kNone) return true;
  if (e != plat::FileError::kNotFound || plat::PathExists(path.c_str(), plat::PathOrigin::kGame)) {
    f->unreadable = true;
    f->notice.Unreadable(f->name, path, e);
  }
  return false;
}

// Reads n bytes; a failure of the disk marks the file unreadable. *got counts what was read.
bool ReadPart(FlagFile* f, plat::File* file, uint8_t* dst, size_t n, size_t* got) {
  const plat::FileError e = file->Read(dst, n, got);
  if (e == plat::FileError::kNone) return true;
  f->unreadable = true;
  f->notice.Unreadable(f->name, InInstallDir(f->name), e);
  return false;
}

bool Replace(FlagFile* f, const uint8_t* data, size_t size) {
  if (f->unreadable) return false;
  plat::CreateDirectories(InInstallDir("SAVE").c_str(), plat::PathOrigin::kGame);
  const std::string path = InInstallDir(f->name);
  const plat::FileError e = plat::ReplaceFile(path.c_str(), data, size, plat::PathOrigin::kGame);
  if (e == plat::FileError::kNone) return true;
  f->notice.WriteFailed(f->name, path, e);
  return false;
}

}  // namespace

uint8_t CgCarrierBit(int index) { return g_BitMask[(3 * index) & 7]; }
uint8_t ScenarioCarrierBit(int index) { return g_BitMask[(5 * index + 1) & 7]; }

void LoadFlags() {
  const int a = CountA(), b = CountB();
  std::memset(g_CgSeen, 0, sizeof g_CgSeen);
  plat::File file;
  if (OpenForLoad(&g_DataFile, &file)) {
    // A short file leaves what it does not hold as it was: block A clear, block B as before.
    size_t got = 0;
    if (ReadPart(&g_DataFile, &file, g_CgSeen, a, &got) && got == static_cast<size_t>(a))
      ReadPart(&g_DataFile, &file, g_ScenarioFlags, b, &got);
    file.Close();
    if (g_DataFile.unreadable) {
      // What came before the failure is not trusted: the run starts with no flags.
      std::memset(g_CgSeen, 0, sizeof g_CgSeen);
      std::memset(g_ScenarioFlags, 0, sizeof g_ScenarioFlags);
    }
    if (LongestRun(g_CgSeen, a) > kRunPairLimit || LongestRun(g_ScenarioFlags, b) > kRunPairLimit) {
      std::memset(g_CgSeen, 0, sizeof g_CgSeen);
      std::memset(g_ScenarioFlags, 0, sizeof g_ScenarioFlags);
    }
    for (int i = 0; i < a; ++i) g_CgSeen[i] &= CgCarrierBit(i);
    for (int i = 0; i < b; ++i) g_ScenarioFlags[i] &= ScenarioCarrierBit(i);
  } else {
    std::memset(g_ScenarioFlags, 0, sizeof g_ScenarioFlags);
  }

  std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
  if (OpenForLoad(&g_MessFile, &file)) {
    size_t got = 0;
    if (!ReadPart(&g_MessFile, &file, g_ReadFlags, sizeof g_ReadFlags, &got))
      std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
    file.Close();
  }
}

bool SaveDataFlags() {
  const int a = CountA(), b = CountB();
  uint8_t image[kDataFlagFileSize];
  for (int i = 0; i < a; ++i) {
    const uint8_t carrier = CgCarrierBit(i);
    image[i] = (g_CgSeen[i] ? carrier : 0) | (static_cast<uint8_t>(Random(256)) & ~carrier);
  }
  for (int i = 0; i < b; ++i) {
    const uint8_t carrier = ScenarioCarrierBit(i);
    image[a + i] = (g_ScenarioFlags[i] ? carrier : 0) | (static_cast<uint8_t>(Random(256)) & ~carrier);
  }
  for (int i = a + b; i < kDataFlagFileSize; ++i) image[i] = static_cast<uint8_t>(Random(256));
  return Replace(&g_DataFile, image, sizeof image);
}

bool SaveMessFlags() { return Replace(&g_MessFile, g_ReadFlags, sizeof g_ReadFlags); }

void MarkCgSeen(const char* name) {
  if (g_NoCgMark || !name) return;
  const int a = CountA();
  for (int i = 0; i < a; ++i) {
    if (!g_ChkNameStr[i] || std::strcmp(g_ChkNameStr[i], name) != 0) continue;
    if (g_CgSeen[i] & CgCarrierBit(i)) return;
    g_CgSeen[i] = CgCarrierBit(i);
    SaveDataFlags();
    return;
  }
}

bool ScenarioFlagSet(int n) { return n >= 1 && n <= CountB() && g_ScenarioFlags[n - 1] != 0; }

void SetScenarioFlag(int n) {
  if (n >= 1 && n <= CountB()) g_ScenarioFlags[n - 1] = ScenarioCarrierBit(n - 1);
}

bool MessageRead(uint32_t id) {
  return id / 8 < kReadFlagBytes && (g_ReadFlags[id / 8] & g_BitMask[id % 8]) != 0;
}

bool MarkMessageRead(uint32_t id) {
  if (id / 8 >= kReadFlagBytes || MessageRead(id)) return false;
  g_ReadFlags[id / 8] |= g_BitMask[id % 8];
  return true;
}
