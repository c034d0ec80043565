/*
 * Drives the option-file code against a real file in a temporary folder: text is written to disk,
 * read into the option lines and the globals taken from them, changed through SetOption and read
 * back. A read has to come first, because SetOption rewrites the file that the last successful
 * read came from. Refusals and failed writes are judged by the return value, by the bytes left on
 * disk and by the message boxes that the headless platform records. Lines, globals and boxes
 * outlive a single read, so several tests reset or preset them before checking.
 */
#include "save/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "gamekit/options_writer.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/headless/msgbox_headless.h"
#include "shell/menu_strings.h"

namespace {

using Lines = std::vector<std::string>;

// Gives each test its own folder and opt.ini path, so a file left by one test can't be read by
// another. The option globals are not reset here; a test that depends on their start values sets
// them itself.
class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::InitPlatform(plat::Backend::Headless);
    // The box list is shared by the whole process and grows until it is reset, and the tests below
    // compare exact counts.
    plat::headless::ResetMessageBoxes();
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/options_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/opt.ini";
    // This text becomes the caption of the boxes and appears inside their messages; tests count
    // how often it occurs there.
    g_Title = "TITLE";
  }
  void TearDown() override {
    // A fault that was set but not used up would otherwise hit the first file access of the next
    // test.
    plat::InjectFileFaultForTest(plat::FileFault::kNone);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before anything reads it. Binary mode keeps CR LF and bare LF as given.
  void Put(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string Get() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Replaces the whole file first, so a later SetOption in the same test works on this text.
  // Returns 1 when the file is accepted and 0 when it is refused.
  int ReadText(const std::string& text) {
    Put(text);
    return ReadOptionFileAt(path_.c_str());
  }
  // The sample file with line k (0 = header, 1 + i = key line i) replaced.
  int ReadWithLine(size_t k, const std::string& line) {
    Lines lines = gamekit::OptionFileLines(gamekit::SampleOptions());
    lines[k] = line;
    return ReadText(gamekit::JoinLines(lines));
  }

  std::string dir_;
  std::string path_;
};

// Guards three parallel tables that share one index. The lengths count the equals sign, so "SIZE="
// gives 5, and a key added to one table but not to the others fails here by name.
TEST_F(OptionsTest, TablesAgreeWithTheWritersKeyList) {
  for (int i = 0; i < kOptionCount; ++i) {
    const std::string key = std::string(gamekit::kOptionKeyNames[i]) + "=";
    EXPECT_EQ(g_OptionKeyLengths[i], static_cast<int>(key.size())) << key;
    // substr shortens itself when the format is shorter than the key, so a wrong entry shows up as
    // a mismatch and not as a read past its end.
    EXPECT_EQ(std::string(g_OptionFormats[i]).substr(0, key.size()), key);
    EXPECT_EQ(g_OptionValueCounts[i], gamekit::OptionKeyValues(i)) << key;
  }
}

TEST_F(OptionsTest, SampleFileGivesEveryValue) {
  ASSERT_EQ(ReadText(gamekit::OptionFileText(gamekit::SampleOptions())), 1);
  EXPECT_TRUE(plat::headless::MessageBoxes().empty());
  EXPECT_STREQ(g_InstallDir, "/opt/demo\\");
  EXPECT_STREQ(g_DiscRoot, "/media/cdrom/");
  // The file ends its lines with CR LF, but the line kept in memory ends with LF alone.
  EXPECT_STREQ(g_OptionLines[kOptSize], "SIZE=800,600\n");
  EXPECT_EQ(g_OptOption, 1);
  EXPECT_EQ(g_InstVoice2, 1);
  EXPECT_EQ(g_ScreenWidth, 800);
  EXPECT_EQ(g_ScreenHeight, 600);
  EXPECT_EQ(g_DisplayWidth, 1024);
  EXPECT_EQ(g_WindowX, 120);
  EXPECT_EQ(g_WindowY, 80);
  EXPECT_EQ(g_TextColor, 16777215);
  EXPECT_EQ(g_KShadowColor, 2105376);
  EXPECT_EQ(g_ChannelVolume[0], -600);
  EXPECT_EQ(g_ChannelVolume[1], -900);
  EXPECT_EQ(g_VseVolumeFlag, 1);
  EXPECT_EQ(g_ChannelVolume[2], -300);
  EXPECT_EQ(g_ChannelVolume[3], 90);
  EXPECT_EQ(g_MasterVolume, -100);
  EXPECT_EQ(g_DuckPercent, 60);
  EXPECT_EQ(g_VoiceGroupOff[1], 1);
  EXPECT_EQ(g_VoiceGroupVolume[3], -3000);
  EXPECT_EQ(g_WindowOpacity, 160);
  EXPECT_EQ(g_OptBacklogType, 1);
  EXPECT_EQ(g_SaveLoadLayout2, 7);
  EXPECT_EQ(g_SaveBank, 2);
  EXPECT_EQ(g_SaveBank2, 3);
  // Values the start-up takes later come from the lines.
  EXPECT_EQ(OptionValue(kOptSpeed), 5);
  EXPECT_EQ(OptionValue(kOptSkipKey), 17);
  EXPECT_EQ(OptionValue(kOptSoundOpt), 3);
}

// Shows that keys are matched by position and exact spelling, and where the length limit lies. One
// good file is copied and damaged in a single place per case, so a refusal can have just one
// cause.
TEST_F(OptionsTest, DamagedFilesAreRefused) {
  const gamekit::OptionFileSpec spec = gamekit::SampleOptions();
  const Lines good = gamekit::OptionFileLines(spec);
  // A FOLDER line of exactly n bytes before its CR LF.
  auto folder_line = [](size_t n) { return "FOLDER=" + std::string(n - 7, 'd'); };
  struct Case {
    const char* name;
    std::string file;
    int want;
  };
  Lines swapped = good, missing = good, lower = good, header = good, last_long = good;
  // Both keys are still present; only their order is wrong.
  std::swap(swapped[6], swapped[7]);
  missing.erase(missing.begin() + 10);
  lower[9] = "size=800,600";
  header[0] = "[OPTIO]";
  // 12 characters of key and switch plus 300 digits make 312, well past the limit. Unlike an
  // overlong FOLDER line, no further key follows that could fail to match, so the file is still
  // accepted.
  last_long[63] = "VOLUMEC05=1," + std::string(300, '5');
  Lines l258 = good, l259 = good, l260 = good, l300 = good;
  // FOLDER= takes 7 of the 258 bytes and the filler 251. With its LF the line is 259 characters in
  // memory, the longest that passes; one byte more and the file is refused.
  l258[1] = folder_line(258);
  l259[1] = folder_line(259);
  l260[1] = folder_line(260);
  l300[1] = folder_line(300);
  const Case cases[] = {
      {"good", gamekit::JoinLines(good), 1},
      {"bare_lf", gamekit::JoinLines(good, "\n"), 0},
      {"swapped_lines", gamekit::JoinLines(swapped), 0},
      {"missing_key", gamekit::JoinLines(missing), 0},
      {"lower_case_key", gamekit::JoinLines(lower), 0},
      {"wrong_header", gamekit::JoinLines(header), 0},
      {"header_with_tail", "[OPTION] v2\r\n" + gamekit::JoinLines(Lines(good.begin() + 1, good.end())),
       1},
      {"empty_file", "", 0},
      {"only_header", "[OPTION]\r\n", 0},
      {"key_line_258", gamekit::JoinLines(l258), 1},
      {"key_line_259", gamekit::JoinLines(l259), 0},
      {"key_line_260", gamekit::JoinLines(l260), 0},
      {"key_line_300", gamekit::JoinLines(l300), 0},
      // The cut rest of the last key line is taken for the root line: not CD-ROM=, no root.
      {"last_key_line_300", gamekit::JoinLines(last_long), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, boxes from earlier cases would add to the count expected for this one.
    plat::headless::ResetMessageBoxes();
    EXPECT_EQ(ReadText(c.file), c.want);
    const auto boxes = plat::headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), c.want ? 0u : 1u);
    if (!c.want) {
      EXPECT_EQ(boxes[0].caption_raw, "TITLE");
      // The damaged-file text names the title twice.
      const std::string& t = boxes[0].text_raw;
      // The first and last positions differ only if the title occurs at least twice.
      EXPECT_NE(t.find("TITLE"), t.rfind("TITLE"));
    }
  }
  // These two checks look at what the last case in the table left behind, so last_key_line_300 has
  // to stay at the end.
  EXPECT_STREQ(g_DiscRoot, "");
  EXPECT_EQ(std::strlen(g_OptionLines[kOptVolumeC05]), size_t(kOptionLineMax));
  ASSERT_EQ(ReadText(gamekit::JoinLines(l258)), 1);
  EXPECT_EQ(std::strlen(g_OptionLines[kOptFolder]), 258u + 1);  // kept whole, with its LF
}

