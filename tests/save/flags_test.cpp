#include "save/flags.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "gamekit/flags_writer.h"
#include "gamekit/menu_strings_writer.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/headless/msgbox_headless.h"
#include "save/options.h"
#include "shell/utilities.h"

namespace {

using Bytes = std::vector<uint8_t>;

class FlagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::InitPlatform(plat::Backend::Headless);
    char tmpl[] = "/tmp/flags_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::snprintf(g_InstallDir, kInstallDirSize, "%s/", dir_.c_str());
    // Four seen-picture names and the full block of scenario flags.
    static const char* const names[] = {"EV001A", "EV001B", "EV002", "ev003"};
    std::memset(g_ChkNameStr, 0, sizeof g_ChkNameStr);
    for (int i = 0; i < 4; ++i) g_ChkNameStr[i] = names[i];
    g_ChkNameCount = 4;
    g_ScenarioFlagCount = kScenarioFlagRoom;
    g_NoCgMark = 0;
    std::memset(g_CgSeen, 0, sizeof g_CgSeen);
    std::memset(g_ScenarioFlags, 0, sizeof g_ScenarioFlags);
    std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
    plat::ClearDirectoryCache();
  }
  void TearDown() override {
    plat::InjectFileFaultForTest(plat::FileFault::kNone);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  std::string DataPath() { return dir_ + "/SAVE/f_data.flg"; }
  void PutData(const Bytes& b) {
    mkdir((dir_ + "/SAVE").c_str(), 0755);
    ASSERT_TRUE(gamekit::WriteBytes(DataPath(), b));
    plat::ClearDirectoryCache();
  }
  Bytes GetData() {
    std::ifstream in(DataPath(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir_;
};

TEST_F(FlagsTest, WritesAndLoadsTheSameFlagsUnderDifferentNoise) {
  g_CgSeen[1] = CgCarrierBit(1);
  g_CgSeen[3] = CgCarrierBit(3);
  SetScenarioFlag(1);
  SetScenarioFlag(86);
  SetScenarioFlag(87);  // outside the block: ignored
  EXPECT_TRUE(ScenarioFlagSet(86));
  EXPECT_FALSE(ScenarioFlagSet(0));

  SeedRandom(1);
  ASSERT_TRUE(SaveDataFlags());  // creates SAVE
  const Bytes first = GetData();
  SeedRandom(2);
  ASSERT_TRUE(SaveDataFlags());
  const Bytes second = GetData();
  ASSERT_EQ(first.size(), 4096u);
  ASSERT_EQ(second.size(), 4096u);
  EXPECT_NE(first, second);

  for (const Bytes& file : {first, second}) {
    PutData(file);
    std::memset(g_CgSeen, 0xFF, sizeof g_CgSeen);
    LoadFlags();
    EXPECT_EQ(g_CgSeen[0], 0);
    EXPECT_EQ(g_CgSeen[1], CgCarrierBit(1));
    EXPECT_EQ(g_CgSeen[2], 0);
    EXPECT_EQ(g_CgSeen[3], CgCarrierBit(3));
    EXPECT_EQ(g_CgSeen[4], 0);  // beyond the block: cleared, never read
    EXPECT_TRUE(ScenarioFlagSet(1));
    EXPECT_TRUE(ScenarioFlagSet(86));
    for (int n = 2; n < 86; ++n) EXPECT_FALSE(ScenarioFlagSet(n)) << n;
  }
}

TEST_F(FlagsTest, TheGamekitWriterAgreesWithTheLoader) {
  std::vector<bool> seen(4), flags(86);
  seen[2] = true;
  flags[40] = true;
  PutData(gamekit::DataFlagFile(seen, flags, 77));
  LoadFlags();
  EXPECT_EQ(g_CgSeen[2], CgCarrierBit(2));
  EXPECT_EQ(g_CgSeen[0] | g_CgSeen[1] | g_CgSeen[3], 0);
  EXPECT_TRUE(ScenarioFlagSet(41));
  EXPECT_FALSE(ScenarioFlagSet(40));
}

TEST_F(FlagsTest, FilesFilledWithOneValueGiveNoFlags) {
  // With a block longer than the run limit allows (a full seen-picture list).
  g_ChkNameCount = kChkNameRoom;
  for (int v : {0x00, 0xFF, 0x5A}) {
    SCOPED_TRACE(v);
    PutData(gamekit::FilledFlagFile(static_cast<uint8_t>(v)));
    LoadFlags();
    EXPECT_EQ(std::count(g_CgSeen, g_CgSeen + kChkNameRoom, 0), kChkNameRoom);
    EXPECT_EQ(std::count(g_ScenarioFlags, g_ScenarioFlags + kScenarioFlagRoom, 0),
              kScenarioFlagRoom);
  }
  // Runs up to the limit are genuine: 9 equal bytes (8 pairs) are kept.
  Bytes file = gamekit::DataFlagFile(std::vector<bool>(kChkNameRoom), {}, 3);
  for (int i = 0; i < 9; ++i) file[100 + i] = 0xFF;
  PutData(file);
  LoadFlags();
  EXPECT_EQ(g_CgSeen[100], CgCarrierBit(100));
  file[109] = 0xFF;  // 10 equal bytes, 9 pairs: wiped
  PutData(file);
  LoadFlags();
  EXPECT_EQ(g_CgSeen[100], 0);
}

TEST_F(FlagsTest, ShortAndMissingFiles) {
  std::vector<bool> seen(4, true), flags(86, true);
  const Bytes full = gamekit::DataFlagFile(seen, flags, 5);
  // Shorter than block A: A as far as the file goes, the rest of A clear.
  g_ScenarioFlagCount = 0;
  PutData(Bytes(full.begin(), full.begin() + 2));
  LoadFlags();
  EXPECT_NE(g_CgSeen[1], 0);
  EXPECT_EQ(g_CgSeen[2], 0);
  // Block B not in the file keeps its bytes from before, and the run test sees them: flags in
  // memory are mostly zero bytes, so a short file ends with both blocks clear.
  g_ScenarioFlagCount = kScenarioFlagRoom;
  g_ScenarioFlags[10] = ScenarioCarrierBit(10);
  LoadFlags();
  EXPECT_EQ(g_CgSeen[1], 0);
  EXPECT_FALSE(ScenarioFlagSet(11));
  // No file at all: everything clear.
  std::system(("rm -rf '" + dir_ + "/SAVE'").c_str());
  plat::ClearDirectoryCache();
  g_ReadFlags[5] = 1;
  LoadFlags();
  EXPECT_FALSE(ScenarioFlagSet(11));
  EXPECT_EQ(g_CgSeen[0], 0);
  EXPECT_EQ(g_ReadFlags[5], 0);
}

TEST_F(FlagsTest, MarkCgSeenRecordsExactNamesOnce) {
  struct stat st {};
  MarkCgSeen("ev001a");  // another letter case: not recorded
  EXPECT_EQ(g_CgSeen[0], 0);
  EXPECT_NE(stat(DataPath().c_str(), &st), 0);

  MarkCgSeen("EV002");
  EXPECT_EQ(g_CgSeen[2], CgCarrierBit(2));
  const Bytes written = GetData();
  ASSERT_EQ(written.size(), 4096u);
  // Already seen: the file is not written again (its noise would change).
  MarkCgSeen("EV002");
  EXPECT_EQ(GetData(), written);

  g_NoCgMark = 1;
  MarkCgSeen("EV001B");
  EXPECT_EQ(g_CgSeen[1], 0);
  EXPECT_EQ(GetData(), written);
}

TEST_F(FlagsTest, ReadMessageBitsAndTheirFile) {
  EXPECT_TRUE(MarkMessageRead(9));
  EXPECT_EQ(g_ReadFlags[1], 2);  // message 9: byte 1, value 2
  EXPECT_FALSE(MarkMessageRead(9));
  EXPECT_TRUE(MarkMessageRead(81919));
  EXPECT_EQ(g_ReadFlags[10239], 0x80);
  EXPECT_FALSE(MarkMessageRead(81920));
  EXPECT_FALSE(MessageRead(0xFFFFFFFFu));
  ASSERT_TRUE(SaveMessFlags());

  std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
  LoadFlags();
  EXPECT_TRUE(MessageRead(9));
  EXPECT_TRUE(MessageRead(81919));
  EXPECT_FALSE(MessageRead(8));

  mkdir((dir_ + "/SAVE").c_str(), 0755);
  ASSERT_TRUE(gamekit::WriteBytes(dir_ + "/SAVE/f_mess.flg", gamekit::MessFlagFile({0, 17})));
  plat::ClearDirectoryCache();
  LoadFlags();
  EXPECT_EQ(g_ReadFlags[0], 1);
  EXPECT_EQ(g_ReadFlags[2], 2);
  EXPECT_FALSE(MessageRead(9));
}

// Boxes shown since the last call whose text names the file.
size_t BoxesAbout(const char* file) {
  size_t n = 0;
  for (const auto& box : plat::headless::MessageBoxes())
    n += box.text_utf8.find(file) != std::string::npos;
  return n;
}

TEST_F(FlagsTest, WriteFailuresAreToldOncePerFileAndCauseAndRetried) {
  LoadFlags();  // a new run: nothing told yet
  SetScenarioFlag(3);
  ASSERT_TRUE(SaveDataFlags());
  const Bytes before = GetData();
  plat::headless::ResetMessageBoxes();

  struct Step {
    plat::FileFault fault;
    plat::FileError error;
    bool mess;       // the read-message file instead of the flag file
    size_t boxes;    // boxes about that file so far
    const char* words;
  };
  const Step steps[] = {
      {plat::FileFault::kWrite, plat::FileError::kNoSpace, false, 1, "空き容量"},
      {plat::FileFault::kSync, plat::FileError::kNoSpace, false, 1, nullptr},  // told already
      {plat::FileFault::kRename, plat::FileError::kDenied, false, 2, "拒否"},
      {plat::FileFault::kWrite, plat::FileError::kIo, false, 3, "もう一度保存します"},
      {plat::FileFault::kWrite, plat::FileError::kNoSpace, true, 1, "空き容量"},  // its own file
  };
  int flag = 4;
  for (const Step& step : steps) {
    SCOPED_TRACE(flag);
    SetScenarioFlag(flag++);
    plat::InjectFileFaultForTest(step.fault, step.error);
    EXPECT_FALSE(step.mess ? SaveMessFlags() : SaveDataFlags());
    const char* file = step.mess ? "f_mess.flg" : "f_data.flg";
    EXPECT_EQ(BoxesAbout(file), step.boxes);
    const auto boxes = plat::headless::MessageBoxes();
    if (step.words && !boxes.empty()) {
      EXPECT_NE(boxes.back().text_utf8.find(step.words), std::string::npos);
    }
    EXPECT_EQ(GetData(), before);  // the old file stays whole
  }
  EXPECT_EQ(plat::headless::MessageBoxes().size(), 4u);
  // The next change that can be written carries every flag of the run.
  SetScenarioFlag(20);
  ASSERT_TRUE(SaveDataFlags());
  std::memset(g_ScenarioFlags, 0, sizeof g_ScenarioFlags);
  LoadFlags();
  for (int n = 3; n < flag; ++n) EXPECT_TRUE(ScenarioFlagSet(n)) << n;
  EXPECT_TRUE(ScenarioFlagSet(20));
  EXPECT_EQ(plat::headless::MessageBoxes().size(), 4u);
}

TEST_F(FlagsTest, FlagFilesThatCannotBeReadAreNeverOverwritten) {
  // Flags 1 .. 10 on disk, then the file made unreadable in each way a disk can.
  std::vector<bool> flags(86);
  for (int i = 0; i < 10; ++i) flags[i] = true;
  const Bytes saved = gamekit::DataFlagFile(std::vector<bool>(4), flags, 9);
  enum class Way { kFolder, kDiskError, kNoPermission };
  for (Way way : {Way::kFolder, Way::kDiskError, Way::kNoPermission}) {
    SCOPED_TRACE(static_cast<int>(way));
    if (way == Way::kNoPermission && geteuid() == 0) continue;  // root reads it anyway
    std::system(("rm -rf '" + dir_ + "/SAVE'").c_str());
    PutData(saved);
    if (way == Way::kFolder) {
      std::remove(DataPath().c_str());
      mkdir(DataPath().c_str(), 0755);
    }
    if (way == Way::kNoPermission) chmod(DataPath().c_str(), 0);
    if (way == Way::kDiskError) plat::InjectFileFaultForTest(plat::FileFault::kRead);
    plat::headless::ResetMessageBoxes();

    LoadFlags();
    ASSERT_EQ(BoxesAbout("f_data.flg"), 1u);
    EXPECT_NE(plat::headless::MessageBoxes()[0].text_utf8.find("読み込めませんでした"),
              std::string::npos);
    EXPECT_FALSE(ScenarioFlagSet(1));
    // The run goes on with its flags in memory; the file is never replaced.
    SetScenarioFlag(50);
    MarkCgSeen("EV002");
    EXPECT_FALSE(SaveDataFlags());
    EXPECT_TRUE(ScenarioFlagSet(50));
    EXPECT_NE(g_CgSeen[2], 0);
    EXPECT_EQ(plat::headless::MessageBoxes().size(), 1u);  // told once
    if (way == Way::kFolder) {
      EXPECT_TRUE(plat::DirectoryExists(DataPath().c_str()));
    } else {
      chmod(DataPath().c_str(), 0644);
      EXPECT_EQ(GetData(), saved);
    }
    // The read-message file is its own: still written.
    EXPECT_TRUE(MarkMessageRead(7));
    EXPECT_TRUE(SaveMessFlags());
  }

  // The read-message file alike, with the flag file readable beside it.
  std::system(("rm -rf '" + dir_ + "/SAVE'").c_str());
  PutData(saved);
  mkdir((dir_ + "/SAVE/f_mess.flg").c_str(), 0755);
  plat::ClearDirectoryCache();
  plat::headless::ResetMessageBoxes();
  LoadFlags();
  EXPECT_EQ(BoxesAbout("f_mess.flg"), 1u);
  EXPECT_TRUE(ScenarioFlagSet(10));
  EXPECT_TRUE(MarkMessageRead(3));
  EXPECT_FALSE(SaveMessFlags());
  EXPECT_TRUE(plat::DirectoryExists((dir_ + "/SAVE/f_mess.flg").c_str()));
  SetScenarioFlag(50);
  EXPECT_TRUE(SaveDataFlags());
  EXPECT_EQ(plat::headless::MessageBoxes().size(), 1u);
}

}  // namespace
