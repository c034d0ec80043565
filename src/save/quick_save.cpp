// The quick-save file: its header check, summaries, thumbnails and loads, and the rewrite that
// deletes a record or adds a new one.
#include <cstring>
#include <memory>
#include <vector>

#include "save/save_file.h"
#include "save/save_file_internal.h"
#include "save/save_messages.h"
#include "shell/menu_strings.h"

using namespace save_file;

namespace {

// Opens the quick-save file for reading; *records is the count of whole records after the
// header. kNone only for a file with the save header.
plat::FileError OpenQuick(plat::File* f, int* records) {
  *records = 0;
  plat::FileError e = f->Open(kQuickName, plat::PathOrigin::kGame, plat::OpenMode::kRead);
  if (e != plat::FileError::kNone) return e;
  int64_t size = 0;
  if ((e = f->Size(&size)) != plat::FileError::kNone) return e;
  // A file shorter than the header, or with another header, counts as refused, which callers tell
  // apart from a missing file. The division drops a torn tail: two and a half records of data
  // count as 2.
  if (!HeaderMatches(*f) || size < HeaderSize()) return plat::FileError::kRefused;
  *records = static_cast<int>(std::min<int64_t>((size - HeaderSize()) / kSaveRecordSize, 1 << 20));
  return plat::FileError::kNone;
}

}  // namespace

int IsQuickSaveHeaderValid() {
  plat::File f;
  int records = 0;
  return OpenQuick(&f, &records) == plat::FileError::kNone ? 1 : 0;
}

// Record i fills summary i, so the file's oldest-first order carries over and QuickLoad finds the
// newest as the highest index with a month.
void ReadQuickSummaries() {
  plat::File f;
  int records = 0;
  const plat::FileError e = OpenQuick(&f, &records);
  // A refused file goes on with records at 0, so the summaries end up all empty.
  if (e != plat::FileError::kNone && e != plat::FileError::kRefused) return;  // left as they are
  ClearSummaries();
  for (int i = 0; i < kQuickSaveRecords && i < records; ++i) ReadSummaryAt(f, RecordOffset(i), &g_SlotSummary[i]);
}

bool QuickLoadSlot(int n) {
  // g_SaveFile is shared with the slot file, so that one has to be closed before the quick-save
  // file takes its place.
  if (g_SaveFileKind != 0) CloseSaveFile();
  int records = 0;
  const plat::FileError e = OpenQuick(&g_SaveFile, &records);
  if (e != plat::FileError::kNone) {
    // OpenQuick can fail after the file has opened, when the header is wrong; the kind is still 0
    // here, so only the handle needs closing.
    g_SaveFile.Close();
    TellSaveCannotOpen();
    return false;
  }
  g_SaveFileKind = 2;
  std::vector<uint8_t> record(kSaveRecordSize);
  size_t got = 0;
  std::unique_ptr<SaveState> s;
  // A short read is treated like a damaged record, and s stays null for the common exit below.
  if (n >= 0 && n < records &&
      g_SaveFile.ReadAt(RecordOffset(n), record.data(), record.size(), &got) == plat::FileError::kNone &&
      got == record.size()) {
    s = ReadLoadableRecord(record.data(), record.size());
  } else {
    TellSaveDamaged();
  }
  if (s == nullptr) {
    CloseSaveFile();
    return false;
  }
  // The whole state is already decoded in s, so nothing from here on can refuse the load and leave
  // the player with torn-down screens.
  if (g_LoadTearDown != nullptr) g_LoadTearDown();
  BeforeLoad(true);
  ApplySaveState(*s);
  CloseSaveFile();
  return true;
}

bool ReadQuickThumbnail(int n, uint8_t* buffer) {
  plat::File f;
  int records = 0;
  if (buffer == nullptr || OpenQuick(&f, &records) != plat::FileError::kNone || n < 0 || n >= records) return false;
  size_t got = 0;
  // The thumbnail is the first part of a record, so the rest need not be read.
  return f.ReadAt(RecordOffset(n), buffer, kSaveThumbSize, &got) == plat::FileError::kNone && got == kSaveThumbSize;
}

