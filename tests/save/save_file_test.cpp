// The slot file: made, scanned, kept aside when foreign, written crash-safely, loaded from.
#include <gtest/gtest.h>
#include <unistd.h>

#include "gamekit/save_writer.h"
#include "platform/crc32.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "save/save_flow.h"
#include "save/save_messages.h"
#include "save/save_fixture.h"
#include "script/cmd_settings.h"

namespace savetest {
namespace {

// The array's size counts its closing zero, so one is taken off: 17 - 1 = 16 bytes of header.
// Record r of either save file then starts at H + r * kSaveRecordSize.
constexpr size_t H = sizeof kHeader - 1;
constexpr size_t kSlotFileSize = H + 200 * kSaveRecordSize;

// The helpers build and read the two save files directly on disk, past the code under test, so an
// expected value does not depend on the reader or writer being tested. Records are told apart by a
// tag, which is script variable 1 of the record and comes back as the occupancy in its summary.
class SaveFileTest : public SaveTest {
 protected:
  fs::path SlotPath() { return dir_ / "SAVE" / "SaveData.SAV"; }
  fs::path QuickPath() { return dir_ / "SAVE" / "SaveData.QSV"; }
  Bytes Slot() { return ReadFileBytes(SlotPath()); }
  // The slot file's size and checksum (it is 31 MB: compared without holding it).
  std::pair<uintmax_t, uint32_t> SlotDigest() {
    std::ifstream in(SlotPath(), std::ios::binary);
    // The file goes through the checksum a megabyte at a time, with crc carried from one block to
    // the next. The last block is usually short: read() then fails, but gcount() is still above
    // zero, so the tail is counted before the loop ends.
    std::vector<char> buf(1 << 20);
    uint32_t crc = 0;
    while (in.read(buf.data(), buf.size()) || in.gcount() > 0) crc = plat::Crc32(buf.data(), in.gcount(), crc);
    return {fs::file_size(SlotPath()), crc};
  }
  Bytes RecordAt(int r) {
    std::ifstream in(SlotPath(), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(H + r * kSaveRecordSize));
    Bytes b(kSaveRecordSize);
    in.read(reinterpret_cast<char*>(b.data()), b.size());
    // A record that is not wholly in the file comes back empty, so comparing it with a full record
    // fails instead of passing on a partly filled buffer.
    return in.gcount() == static_cast<std::streamsize>(b.size()) ? b : Bytes();
  }
  // A slot file whose records are tagged records at the given numbers; kept records long (the
  // zeros after the last used record are left as a hole).
  void PutSlotFile(const std::vector<int>& used, int kept = 200) {
    std::vector<Bytes> records(200);
    int last = 0;
    for (int r : used) {
      // The tag is the record number plus one, so record 0 still has a tag other than zero: record
      // 3 is tagged 4 and record 14 is tagged 15.
      records[r] = gamekit::LoadableSaveRecord(static_cast<uint16_t>(r + 1));
      last = std::max(last, r + 1);
    }
    // Just the records up to the last used one are written, or fewer if kept is smaller. For {3,
    // 14} with kept = 15, last is 15 and the file ends right after record 14.
    WriteFileBytes(SlotPath(), gamekit::SlotSaveFile(kHeader, records, std::min(last, kept)));
    // Sets the final length to the header plus kept records. Growing a file this way fills it with
    // zeros, which is how an unused record looks.
    fs::resize_file(SlotPath(), H + kept * kSaveRecordSize);
  }
  void PutQuickFile(int n, const std::string& header = kHeader) {
    std::vector<Bytes> records;
    // Quick-save tags start at 500, clear of the slot tags 1 to 200, so a summary shows which file
    // it was read from.
    for (int i = 0; i < n; ++i) records.push_back(gamekit::LoadableSaveRecord(static_cast<uint16_t>(500 + i)));
    WriteFileBytes(QuickPath(), gamekit::QuickSaveFile(header, records));
  }
  std::vector<int> QuickTags() {
    const Bytes q = ReadFileBytes(QuickPath());
    std::vector<int> tags;
    // Steps over whole records and leaves out a partial one at the end. A missing file reads as no
    // bytes and gives no tags.
    for (size_t at = H; at + kSaveRecordSize <= q.size(); at += kSaveRecordSize) {
      // Variables are 16-bit words stored low byte first, so variable 1 lies two bytes into the
      // block.
      const uint8_t* v1 = q.data() + at + SaveOffset::kVars + 2;
      tags.push_back(v1[0] | v1[1] << 8);
    }
    return tags;
  }
};

TEST_F(SaveFileTest, AnEmptyOrMissingSlotFileIsMadeWhole) {
  EXPECT_EQ(CheckSaveFile(), -1);  // missing: made, nothing to load, closed again
  EXPECT_EQ(g_SaveFileKind, 0);
  ASSERT_EQ(fs::file_size(SlotPath()), kSlotFileSize);
  WriteFileBytes(SlotPath(), {});
  // The first argument picks the mode, 1 for saving and 0 for loading; the second is the slot
  // whose page is wanted, with -1 for no wish. The result is the first slot of the page shown, or
  // -1 when nothing was opened.
  EXPECT_EQ(OpenSaveFile(1, -1), 0);
  EXPECT_EQ(g_SaveFileKind, 1);
  const Bytes file = Slot();
  ASSERT_EQ(file.size(), kSlotFileSize);
  EXPECT_EQ(std::string(file.begin(), file.begin() + H), kHeader);
  // The count of zero bytes equals the whole record area, so no byte after the header is anything
  // but zero.
  EXPECT_EQ(std::count(file.begin() + H, file.end(), 0), static_cast<long>(200 * kSaveRecordSize));
  EXPECT_EQ(g_SlotSummary[0].occupancy, -1);
  // Shorter than the header and all zero: empty too, made without asking.
  CloseSaveFile();
  WriteFileBytes(SlotPath(), Bytes(5, 0));
  EXPECT_EQ(OpenSaveFile(1, -1), 0);
  EXPECT_EQ(fs::file_size(SlotPath()), kSlotFileSize);
  EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(SaveFileTest, PagesOfAShortFileShowOnlyTheSlotsReallyThere) {
  // Slots 3 and 14 used; the file ends inside the thumbnail of slot 15: its date is not there.
  PutSlotFile({3, 14}, 15);
  Bytes file = Slot();
  // Adds 1000 bytes of slot 15 after the 15 whole records 0 to 14. The filler is not zero, so a
  // scan that took the partial record as present would have something to find.
  file.resize(file.size() + 1000, 0x77);
  WriteFileBytes(SlotPath(), file);
  // The 9 is a marker: a page the scan failed to write would still show it.
  std::fill(g_PageHasData, g_PageHasData + kSavePagesMax, 9);
  EXPECT_EQ(OpenSaveFile(0, 20), 0);  // page 2 holds nothing: the first page that does
  // An entry holds the place of the page's first used slot, counted from 1, and 0 for an empty
  // page. Slot 3 is fourth on page 0, giving 4; slot 14 is fifth on page 1, giving 5.
  EXPECT_EQ(std::vector<int>(g_PageHasData, g_PageHasData + 5), (std::vector<int>{4, 5, 0, 0, 0}));
  EXPECT_EQ(g_SlotSummary[3].occupancy, 4);
  EXPECT_EQ(g_SlotSummary[3].year, 2024);
  EXPECT_STREQ(g_SlotSummary[3].title, "title");
  EXPECT_EQ(g_SlotSummary[4].occupancy, -1);
  EXPECT_EQ(OpenSaveFile(0, 10), 10);
  // Summaries are numbered within the page shown. With page 10 open, entry 4 is slot 14, whose tag
  // is 15.
  EXPECT_EQ(g_SlotSummary[4].occupancy, 15);
  EXPECT_EQ(g_SlotSummary[5].occupancy, -1);  // beyond the end of the file
  // The grid layout: one page of 50; a bank past the last is the last.
  g_SaveLoadLayout = 1;
  g_SaveBank = 7;
  // Bank 7 is brought down to the last bank, which has no used slot here, so load mode finds
  // nothing to show.
  EXPECT_EQ(OpenSaveFile(0, -1), -1);
  g_SaveBank = 0;
  EXPECT_EQ(OpenSaveFile(0, -1), 0);
  // Slots 3 and 14 now share one page, and the entry is 4, from the first of them.
  EXPECT_EQ(g_PageHasData[0], 4);
  EXPECT_EQ(g_SlotSummary[14].occupancy, 15);
}

TEST_F(SaveFileTest, LoadModeWithNothingSavedOrOnlyQuickSaves) {
  PutSlotFile({});
  EXPECT_EQ(OpenSaveFile(0, -1), -1);
  EXPECT_EQ(CheckSaveFile(), -1);
  PutQuickFile(2);
  // The slot file has nothing to load, so load mode falls through to the quick-save page and
  // returns its base.
  EXPECT_EQ(OpenSaveFile(0, -1), kQuickPageBase);
  EXPECT_EQ(g_SavePageBase, kQuickPageBase);
  // The second quick record has tag 500 + 1; a third does not exist, so the next summary reads as
  // empty.
  EXPECT_EQ(g_SlotSummary[1].occupancy, 501);
  EXPECT_EQ(g_SlotSummary[2].occupancy, -1);
  CloseSaveFile();
  // The check answers 1 for a usable quick save, 0 for a used slot and -1 when there is nothing to
  // load.
  EXPECT_EQ(CheckSaveFile(), 1);
  PutSlotFile({7});
  EXPECT_EQ(CheckSaveFile(), 1);  // a valid quick save: the slot file is not scanned
  fs::remove(QuickPath());
  EXPECT_EQ(CheckSaveFile(), 0);
  EXPECT_EQ(g_SaveFileKind, 0);  // the check closes what it opened
  EXPECT_EQ(OpenSaveFile(1, -1), 0);
  EXPECT_EQ(CheckSaveFile(), 0);
  EXPECT_EQ(g_SaveFileKind, 1);  // ... and leaves open what the screens opened
}

TEST_F(SaveFileTest, AForeignFileIsKeptUnderAFreeBackupNameOrDeletedOnlyWhenAskedTwice) {
  // These 19 bytes are longer than the 16-byte header, do not match it and are not zeros, so the
  // file counts as neither empty nor cut short but as another program's data.
  const Bytes foreign = {'O', 'T', 'H', 'E', 'R', ' ', 'G', 'A', 'M', 'E', ' ', 'S', 'A', 'V', 'E', '!', 1, 2, 3};
  // No: nothing happens to it.
  WriteFileBytes(SlotPath(), foreign);
  plat::headless::QueueMessageBoxAnswer(plat::kIdNo);
  EXPECT_EQ(OpenSaveFile(1, -1), -1);
  EXPECT_EQ(Slot(), foreign);
  std::vector<std::string> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("SAVE\\SaveData.SAV"), std::string::npos);
  EXPECT_EQ(CheckSaveFile(), -1);  // the check never asks, and never writes
  EXPECT_EQ(Slot(), foreign);
  EXPECT_TRUE(TakeBoxes().empty());

  // Yes: the first free name; a name that exists only as a dangling link is taken.
  ASSERT_EQ(symlink("nowhere", (dir_ / "SAVE" / "SaveData_000.SAV").c_str()), 0);
  plat::headless::QueueMessageBoxAnswer(plat::kIdYes);
  EXPECT_EQ(OpenSaveFile(1, -1), 0);
  EXPECT_EQ(ReadFileBytes(dir_ / "SAVE" / "SaveData_001.SAV"), foreign);
  EXPECT_TRUE(fs::is_symlink(dir_ / "SAVE" / "SaveData_000.SAV"));
  EXPECT_EQ(fs::file_size(SlotPath()), kSlotFileSize);
  CloseSaveFile();

  // Every name taken: deleted after a second Yes, never over a backup.
  for (int i = 2; i < 512; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "SaveData_%03d.SAV", i);
    // Each file holds the low byte of its own number, so an overwritten backup can be noticed. For
    // 511 that byte is 255, which is checked at the end.
    WriteFileBytes(dir_ / "SAVE" / name, Bytes{static_cast<uint8_t>(i)});
  }
  WriteFileBytes(SlotPath(), foreign);
  plat::headless::ResetMessageBoxes();
  plat::headless::QueueMessageBoxAnswer(plat::kIdYes);
  // The first answer agrees to deal with the file, the second refuses to delete it. Both are
  // needed before the data may go, so the foreign bytes must still be there.
  plat::headless::QueueMessageBoxAnswer(plat::kIdNo);
  EXPECT_EQ(OpenSaveFile(1, -1), -1);
  EXPECT_EQ(Slot(), foreign);
  plat::headless::ResetMessageBoxes();
  plat::headless::QueueMessageBoxAnswer(plat::kIdYes);
  plat::headless::QueueMessageBoxAnswer(plat::kIdYes);
  EXPECT_EQ(OpenSaveFile(1, -1), 0);
  EXPECT_EQ(fs::file_size(SlotPath()), kSlotFileSize);
  EXPECT_EQ(ReadFileBytes(dir_ / "SAVE" / "SaveData_511.SAV"), Bytes{255});
  EXPECT_EQ(ReadFileBytes(dir_ / "SAVE" / "SaveData_001.SAV"), foreign);
}

TEST_F(SaveFileTest, ASaveWritesItsSlotAndSummaryAndLoadsBack) {
  PutSlotFile({10});
  ASSERT_EQ(OpenSaveFile(1, 10), 10);
  std::vector<Bytes> before;
  // The neighbours are read before the save: 10 is used, 11 and 13 are empty. A write at a wrong
  // offset or of a wrong length would change one of them.
  for (int r : {10, 11, 13}) before.push_back(RecordAt(r));
  FillLiveState(1);
  g_ResumeOp = 0;
  std::strcpy(g_PathBuf, "before the gate");
  // The clock is fixed because the date goes into both the record and the summary, and the record
  // is compared byte for byte below.
  plat::headless::SetLocalTime(plat::LocalTime{2026, 12, 19, 14, 5, 0});
  ASSERT_TRUE(SaveToSlot(12));
  // The open page starts at slot 10, so slot 12 is entry 2. Its occupancy is variable 1, which
  // FillLiveState(1) set to 1 * 3 + 1 = 4.
  EXPECT_EQ(g_SlotSummary[2].occupancy, g_ScriptVars[1]);
  EXPECT_EQ((std::vector<int>{g_SlotSummary[2].year, g_SlotSummary[2].month, g_SlotSummary[2].day,
                              g_SlotSummary[2].hour, g_SlotSummary[2].minute}),
            (std::vector<int>{2026, 12, 19, 14, 5}));
  EXPECT_STREQ(g_SlotSummary[2].label, "before the gate");
  EXPECT_STREQ(g_SlotSummary[2].title, "Chapter 1");
  Bytes expected(kSaveRecordSize);
  // The expected record is built from the same live state, date and label, so this must come
  // before the second FillLiveState changes that state.
  DataSave(SaveDate{2026, 12, 19, 14, 5}, "before the gate", expected.data());
  EXPECT_EQ(RecordAt(12), expected);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RecordAt(std::vector<int>{10, 11, 13}[i]), before[i]) << i;
  EXPECT_FALSE(fs::exists(dir_ / "SAVE" / "SaveData.JNL"));