TEST_F(OptionsTest, MissingFileShowsTheNotInstalledBox) {
  EXPECT_EQ(ReadOptionFileAt((dir_ + "/none.ini").c_str()), 0);
  const auto boxes = plat::headless::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  const std::string& t = boxes[0].text_raw;
  // Equal positions would also result if the title were absent; the check for position 0 below
  // rules that out.
  EXPECT_EQ(t.find("TITLE"), t.rfind("TITLE"));  // the title once
  EXPECT_EQ(t.find("TITLE"), 0u);
}

// Each read changes one line of the sample file and leaves the rest valid, so the globals show the
// rule for that line alone: what is replaced by a default, what is clamped and what is taken as
// written.
TEST_F(OptionsTest, ValueRules) {
  // SIZE range check.
  ASSERT_EQ(ReadWithLine(1 + kOptSize, "SIZE=1024,768"), 1);
  // A size outside 640 to 800 by 480 to 600 is not clamped per side: the pair becomes 800 by 600.
  // Below, 700 by 479 gives width 800 although 700 alone would fit.
  EXPECT_EQ(g_ScreenWidth, 800);
  EXPECT_EQ(g_ScreenHeight, 600);
  ASSERT_EQ(ReadWithLine(1 + kOptSize, "SIZE=640,480"), 1);
  EXPECT_EQ(g_ScreenWidth, 640);
  EXPECT_EQ(g_ScreenHeight, 480);
  ASSERT_EQ(ReadWithLine(1 + kOptSize, "SIZE=700,\t 479"), 1);
  EXPECT_EQ(g_ScreenWidth, 800);
  ASSERT_EQ(ReadWithLine(1 + kOptSize, "SIZE=700, 500"), 1);  // blanks after the comma
  EXPECT_EQ(g_ScreenWidth, 700);
  EXPECT_EQ(g_ScreenHeight, 500);

  // Voice groups: any switch other than 0 is off; the volume is clamped.
  ASSERT_EQ(ReadWithLine(1 + kOptVolumeC03, "VOLUMEC03=7,-5000"), 1);
  EXPECT_EQ(g_VoiceGroupOff[2], 1);
  EXPECT_EQ(g_VoiceGroupVolume[2], -3000);
  ASSERT_EQ(ReadWithLine(1 + kOptVolumeC03, "VOLUMEC03=0,250"), 1);
  EXPECT_EQ(g_VoiceGroupOff[2], 0);
  EXPECT_EQ(g_VoiceGroupVolume[2], 0);

  // VOLUMECHECK 0: every volume keeps its start value.
  std::memset(g_ChannelVolume, 0, sizeof g_ChannelVolume);
  // The sample file holds other values, such as -600 for channel 0 and 60 for the duck percentage,
  // so a zero that survives the read proves nothing was copied.
  std::memset(g_VoiceGroupVolume, 0, sizeof g_VoiceGroupVolume);
  g_MasterVolume = g_DuckPercent = 0;
  ASSERT_EQ(ReadWithLine(1 + kOptVolumeCheck, "VOLUMECHECK=0"), 1);
  EXPECT_EQ(g_ChannelVolume[0], 0);
  EXPECT_EQ(g_ChannelVolume[3], 0);
  EXPECT_EQ(g_MasterVolume, 0);
  EXPECT_EQ(g_DuckPercent, 0);
  EXPECT_EQ(g_VoiceGroupVolume[0], 0);

  // Numbers read like atoi, without overflow.
  ASSERT_EQ(ReadWithLine(1 + kOptPosition, "POSITION=abc,99999999999"), 1);
  // Text without leading digits counts as 0, and 99999999999 stops at 2147483647 instead of
  // wrapping. Digits before other text still count, so 12px gives 12.
  EXPECT_EQ(g_WindowX, 0);
  EXPECT_EQ(g_WindowY, INT32_MAX);
  ASSERT_EQ(ReadWithLine(1 + kOptPosition, "POSITION=-99999999999,12px"), 1);
  EXPECT_EQ(g_WindowX, INT32_MIN);
  EXPECT_EQ(g_WindowY, 12);
  ASSERT_EQ(ReadWithLine(1 + kOptCColor, "CCOLOR=-16777216"), 1);  // no comma: second is 0
  EXPECT_EQ(g_TextColor, -16777216);
  EXPECT_EQ(g_ShadowColor, 0);

  // The save bank and its page are kept inside their ranges.
  ASSERT_EQ(ReadWithLine(1 + kOptSaveLoadBp, "SAVELOADBP=9,-2"), 1);
  // The bank is held to 0 through 3 and the page to 0 through kSavePageMax: 9 becomes 3 and -2
  // becomes 0.
  EXPECT_EQ(g_SaveBank, 3);
  EXPECT_EQ(g_SaveBank2, 0);
  ASSERT_EQ(ReadWithLine(1 + kOptSaveLoadBp, "SAVELOADBP=-1,77"), 1);
  EXPECT_EQ(g_SaveBank, 0);
  EXPECT_EQ(g_SaveBank2, kSavePageMax);
  EXPECT_EQ(OptionValue(kOptSaveLoadBp, 1), kSavePageMax);

  // FOLDER gets its separator; an empty FOLDER stays empty (the game folder).
  ASSERT_EQ(ReadWithLine(1 + kOptFolder, "FOLDER=/opt/game"), 1);
  EXPECT_STREQ(g_InstallDir, "/opt/game\\");
  ASSERT_EQ(ReadWithLine(1 + kOptFolder, "FOLDER=/opt/game/"), 1);
  EXPECT_STREQ(g_InstallDir, "/opt/game/");
  ASSERT_EQ(ReadWithLine(1 + kOptFolder, "FOLDER="), 1);
  EXPECT_STREQ(g_InstallDir, "");
  // A folder whose last character's second byte is 0x5C still gets its separator.
  const std::string hyo = plat::Utf8ToCp932("表");
  // Confirms the premise of the next read: the last byte equals a backslash, yet it is the second
  // half of a character. A test of the last byte alone would leave out the separator.
  ASSERT_EQ(hyo, "\x95\x5C");
  ASSERT_EQ(ReadWithLine(1 + kOptFolder, "FOLDER=/opt/" + hyo), 1);
  EXPECT_EQ(std::string(g_InstallDir), "/opt/" + hyo + "\\");
}

