// The commands that compute with script variables, run through the interpreter on assembled
// scenarios: arithmetic, maximum and top two, random numbers, flags, visit counts and getters, and
// the backlog's recording switch.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/files.h"
#include "save/flags.h"
#include "save/options.h"
#include "script/backlog_ring.h"
#include "script/cmd_screens.h"
#include "script/cmd_vars.h"
#include "script/rewind_ring.h"
#include "script/vars.h"
#include "script_fixture.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/utilities.h"
#include "text/backlog_wnd.h"

using gamekit::Arg;
using gamekit::ScenarioBuilder;

namespace {

// Each test builds a small scenario, runs it to its end code and then reads the globals that the
// commands left behind. Variables, rewind records, visit counters and scenario flags are all
// global, so the fixture clears the ones these tests rely on before each test, and tests that run
// several scenarios set up every row again. Run carries the checks common to most of them, while
// tests that need raw words or their own loop load and start the scenario themselves.
// FlagCommandTest adds a temporary install folder for commands that write a file.
class VarsTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    RewindClearRing();
    ClearVisitCounters();
    g_LastRandom4 = 0;
    g_ScenarioFlagCount = 0;
    std::memset(g_ScenarioFlags, 0, sizeof g_ScenarioFlags);
    // The fixed seed repeats the same draws on every run, so the bounds on counts in the random
    // tests cannot fail by chance.
    SeedRandom(1234);
  }
  void TearDown() override {
    g_ScenarioFlagCount = 0;
    std::memset(g_ScenarioFlags, 0, sizeof g_ScenarioFlags);
    ScriptTest::TearDown();
  }
  // Assembles cmds followed by the end code and runs them in one call.
  template <typename F>
  void Run(F cmds) {
    ScenarioBuilder b;
    cmds(b);
    b.End();
    Load(b);
    // A previous Run in the same test has left this at 1. Without the reset, the check after the
    // run would pass even if the end code were not reached.
    g_StopFlag = 0;
    ScriptRun(0);
    EXPECT_EQ(g_StopFlag, 1);
    // A command that reads one operand word too few or too many shifts everything after it, so the
    // position must end exactly behind the end code.
    EXPECT_EQ(g_ScriptPc, b.Offset()) << "every operand was read";
  }
};

TEST_F(VarsTest, ArithmeticTable) {
  struct Case {
    uint16_t code;
    uint16_t before;
    uint32_t operand;  // as written: bit 15 names variable 7
    uint16_t var7;
    bool replay;
    uint16_t after;
  };
  // Results are kept to 16 bits: 65000 + 1000 = 66000, less 65536, is 464, and 300 * 300 = 90000
  // leaves 24464. Operand 0x8007 has bit 15 set and 7 below it, so variable 7 supplies the value.
  // Codes 153 and 155 are quotient and remainder: 17 by 5 gives 3 and 2.
  const Case cases[] = {
      {150, 65000, 1000, 0, false, 464},      // add wraps at 65536
      {150, 10, 0x8007, 5, false, 15},        // the value names a variable
      {151, 10, 11, 0, false, 0},             // sub floors at 0
      {151, 10, 10, 0, false, 0},
      {151, 10, 0x8007, 3, false, 7},
      {153, 17, 5, 0, false, 3},              // unsigned, rounded down
      {153, 17, 0, 0, false, 17},             // divisor 0: unchanged
      {153, 17, 0x8007, 0, false, 17},
      {154, 300, 300, 0, false, 24464},       // low 16 bits of 90000
      {154, 65535, 0x8007, 65535, false, 1},
      {155, 17, 5, 0, false, 2},
      {155, 17, 0, 0, false, 17},             // divisor 0: unchanged
      {156, 17, 32767, 0, false, 32767},
      {156, 17, 0x8007, 65535, false, 65535},
      // During a replay only the assignment changes the variable.
      {150, 10, 5, 0, true, 10},
      {151, 10, 5, 0, true, 10},
      {153, 10, 5, 0, true, 10},
      {154, 10, 5, 0, true, 10},
      {155, 10, 5, 0, true, 10},
      {156, 10, 5, 0, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.before << " " << c.operand << (c.replay ? " replay" : ""));
    ResetScriptGlobals();
    g_ScriptVars[3] = c.before;
    g_ScriptVars[7] = c.var7;
    // Any position other than kRewindLive makes the run a replay; 10 is an arbitrary one. It must
    // still be 10 afterwards, because a command that took a record would have moved it on.
    g_RewindIndex = c.replay ? 10 : kRewindLive;
    Run([&](ScenarioBuilder& b) { b.Cmd(c.code, {Arg::Var(3), Arg::W(c.operand)}); });
    EXPECT_EQ(g_ScriptVars[3], c.after);
    EXPECT_EQ(g_RewindIndex, c.replay ? 10 : kRewindLive) << "arithmetic takes no record";
  }
}