  // Changes the live state to \"Chapter 2\", so that finding \"Chapter 1\" afterwards proves the
  // load put it back.
  FillLiveState(2);
  ASSERT_TRUE(LoadSlot(12));
  EXPECT_STREQ(g_SaveTitle, "Chapter 1");
  EXPECT_EQ(g_SaveFileKind, 0);  // closed after the load
  EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(SaveFileTest, RecordNumbersOutsideTheFileAndEmptySlotsAreRefused) {
  PutSlotFile({0});
  const auto before = SlotDigest();
  ASSERT_EQ(OpenSaveFile(1, 0), 0);
  FillLiveState(1);
  // Valid numbers are 0 to 199, so -1 and 200 are the nearest wrong ones on each side, and 900 and
  // 949 lie far past the end.
  for (int n : {-1, 200, 900, 949}) {
    EXPECT_FALSE(SaveToSlot(n)) << n;
    EXPECT_FALSE(LoadSlot(n)) << n;
    EXPECT_EQ(ReadSlotThumbnail(n), nullptr) << n;
  }
  EXPECT_FALSE(LoadSlot(1));  // empty
  // A refused load leaves the file open for the screen, unlike a load that succeeds, which closes
  // it.
  EXPECT_EQ(g_SaveFileKind, 1);
  DeleteSlot(50);
  DeleteSlot(-1);
  EXPECT_EQ(SlotDigest(), before);
  // The title is still the one FillLiveState(1) set, so no refused load changed it.
  EXPECT_STREQ(g_SaveTitle, "Chapter 1");
}

TEST_F(SaveFileTest, AWrongRecordSizeInTheStringsFileRefusesEverySave) {
  PutSlotFile({4, 6});
  ASSERT_EQ(OpenSaveFile(1, 0), 0);
  const auto before = SlotDigest();
  // Saving requires this configured size to equal the size of the record the program writes; the
  // fixture sets them equal, and here they differ. The message must quote the configured number.
  g_SaveFileSize = 156000;
  FillLiveState(1);
  EXPECT_FALSE(SaveToSlot(5));
  EXPECT_EQ(SlotDigest(), before);
  // The summary stays empty as well, so the screen does not show a save that is not on disk.
  EXPECT_EQ(g_SlotSummary[5].occupancy, -1);
  const auto boxes = plat::headless::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption_raw, "void DataSave");
  EXPECT_NE(boxes[0].text_utf8.find("156000"), std::string::npos);
}

