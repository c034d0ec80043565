// The settings commands run through the interpreter on assembled scenarios: every command's
// operands land in their own words and nowhere else, the gallery counts in any order, and the
// save title cut on a character boundary.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "save/flags.h"
#include "screens/extras_pages.h"
#include "screens/pic_menu.h"
#include "script/cmd_choice.h"
#include "script/cmd_settings.h"
#include "script/play_control.h"
#include "script_fixture.h"
#include "shell/input_state.h"

using gamekit::Arg;
using gamekit::ScenarioBuilder;

namespace {

using Words = std::map<std::string, int64_t>;

// Every word a settings command may write, by name.
Words Snapshot() {
  // Widening each value to int64_t lets signed, unsigned and byte words sit in one map and compare
  // by value. A word left out here is not watched, so a new setting needs its entry before
  // ExpectChanged can notice a stray write to it.
  Words w;
  w["noCgMark"] = g_NoCgMark;
  w["fileAccess"] = g_FileAccessSwitch;
  w["load"] = g_ScriptSwitch70;
  w["pair0"] = g_SavedPair72[0];
  w["pair1"] = g_SavedPair72[1];
  w["hide"] = g_HideAllowed;
  w["word96"] = g_SaveLoadWord96;
  w["save"] = g_ScriptSwitch100;
  w["word141"] = g_SavedWord141;
  w["skip"] = g_ScriptSwitch143;
  // The cast keeps a first byte above 127 from turning negative where char is signed.
  w["title0"] = static_cast<uint8_t>(g_SaveTitle[0]);
  // The "waku" and "rows" keys count layouts and groups from 1, as the script's operands and
  // expected maps do, while the "block" keys count from 0.
  for (int k = 0; k < kWakuButtonLayouts; ++k) {
    for (int i = 0; i < kWakuButtonWords; ++i) w["waku" + std::to_string(k + 1) + "." + std::to_string(i)] = g_WakuButton[k][i];
  }
  for (int i = 0; i < kInitParamWords; ++i) w["init" + std::to_string(i)] = g_InitParams[i];
  for (int i = 0; i < kGalleryLayoutWords; ++i) w["gallery" + std::to_string(i)] = g_GalleryLayout[i];
  for (int b = 0; b < kLayoutBlocks; ++b) {
    for (int i = 0; i < kLayoutBlockWords; ++i) w["block" + std::to_string(b) + "." + std::to_string(i)] = g_LayoutBlocks[b][i];
  }
  for (int g = 0; g < kGalleryCountGroups; ++g) {
    for (int r = 0; r < kListRows; ++r) w["rows" + std::to_string(g + 1) + "." + std::to_string(r)] = g_GalleryRowCounts[g][r];
  }
  for (int k = 0; k < kListRows; ++k) w["sum" + std::to_string(k)] = g_GalleryCounts[k];
  w["choice0"] = g_ChoiceLayout[0];
  w["pictCount"] = g_PictItemCount;
  return w;
}

// "prefix0".."prefix<n-1>" := first, first + 1, ...
Words Series(const std::string& prefix, int n, int64_t first) {
  Words w;
  // Series("block0.", 6, 11) gives block0.0 = 11 up to block0.5 = 16; the dot has to come with the
  // prefix.
  for (int i = 0; i < n; ++i) w[prefix + std::to_string(i)] = first + i;
  return w;
}

class SettingsCommandsTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    Defaults();
  }
  void TearDown() override {
    Defaults();
    ScriptTest::TearDown();
  }
  static void Defaults() {
    // Tests also call this before every case, so one case's writes never reach the next one's
    // starting snapshot.
    ResetScriptSettings();
    ResetWakuButtons();
    g_NoCgMark = 0;
    // The switches start at 1 so that storing 0 shows as a change; command 70 with 512 must then
    // leave its word at 1.
    g_ScriptSwitch70 = g_ScriptSwitch100 = g_ScriptSwitch143 = 1;
    g_SavedPair72[0] = g_SavedPair72[1] = 0;
    g_SavedWord141 = g_SaveLoadWord96 = 0;
    std::memset(g_SaveTitle, 0, sizeof g_SaveTitle);
    std::memset(g_GalleryRowCounts, 0, sizeof g_GalleryRowCounts);
    std::memset(g_GalleryCounts, 0, sizeof g_GalleryCounts);
  }
  // Assembles the commands followed by the end code and runs them in one call; every operand
  // must have been read.
  void RunCommands(const std::vector<std::pair<uint16_t, std::vector<Arg>>>& cmds) {
    ScenarioBuilder b;
    for (const auto& [code, args] : cmds) b.Cmd(code, args);
    b.End();
    Load(b);
    // A finished run leaves the flag at 1, and tests run several scenarios in a row, so it is
    // cleared before each start.
    g_StopFlag = 0;
    ScriptRun(0);
    EXPECT_EQ(g_StopFlag, 1);
    // The builder's offset after End() is the scenario's length. A command that read too few or
    // too many operands would leave the interpreter out of step with it.
    EXPECT_EQ(g_ScriptPc, b.Offset()) << "every operand was read";
  }
  static std::vector<Arg> W(std::initializer_list<uint32_t> words) {
    std::vector<Arg> args;
    for (uint32_t v : words) args.push_back(Arg::W(v));
    return args;
  }
  static void ExpectChanged(const Words& before, const Words& changes, const std::string& what) {
    const Words after = Snapshot();
    // A word named in changes must hold the value given there; any other must still equal its
    // value in before.
    for (const auto& [name, value] : after) {
      const auto c = changes.find(name);
      EXPECT_EQ(value, c != changes.end() ? c->second : before.at(name)) << what << ": " << name;
    }
    // The loop above walks the snapshot's names, so a misspelled name in changes would never be
    // compared; this one reports it.
    for (const auto& [name, value] : changes) EXPECT_TRUE(after.count(name)) << "no word " << name;
  }
};

