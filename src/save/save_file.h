// The two save files and what the save and load screens read from them.
//
// "SAVE\SaveData.SAV", the slot file: the save header (g_SaveHeader, g_SaveHeaderSize bytes, no
// terminator), then 200 records at fixed places: record r = bank x 50 + index at header + r x
// 156,231. An empty record is all zeros; bytes past the end of a short file read as zeros.
// "SAVE\SaveData.QSV", the quick-save file: the header, then 0 to 10 records, oldest first.
// "SAVE\SaveData.TMP" exists only while the quick-save file is rewritten; "SAVE\SaveData.JNL"
// only while a slot is written; "SAVE\SaveData_%03d.SAV" (000 to 511) keep foreign slot files.
// All of them lie in "SAVE" below the current folder.
//
// Crash safety: a new slot file is built whole under a temporary name, flushed and renamed into
// place. A slot write (save or delete) first puts the slot number, the record and a checksum into
// a new file that is flushed and renamed to the journal name; then the record is written in
// place and flushed, and the journal removed. Opening the slot file replays a complete journal
// and drops a torn one, so a slot always holds its old record or its new one whole. A write that
// fails before the journal is in place leaves the old record and summary; the player is told.
// The quick-save file is rewritten whole: TMP built, flushed and renamed over QSV.
//
// The slot file is opened exclusively and stays open while a save or load screen is up; the
// quick-save file is open only inside one call.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/files.h"
#include "save/save_record.h"

constexpr int kSaveSlotRecords = 200;
constexpr int kSaveBankSlots = 50;
constexpr int kSaveBanks = kSaveSlotRecords / kSaveBankSlots;
constexpr int kQuickSaveRecords = 10;
constexpr int32_t kQuickPageBase = 900;
constexpr int kSavePagesMax = 5;
constexpr int kSaveBackupNames = 512;
constexpr size_t kSaveFileNameSize = 260;

// One slot of the page shown (or one quick-save record), for the screens.
struct SaveSlotSummary {
  int32_t occupancy;  // -1 empty, else script variable 1 of the record
  int32_t year, month, day, hour, minute;
  char label[kSaveLabelSize + 1];
  char title[kSaveTitleSize + 1];
};

extern plat::File g_SaveFile;      // the one open save file
extern int32_t g_SaveFileKind;     // 0 none, 1 the slot file, 2 the quick-save file
extern char g_SaveFileName[kSaveFileNameSize];  // the slot file, "SAVE\SaveData.SAV"
extern uint8_t g_QuickSaveExists;  // a quick-save file with a valid header exists
extern SaveSlotSummary g_SlotSummary[kSaveBankSlots];
// Per page of the bank: 0 no used slot, else 1 + the index within the page of the first used one.
extern int32_t g_PageHasData[kSavePagesMax];
extern int32_t g_SavePageBase;     // record number of the page's first slot, or 900 (quick page)
extern uint8_t g_Loading;          // set while a record is applied
// Called by LoadSlot and QuickLoadSlot once the record has been read and checked, before the
// live state changes (the flow's tear-down of screens, panels, timers and sounds); may be null.
extern void (*g_LoadTearDown)();
extern uint8_t g_SlotThumbnail[kSaveThumbSize];  // the second thumbnail buffer

// InitGame's defaults: the slot file name and an empty save title.
void SetSaveDefaults();
// The header of the system strings file can head a save file: 0 < item 9 <= the length of item 8.
bool SaveHeaderUsable();
// Item 10 of the system strings file is the size of a record; otherwise the mismatch message.
bool SaveRecordSizeMatches();
// Slots per page (10 in the list layout, 50 in the grid) and the clamped bank (0..3).
int SaveSlotsPerPage();
int SaveBank();

// Mode 1 save, 0 load; page the first record of a page, or -1 for the page of the remembered
// slot. Opens the slot file when none is open (making it, or keeping a foreign one under a
// backup name after asking), scans the pages and reads the summaries of the page. Returns the
// page base, 900 for the quick page (load mode, only quick saves), or -1.
int OpenSaveFile(int mode, int page);
// -1 nothing to load, 0 slot saves only, 1 a valid quick-save file (and no slot saves, or the
// slot file was not scanned), 2 both. A slot file it opened itself is closed again.
int CheckSaveFile();
void CloseSaveFile();
// Makes the slot file anew: the header and 200 empty records, built under a temporary name and
// renamed into place. False (with the player told) when it could not be written.
bool WriteEmptyRecords();

// Record n (0..199) of the open slot file: written crash-safely from the live state with the
// local time and the comment buffer as its label, and its summary updated. False when refused
// (a number out of range, no slot file open, the record size of the strings file wrong) or not
// written; the old record and summary then stay.
bool SaveToSlot(int n);
// Loads record r (0..199) of the open slot file; refuses empty and damaged records. The file is
// closed after a load and after a damaged record (told); a number out of range or an empty slot
// changes nothing.
bool LoadSlot(int r);
// The thumbnail of record n into g_SlotThumbnail; nullptr for a number out of range or no file.
const uint8_t* ReadSlotThumbnail(int n);
// Empties slot i of the page shown, or removes quick-save record i (quick page).
void DeleteSlot(int i);

// 1 when "SAVE\SaveData.QSV" opens and begins with the save header.
int IsQuickSaveHeaderValid();
// Summaries 0..9 from the quick-save records (the rest empty); a quick-save file with a wrong
// header reads as none; one that cannot be opened leaves the summaries as they are.
void ReadQuickSummaries();
// Loads quick-save record n; false when it is not there or refused.
bool QuickLoadSlot(int n);
// The thumbnail of quick-save record n into buffer (kSaveThumbSize); false when not there.
bool ReadQuickThumbnail(int n, uint8_t* buffer);
// Rewrites the quick-save file: the header, the records kept (all but drop, -1 for none), and
// record (kSaveRecordSize bytes, or nullptr) last, after keeping only the newest 9. Built as
// "SAVE\SaveData.TMP", flushed and renamed over the quick-save file. With no record left, the
// quick-save file and the temporary are removed. A quick-save file with a foreign header is
// refused (the player told). False when nothing was changed.
bool RewriteQuickSaveFile(int drop, const uint8_t* record);