TEST_F(SaveFileTest, AFailureAtEachStepOfASlotWriteLeavesTheOldOrTheNewRecordWhole) {
  struct Case {
    plat::FileFault fault;
    const char* step;
    bool lands;  // the new record is in place afterwards
  };
  const Case cases[] = {
      {plat::FileFault::kWrite, "journal write", false},
      {plat::FileFault::kSync, "journal flush", false},
      {plat::FileFault::kRename, "journal rename", false},
      {plat::FileFault::kFileWrite, "write in place", true},  // the journal mends it at once
      {plat::FileFault::kFileSync, "flush in place", true},
      {plat::FileFault::kDelete, "journal removal", true},
  };
  for (const Case& c : cases) {
    // Names the step in the output, since each round runs the same checks.
    SCOPED_TRACE(c.step);
    PutSlotFile({7});
    ASSERT_EQ(OpenSaveFile(1, 0), 0);
    const Bytes old_record = RecordAt(7);
    FillLiveState(1);
    // The fault is set after the file is built and opened, so it strikes within the save and not
    // in the preparation.
    plat::InjectFileFaultForTest(c.fault, plat::FileError::kNoSpace);
    EXPECT_EQ(SaveToSlot(7), c.lands);
    const Bytes now = RecordAt(7);
    if (c.lands) {
      // The low byte separates the two records: the old one has tag 8, the new one variable 1 = 4.
      EXPECT_EQ(now[SaveOffset::kVars + 2], g_ScriptVars[1] & 0xFF);
      EXPECT_EQ(g_SlotSummary[7].occupancy, g_ScriptVars[1]);
      EXPECT_TRUE(TakeBoxes().empty());
    } else {
      EXPECT_EQ(now, old_record);
      // A save that failed before touching the slot must leave the old summary in view too, here
      // the tag 7 + 1.
      EXPECT_EQ(g_SlotSummary[7].occupancy, 8);
      EXPECT_EQ(TakeBoxes(), std::vector<std::string>{
                                 "ディスクの空き容量が足りないため、セーブできませんでした。\n"
                                 "前のセーブデータはそのまま残っています。"});
      EXPECT_FALSE(fs::exists(dir_ / "SAVE" / "SaveData.JNL"));
    }
    CloseSaveFile();
    // A journal left behind is replayed when the file is opened next, and removed.
    ASSERT_EQ(OpenSaveFile(0, 0), 0);
    // After the reopen the slot must be the same as before it, whether or not a journal was
    // waiting: a replay writes the same record again and never brings the old one back.
    EXPECT_EQ(RecordAt(7), now);
    EXPECT_FALSE(fs::exists(dir_ / "SAVE" / "SaveData.JNL"));
    CloseSaveFile();
  }
}