TEST_F(SettingsCommandsTest, EachCommandStoresItsOperandsInItsOwnWordsOnly) {
  struct Row {
    uint16_t code;
    std::vector<uint32_t> operands;
    Words changes;
  };
  // Consecutive, distinct values make a swapped or shifted operand show up as a wrong word.
  const std::vector<uint32_t> six = {11, 12, 13, 14, 15, 16};
  std::vector<uint32_t> eleven, eight;
  for (int i = 0; i < kInitParamWords; ++i) eleven.push_back(100 + i);
  for (int i = 0; i < kGalleryLayoutWords; ++i) eight.push_back(200 + i);
  // An empty changes map means the command must leave the whole snapshot as it was. Command 19
  // folds 7 to 1, whereas command 34 keeps 300 as it is; command 72 stores its second operand
  // doubled, so 7 becomes 14.
  std::vector<Row> rows = {
      {19, {7}, {{"noCgMark", 1}}},
      {19, {256}, {{"noCgMark", 1}}},  // a byte switch keeps "on" for a word whose low byte is 0
      {34, {0}, {{"fileAccess", 0}}},
      {34, {300}, {{"fileAccess", 300}}},
      {70, {0}, {{"load", 0}}},
      {70, {512}, {}},
      {72, {3, 7}, {{"pair0", 3}, {"pair1", 14}}},
      {72, {1, 40000}, {{"pair0", 1}, {"pair1", 80000}}},  // b x 2 beyond 16 bits
      {75, {0}, {{"hide", 0}}},
      {96, {9}, {{"word96", 9}}},
      {100, {0}, {{"save", 0}}},
      {141, {65535}, {{"word141", 65535}}},
      {143, {0}, {{"skip", 0}}},
      {134, eleven, Series("init", kInitParamWords, 100)},
      {135, eight, Series("gallery", kGalleryLayoutWords, 200)},
      {136, six, Series("block0.", kLayoutBlockWords, 11)},
      {137, six, Series("block1.", kLayoutBlockWords, 11)},
      {138, six, Series("block2.", kLayoutBlockWords, 11)},
  };
  // Codes from 121 on select the layout: 121 fills waku1, 122 fills waku2, and so on, with the
  // same six operands.
  for (int k = 0; k < kWakuButtonLayouts; ++k) {
    rows.push_back({uint16_t(121 + k), six, Series("waku" + std::to_string(k + 1) + ".", kWakuButtonWords, 11)});
  }
  for (const Row& r : rows) {
    Defaults();
    const Words before = Snapshot();
    std::vector<Arg> args;
    for (uint32_t v : r.operands) args.push_back(Arg::W(v));
    RunCommands({{r.code, args}});
    ExpectChanged(before, r.changes, "command " + std::to_string(r.code));
  }
}