// The root line after the keys is optional and has no share in the key-line limit: here the root
// is 7 + 300 + 1 = 308 characters.
TEST_F(OptionsTest, DiscRootLine) {
  gamekit::OptionFileSpec spec = gamekit::SampleOptions();
  spec.with_root = false;
  ASSERT_EQ(ReadText(gamekit::OptionFileText(spec)), 1);
  EXPECT_STREQ(g_DiscRoot, "");
  // A long root is read whole, and written back whole.
  spec.with_root = true;
  spec.root = "/media/" + std::string(300, 'r') + "/";
  ASSERT_EQ(ReadText(gamekit::OptionFileText(spec)), 1);
  EXPECT_EQ(std::string(g_DiscRoot), spec.root);
  // Changing an unrelated key forces a rewrite, so the read that follows gets the root from the
  // newly written file.
  SetOption(kOptSpeed, 3);
  ASSERT_EQ(ReadOptionFileAt(path_.c_str()), 1);
  EXPECT_EQ(std::string(g_DiscRoot), spec.root);
}

TEST_F(OptionsTest, EverySetOptionRoundTripsAndKeepsOtherLinesByteIdentical) {
  // A kept line with an inner bare LF must come back as it was.
  Lines lines = gamekit::OptionFileLines(gamekit::SampleOptions());
  lines[1 + kOptBg] = "BG=0\nkept";
  const std::string original = gamekit::JoinLines(lines);
  ASSERT_EQ(ReadText(original), 1);

  SetOption(kOptOption, 1);  // the same value: the file comes back byte for byte
  EXPECT_EQ(Get(), original);

  // Starts at 1 because key 0 is FOLDER, which holds text and is refused by SetOption.
  for (int i = 1; i < kOptionCount; ++i) {
    SCOPED_TRACE(i);
    // The values differ for each key, so a write that lands on the wrong line is noticed. Key 8
    // gets -1008 and 508.
    const int32_t a = -1000 - i, b = 500 + i;
    SetOption(i, a, b);
    // SAVELOADBP is the exception, since its bank is clamped: every value of a is negative and
    // comes back as 0.
    EXPECT_EQ(OptionValue(i, 0), i == kOptSaveLoadBp ? 0 : a);
    if (g_OptionValueCounts[i] == 2 && i != kOptSaveLoadBp) {
      EXPECT_EQ(OptionValue(i, 1), b);
    }
    char before[kOptionCount][kOptionLineSize];
    // The read below overwrites g_OptionLines from disk, so the lines as SetOption left them are
    // copied first and then compared one by one.
    std::memcpy(before, g_OptionLines, sizeof before);
    const std::string root = g_DiscRoot;
    ASSERT_EQ(ReadOptionFileAt(path_.c_str()), 1);
    for (int k = 0; k < kOptionCount; ++k) EXPECT_STREQ(g_OptionLines[k], before[k]) << k;
    EXPECT_EQ(root, g_DiscRoot);
  }
  // Setting a key replaces its whole line, including the part after the inner LF.
  EXPECT_STREQ(g_OptionLines[kOptBg], "BG=-1007\n");
  EXPECT_STREQ(g_OptionLines[kOptSize], "SIZE=-1008,508\n");
}