TEST_F(VarsTest, VariablesOutsideTheTableReadZeroAndAreNotWritten) {
  // Variable 1023 is the last one. The 9 in it would change if an index past the end were cut down
  // to the last variable instead of being ignored.
  g_ScriptVars[1023] = 9;
  ScriptSetVar(1024, 5);
  ScriptSetVar(0xFFFF, 5);
  EXPECT_EQ(ScriptGetVar(1024), 0);
  EXPECT_EQ(ScriptGetVar(1023), 9);
  // 156 on variable 2000 with a value naming variable 0x7FFF.
  ScenarioBuilder b;
  // The first command writes to a variable outside the table, the second reads from one: 0xFFFF
  // has bit 15 set and so names variable 32767, which reads as 0. Both must still consume their
  // operand words, or the position check fails.
  b.RawU16(156);
  b.RawU16(2000);
  b.RawU16(0xFFFF);
  b.RawU16(156);
  b.RawU16(4);
  b.RawU16(0xFFFF);
  b.End();
  Load(b);
  ScriptRun(0);
  EXPECT_EQ(g_ScriptPc, b.Offset());
  EXPECT_EQ(g_ScriptVars[4], 0);
  EXPECT_EQ(g_ScriptVars[1023], 9);
}

TEST_F(VarsTest, MaxOfAndTopTwo) {
  struct Case {
    const char* what;
    uint16_t code;
    uint16_t first;
    uint16_t n;
    std::vector<uint16_t> values;  // from variable first on
    // For both codes this is a position counted from 1, not a variable number. The second result
    // differs: 158 gives the largest value itself, 159 the position of the second largest.
    uint16_t r1;
    uint16_t r2;
  };
  // Only a strictly greater value replaces an earlier one. In {4, 9, 2, 9} the last 9 equals the
  // one at position 2, so 2 stays. In {5, 3, 8, 1} the 8 takes first place and pushes position 1
  // to second. In {9, 1, 4, 4} the first 4 beats the 1, and the next 4 does not beat it, giving 1
  // and 3.
  const Case cases[] = {
      {"max: equal values give position 1", 158, 10, 3, {4, 4, 4}, 1, 4},
      {"max: later strictly greater", 158, 10, 4, {4, 9, 2, 9}, 2, 9},
      {"max: n 0", 158, 10, 0, {6, 9}, 1, 6},
      {"max: n 1", 158, 10, 1, {6, 9}, 1, 6},
      {"max: range cut at variable 1023", 158, 1022, 50, {1, 7}, 2, 7},
      {"max: first outside the variables", 158, 1024, 5, {}, 1, 0},
      {"top two: second strictly greater starts as largest", 159, 10, 2, {3, 5}, 2, 1},
      {"top two: equal first two", 159, 10, 2, {5, 5}, 1, 2},
      {"top two: new largest pushes the old to second", 159, 10, 4, {5, 3, 8, 1}, 3, 1},
      {"top two: value between replaces second", 159, 10, 4, {9, 1, 4, 4}, 1, 3},
      {"top two: n below 2 uses the maximum for both", 159, 10, 1, {3, 5}, 1, 1},
      {"top two: range cut at variable 1023", 159, 1022, 9, {2, 6}, 2, 1},
      {"top two: one variable left", 159, 1023, 9, {2}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetScriptGlobals();
    // The row that starts at 1024 has no values, and the rows cut at 1023 list only those that
    // fit, so this loop stays inside the table.
    for (size_t i = 0; i < c.values.size(); ++i) g_ScriptVars[c.first + i] = c.values[i];
    ScenarioBuilder b;  // raw words: the first variable may lie outside the table
    b.RawU16(c.code);
    b.RawU16(c.first);
    b.RawU16(c.n);
    b.RawU16(20);
    b.RawU16(21);
    b.End();
    Load(b);
    ScriptRun(0);
    EXPECT_EQ(g_ScriptPc, b.Offset());
    EXPECT_EQ(g_ScriptVars[20], c.r1);
    EXPECT_EQ(g_ScriptVars[21], c.r2);
  }
}

TEST_F(VarsTest, RandomNoRepeatStartsAtOneAndNeverRepeatsUnlessFlag85IsSet) {
  // The fixture declares no flags, and a flag beyond the declared count cannot be set, so the
  // second half needs the full room declared here.
  g_ScenarioFlagCount = kScenarioFlagRoom;
  auto draw = [&] {
    Run([](ScenarioBuilder& b) { b.Cmd(166, {Arg::Var(30)}); });
    return g_ScriptVars[30];
  };
  EXPECT_EQ(draw(), 1);
  EXPECT_EQ(g_LastRandom4, 1);
  uint16_t last = 1;
  int seen[5] = {};
  for (int i = 0; i < 200; ++i) {
    const uint16_t v = draw();
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 4);
    ASSERT_NE(v, last) << "draw " << i;
    ++seen[v];
    last = v;
  }
  for (int v = 1; v <= 4; ++v) EXPECT_GT(seen[v], 0) << v;

  SetScenarioFlag(kRandomRepeatFlag);
  g_LastRandom4 = 0;
  int repeats = 0;
  // No draw gives 0, so the first one cannot be counted as a repeat.
  last = 0;
  for (int i = 0; i < 200; ++i) {
    const uint16_t v = draw();
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 4);
    if (v == last) ++repeats;
    last = v;
  }
  EXPECT_GT(repeats, 0) << "with flag 85 a value may come twice in a row, also on first use";
}