TEST_F(SaveFileTest, AnInterruptedSlotWriteIsFinishedAtTheNextOpenAndATornJournalDropped) {
  PutSlotFile({7});
  ASSERT_EQ(OpenSaveFile(1, 0), 0);
  FillLiveState(1);
  // With the removal failing, the save itself succeeds but its journal stays on disk, which is the
  // state after a crash late in the write.
  plat::InjectFileFaultForTest(plat::FileFault::kDelete);
  ASSERT_TRUE(SaveToSlot(7));
  CloseSaveFile();
  const Bytes journal = ReadFileBytes(dir_ / "SAVE" / "SaveData.JNL");
  ASSERT_FALSE(journal.empty());
  const Bytes saved = RecordAt(7);

  // The process died in the middle of the write in place: half the slot is junk.
  {
    // Opening for both input and output keeps the rest of the file; output alone would cut it to
    // nothing.
    std::fstream f(SlotPath(), std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(H + 7 * kSaveRecordSize));
    const std::string junk(80000, '\xEE');
    f.write(junk.data(), junk.size());
  }
  ASSERT_EQ(OpenSaveFile(0, 0), 0);
  EXPECT_EQ(RecordAt(7), saved);
  EXPECT_EQ(g_SlotSummary[7].occupancy, g_ScriptVars[1]);
  EXPECT_FALSE(fs::exists(dir_ / "SAVE" / "SaveData.JNL"));
  CloseSaveFile();

  // A journal cut short (or with a wrong checksum) is dropped and the slot left alone.
  const auto before = SlotDigest();
  // The first journal lacks its last byte, the second has one bit flipped with its length
  // unchanged, so both the length and the checksum have to be tested before a replay.
  for (const Bytes& torn : {Bytes(journal.begin(), journal.end() - 1),
                            [&] { Bytes b = journal; b[100] ^= 1; return b; }()}) {
    WriteFileBytes(dir_ / "SAVE" / "SaveData.JNL", torn);
    ASSERT_EQ(OpenSaveFile(0, 0), 0);
    // The whole file is compared, since a bad journal could name any record and damage could land
    // outside slot 7.
    EXPECT_EQ(SlotDigest(), before);
    EXPECT_FALSE(fs::exists(dir_ / "SAVE" / "SaveData.JNL"));
    CloseSaveFile();
  }
}