TEST_F(OptionsTest, SetOptionRefusesIndexesOutsideTheTable) {
  ASSERT_EQ(ReadText(gamekit::OptionFileText(gamekit::SampleOptions())), 1);
  const std::string before = Get();
  const std::string folder = g_OptionLines[kOptFolder];
  // The last key has index 62, which makes 63 the first one past the table. Index 0 lies inside it
  // but is the FOLDER text, which a number must not replace.
  for (int i : {0, -1, 63, 1000}) SetOption(i, 5, 5);
  EXPECT_EQ(g_OptionLines[kOptFolder], folder);
  EXPECT_EQ(Get(), before);
}

// Boxes are limited by cause of failure, not by the step that failed, and the value in memory is
// kept so that a later write can still save it.
TEST_F(OptionsTest, FailedRewriteKeepsTheOldFileTellsThePlayerOncePerCauseAndRetries) {
  g_OptionFileName = "OPT.INI";
  ASSERT_EQ(ReadText(gamekit::OptionFileText(gamekit::SampleOptions())), 1);
  const std::string before = Get();
  // Three failures of one cause, then a full disk: two boxes.
  for (plat::FileFault fault : {plat::FileFault::kWrite, plat::FileFault::kSync,
                                plat::FileFault::kRename}) {
    // An injected fault serves for one failure, so it is set again before each SetOption. That is
    // also why the final write below succeeds without clearing anything.
    plat::InjectFileFaultForTest(fault);
    SetOption(kOptSpeed, 9);
    EXPECT_EQ(Get(), before);
  }
  plat::InjectFileFaultForTest(plat::FileFault::kWrite, plat::FileError::kNoSpace);
  SetOption(kOptSpeed, 9);
  plat::InjectFileFaultForTest(plat::FileFault::kWrite, plat::FileError::kNoSpace);
  SetOption(kOptSpeed, 9);
  EXPECT_EQ(Get(), before);
  EXPECT_EQ(OptionValue(kOptSpeed), 9);  // the new value lives on in memory
  const auto boxes = plat::headless::MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto& box : boxes) {
    EXPECT_EQ(box.caption_raw, "TITLE");
    EXPECT_NE(box.text_utf8.find("設定ファイル「OPT.INI」"), std::string::npos) << box.text_utf8;
  }
  EXPECT_NE(boxes[1].text_utf8.find("空き容量"), std::string::npos);
  // The next change that can be written carries every value.
  SetOption(kOptASpeed, 2);
  ASSERT_EQ(ReadOptionFileAt(path_.c_str()), 1);
  EXPECT_EQ(OptionValue(kOptSpeed), 9);
  EXPECT_EQ(OptionValue(kOptASpeed), 2);
  // The successful write and read add no box to the earlier two.
  EXPECT_EQ(plat::headless::MessageBoxes().size(), 2u);
}

