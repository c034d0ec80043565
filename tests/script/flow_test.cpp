// The flow commands on assembled scenarios: the conditional with its 6-byte jump, the switch,
// call and return, each in live play (with the record it leaves in the rewind ring) and in a
// replay (taking the record), and a replay that meets a record of another type.
#include <gtest/gtest.h>

#include <cstring>

#include "script/rewind_ring.h"
#include "script_fixture.h"

using gamekit::Arg;
using gamekit::Condition;
using gamekit::ScenarioBuilder;

namespace {

constexpr uint16_t kProbe = 95;  // a "nothing" code, replaced by a probe of the call depth
int g_probe_depth = -1;
CmdResult Probe() {
  g_probe_depth = g_CallDepth;
  return CmdResult::Continue;
}

class FlowTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    RewindClearRing();
    g_probe_depth = -1;
    g_CommandTable[kProbe - 1] = Probe;
  }
  void TearDown() override {
    RewindClearRing();
    ScriptTest::TearDown();
  }
  void RunAll() {
    g_StopFlag = 0;
    ScriptRun(0);
  }
  // Marks every record with its index, so that moves of the ring can be followed.
  static void MarkRing() {
    for (int i = 0; i < kRewindRingSize; ++i) {
      g_RewindRing[i].script_offset = 1000 + i;
      g_RewindRing[i].speaker = 1000 + i;
    }
  }
  static RewindSnapshot& Newest() { return g_RewindRing[kRewindNewest]; }
};

TEST_F(FlowTest, IfTrueStepsOverTheJumpAndFalseRunsIt) {
  for (uint16_t value : {0, 1}) {
    SCOPED_TRACE(value);
    ResetScriptGlobals();
    RewindClearRing();
    g_ScriptVars[5] = value;
    ScenarioBuilder b;
    const int els = b.NewLabel();
    const int end = b.NewLabel();
    const uint32_t at = b.Offset();
    b.If(Condition().Term(5), els);
    b.Cmd(156, {Arg::Var(6), Arg::Lit(1)});
    b.Jump(end);
    b.Bind(els);
    b.Cmd(156, {Arg::Var(6), Arg::Lit(2)});
    b.Bind(end);
    b.End();
    Load(b);
    RunAll();
    EXPECT_EQ(g_ScriptVars[6], value ? 1 : 2);
    EXPECT_EQ(Newest().type, RewindType::kIf);
    EXPECT_EQ(Newest().script_offset, at + 2) << "the position of the condition list";
    EXPECT_EQ(Newest().item_count, value);
  }
}

TEST_F(FlowTest, ReplayedIfTakesTheRecordedResultAndSkipsTheCondition) {
  for (uint16_t recorded : {0, 1}) {
    SCOPED_TRACE(recorded);
    ResetScriptGlobals();
    RewindClearRing();
    g_ScriptVars[5] = recorded ? 0 : 1;  // the live condition says the opposite
    g_RewindRing[30].type = RewindType::kIf;
    g_RewindRing[30].item_count = recorded;
    g_RewindIndex = 29;
    ScenarioBuilder b;
    const int els = b.NewLabel();
    const int end = b.NewLabel();
    b.If(Condition().Term(5).And().Term(7).Or().Term(5), els);
    b.Cmd(156, {Arg::Var(6), Arg::Lit(1)});
    b.Jump(end);
    b.Bind(els);
    b.Cmd(156, {Arg::Var(6), Arg::Lit(2)});
    b.Bind(end);
    b.End();
    Load(b);
    RunAll();
    EXPECT_EQ(g_ScriptVars[6], recorded ? 1 : 2);
    EXPECT_EQ(g_RewindIndex, 30);
    EXPECT_EQ(g_RewindRing[31].type, 0) << "nothing recorded";
  }
}