// The first operand is the group and the other four are its row counts. The sums are running
// totals: group 1 has 20, group 2 has 5 + 5 + 4 + 1 = 15 and group 3 has 3, which gives 20, 35 and
// 38 after a leading 0.
TEST_F(SettingsCommandsTest, TheGallerySumsAreTheSameInEveryOrderAndABadGroupChangesNothing) {
  // Group 2's first count 0x105 keeps its low byte.
  const std::vector<Arg> g1 = W({1, 5, 5, 5, 5}), g2 = W({2, 0x105, 5, 4, 1}), g3 = W({3, 3, 0, 0, 0});
  // Words missing from this map, such as rows3.1, must keep their default.
  Words want = {{"rows1.0", 5}, {"rows1.1", 5}, {"rows1.2", 5}, {"rows1.3", 5}, {"rows2.0", 5},
                {"rows2.1", 5}, {"rows2.2", 4}, {"rows2.3", 1}, {"rows3.0", 3}, {"sum0", 0},
                {"sum1", 20},   {"sum2", 35},   {"sum3", 38}};
  struct Order {
    const char* name;
    std::vector<std::pair<uint16_t, std::vector<Arg>>> cmds;
  };
  // In the first order group 1 comes last, so its 20 must still reach the sums of the later
  // groups. Groups 0 and 4 store nothing, but their operands must still be read or the run would
  // lose its alignment.
  const Order orders[] = {
      {"3, 2, 1", {{118, g3}, {118, g2}, {118, g1}}},
      {"1, 2, 3", {{118, g1}, {118, g2}, {118, g3}}},
      {"2, 1, 3, then groups 0 and 4",
       {{118, g2}, {118, g1}, {118, g3}, {118, W({0, 9, 9, 9, 9})}, {118, W({4, 9, 9, 9, 9})}}},
  };
  for (const Order& o : orders) {
    Defaults();
    const Words before = Snapshot();
    RunCommands(o.cmds);
    ExpectChanged(before, want, o.name);
  }
  // Byte arithmetic: the sums wrap as the bytes they are.
  Defaults();
  // 200 + 100 = 300 wraps to 44; adding group 2's single 1 gives 45, and the unset group 3 leaves
  // it at 45.
  RunCommands({{118, W({1, 200, 100, 0, 0})}, {118, W({2, 1, 0, 0, 0})}});
  EXPECT_EQ(g_GalleryCounts[1], 44);
  EXPECT_EQ(g_GalleryCounts[2], 45);
  EXPECT_EQ(g_GalleryCounts[3], 45);
}

TEST_F(SettingsCommandsTest, TheSaveTitleIsCutOnACharacterBoundaryAndTheScriptStaysAligned) {
  struct Case {
    const char* name;
    std::string title;
    std::string kept;
  };
  const std::string kanji = plat::Utf8ToCp932("章");  // two bytes
  // The cases below count bytes and depend on this width: 126 + 2 would need 128 bytes and loses
  // the character, while 125 + 2 fills the 127 exactly.
  ASSERT_EQ(kanji.size(), 2u);
  const std::string a126(126, 'a');
  const Case cases[] = {
      {"fits", plat::Utf8ToCp932("第一章"), plat::Utf8ToCp932("第一章")},
      {"127 bytes fit", std::string(127, 'b'), std::string(127, 'b')},
      {"a double byte across the end is left out", a126 + kanji + "tail", a126},
      {"a double byte that ends the room stays", std::string(125, 'c') + kanji + "x",
       std::string(125, 'c') + kanji},
  };
  for (const Case& c : cases) {
    Defaults();
    // Filling with 'Z' after the defaults makes a missing terminator visible, because the string
    // read back would run on into the filler; a zeroed buffer would hide it.
    std::memset(g_SaveTitle, 'Z', sizeof g_SaveTitle);
    // A title longer than its room is still read whole; the next command's operand tells.
    RunCommands({{101, {Arg::S(c.title, 1024)}}, {141, W({77})}});
    EXPECT_EQ(std::string(g_SaveTitle), c.kept) << c.name;
    // 77 arrives here only if the interpreter skipped the whole title operand, including the part
    // that was cut off.
    EXPECT_EQ(g_SavedWord141, 77u) << c.name;
  }
}

}  // namespace
