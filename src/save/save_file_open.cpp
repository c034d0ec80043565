// Opening the slot file: made when empty, a foreign one kept under a backup name (or deleted)
// after asking, a journal left by an interrupted write replayed; the page scan and summaries.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "save/options.h"
#include "save/save_file.h"
#include "save/save_file_internal.h"
#include "save/save_flow.h"
#include "save/save_messages.h"
#include "shell/menu_strings.h"

using namespace save_file;

namespace {

enum class Opened { kOk, kEmpty, kForeign, kFailed };

// Opens the slot file exclusively, creating it when missing, and looks at its head. A file
// shorter than the header whose bytes are all zero counts as empty.
Opened OpenSlotFile() {
  plat::CreateDirectories("SAVE");
  if (g_SaveFile.Open(g_SaveFileName, plat::PathOrigin::kGame, plat::OpenMode::kOpenAlways,
                      plat::Share::kExclusive) != plat::FileError::kNone)
    return Opened::kFailed;
  int64_t size = 0;
  if (g_SaveFile.Size(&size) != plat::FileError::kNone) {
    g_SaveFile.Close();
    return Opened::kFailed;
  }
  if (HeaderMatches(g_SaveFile)) return Opened::kOk;
  if (size < HeaderSize()) {
    std::vector<uint8_t> head(static_cast<size_t>(size));
    size_t got = 0;
    if (g_SaveFile.ReadAt(0, head.data(), head.size(), &got) == plat::FileError::kNone && got == head.size()) {
      bool zero = true;
      for (uint8_t b : head) zero = zero && b == 0;
      if (zero) return Opened::kEmpty;
    }
  }
  return Opened::kForeign;
}

// The foreign file goes: renamed to the first free backup name (tested with lstat, never over
// anything), or (every name taken, and Yes again) deleted. kDeclined when the player said No.
enum class Aside { kDone, kDeclined, kFailed };
Aside PutForeignFileAside() {
  if (!AskKeepForeignSave(g_SaveFileName)) return Aside::kDeclined;
  for (int i = 0; i < kSaveBackupNames; ++i) {
    char backup[32];
    std::snprintf(backup, sizeof backup, "SAVE\\SaveData_%03d.SAV", i);
    if (plat::PathExists(backup)) continue;
    return plat::RenameGameFile(g_SaveFileName, backup) == plat::FileError::kNone ? Aside::kDone
                                                                                  : Aside::kFailed;
  }
  if (!AskDeleteForeignSave()) return Aside::kDeclined;
  return plat::DeleteGameFile(g_SaveFileName) == plat::FileError::kNone ? Aside::kDone : Aside::kFailed;
}

enum class Slot { kOpen, kMadeNew, kForeign, kDeclined, kFailed };

// The slot file open as kind 1 with a matching header (kOpen, or kMadeNew when it was made now).
// ask: a foreign file is put aside after asking; otherwise it is left alone (kForeign). Nothing
// is ever written into a file whose header does not match.
Slot OpenCheckedSlotFile(bool ask) {
  bool made = false;
  for (int round = 0; round < 3; ++round) {
    switch (OpenSlotFile()) {
      case Opened::kOk:
        g_SaveFileKind = 1;
        ReplayJournal();
        return made ? Slot::kMadeNew : Slot::kOpen;
      case Opened::kFailed:
        return Slot::kFailed;
      case Opened::kEmpty:
        g_SaveFile.Close();
        if (!WriteEmptyRecords()) return Slot::kFailed;
        made = true;
        break;
      case Opened::kForeign:
        g_SaveFile.Close();
        if (!ask) return Slot::kForeign;
        switch (PutForeignFileAside()) {
          case Aside::kDone: break;
          case Aside::kDeclined: return Slot::kDeclined;
          case Aside::kFailed: return Slot::kFailed;
        }
        break;
    }
  }
  return Slot::kFailed;
}

// g_PageHasData for every page of the bank; true when one holds a used slot.
bool ScanPages() {
  const int per = SaveSlotsPerPage(), bank = SaveBank();
  bool any = false;
  for (int p = 0; p < kSavePagesMax; ++p) {
    g_PageHasData[p] = 0;
    if (p >= kSaveBankSlots / per) continue;
    for (int s = 0; s < per; ++s) {
      uint8_t year[2];
      ReadZeroFilled(g_SaveFile, RecordOffset(bank * kSaveBankSlots + p * per + s) + SaveOffset::kDate, year, 2);
      if (year[0] != 0 || year[1] != 0) {
        g_PageHasData[p] = 1 + s;
        any = true;
        break;
      }
    }
  }
  return any;
}

}  // namespace