TEST_F(FlowTest, SwitchGoesToTargetKAndOnAfterTheTableOtherwise) {
  struct Case {
    uint16_t code;
    uint16_t value;
    uint16_t want;  // 100 after the table, else the target's number
  };
  const Case cases[] = {{160, 0, 100}, {160, 1, 1}, {160, 3, 3}, {160, 4, 100}, {160, 65535, 100}, {161, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.value);
    ResetScriptGlobals();
    RewindClearRing();
    Newest().script_offset = 4321;
    g_ScriptVars[7] = c.value;
    ScenarioBuilder b;
    const int end = b.NewLabel();
    const int t[3] = {b.NewLabel(), b.NewLabel(), b.NewLabel()};
    b.Cmd(c.code, {Arg::Var(7), Arg::Targets({t[0], t[1], t[2]})});
    b.Cmd(156, {Arg::Var(8), Arg::Lit(100)});
    b.Jump(end);
    for (int k = 0; k < 3; ++k) {
      b.Bind(t[k]);
      b.Cmd(156, {Arg::Var(8), Arg::Lit(static_cast<uint32_t>(k + 1))});
      b.Jump(end);
    }
    b.Bind(end);
    b.End();
    Load(b);
    RunAll();
    EXPECT_EQ(g_ScriptVars[8], c.want);
    // The switch record: the previous record's offset, the value at 96, nothing else.
    uint8_t bytes[kRewindRecordSize];
    WriteRewindSnapshot(Newest(), bytes);
    uint8_t want[kRewindRecordSize] = {};
    want[0] = 4321 & 0xFF;
    want[1] = 4321 >> 8;
    want[96] = c.value & 0xFF;
    want[97] = c.value >> 8;
    want[124] = 0x60;
    EXPECT_EQ(std::memcmp(bytes, want, sizeof want), 0);
  }
}

TEST_F(FlowTest, LongSwitchTablesAreReadInPlaceAndShortOnesRefused) {
  // More targets than the assembler writes: 160 var 7, n 40, the table, then 40 blocks of
  // 156 var 8 = k and the end code (8 bytes each) after an end code of its own.
  ScenarioBuilder b;
  b.RawU16(160);
  b.RawU16(7);
  b.RawU16(40);
  const uint32_t first = 6 + 4 * 40 + 2;
  for (uint32_t k = 0; k < 40; ++k) b.RawU32(first + 8 * k);
  b.End();
  for (uint32_t k = 0; k < 40; ++k) {
    b.Cmd(156, {Arg::Var(8), Arg::Lit(k + 1)});
    b.End();
  }
  Load(b);
  g_ScriptVars[7] = 35;
  RunAll();
  EXPECT_EQ(g_ScriptVars[8], 35);

  // A table that runs past the end of the image stops the interpreter without reading it.
  ResetScriptGlobals();
  LoadBytes({160, 0, 7, 0, 0xE8, 0x03, 1, 0, 0, 0});
  g_ScriptVars[7] = 1;
  RunAll();
  EXPECT_EQ(g_StopFlag, 1);
  EXPECT_EQ(g_ScriptPc, 10u);
}

TEST_F(FlowTest, ReplayedSwitchUsesTheRecordedValue) {
  g_ScriptVars[7] = 1;
  g_RewindRing[10].type = RewindType::kSwitch;
  g_RewindRing[10].bgm_track = 2;
  g_RewindIndex = 9;
  ScenarioBuilder b;
  const int t1 = b.NewLabel();
  const int t2 = b.NewLabel();
  b.Cmd(160, {Arg::Var(7), Arg::Targets({t1, t2})});
  b.End();
  b.Bind(t1);
  b.Cmd(156, {Arg::Var(8), Arg::Lit(1)});
  b.End();
  b.Bind(t2);
  b.Cmd(156, {Arg::Var(8), Arg::Lit(2)});
  b.End();
  Load(b);
  RunAll();
  EXPECT_EQ(g_ScriptVars[8], 2);
  EXPECT_EQ(g_RewindIndex, 10);
}

TEST_F(FlowTest, CallReturnAndDepth) {
  ScenarioBuilder b;
  const int sub1 = b.NewLabel();
  const int sub2 = b.NewLabel();
  b.Cmd(149);  // a return at depth 0 does nothing
  b.Call(sub1);
  const uint32_t after_call = b.Offset();
  b.Cmd(156, {Arg::Var(11), Arg::Lit(1)});
  b.End();
  b.Bind(sub1);
  b.Call(sub2);
  b.Cmd(149);
  b.Bind(sub2);
  b.Cmd(kProbe);
  b.Cmd(156, {Arg::Var(10), Arg::Lit(1)});
  b.Cmd(149);
  Load(b);
  RunAll();
  EXPECT_EQ(g_probe_depth, 2);
  EXPECT_EQ(g_ScriptVars[10], 1);
  EXPECT_EQ(g_ScriptVars[11], 1);
  EXPECT_EQ(g_CallDepth, 0);
  // Call sub1, call sub2, return into sub1, return to the main line; the first return made none.
  const RewindSnapshot* r = &g_RewindRing[kRewindRingSize - 4];
  EXPECT_EQ(r[0].type, RewindType::kCall);
  EXPECT_EQ(r[0].script_offset, b.LabelOffset(sub1));
  EXPECT_EQ(r[1].type, RewindType::kCall);
  EXPECT_EQ(r[1].script_offset, b.LabelOffset(sub2));
  EXPECT_EQ(r[2].type, RewindType::kReturn);
  EXPECT_EQ(r[2].script_offset, b.LabelOffset(sub1) + 6);
  EXPECT_EQ(r[3].type, RewindType::kReturn);
  EXPECT_EQ(r[3].script_offset, after_call);
  EXPECT_EQ(g_RewindRing[kRewindRingSize - 5].type, 0);
  EXPECT_EQ(g_RewindRing[kRewindRingSize - 5].script_offset, 0u);
}