TEST_F(VarsTest, ChanceComparesTheVariableWithADrawBelow100) {
  struct Case {
    uint16_t a;
    uint16_t want;
  };
  // The answer is 1 when the draw, 0 to 99, is below the variable. So 0 can never win, 100 always
  // does, and larger values act like 100.
  for (const Case& c : {Case{0, 0}, Case{100, 1}, Case{5000, 1}}) {
    for (int i = 0; i < 20; ++i) {
      g_ScriptVars[40] = c.a;
      Run([](ScenarioBuilder& b) { b.Cmd(157, {Arg::Var(40), Arg::Var(41)}); });
      ASSERT_EQ(g_ScriptVars[41], c.want) << c.a;
    }
  }
  int ones = 0;
  for (int i = 0; i < 200; ++i) {
    g_ScriptVars[40] = 50;
    Run([](ScenarioBuilder& b) { b.Cmd(157, {Arg::Var(40), Arg::Var(41)}); });
    ones += g_ScriptVars[41];
  }
  // With 50 against 100 about 100 of the 200 draws should win. The standard deviation is near 7,
  // so these limits are wide.
  EXPECT_GT(ones, 50);
  EXPECT_LT(ones, 150);
}

TEST_F(VarsTest, RandomReplayGivesTheFullValueAndRecordsIt) {
  // n large enough that values above 127 come: the variable gets r itself, the record keeps r at
  // offset 80 and a type byte of at most 127.
  bool above = false;
  for (int i = 0; i < 50; ++i) {
    Run([](ScenarioBuilder& b) { b.Cmd(98, {Arg::W(1000), Arg::Var(50)}); });
    const uint16_t r = g_ScriptVars[50];
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 1000);
    const RewindSnapshot& rec = g_RewindRing[kRewindNewest];
    ASSERT_EQ(rec.item_count, r);
    ASSERT_EQ(rec.type, r > 127 ? 127 : r);
    above = above || r > 127;
  }
  // Shows that the capped type byte was really exercised: a draw of 300, for example, is stored as
  // type 127 with 300 in item_count.
  EXPECT_TRUE(above);
  // n of 1 always gives 1; the record carries the previous record's offset.
  g_RewindRing[kRewindNewest].script_offset = 77;
  Run([](ScenarioBuilder& b) { b.Cmd(98, {Arg::W(1), Arg::Var(50)}); });
  EXPECT_EQ(g_ScriptVars[50], 1);
  EXPECT_EQ(g_RewindRing[kRewindNewest].script_offset, 77u);
  EXPECT_EQ(g_RewindRing[kRewindNewest].type, 1);
}

