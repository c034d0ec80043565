// The state of the save files and the checks of the system strings file's save items.
#include <cstring>
#include <string>

#include "save/save_file.h"
#include "save/save_file_internal.h"
#include "save/save_messages.h"
#include "save/options.h"
#include "script/cmd_settings.h"
#include "shell/menu_strings.h"

// Holds the state shared by the slot file's opening, scanning, saving and loading, with the small
// readers they rely on. The header must be usable before a file can be matched against it, and
// summaries are cleared before being filled, so a slot that cannot be read shows as unused.
plat::File g_SaveFile;
// 0 when no save file is open, 1 for the slot file; OpenSaveFile closes a file of kind 2 first.
int32_t g_SaveFileKind = 0;
char g_SaveFileName[kSaveFileNameSize] = "SAVE\\SaveData.SAV";
uint8_t g_QuickSaveExists = 0;
SaveSlotSummary g_SlotSummary[kSaveBankSlots] = {};
// 0 for a page without saves, else 1 plus the index of its first used slot, so a first save in
// slot 2 gives 3.
int32_t g_PageHasData[kSavePagesMax] = {};
int32_t g_SavePageBase = 0;
uint8_t g_Loading = 0;
void (*g_LoadTearDown)() = nullptr;
uint8_t g_SlotThumbnail[kSaveThumbSize] = {};

void SetSaveDefaults() {
  std::strcpy(g_SaveFileName, "SAVE\\SaveData.SAV");
  std::memset(g_SaveTitle, 0, sizeof g_SaveTitle);
}

bool SaveHeaderUsable() {
  // The size may not exceed the string's length, since that many bytes are later compared and
  // written from it.
  return g_SaveHeader != nullptr && g_SaveHeaderSize > 0 &&
         static_cast<size_t>(g_SaveHeaderSize) <= std::strlen(g_SaveHeader);
}

bool SaveRecordSizeMatches() {
  if (g_SaveFileSize == static_cast<int32_t>(kSaveRecordSize)) return true;
  TellSaveSizeMismatch(g_SaveFileSize, kSaveRecordSize);
  return false;
}

int SaveSlotsPerPage() { return g_SaveLoadLayout == 1 ? kSaveBankSlots : kSaveBankSlots / kSavePagesMax; }

int SaveBank() { return g_SaveBank < 0 ? 0 : g_SaveBank >= kSaveBanks ? kSaveBanks - 1 : g_SaveBank; }

namespace save_file {

plat::FileError ReadZeroFilled(plat::File& f, int64_t offset, void* buf, size_t n) {
  size_t got = 0;
  const plat::FileError e = f.ReadAt(offset, buf, n, &got);
  // Whatever was not read becomes zero, so a record past the end of the file looks like an unused
  // slot.
  std::memset(static_cast<uint8_t*>(buf) + got, 0, n - got);
  return e;
}

bool HeaderMatches(plat::File& f) {
  if (!SaveHeaderUsable()) return false;
  const size_t n = static_cast<size_t>(g_SaveHeaderSize);
  std::string bytes(n, '\0');
  size_t got = 0;
  return f.ReadAt(0, bytes.data(), n, &got) == plat::FileError::kNone && got == n &&
         std::memcmp(bytes.data(), g_SaveHeader, n) == 0;
}

void ClearSummary(SaveSlotSummary* s) {
  std::memset(s, 0, sizeof *s);
  // Zero is a possible value of variable 1, so an unused slot needs -1.
  s->occupancy = -1;
}

void ClearSummaries() {
  for (SaveSlotSummary& s : g_SlotSummary) ClearSummary(&s);
}

void ReadSummaryAt(plat::File& f, int64_t offset, SaveSlotSummary* out) {
  // The date, label and title, then the variables up to variable 1.
  constexpr size_t kFrom = SaveOffset::kDate, kTo = SaveOffset::kVars + 4;
  uint8_t b[kTo - kFrom];
  ClearSummary(out);
  if (ReadZeroFilled(f, offset + kFrom, b, sizeof b) != plat::FileError::kNone) return;
  int32_t* date[5] = {&out->year, &out->month, &out->day, &out->hour, &out->minute};
  // Low byte first: 0x2C, 0x01 gives 300.
  for (int i = 0; i < 5; ++i) *date[i] = b[2 * i] | (b[2 * i + 1] << 8);
  std::memcpy(out->label, b + (SaveOffset::kLabel - kFrom), kSaveLabelSize);
  std::memcpy(out->title, b + (SaveOffset::kTitle - kFrom), kSaveTitleSize);
  const uint8_t* var1 = b + (SaveOffset::kVars + 2 - kFrom);
  // A zero month marks the slot unused; otherwise the value is 0 to 65535 and cannot be mistaken
  // for -1.
  out->occupancy = out->month == 0 ? -1 : (var1[0] | (var1[1] << 8));
}

}  // namespace save_file
