// The quick-save file from a damaged or hostile disk: its header check, the summaries, the
// thumbnails and the loads of its records; a delete leaves exactly one record fewer; a new record
// goes last after the newest nine.
//
// Mode (byte 0): bits 0-3 the records of the base file (0..10, more is 10), bit 4 a foreign
// header, bit 5 a torn tail of (slot byte) bytes; byte 2 (the slot) also picks the record deleted.
#include "fuzz_save_support.h"

namespace {

constexpr char kTag[] = "fuzz_quick_save";
constexpr int kMaxLoads = 3;

int RecordsInFile() {
  struct stat st;
  if (stat("SAVE/SaveData.QSV", &st) != 0 || st.st_size < static_cast<off_t>(fuzz_save::kHeaderSize)) return -1;
  return static_cast<int>((st.st_size - fuzz_save::kHeaderSize) / kSaveRecordSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  fuzz::InScratch here(kTag);
  const fuzz_save::Input in = fuzz_save::Begin(kTag, data, size, kQuickSaveRecords + 1, "SAVE/SaveData.TMP");

  const int base = std::min(in.mode & 15, kQuickSaveRecords);
  std::vector<std::pair<size_t, std::vector<uint8_t>>> parts;
  parts.push_back({0, std::vector<uint8_t>(fuzz_save::kHeader, fuzz_save::kHeader + fuzz_save::kHeaderSize)});
  if ((in.mode & 16) != 0) parts[0].second[3] ^= 1;
  for (int i = 0; i < base; ++i)
    parts.push_back({fuzz_save::kHeaderSize + i * kSaveRecordSize, gamekit::LoadableSaveRecord(static_cast<uint16_t>(100 + i))});
  size_t end = fuzz_save::kHeaderSize + base * kSaveRecordSize;
  for (const auto& p : in.patches) {
    parts.push_back({fuzz_save::kHeaderSize + p.offset, p.bytes});
    end = std::max(end, fuzz_save::kHeaderSize + p.offset + p.bytes.size());
  }
  if ((in.mode & 32) != 0) end += in.slot;
  fuzz_save::WriteSparse("SAVE/SaveData.QSV", parts, end);
  plat::ClearDirectoryCache();
  fuzz_save::QueueAnswers(in.answers);

  const bool valid = IsQuickSaveHeaderValid() != 0;
  const int count = valid ? RecordsInFile() : 0;
  ReadQuickSummaries();
  static uint8_t thumb[kSaveThumbSize];
  for (int i = 0; i <= kQuickSaveRecords; ++i) {
    if (ReadQuickThumbnail(i, thumb) != (valid && i < count)) __builtin_trap();
  }
  int loads = 0;
  for (int i = 0; i < kQuickSaveRecords && loads < kMaxLoads; ++i) {
    if (g_SlotSummary[i].occupancy == -1) continue;
    if (!valid || i >= count) __builtin_trap();  // a summary of a record that is not there
    ++loads;
    if (QuickLoadSlot(i)) fuzz_save::CheckLiveState();
    if (g_SaveFileKind != 0) __builtin_trap();
  }

  // A delete leaves one record fewer, in the same file or none at all.
  int left = count;
  if (valid && count > 0) {
    const int drop = in.slot % count;
    g_SavePageBase = kQuickPageBase;
    DeleteSlot(drop);
    left = RecordsInFile();
    if (count == 1 ? left != -1 : left != count - 1) __builtin_trap();
    if (left == -1) left = 0;
  }
  // A new record goes last after the newest nine.
  std::vector<uint8_t> record = gamekit::LoadableSaveRecord(4321);
  const bool wrote = RewriteQuickSaveFile(-1, record.data());
  if (wrote != valid) __builtin_trap();  // a file with a foreign header is never replaced
  if (wrote) {
    if (RecordsInFile() != std::min(left, kQuickSaveRecords - 1) + 1) __builtin_trap();
    ReadQuickSummaries();
    if (g_SlotSummary[RecordsInFile() - 1].occupancy != 4321) __builtin_trap();
  }
  return 0;
}
