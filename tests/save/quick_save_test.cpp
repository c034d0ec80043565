// The quick-save file: its header check, summaries and loads, and the rewrite that deletes a
// record or adds a new one after the newest nine.
#include <gtest/gtest.h>

#include "gamekit/save_writer.h"
#include "save/save_fixture.h"

namespace savetest {
namespace {

constexpr size_t H = sizeof kHeader - 1;

class QuickSaveTest : public SaveTest {
 protected:
  fs::path QuickPath() { return dir_ / "SAVE" / "SaveData.QSV"; }
  fs::path TempPath() { return dir_ / "SAVE" / "SaveData.TMP"; }
  static Bytes Tagged(int tag) { return gamekit::LoadableSaveRecord(static_cast<uint16_t>(tag)); }
  void PutQuickFile(const std::vector<int>& tags, const std::string& header = kHeader) {
    std::vector<Bytes> records;
    for (int t : tags) records.push_back(Tagged(t));
    WriteFileBytes(QuickPath(), gamekit::QuickSaveFile(header, records));
  }
  // The tags (variable 1) of the records in the file, and whether its size is whole records.
  std::vector<int> Tags() {
    const Bytes q = ReadFileBytes(QuickPath());
    EXPECT_EQ((q.size() - H) % kSaveRecordSize, 0u);
    std::vector<int> tags;
    for (size_t at = H; at + kSaveRecordSize <= q.size(); at += kSaveRecordSize)
      tags.push_back(q[at + SaveOffset::kVars + 2] | q[at + SaveOffset::kVars + 3] << 8);
    return tags;
  }
};

TEST_F(QuickSaveTest, NewRecordsGoLastAfterTheNewestNine) {
  for (int t = 1; t <= 11; ++t) ASSERT_TRUE(RewriteQuickSaveFile(-1, Tagged(t).data()));
  EXPECT_EQ(Tags(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(g_QuickSaveExists, 1);
  EXPECT_FALSE(fs::exists(TempPath()));
  // A file of eleven (written elsewhere) keeps growing no more: the newest nine and the new one
  // (a torn tail dropped).
  PutQuickFile({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  Bytes q = ReadFileBytes(QuickPath());
  q.resize(q.size() + 1000, 0x55);
  WriteFileBytes(QuickPath(), q);
  ASSERT_TRUE(RewriteQuickSaveFile(-1, Tagged(12).data()));
  EXPECT_EQ(Tags(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  // An empty file (a first quick save cut short) is no quick save and is written anew.
  WriteFileBytes(QuickPath(), {});
  ASSERT_TRUE(RewriteQuickSaveFile(-1, Tagged(13).data()));
  EXPECT_EQ(Tags(), std::vector<int>{13});
}

TEST_F(QuickSaveTest, DeletingKeepsTheOrderAndTheLastOneRemovesTheFiles) {
  PutQuickFile({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  g_SavePageBase = kQuickPageBase;
  DeleteSlot(3);
  EXPECT_EQ(Tags(), (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(g_SlotSummary[3].occupancy, 4);  // the summaries read again
  EXPECT_EQ(g_SlotSummary[9].occupancy, -1);
  EXPECT_FALSE(fs::exists(TempPath()));

  PutQuickFile({7});
  WriteFileBytes(TempPath(), Bytes(3, 1));  // left by an earlier run
  DeleteSlot(0);
  EXPECT_FALSE(fs::exists(QuickPath()));
  EXPECT_FALSE(fs::exists(TempPath()));
  EXPECT_EQ(g_QuickSaveExists, 0);
  DeleteSlot(0);  // nothing there: nothing happens
  EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(QuickSaveTest, AForeignOrShortFileReadsAsNoneAndIsNeverReplaced) {
  for (const std::string& header : {std::string("OTHER GAME SAVE!"), std::string("TESTGAME")}) {
    SCOPED_TRACE(header);
    if (header.size() == H) {
      PutQuickFile({1, 2}, header);
    } else {
      WriteFileBytes(QuickPath(), Bytes(header.begin(), header.end()));  // shorter than the header
    }
    const Bytes before = ReadFileBytes(QuickPath());
    EXPECT_EQ(IsQuickSaveHeaderValid(), 0);
    g_SlotSummary[0].occupancy = 77;
    ReadQuickSummaries();
    EXPECT_EQ(g_SlotSummary[0].occupancy, -1);
    EXPECT_FALSE(QuickLoadSlot(0));
    Bytes thumb(kSaveThumbSize);
    EXPECT_FALSE(ReadQuickThumbnail(0, thumb.data()));
    EXPECT_FALSE(RewriteQuickSaveFile(-1, Tagged(5).data()));
    EXPECT_EQ(ReadFileBytes(QuickPath()), before);
    EXPECT_EQ(g_SaveFileKind, 0);
    TakeBoxes();
  }
}

TEST_F(QuickSaveTest, ARecordLoadsAndAFailedRewriteKeepsTheOldFile) {
  PutQuickFile({1, 2, 3});
  ReadQuickSummaries();
  EXPECT_EQ(g_SlotSummary[2].occupancy, 3);
  EXPECT_EQ(g_SlotSummary[2].minute, 8);
  EXPECT_STREQ(g_SlotSummary[2].label, "label");
  g_ScriptVars[1] = 0;
  ASSERT_TRUE(QuickLoadSlot(2));
  EXPECT_EQ(g_ScriptVars[1], 3);
  EXPECT_EQ(g_ScriptPc, 1u);
  EXPECT_EQ(g_SaveFileKind, 0);
  EXPECT_FALSE(QuickLoadSlot(3));  // not there
  TakeBoxes();

  const Bytes before = ReadFileBytes(QuickPath());
  for (plat::FileFault fault : {plat::FileFault::kFileWrite, plat::FileFault::kFileSync, plat::FileFault::kMove}) {
    plat::InjectFileFaultForTest(fault, plat::FileError::kNoSpace);
    EXPECT_FALSE(RewriteQuickSaveFile(0, nullptr));
    EXPECT_EQ(ReadFileBytes(QuickPath()), before);
    EXPECT_FALSE(fs::exists(TempPath()));
    EXPECT_EQ(TakeBoxes().size(), 1u);
  }
}

}  // namespace
}  // namespace savetest