bool WriteEmptyRecords() {
  plat::AtomicWriter w;
  plat::FileError e = w.Begin(g_SaveFileName);
  if (e == plat::FileError::kNone) e = w.Write(g_SaveHeader, static_cast<size_t>(HeaderSize()));
  if (e == plat::FileError::kNone) e = w.Extend(static_cast<uint64_t>(RecordOffset(kSaveSlotRecords)));
  if (e == plat::FileError::kNone) e = w.Commit();
  if (e == plat::FileError::kNone) return true;
  TellSaveWriteFailed(e);
  return false;
}

int OpenSaveFile(int mode, int page) {
  if (g_SaveFileKind == 2) CloseSaveFile();
  if (g_SaveFileKind != 1 || !g_SaveFile.IsOpen()) {
    const Slot opened = SaveHeaderUsable() ? OpenCheckedSlotFile(true) : Slot::kFailed;
    if (opened != Slot::kOpen && opened != Slot::kMadeNew) {
      CloseSaveFile();
      if (opened == Slot::kFailed) TellSaveCannotOpen();
      RebuildScene(0);
      return -1;
    }
  }
  g_SaveFileKind = 1;
  g_QuickSaveExists = static_cast<uint8_t>(IsQuickSaveHeaderValid());
  ClearSummaries();
  ScanPages();

  if (g_SaveLoadLayout2 < 0 || g_SaveLoadLayout2 >= kSaveBankSlots) g_SaveLoadLayout2 = 0;
  const int per = SaveSlotsPerPage(), bank_base = SaveBank() * kSaveBankSlots;
  // A page outside the bank is the remembered slot's page.
  if (page < bank_base || page >= bank_base + kSaveBankSlots) page = -1;
  int index = page == -1 ? g_SaveLoadLayout2 / per : (page - bank_base) / per;
  if (mode == 0 && g_PageHasData[index] == 0) {
    index = -1;
    for (int p = 0; p < kSaveBankSlots / per && index < 0; ++p) {
      if (g_PageHasData[p] != 0) index = p;
    }
    if (index < 0) {
      if (g_QuickSaveExists == 0) return -1;
      g_SavePageBase = kQuickPageBase;
      ReadQuickSummaries();
      return kQuickPageBase;
    }
  }
  page = bank_base + index * per;
  for (int s = 0; s < per; ++s) ReadSummaryAt(g_SaveFile, RecordOffset(page + s), &g_SlotSummary[s]);
  g_SavePageBase = page;
  return page;
}

int CheckSaveFile() {
  const bool opened_here = g_SaveFileKind != 1 || !g_SaveFile.IsOpen();
  if (opened_here) {
    if (g_SaveFileKind == 2) CloseSaveFile();
    const Slot opened = SaveHeaderUsable() ? OpenCheckedSlotFile(false) : Slot::kFailed;
    if (opened == Slot::kFailed) {
      CloseSaveFile();
      TellSaveCannotOpenSystemBox();
      return -1;
    }
    if (opened != Slot::kOpen) {  // made now (no saves in it) or foreign (left for the screens)
      CloseSaveFile();
      return IsQuickSaveHeaderValid() != 0 ? 1 : -1;
    }
  }
  const bool quick = IsQuickSaveHeaderValid() != 0;
  g_QuickSaveExists = quick ? 1 : 0;
  if (quick && opened_here) {
    CloseSaveFile();
    return 1;
  }
  ClearSummaries();
  const bool slot_saves = ScanPages();
  if (opened_here) CloseSaveFile();
  if (!slot_saves) return quick ? 1 : -1;
  return quick ? 2 : 0;
}