TEST_F(SaveFileTest, ANewSlotFileThatCannotBeWrittenWholeIsNotMade) {
  for (plat::FileFault fault : {plat::FileFault::kTruncate, plat::FileFault::kSync, plat::FileFault::kRename}) {
    WriteFileBytes(SlotPath(), {});
    plat::InjectFileFaultForTest(fault, plat::FileError::kNoSpace);
    EXPECT_EQ(OpenSaveFile(1, -1), -1);
    // The empty file is still there at size 0: a new file takes its place only once it has been
    // written and flushed in full.
    EXPECT_EQ(fs::file_size(SlotPath()), 0u);
    EXPECT_EQ(g_SaveFileKind, 0);
    EXPECT_EQ(TakeBoxes().size(), 2u);  // the disk is full; the file cannot be opened
  }
}

TEST_F(SaveFileTest, DeletingASlotEmptiesItAndItsSummary) {
  PutSlotFile({20, 21});
  ASSERT_EQ(OpenSaveFile(0, 20), 20);
  EXPECT_EQ(g_SlotSummary[1].occupancy, 22);
  // The argument counts within the open page: entry 1 on the page starting at 20 is record 21. The
  // page was opened for loading, and deletion works there too.
  DeleteSlot(1);
  EXPECT_EQ(g_SlotSummary[1].occupancy, -1);
  EXPECT_EQ(RecordAt(21), Bytes(kSaveRecordSize, 0));
  // Record 20 must keep its tag 21, which shows that the zeros stopped at the record's own bounds.
  EXPECT_EQ(RecordAt(20), gamekit::LoadableSaveRecord(21));
}

