// The slot file from a damaged or hostile disk, through the real file layer: opened (made when
// empty, a foreign one kept aside or not by the answers, a journal replayed), scanned, its
// summaries and thumbnails read, every used slot of the page loaded; a loaded state must be one
// a record could hold, save again and load again; one slot deleted.
//
// Mode (byte 0): bits 0-1 the file: 0 the base file patched, 1 a foreign header, 2 empty, 3 cut
// after as many records as the slot byte says; bit 2 a journal of the first patched record; bit 3
// the grid layout; bit 4 load mode.
#include "fuzz_save_support.h"

namespace {

constexpr char kTag[] = "fuzz_save_file";
constexpr int kBaseRecords[] = {0, 5, 60, 199};
constexpr int kMaxLoads = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  fuzz::InScratch here(kTag);
  const fuzz_save::Input in = fuzz_save::Begin(kTag, data, size, kSaveSlotRecords, "SAVE/SaveData.JNL");

  std::vector<std::pair<size_t, std::vector<uint8_t>>> parts;
  parts.push_back({0, std::vector<uint8_t>(fuzz_save::kHeader, fuzz_save::kHeader + fuzz_save::kHeaderSize)});
  if ((in.mode & 3) == 1) parts[0].second[0] ^= 0x20;
  for (int r : kBaseRecords)
    parts.push_back({fuzz_save::kHeaderSize + r * kSaveRecordSize, gamekit::LoadableSaveRecord(static_cast<uint16_t>(r + 1))});
  for (const auto& p : in.patches) parts.push_back({fuzz_save::kHeaderSize + p.offset, p.bytes});
  size_t file_size = fuzz_save::kHeaderSize + kSaveSlotRecords * kSaveRecordSize;
  if ((in.mode & 3) == 2) file_size = 0;
  if ((in.mode & 3) == 3) file_size = fuzz_save::kHeaderSize + (in.slot % kSaveSlotRecords) * kSaveRecordSize + in.answers * 97;
  fuzz_save::WriteSparse("SAVE/SaveData.SAV", parts, file_size);
  if ((in.mode & 4) != 0 && !in.patches.empty()) {
    // A journal of a record with the first patch for the patch's slot; bit 5: its checksum wrong.
    const gamekit::SaveRecordPatch& p = in.patches[0];
    std::vector<uint8_t> rec = gamekit::LoadableSaveRecord(777);
    gamekit::ApplySaveRecordPatches(&rec, {{p.offset % kSaveRecordSize, p.bytes}});
    rec.resize(kSaveRecordSize);
    const std::vector<uint8_t> j = gamekit::SlotJournal(static_cast<uint32_t>(p.offset / kSaveRecordSize), rec,
                                                        (in.mode & 32) != 0);
    fuzz::WriteFile("SAVE/SaveData.JNL", j.data(), j.size());
  }
  plat::ClearDirectoryCache();
  fuzz_save::QueueAnswers(in.answers);
  g_SaveBank = static_cast<int8_t>(in.bank);
  g_SaveLoadLayout = (in.mode & 8) != 0 ? 1 : 0;
  g_SaveLoadLayout2 = static_cast<int8_t>(in.slot);
  const int mode = (in.mode & 16) != 0 ? 0 : 1;

  const int page = OpenSaveFile(mode, -1);
  const int bank_base = SaveBank() * kSaveBankSlots;
  if (page != -1 && page != kQuickPageBase && (page < bank_base || page >= bank_base + kSaveBankSlots))
    __builtin_trap();
  if (page < 0 || page == kQuickPageBase) {
    CloseSaveFile();
    return 0;
  }
  int loads = 0;
  for (int i = 0; i < SaveSlotsPerPage() && loads < kMaxLoads; ++i) {
    if (ReadSlotThumbnail(page + i) == nullptr) __builtin_trap();
    if (g_SlotSummary[i].occupancy == -1) continue;
    ++loads;
    if (!LoadSlot(page + i)) {
      if (OpenSaveFile(1, page) != page) __builtin_trap();
      continue;
    }
    fuzz_save::CheckLiveState();
    if (OpenSaveFile(1, page) != page) __builtin_trap();
    if (!SaveToSlot(page + i) || g_SlotSummary[i].occupancy == -1) __builtin_trap();
    if (!LoadSlot(page + i)) __builtin_trap();
    if (OpenSaveFile(1, page) != page) __builtin_trap();
  }
  for (int i = 0; i < SaveSlotsPerPage(); ++i) {
    if (g_SlotSummary[i].occupancy == -1) continue;
    DeleteSlot(i);
    if (g_SlotSummary[i].occupancy != -1 || LoadSlot(page + i)) __builtin_trap();
    break;
  }
  CloseSaveFile();
  return 0;
}
