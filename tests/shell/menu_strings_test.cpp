#include "shell/menu_strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "gamekit/menu_strings_writer.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/headless/msgbox_headless.h"

namespace {

using gamekit::MenuStringsText;

int Load(const std::vector<uint8_t>& file) {
  std::vector<uint8_t> exact = file;  // exact-size heap copy: an over-read is an ASan report
  return LoadMenuStrings(exact.data(), exact.size());
}
int LoadText(const std::string& text) { return Load(gamekit::MenuStringsFile(text)); }

// The sample settings block followed by the given section items.
std::string WithSections(const std::string& rest) {
  MenuStringsText m = gamekit::SampleMenuStrings();
  m.sections.clear();
  return gamekit::MenuStringsItems(m) + rest;
}

std::string Settings() {
  MenuStringsText m = gamekit::SampleMenuStrings();
  std::string t = "//SinNo";
  for (const std::string& s : m.settings) t += "," + s;
  return t;
}

TEST(MenuStrings, SampleFileReadsBackEveryItemAndTable) {
  ASSERT_EQ(Load(gamekit::MenuStringsFile(gamekit::SampleMenuStrings())), 1);
  EXPECT_EQ(g_MenuStrNo, 1);
  EXPECT_STREQ(g_Title, "\x83\x65\x83\x58\x83\x67");  // comment and the blank before it dropped
  EXPECT_STREQ(g_DiscFolder, "DEMO");
  EXPECT_STREQ(g_ScenarioName, "scenario.dat");
  EXPECT_STREQ(g_MutexName, "DemoGameMutex");
  EXPECT_STREQ(g_MutexName2, "DemoGameSetup");
  EXPECT_STREQ(g_OptionFileName, "demo_option.ini");
  EXPECT_STREQ(g_SaveHeader, "DEMOSAVE0100");
  EXPECT_EQ(g_SaveHeaderSize, 12);
  EXPECT_EQ(g_SaveFileSize, 156231);
  EXPECT_STREQ(g_FilePrefix, "dm_");
  EXPECT_STREQ(g_VoicePrefix, "vo_");
  EXPECT_STREQ(g_Name1, "\x91\xBE\x98\x59");
  EXPECT_STREQ(g_Name2, "\x89\xD4\x8E\x71");
  EXPECT_EQ(g_MsgWindowX, 16);
  EXPECT_EQ(g_MsgWindowY, 440);
  EXPECT_EQ(g_MsgWindowGeom[0], 768);
  EXPECT_EQ(g_MsgWindowGeom[1], 144);
  EXPECT_EQ(g_MsgWindowGeom[2], 24);  // "24 ;line height": the number stops at the blank
  EXPECT_EQ(g_MsgWindowGeom[3], 3);

  EXPECT_EQ(g_MenuSectionCount[kSectionOmakeMenu], 3);
  EXPECT_STREQ(g_MenuSectionStr[kSectionOmakeMenu][0], "CG");
  EXPECT_STREQ(g_MenuSectionStr[kSectionOmakeMenu][2], "MUSIC");
  EXPECT_EQ(g_MenuSectionCount[kSectionEnding], 2);
  EXPECT_EQ(g_ScenarioFlagCount, 86);
  ASSERT_EQ(g_NameStrCount, 3);
  EXPECT_STREQ(g_NameStr[0], "\x91\xBE\x98\x59");
  EXPECT_STREQ(g_NameStr[2], "???");
  ASSERT_EQ(g_ChkNameCount, 4);
  EXPECT_STREQ(g_ChkNameStr[0], "EV001A");
  EXPECT_STREQ(g_ChkNameStr[3], "ev003");  // kept exactly, case and all
  EXPECT_EQ(g_MenuSectionCount[kSectionSaveLoad], -1);  // its "//END" stores no count
  EXPECT_STREQ(g_MenuSectionStr[kSectionSaveLoad][1], "LOAD");
  EXPECT_STREQ(g_MenuStrText, "//SinNo");  // the splitting cut the text in place
}

TEST(MenuStrings, EveryPackingOfTheSizeWordButLzssIsRefused) {
  const std::string text = gamekit::MenuStringsItems(gamekit::SampleMenuStrings());
  EXPECT_EQ(Load(gamekit::MenuStringsFile(text, gamekit::PackMode::Lzss)), 1);
  EXPECT_EQ(Load(gamekit::MenuStringsFile(text, gamekit::PackMode::RunLength)), 0);
  EXPECT_EQ(Load(gamekit::MenuStringsFile(text, gamekit::PackMode::Stored)), 0);
}

TEST(MenuStrings, CommentsAndEntryCounter) {
  // A comma inside a comment starts a new item: everything after the title shifts by one.
  std::string shifted = "//SinNo,1,Title ;a comment, with a comma,DISC,scen.dat,m1,m2,opt.ini";
  for (int k = 0; k < 13; ++k) shifted += ",0";
  ASSERT_EQ(LoadText(shifted), 1);
  EXPECT_STREQ(g_Title, "Title");
  EXPECT_STREQ(g_DiscFolder, "with a comma");
  EXPECT_STREQ(g_ScenarioName, "DISC");
  EXPECT_STREQ(g_OptionFileName, "m2");

  // A marker right after the block (no "//END") stores its first entry at index 1.
  ASSERT_EQ(LoadText(Settings() + ",//NameStr,a,b,//END"), 1);
  EXPECT_EQ(g_NameStr[0], nullptr);
  EXPECT_STREQ(g_NameStr[1], "a");
  EXPECT_STREQ(g_NameStr[2], "b");
  EXPECT_EQ(g_NameStrCount, 3);

  // An entry between "//END" and the next marker is dropped (it would sit at index -1).
  ASSERT_EQ(LoadText(WithSections(",//ChkNameStr,X,//END,stray,//NameStr,a,//END")), 1);
  EXPECT_STREQ(g_ChkNameStr[0], "X");
  EXPECT_EQ(g_ChkNameCount, 1);
  EXPECT_EQ(g_NameStr[0], nullptr);
  EXPECT_STREQ(g_NameStr[1], "a");

  // A marker preceded by a line break is an ordinary entry.
  ASSERT_EQ(LoadText(WithSections(",//NameStr,a,\r\n//END,b,//END")), 1);
  EXPECT_STREQ(g_NameStr[1], "\r\n//END");
  EXPECT_EQ(g_NameStrCount, 3);
  EXPECT_EQ(g_ScenarioFlagCount, 0);  // no "//EndingStr"
}

TEST(MenuStrings, OversizedTablesAndNamesAreCapped) {
  std::string many;
  for (int k = 0; k < 600; ++k) many += ",n" + std::to_string(k);
  ASSERT_EQ(LoadText(WithSections(",//NameStr" + many + ",//END,//ChkNameStr" + many + ",//END")),
            1);
  EXPECT_EQ(g_NameStrCount, kNameStrRoom);
  EXPECT_STREQ(g_NameStr[kNameStrRoom - 1], "n131");
  EXPECT_EQ(g_ChkNameCount, kChkNameRoom);
  EXPECT_STREQ(g_ChkNameStr[kChkNameRoom - 1], "n464");

  // 2000 items: the split stops at 1536, the last item keeps the rest.
  std::string huge = WithSections(",//OmakeMenuStr");
  for (int k = 0; k < 2000; ++k) huge += ",x";
  EXPECT_EQ(LoadText(huge), 1);
  EXPECT_EQ(g_MenuSectionCount[kSectionOmakeMenu], -1);

  // Names of 20 bytes are cut to 16 on a character boundary.
  MenuStringsText m = gamekit::SampleMenuStrings();
  std::string wide;
  for (int k = 0; k < 10; ++k) wide += "\x82\xA0";
  m.settings[12] = wide;
  m.settings[13] = "a" + wide;
  ASSERT_EQ(Load(gamekit::MenuStringsFile(m)), 1);
  EXPECT_EQ(std::strlen(g_Name1), 16u);
  EXPECT_EQ(std::string(g_Name1), wide.substr(0, 16));
  EXPECT_EQ(std::strlen(g_Name2), 15u);

  // A header size beyond the header text: the header is zero-padded to it.
  m = gamekit::SampleMenuStrings();
  m.settings[7] = "ABC";
  m.settings[8] = "40";
  ASSERT_EQ(Load(gamekit::MenuStringsFile(m)), 1);
  EXPECT_EQ(g_SaveHeaderSize, 40);
  EXPECT_EQ(std::string(g_SaveHeader, 40), std::string("ABC") + std::string(37, '\0'));
  m.settings[8] = "99999999999999";
  ASSERT_EQ(Load(gamekit::MenuStringsFile(m)), 1);
  EXPECT_EQ(g_SaveHeaderSize, kSaveHeaderMax);
}

TEST(MenuStrings, MalformedFilesAreRefusedCleanly) {
  const std::vector<uint8_t> good = gamekit::MenuStringsFile(gamekit::SampleMenuStrings());
  auto with_word = [&](uint32_t word) {
    std::vector<uint8_t> f = good;
    for (int k = 0; k < 4; ++k) f[k] = static_cast<uint8_t>(word >> (8 * k));
    return f;
  };
  const uint32_t size = good[0] | good[1] << 8 | good[2] << 16;
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);
  const Case cases[] = {
      {"empty", {}},
      {"shorter_than_header", {1, 0, 0}},
      {"truncated_stream", std::vector<uint8_t>(good.begin(), good.end() - 3)},
      {"header_only", std::vector<uint8_t>(good.begin(), good.begin() + 4)},
      {"trailing_bytes", trailing},
      {"rle_bit", with_word(size | 0x80000000u)},
      {"stored_bit", with_word(size | 0x40000000u)},
      {"all_bits", with_word(0xFFFFFFFFu)},
      {"over_cap", with_word(kMenuStrMaxSize + 1)},
      {"no_sinno", gamekit::MenuStringsFile(std::string("//NameStr,a,//END"))},
      {"five_items", gamekit::MenuStringsFile(std::string("//SinNo,1,T,D,S,M"))},
      {"empty_scenario", gamekit::MenuStringsFile(std::string("//SinNo,1,T,D, ;x,M,M2,o.ini"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.file), 0);
    EXPECT_NE(g_Title, nullptr);
    EXPECT_NE(g_OptionFileName, nullptr);
  }
  // Few items: the rest read as "" and 0, never as missing pointers.
  EXPECT_EQ(LoadText("//SinNo,1,T,D,S,M"), 0);
  EXPECT_STREQ(g_MutexName, "M");
  EXPECT_STREQ(g_FilePrefix, "");
  EXPECT_EQ(g_MsgWindowGeom[3], 0);
}

TEST(MenuStrings, ReadsTheFileOfTheGameFolderOrShowsTheBox) {
  plat::InitPlatform(plat::Backend::Headless);
  char tmpl[] = "/tmp/menustr_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  const std::string old = plat::CurrentFolder();
  ASSERT_EQ(plat::SetCurrentFolder(dir), plat::FileError::kNone);

  plat::headless::ResetMessageBoxes();
  EXPECT_EQ(ReadMenuStrings(), 0);
  ASSERT_EQ(plat::headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(plat::headless::MessageBoxes()[0].text_utf8,
            "\xE3\x83\xA1\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4"
            "\xE3\x83\xAB\xE3\x81\xAE\xE3\x82\xAA\xE3\x83\xBC\xE3\x83\x97\xE3\x83\xB3\xE3\x81\xAB"
            "\xE5\xA4\xB1\xE6\x95\x97\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F\xE3\x80\x82");

  // The name is found whatever its case on disk.
  ASSERT_TRUE(gamekit::WriteBytes(dir + "/MS.MHU",
                                  gamekit::MenuStringsFile(gamekit::SampleMenuStrings())));
  plat::ClearDirectoryCache();
  plat::headless::ResetMessageBoxes();
  EXPECT_EQ(ReadMenuStrings(), 1);
  EXPECT_STREQ(g_ScenarioName, "scenario.dat");
  EXPECT_TRUE(plat::headless::MessageBoxes().empty());

  ASSERT_EQ(plat::SetCurrentFolder(old), plat::FileError::kNone);
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