TEST_F(SaveFileTest, ThumbnailsComeFromTheirRecords) {
  std::vector<Bytes> records(200);
  records[3] = gamekit::SaveRecordBuilder().Bytes("thumbnail", Bytes(kSaveThumbSize, 0x33)).bytes();
  WriteFileBytes(SlotPath(), gamekit::SlotSaveFile(kHeader, records, 4));
  ASSERT_EQ(OpenSaveFile(1, 0), 0);
  const uint8_t* t = ReadSlotThumbnail(3);
  // The result points into one shared buffer, which the next call fills again, so a caller that
  // needs two pictures has to copy the first.
  ASSERT_EQ(t, g_SlotThumbnail);
  EXPECT_EQ(Bytes(t, t + kSaveThumbSize), Bytes(kSaveThumbSize, 0x33));
  // Slot 150 is a valid number, so it gives a picture of zeros and not null. The zeros also show
  // that the previous 0x33 picture was cleared from the shared buffer.
  t = ReadSlotThumbnail(150);  // past the end of the short file
  EXPECT_EQ(Bytes(t, t + kSaveThumbSize), Bytes(kSaveThumbSize, 0));

  WriteFileBytes(QuickPath(), gamekit::QuickSaveFile(kHeader, {records[3]}));
  Bytes buffer(kSaveThumbSize, 1);
  EXPECT_TRUE(ReadQuickThumbnail(0, buffer.data()));
  EXPECT_EQ(buffer, Bytes(kSaveThumbSize, 0x33));
  // The file has one quick record, so index 1 is refused; this reader fills the caller's buffer
  // and reports success by its result.
  EXPECT_FALSE(ReadQuickThumbnail(1, buffer.data()));
}

