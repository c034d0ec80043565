// What the two save-file targets share. An input is four bytes of settings, then patches of the
// base file's records until the end:
//   byte 0 mode (per target), byte 1 the bank, byte 2 the remembered slot, byte 3 the answers of
//   the message boxes (bit k: box k says Yes);
//   each patch: u8 record, u24 offset within the record (mod the record size), u8 length n, then
//   n bytes (cut at the end of the input).
// gamekit::SaveFuzzInput writes the same layout for the seeds.
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "gamekit/save_writer.h"
#include "platform/backend.h"
#include "platform/headless/msgbox_headless.h"
#include "platform/msgbox.h"
#include "save/options.h"
#include "save/save_file.h"
#include "save/save_record.h"
#include "script/image.h"
#include "shell/init_game.h"
#include "shell/menu_strings.h"
#include "shell/utilities.h"

namespace fuzz_save {

constexpr char kHeader[] = "FUZZGAME SAVE 01";
constexpr size_t kHeaderSize = sizeof kHeader - 1;
constexpr uint32_t kScenarioBytes = 4096;

struct Input {
  uint8_t mode = 0, bank = 0, slot = 0, answers = 0;
  std::vector<gamekit::SaveRecordPatch> patches;  // offsets relative to the first record
};

inline Input Parse(const uint8_t* data, size_t size, int records) {
  Input in;
  if (size < 4) return in;
  in.mode = data[0], in.bank = data[1], in.slot = data[2], in.answers = data[3];
  size_t at = 4;
  while (at + 5 <= size) {
    const size_t r = data[at] % records;
    const size_t off = (data[at + 1] | data[at + 2] << 8 | data[at + 3] << 16) % kSaveRecordSize;
    const size_t n = std::min<size_t>(data[at + 4], size - at - 5);
    in.patches.push_back({r * kSaveRecordSize + off, std::vector<uint8_t>(data + at + 5, data + at + 5 + n)});
    at += 5 + n;
  }
  return in;
}

// The platform, the save items of the strings file and the scenario.
inline void Setup(const char* tag) {
  plat::InitPlatform(plat::Backend::Headless);
  fuzz::InScratch here(tag);
  g_InstallDir[0] = '\0';
  g_ScenarioName = "scenario.dat";
  std::vector<uint8_t> scenario(kScenarioBytes, 0);
  fuzz::WriteFile("scenario.dat", scenario.data(), scenario.size());
  if (!ReadScenarioFile()) __builtin_trap();
  g_SaveHeader = kHeader;
  g_SaveHeaderSize = static_cast<int32_t>(kHeaderSize);
  g_SaveFileSize = static_cast<int32_t>(kSaveRecordSize);
  SetSaveDefaults();
}

// What every input starts with (inside the scratch folder): the set-up made once, the input
// parsed for a file of `records` records, the folder "SAVE" there and the stale file gone.
inline Input Begin(const char* tag, const uint8_t* data, size_t size, int records, const char* stale) {
  static const bool ready = (Setup(tag), true);
  (void)ready;
  mkdir("SAVE", 0755);
  std::remove(stale);
  return Parse(data, size, records);
}

// The answers of the next eight boxes.
inline void QueueAnswers(uint8_t answers) {
  plat::headless::ResetMessageBoxes();
  for (int k = 0; k < 8; ++k) plat::headless::QueueMessageBoxAnswer((answers >> k) & 1 ? plat::kIdYes : plat::kIdNo);
}

// Writes bytes at offset of a file that is then size bytes long (a hole where nothing was put).
inline void WriteSparse(const std::string& path, const std::vector<std::pair<size_t, std::vector<uint8_t>>>& parts,
                        size_t size) {
  std::remove(path.c_str());
  { std::ofstream create(path, std::ios::binary); }
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  for (const auto& [offset, bytes] : parts) {
    if (offset >= size) continue;
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(reinterpret_cast<const char*>(bytes.data()), std::min(bytes.size(), size - offset));
  }
  f.close();
  if (truncate(path.c_str(), static_cast<off_t>(size)) != 0) __builtin_trap();
}

// The state loaded last passes the checks of a record made from it.
inline void CheckLiveState() {
  static SaveState s;
  CaptureSaveState(&s);
  s.date = SaveDate{2000, 1, 2, 3, 4};
  if (CheckSaveState(s, g_ScriptSize) != SaveRefusal::kNone) __builtin_trap();
}

}  // namespace fuzz_save