bool RewriteQuickSaveFile(int drop, const uint8_t* record) {
  plat::File in;
  int records = 0;
  plat::FileError opened = OpenQuick(&in, &records);
  // Starts at -1 so that a failed size query is not taken for an empty file.
  int64_t size = -1;
  if (opened == plat::FileError::kRefused && in.Size(&size) == plat::FileError::kNone && size == 0)
    opened = plat::FileError::kNotFound;  // an empty file (a first quick save cut short) is none
  if (opened == plat::FileError::kRefused || !SaveHeaderUsable()) {
    TellSaveCannotOpen();  // a foreign quick-save file is neither read nor replaced
    return false;
  }
  if (opened != plat::FileError::kNone) {
    if (record == nullptr || opened != plat::FileError::kNotFound) return false;
    records = 0;  // the first quick save
  }
  std::vector<int> kept;
  for (int i = 0; i < records; ++i) {
    if (i != drop) kept.push_back(i);
  }
  // Leaves room for the new record: with 10 records and no drop, kept is 0 to 9, the first is
  // erased, and 1 to 9 plus the new one make 10 again.
  if (record != nullptr && kept.size() > static_cast<size_t>(kQuickSaveRecords - 1))
    kept.erase(kept.begin(), kept.end() - (kQuickSaveRecords - 1));
  if (record == nullptr && static_cast<int>(kept.size()) == records) return false;  // nothing dropped

  // The last record was deleted, so the file itself goes; it is closed first because Windows can
  // refuse to delete an open file.
  if (record == nullptr && kept.empty()) {
    in.Close();
    const plat::FileError e = plat::DeleteGameFile(kQuickName);
    plat::DeleteGameFile(kQuickTempName);
    if (e != plat::FileError::kNone) {
      TellSaveWriteFailed(e);
      return false;
    }
    g_QuickSaveExists = 0;
    return true;
  }

  plat::CreateDirectories("SAVE");
  plat::File out;
  plat::FileError e = out.Open(kQuickTempName, plat::PathOrigin::kGame, plat::OpenMode::kCreate);
  // From here each step runs only while e is kNone, so the first failure skips the rest, including
  // the rename, and the old file stays.
  if (e == plat::FileError::kNone) e = out.Write(g_SaveHeader, static_cast<size_t>(HeaderSize()));
  std::vector<uint8_t> buf(kSaveRecordSize);
  for (size_t k = 0; k < kept.size() && e == plat::FileError::kNone; ++k) {
    size_t got = 0;
    e = in.ReadAt(RecordOffset(kept[k]), buf.data(), buf.size(), &got);
    // Without this a short read would pass as success and stale buffer bytes would be written as a
    // record.
    if (e == plat::FileError::kNone && got != buf.size()) e = plat::FileError::kIo;
    if (e == plat::FileError::kNone) e = out.Write(buf.data(), buf.size());
  }
  if (e == plat::FileError::kNone && record != nullptr) e = out.Write(record, kSaveRecordSize);
  // Flushed before the rename, so the real name never refers to data still waiting to be written.
  if (e == plat::FileError::kNone) e = out.Sync();
  if (e == plat::FileError::kNone) e = out.Close();
  // The old file must be closed before it is replaced, and it is no longer needed once the kept
  // records are copied.
  in.Close();
  if (e == plat::FileError::kNone) e = plat::MoveOverGameFile(kQuickTempName, kQuickName);
  if (e != plat::FileError::kNone) {
    out.Close();
    plat::DeleteGameFile(kQuickTempName);
    TellSaveWriteFailed(e);
    return false;
  }
  g_QuickSaveExists = 1;
  return true;
}