TEST_F(SaveFileTest, TheForeignFileQuestionFitsTheBoxWithALongTitle) {
  std::string title;
  for (int i = 0; i < 200; ++i) title += "\x82\xA0";  // 400 bytes of double-byte characters
  const char* old_title = g_Title;
  g_Title = title.c_str();
  WriteFileBytes(SlotPath(), Bytes(40, 'x'));
  plat::headless::QueueMessageBoxAnswer(plat::kIdNo);
  EXPECT_EQ(OpenSaveFile(1, -1), -1);
  // The title is put back before the first assertion that can leave the test, because g_Title
  // points into a local string that goes away on return.
  g_Title = old_title;
  const auto boxes = plat::headless::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  const std::string& text = boxes[0].text_raw;
  EXPECT_LE(text.size(), 255u);
  EXPECT_EQ(text.rfind("SAVE\\SaveData.SAV", 0), 0u);  // the file name comes first
  // Walks the text a character at a time, two bytes after a lead byte. If the cut had split a
  // character, the last step would go one past the size and the comparison would fail.
  size_t i = 0;  // whole characters to the end
  while (i < text.size()) i += plat::IsLeadByte(static_cast<uint8_t>(text[i])) ? 2 : 1;
  EXPECT_EQ(i, text.size());
  // Line breaks are limited too: of 20 only 15 stay, and the text after them is dropped.
  EXPECT_EQ(FitMessageBoxText(std::string(20, '\n') + "x"), std::string(15, '\n'));
}

}  // namespace
}  // namespace savetest
