// The journal of a slot write: "SVJ1", the u32 record number, the record and the CRC-32 of all
// before it, made as a new file (flushed, renamed to "SAVE\SaveData.JNL") before the record is
// written in place.
#include <cstring>
#include <vector>

#include "platform/crc32.h"
#include "platform/system.h"
#include "save/save_bytes.h"
#include "save/save_file_internal.h"

namespace save_file {
namespace {

constexpr char kMagic[4] = {'S', 'V', 'J', '1'};
constexpr size_t kBodyOffset = 8;
constexpr size_t kJournalSize = kBodyOffset + kSaveRecordSize + 4;

// The record in place: the thumbnail and the body first, the date last, each checked; then
// flushed.
plat::FileError WriteInPlace(int r, const uint8_t* record) {
  const int64_t at = RecordOffset(r);
  constexpr size_t kBody = SaveOffset::kLabel;
  plat::FileError e = g_SaveFile.WriteAt(at, record, SaveOffset::kDate);
  if (e == plat::FileError::kNone) e = g_SaveFile.WriteAt(at + kBody, record + kBody, kSaveRecordSize - kBody);
  if (e == plat::FileError::kNone) e = g_SaveFile.WriteAt(at + SaveOffset::kDate, record + SaveOffset::kDate, kBody - SaveOffset::kDate);
  if (e == plat::FileError::kNone) e = g_SaveFile.Sync();
  return e;
}

void RemoveJournal() {
  const plat::FileError e = plat::DeleteGameFile(kJournalName);
  if (e != plat::FileError::kNone && e != plat::FileError::kNotFound) {
    // A complete journal that stays is replayed again at the next open: harmless.
    plat::DebugOutput((std::string("save journal not removed: ") + plat::FileErrorName(e) + "\n").c_str());
  }
}

}  // namespace

plat::FileError WriteSlotRecord(int r, const uint8_t* record) {
  std::vector<uint8_t> j(kJournalSize);
  std::memcpy(j.data(), kMagic, 4);
  save_bytes::PutU32(j.data() + 4, static_cast<uint32_t>(r));
  std::memcpy(j.data() + kBodyOffset, record, kSaveRecordSize);
  save_bytes::PutU32(j.data() + kJournalSize - 4, plat::Crc32(j.data(), kJournalSize - 4));
  plat::AtomicWriter w;
  plat::FileError e = w.Begin(kJournalName);
  if (e == plat::FileError::kNone) e = w.Write(j.data(), j.size());
  if (e == plat::FileError::kNone) e = w.Commit();
  if (e != plat::FileError::kNone) {
    RemoveJournal();  // a commit whose folder flush failed leaves it in place
    return e;
  }
  // From here the new record is on the disk: what fails below, the journal mends.
  e = WriteInPlace(r, record);
  if (e != plat::FileError::kNone) {
    if (ReplayJournal()) return plat::FileError::kNone;
    return e;
  }
  RemoveJournal();
  return plat::FileError::kNone;
}

bool ReplayJournal() {
  if (!plat::PathExists(kJournalName)) return true;
  std::vector<uint8_t> j;
  const plat::FileError e = plat::ReadWholeFile(kJournalName, plat::PathOrigin::kGame, &j, kJournalSize);
  const bool whole = e == plat::FileError::kNone && j.size() == kJournalSize &&
                     std::memcmp(j.data(), kMagic, 4) == 0 &&
                     save_bytes::GetU32(j.data() + kJournalSize - 4) == plat::Crc32(j.data(), kJournalSize - 4);
  const uint32_t r = whole ? save_bytes::GetU32(j.data() + 4) : 0;
  if (e != plat::FileError::kNone && e != plat::FileError::kTooLarge) return false;  // try again later
  if (whole && r < static_cast<uint32_t>(kSaveSlotRecords)) {
    if (WriteInPlace(static_cast<int>(r), j.data() + kBodyOffset) != plat::FileError::kNone) return false;
  }
  // Replayed, or torn (the write before it never reached its in-place step): gone.
  RemoveJournal();
  return !plat::PathExists(kJournalName);
}

}  // namespace save_file