// After a refused read SetOption must leave the path alone, because a rewrite would replace a file
// whose contents were not taken in.
TEST_F(OptionsTest, AFileThatCannotBeReadIsRefusedAndNeverRewritten) {
  // A folder in its place, and a disk that fails under the read.
  std::filesystem::create_directory(path_);
  EXPECT_EQ(ReadOptionFileAt(path_.c_str()), 0);
  SetOption(kOptSpeed, 3);
  EXPECT_TRUE(std::filesystem::is_directory(path_));
  // The folder has to go before a regular file can be written under the same name.
  std::filesystem::remove(path_);
  Put(gamekit::OptionFileText(gamekit::SampleOptions()));
  const std::string before = Get();
  plat::InjectFileFaultForTest(plat::FileFault::kRead);
  EXPECT_EQ(ReadOptionFileAt(path_.c_str()), 0);
  SetOption(kOptSpeed, 3);
  EXPECT_EQ(Get(), before);
  EXPECT_EQ(plat::headless::MessageBoxes().size(), 2u);  // each refusal told, nothing more
}

TEST_F(OptionsTest, TheOptionFileNameIsOneFileInTheFolder) {
  ASSERT_EQ(setenv("XDG_DATA_HOME", dir_.c_str(), 1), 0);
  Put(gamekit::OptionFileText(gamekit::SampleOptions()));
  std::ofstream(dir_ + "/x.ini", std::ios::binary) << gamekit::OptionFileText(gamekit::SampleOptions());
  const std::string hyo_ini = plat::Utf8ToCp932("表.ini");  // 0x95 0x5C: no separator
  // The name on disk is UTF-8, while the option file name is given in code page 932, so finding it
  // also needs the conversion.
  std::ofstream(dir_ + "/" + plat::Cp932ToUtf8(hyo_ini), std::ios::binary)
      << gamekit::OptionFileText(gamekit::SampleOptions());
  struct Case {
    std::string name;
    int want;
  };
  // The full path to x.ini names a file that exists, so its refusal comes from the form of the
  // name and not from a failed search. The same holds for the box: it is the damaged-file text,
  // not the one for a missing file.
  const Case cases[] = {
      {"../x.ini", 0}, {"../../x.ini", 0}, {"sub/x.ini", 0}, {"sub\\x.ini", 0}, {dir_ + "/x.ini", 0},
      {"\\x.ini", 0}, {"C:x.ini", 0},  {"..", 0},          {"", 0},
      {"x.ini", 1},    {hyo_ini, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::headless::ResetMessageBoxes();
    // The files were created with std::ofstream, outside the platform layer, so a cached folder
    // listing might not contain them.
    plat::ClearDirectoryCache();
    g_OptionFileName = c.name.c_str();
    EXPECT_EQ(ReadOptionFile(), c.want);
    const auto boxes = plat::headless::MessageBoxes();
    if (c.want == 1) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text_utf8,
              "TITLEの初期化ファイルが壊れています。\n"
              "TITLEのファイルをインストールしたドライブからすべて削除してから、もう一度インストールしてください。");
  }
  // The strings in cases end with this test, so the global goes back to a literal that outlives
  // them.
  g_OptionFileName = "opt.ini";
}

TEST_F(OptionsTest, ReadOptionFileLooksInTheApplicationDataFolder) {
  // Set again here because the variable lasts for the whole process and may still name the removed
  // folder of an earlier test.
  ASSERT_EQ(setenv("XDG_DATA_HOME", dir_.c_str(), 1), 0);
  g_OptionFileName = "Opt.INI";
  Put(gamekit::OptionFileText(gamekit::SampleOptions()));  // written as opt.ini
  plat::ClearDirectoryCache();
  EXPECT_EQ(ReadOptionFile(), 1);
  SetOption(kOptSpeed, 4);
  // Reading opt.ini directly shows that SetOption changed the file that was found, and did not put
  // a second one beside it under the spelling Opt.INI.
  ASSERT_EQ(ReadOptionFileAt(path_.c_str()), 1);
  EXPECT_EQ(OptionValue(kOptSpeed), 4);
}

}  // namespace
