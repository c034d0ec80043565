// Shared by the save-file sources.
#pragma once
#include <cstdint>

#include "platform/files.h"
#include "save/save_file.h"
#include "shell/menu_strings.h"

namespace save_file {

constexpr char kQuickName[] = "SAVE\\SaveData.QSV";
constexpr char kQuickTempName[] = "SAVE\\SaveData.TMP";
constexpr char kJournalName[] = "SAVE\\SaveData.JNL";

inline int64_t HeaderSize() { return g_SaveHeaderSize; }
inline int64_t RecordOffset(int r) { return HeaderSize() + static_cast<int64_t>(r) * kSaveRecordSize; }

// Reads n bytes at offset of the file; what lies past its end reads as zeros.
plat::FileError ReadZeroFilled(plat::File& f, int64_t offset, void* buf, size_t n);
// Whether the file begins with the save header (compared at offset 0 with the bytes read).
bool HeaderMatches(plat::File& f);
// The summary of the record at offset of the file (empty when its month is 0).
void ReadSummaryAt(plat::File& f, int64_t offset, SaveSlotSummary* out);
void ClearSummary(SaveSlotSummary* s);
void ClearSummaries();

// The journal (save_journal.cpp). WriteSlotRecord writes record r of the open slot file
// crash-safely; ReplayJournal applies a complete journal to the open slot file and removes it,
// and removes a torn one (true when no journal is left).
plat::FileError WriteSlotRecord(int r, const uint8_t* record);
bool ReplayJournal();

// The steps before a record is applied: the sounds stopped, the wait timer and menu items
// (quick: a quick load, which also stops the timer of a script that waits for nothing).
void BeforeLoad(bool quick);

}  // namespace save_file