TEST_F(VarsTest, ReplayedRandomAndVisitCountsTakeTheRecordedValue) {
  struct Case {
    const char* what;
    uint16_t code;
    uint8_t type;
    uint32_t item_count;
    uint16_t want;
  };
  // A non-zero item_count is taken as it is; with 0 the type byte decides. For random numbers that
  // byte is signed: 200 is -56, which as 16 bits is 65480. For visits the byte holds the count
  // plus 100, so 127 means 27 and 100 means 0.
  const Case cases[] = {
      {"random, full value at 80", 98, 127, 300, 300},
      {"random, type only (older records)", 98, 5, 0, 5},
      {"random, type only above 127 comes back sign-extended", 98, 200, 0, 65480},
      {"visit, full value at 80", 68, 127, 28, 28},
      {"visit, type only", 68, 127, 0, 27},
      {"visit, count 0", 68, 100, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RewindClearRing();
    g_RewindRing[20].type = c.type;
    g_RewindRing[20].item_count = c.item_count;
    // The index moves on before the record is read, so starting at 19 makes the command take
    // record 20.
    g_RewindIndex = 19;
    // A live count that would stand out if the command looked at the counters instead of the
    // record.
    g_VisitCounters[3] = 999;
    Run([&](ScenarioBuilder& b) { b.Cmd(c.code, {Arg::W(c.code == 98 ? 10 : 3), Arg::Var(60)}); });
    EXPECT_EQ(g_ScriptVars[60], c.want);
    EXPECT_EQ(g_RewindIndex, 20);
    EXPECT_EQ(g_RewindRing[kRewindNewest].type, 0) << "nothing recorded";
  }
}

TEST_F(VarsTest, TheBacklogSwitchTurnsRecordingOnFreeingTheBacklogAndOff) {
  g_BacklogOn = 0;
  g_BacklogBusy = 1;
  // The operand is a switch, not a value to keep: 2 is stored as 1.
  Run([](ScenarioBuilder& b) { b.Cmd(6, {Arg::W(2)}); });
  EXPECT_EQ(g_BacklogOn, 1);
  EXPECT_EQ(g_BacklogBusy, 0);
  g_BacklogBusy = 1;
  Run([](ScenarioBuilder& b) { b.Cmd(6, {Arg::W(0)}); });
  EXPECT_EQ(g_BacklogOn, 0);
  EXPECT_EQ(g_BacklogBusy, 1) << "turning it off leaves the backlog screen as it is";
  g_BacklogBusy = 0;
}

TEST_F(VarsTest, VisitCounts) {
  g_VisitCounters[5] = 3;
  g_VisitCounters[6] = 70000;  // the variable gets the low 16 bits
  g_VisitCounters[2047] = 30;
  struct Case {
    uint16_t id;
    uint16_t want;
    uint8_t type;
    uint32_t item_count;
  };
  // The type byte is the count plus 100, capped at 127: 3 gives 103, while 30 would give 130. The
  // variable gets 70000 - 65536 = 4464, but item_count keeps the whole 70000.
  const Case cases[] = {
      {5, 3, 103, 3},
      {2047, 30, 127, 30},      // 130 does not fit the type byte: kept at 127, full value at 80
      {6, 70000 & 0xFFFF, 127, 70000},
      {2048, 0, 100, 0},        // outside the counters: count 0
      {0xFFFF, 0, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Run([&](ScenarioBuilder& b) { b.Cmd(68, {Arg::W(c.id), Arg::Var(61)}); });
    EXPECT_EQ(g_ScriptVars[61], c.want);
    EXPECT_EQ(g_RewindRing[kRewindNewest].type, c.type);
    EXPECT_EQ(g_RewindRing[kRewindNewest].item_count, c.item_count);
  }
  CountVisit(4000);  // ignored
  // Reading the count with command 68 above did not add a visit, so this one takes it from 3 to 4.
  CountVisit(5);
  EXPECT_EQ(VisitCount(5), 4u);
  EXPECT_EQ(VisitCount(4000), 0u);

  g_ScriptVars[61] = 9;
  Run([](ScenarioBuilder& b) { b.Cmd(68, {Arg::W(0), Arg::Var(61)}); });
  EXPECT_EQ(g_ScriptVars[61], 0);
  EXPECT_EQ(g_RewindRing[kRewindNewest].type, 100);
  for (uint32_t c : g_VisitCounters) ASSERT_EQ(c, 0u) << "id 0 clears every counter";
}

class FlagCommandTest : public VarsTest {
 protected:
  void SetUp() override {
    VarsTest::SetUp();
    char tmpl[] = "/tmp/flowflags_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::snprintf(g_InstallDir, kInstallDirSize, "%s/", dir_.c_str());
    // The install folder has just changed, so anything remembered about folders from an earlier
    // test must be dropped before a command looks for files.
    plat::ClearDirectoryCache();
    g_ScenarioFlagCount = kScenarioFlagRoom;
  }
  void TearDown() override {
    std::system(("rm -rf '" + dir_ + "'").c_str());
    g_InstallDir[0] = 0;
    VarsTest::TearDown();
  }
  // Asks the file system directly, so the answer does not depend on the directory cache.
  bool FileExists() {
    struct stat st;
    return stat((dir_ + "/SAVE/f_data.flg").c_str(), &st) == 0;
  }
  void RemoveFile() {
    std::remove((dir_ + "/SAVE/f_data.flg").c_str());
    // The file was deleted without going through the platform layer, whose cache could otherwise
    // still list it.
    plat::ClearDirectoryCache();
  }
  std::string dir_;
};

TEST_F(FlagCommandTest, SetFlagWritesTheFileOnlyWhenTheFlagWasClear) {
  Run([](ScenarioBuilder& b) { b.Cmd(63, {Arg::W(12), Arg::Var(70)}); });
  EXPECT_EQ(g_ScriptVars[70], 0);
  EXPECT_FALSE(FileExists());

  Run([](ScenarioBuilder& b) {
    b.Cmd(64, {Arg::W(12)});
    b.Cmd(63, {Arg::W(12), Arg::Var(70)});
  });
  EXPECT_EQ(g_ScriptVars[70], 1);
  EXPECT_TRUE(ScenarioFlagSet(12));
  EXPECT_TRUE(FileExists());

  RemoveFile();
  Run([](ScenarioBuilder& b) { b.Cmd(64, {Arg::W(12)}); });
  EXPECT_FALSE(FileExists()) << "a flag already set writes nothing";
}

TEST_F(FlagCommandTest, FlagsOutsideTheBlockTestZeroAndAreNotSet) {
  uint8_t before[kScenarioFlagRoom];
  // Flags are numbered from 1 and flag n lies at index n - 1, so 0 would fall before the block.
  // The 5 put into variable 70 proves that the test command writes its 0.
  for (uint16_t n : {0, 87, 0xFFFF}) {
    SCOPED_TRACE(n);
    std::memcpy(before, g_ScenarioFlags, sizeof before);
    g_ScriptVars[70] = 5;
    Run([n](ScenarioBuilder& b) {
      b.Cmd(64, {Arg::W(n)});
      b.Cmd(63, {Arg::W(n), Arg::Var(70)});
    });
    EXPECT_EQ(g_ScriptVars[70], 0);
    EXPECT_EQ(std::memcmp(before, g_ScenarioFlags, sizeof before), 0);
    EXPECT_FALSE(FileExists());
  }
  // A block shorter than its room: flag 86 lies outside while only 40 flags are declared.
  g_ScenarioFlagCount = 40;
  Run([](ScenarioBuilder& b) { b.Cmd(64, {Arg::W(41)}); });
  EXPECT_EQ(g_ScenarioFlags[40], 0);
  EXPECT_FALSE(FileExists());
}

TEST_F(VarsTest, GettersOfInputAndReturnState) {
  g_InputValue = 0x101;
  Run([](ScenarioBuilder& b) { b.Cmd(18, {Arg::Var(80)}); });
  EXPECT_EQ(g_ScriptVars[80], 0x101);
  EXPECT_EQ(g_ReturnTarget, 1) << "the low byte of the input value";

  struct Case {
    uint8_t target;
    int32_t scene;
    uint16_t clear;
    uint16_t want_var;
    int32_t want_scene;
    uint16_t want_var9;
  };
  // Targets 2 and 3 also copy the scene to variable 9, after the limit is applied; for the others
  // the 77 survives. Target 0xFF is -1 as a signed byte, hence 0xFFFF. In the row that clears, the
  // variable still gets 3, so the target is read before it is reset.
  const Case cases[] = {
      {0, 3, 0, 0, 3, 77},
      {1, 3, 0, 1, 3, 77},
      {2, 4, 0, 2, 4, 4},
      {2, 5, 0, 2, 1, 1},   // above 4 for the gallery: back to 1
      {3, 5, 0, 3, 5, 5},
      {3, 6, 1, 3, 1, 1},   // above 5 for the scene replay menu
      {0xFF, 6, 0, 0xFFFF, 6, 77},  // a signed byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.target) << " " << c.scene);
    g_ReturnTarget = c.target;
    g_ReplayScene = c.scene;
    g_InputValue = 1;
    g_ScriptVars[9] = 77;
    Run([&](ScenarioBuilder& b) { b.Cmd(73, {Arg::W(c.clear), Arg::Var(81)}); });
    EXPECT_EQ(g_ScriptVars[81], c.want_var);
    EXPECT_EQ(g_ReplayScene, c.want_scene);
    EXPECT_EQ(g_ScriptVars[9], c.want_var9);
    EXPECT_EQ(g_ReturnTarget, c.clear ? 0 : c.target);
    EXPECT_EQ(g_InputValue, c.clear ? 0 : 1);
  }

  g_ReplayScene = 4;
  std::strcpy(g_GalleryPicName, "EV01");
  Run([](ScenarioBuilder& b) {
    b.Cmd(106, {Arg::Var(82)});
    b.Cmd(11, {Arg::Var(83)});
    b.Cmd(10, {Arg::W(5)});
  });
  // Command 106 returns the scene number. Command 11 answers 0 while a gallery picture name is set
  // and 1 once it is empty.
  EXPECT_EQ(g_ScriptVars[82], 4);
  EXPECT_EQ(g_ScriptVars[83], 0);
  g_GalleryPicName[0] = 0;
  Run([](ScenarioBuilder& b) { b.Cmd(11, {Arg::Var(83)}); });
  EXPECT_EQ(g_ScriptVars[83], 1);
  g_InputValue = 0;
  g_ReturnTarget = 0;
  g_ReplayScene = 0;
}

TEST_F(VarsTest, ClicksDuringABusyPollLoopMakeThePollAnswerOneAndTheLoopEnd) {
  // top: count the pass; poll; when nothing came, again. Each command costs 10 ms, a pass 40 ms
  // (the add, the poll, the condition and its jump back).
  ScenarioBuilder b;
  const int top = b.NewLabel();
  b.Bind(top);
  b.Cmd(150, {Arg::Var(91), Arg::Lit(1)});
  b.Cmd(89, {Arg::Var(90)});
  // (a pass count of 100 ends it too, so a poll that never answers fails instead of hanging)
  b.If(gamekit::Condition().Term(90).Or().Term(91).Compare(gamekit::Cmp::kGreaterEq, 100), top);
  b.Cmd(156, {Arg::Var(92), Arg::Lit(1)});
  b.End();
  Load(b);
  // One click a command's time apart, so one of them comes while the poll runs, whichever command
  // the others meet (the interpreter pumps them between commands, before the poll looks).
  const uint64_t at = plat::NowMs() + 500;
  for (int i = 0; i < 4; ++i) plat::headless::Click(at + 5 + 10 * i, 100, 100);
  // Any non-zero value ends the loop, so the poll has to overwrite this 7 with 0 in the first
  // pass; otherwise the pass count would stop at 1.
  g_ScriptVars[90] = 7;
  ScriptRun(0);
  EXPECT_EQ(g_ScriptVars[90], 1);
  EXPECT_EQ(g_ScriptVars[92], 1) << "the loop ended";
  EXPECT_GE(g_ScriptVars[91], 12);
  EXPECT_LE(g_ScriptVars[91], 14) << "it ended at the clicks, not before";
  EXPECT_EQ(g_StopFlag, 1);
}

TEST_F(VarsTest, PollWithoutAClickAnswersZeroAndAMouseMoveIsNoClick) {
  // The move is due 5 ms from now, within the 10 ms that a command takes, so it arrives while the
  // scenario runs.
  plat::headless::MouseMove(plat::NowMs() + 5, 10, 10);
  g_ScriptVars[90] = 7;
  Run([](ScenarioBuilder& b) { b.Cmd(89, {Arg::Var(90)}); });
  EXPECT_EQ(g_ScriptVars[90], 0);
}

}  // namespace