TEST_F(FlowTest, ReplayedCallAndReturnJumpToTheRecordedOffsetsWithoutTouchingTheStack) {
  ScenarioBuilder b;
  const int sub = b.NewLabel();
  const int x = b.NewLabel();
  const int y = b.NewLabel();
  b.Call(sub);
  b.End();
  b.Bind(sub);
  b.End();
  b.Bind(x);  // the recorded call target
  b.Cmd(kProbe);
  b.Cmd(156, {Arg::Var(12), Arg::Lit(1)});
  b.Cmd(149);
  b.End();
  b.Bind(y);  // the recorded return position
  b.Cmd(156, {Arg::Var(13), Arg::Lit(1)});
  b.End();
  Load(b);
  g_CallStack[0] = 2;  // a stack from live play: neither pushed nor popped
  g_CallDepth = 1;
  g_RewindRing[20].type = RewindType::kCall;
  g_RewindRing[20].script_offset = b.LabelOffset(x);
  g_RewindRing[21].type = RewindType::kReturn;
  g_RewindRing[21].script_offset = b.LabelOffset(y);
  g_RewindIndex = 19;
  RunAll();
  EXPECT_EQ(g_probe_depth, 1);
  EXPECT_EQ(g_CallDepth, 1);
  EXPECT_EQ(g_ScriptVars[12], 1);
  EXPECT_EQ(g_ScriptVars[13], 1);
  EXPECT_EQ(g_RewindIndex, 21);
}

// A replayed flow command whose next record is of another type (or unusable) ends the replay:
// the records not yet replayed are dropped and the command runs live, recording anew.
TEST_F(FlowTest, AMismatchingRecordEndsTheReplayAndTheCommandRunsLive) {
  struct Case {
    const char* what;
    uint16_t code;
    uint8_t type;          // of the next record
    uint32_t offset;       // of the next record
    uint8_t want_type;     // of the live record
  };
  const Case cases[] = {
      {"call meets an if", 41, RewindType::kIf, 0, RewindType::kCall},
      {"call meets a call outside the image", 41, RewindType::kCall, 100000, RewindType::kCall},
      {"return meets a message", 149, RewindType::kMessage, 0, RewindType::kReturn},
      {"if meets a switch", 65, RewindType::kSwitch, 0, RewindType::kIf},
      {"switch meets a random value", 160, 3, 0, RewindType::kSwitch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetScriptGlobals();
    g_CommandTable[kProbe - 1] = Probe;
    g_probe_depth = -1;
    MarkRing();
    g_RewindRing[20].type = c.type;
    g_RewindRing[20].script_offset = c.offset;
    g_RewindIndex = 19;
    g_ScriptVars[5] = 1;
    g_ScriptVars[7] = 1;
    ScenarioBuilder b;
    const int t = b.NewLabel();
    switch (c.code) {
      case 41: b.Call(t); break;
      case 149: b.Cmd(149); b.End(); break;  // returns onto the probe
      case 65: b.If(Condition().Term(5), t); break;
      case 160: b.Cmd(160, {Arg::Var(7), Arg::Targets({t})}); break;
    }
    b.Bind(t);
    b.Cmd(kProbe);
    b.End();
    Load(b);
    if (c.code == 149) {
      g_CallDepth = 1;
      g_CallStack[0] = b.LabelOffset(t);
    }
    RunAll();
    EXPECT_EQ(g_RewindIndex, kRewindLive);
    EXPECT_EQ(g_probe_depth, c.code == 41 ? 1 : 0) << "the command ran live";
    EXPECT_EQ(Newest().type, c.want_type);
    // Records 0..19 (replayed) moved up to end at 38, the rest were dropped.
    EXPECT_EQ(g_RewindRing[38].speaker, 1019u);
    EXPECT_EQ(g_RewindRing[19].speaker, 1000u);
    EXPECT_EQ(g_RewindRing[18].speaker, 0u);
    EXPECT_EQ(g_RewindRing[18].script_offset, 0u);
  }
}

}  // namespace
