// Replay determinism: a scenario with calls, conditions, switches, random numbers, visit counts
// and a chance command is run live, then replayed from the rewind ring with the variables of the
// newest state (as a rewind leaves them). The replay must reproduce every recorded outcome even
// where the variables now say otherwise, draw the chance command anew, and end in live play at
// the newest record. A record of the wrong type ends the replay cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "script/rewind_ring.h"
#include "script/vars.h"
#include "script_fixture.h"
#include "shell/utilities.h"

using gamekit::Arg;
using gamekit::Cmp;
using gamekit::Condition;
using gamekit::ScenarioBuilder;

namespace {

// Variables written by commands that replay (assignment, random, visit count, chance).
constexpr uint16_t kOutcomeVars[] = {20, 30, 31, 32, 41, 50, 51, 60, 61};
constexpr uint16_t kChanceVar = 41;

class FlowReplayTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    RewindClearRing();
    ClearVisitCounters();
    Build();
  }
  void TearDown() override {
    RewindClearRing();
    ClearVisitCounters();
    ScriptTest::TearDown();
  }

  void Build() {
    ScenarioBuilder b;
    const int sub = b.NewLabel();
    const int else1 = b.NewLabel();
    const int end1 = b.NewLabel();
    const int after = b.NewLabel();
    int t[6];
    for (int& l : t) l = b.NewLabel();
    b.Cmd(156, {Arg::Var(20), Arg::Lit(3)});
    b.Cmd(150, {Arg::Var(23), Arg::Lit(2)});          // 2 at the switch below
    b.Cmd(98, {Arg::W(6), Arg::Var(30)});
    b.Cmd(68, {Arg::W(5), Arg::Var(31)});
    b.Cmd(157, {Arg::Var(40), Arg::Var(kChanceVar)});
    b.Call(sub);
    b.If(Condition().Term(22), else1);                 // 0 here; set to 1 further on
    b.Cmd(156, {Arg::Var(50), Arg::Lit(1)});
    b.Jump(end1);
    b.Bind(else1);
    b.Cmd(156, {Arg::Var(50), Arg::Lit(2)});
    b.Bind(end1);
    b.Cmd(160, {Arg::Var(23), Arg::Targets({t[0], t[1], t[2], t[3], t[4], t[5]})});
    b.Jump(after);
    for (int k = 0; k < 6; ++k) {
      b.Bind(t[k]);
      b.Cmd(156, {Arg::Var(51), Arg::Lit(static_cast<uint32_t>(k + 1))});
      b.Jump(after);
    }
    b.Bind(after);
    b.Cmd(156, {Arg::Var(22), Arg::Lit(1)});
    b.Cmd(150, {Arg::Var(23), Arg::Lit(3)});          // 5 from here on
    b.Cmd(98, {Arg::W(1000), Arg::Var(32)});
    b.End();
    end_ = b.Offset();
    b.Bind(sub);
    b.Cmd(156, {Arg::Var(60), Arg::Lit(7)});
    const int else2 = b.NewLabel();
    const int end2 = b.NewLabel();
    b.If(Condition().Term(30).Compare(Cmp::kGreater, 3), else2);
    b.Cmd(156, {Arg::Var(61), Arg::Lit(1)});
    b.Jump(end2);
    b.Bind(else2);
    b.Cmd(156, {Arg::Var(61), Arg::Lit(2)});
    b.Bind(end2);
    b.Cmd(149);
    Load(b);
  }

  void RunLive() {
    g_ScriptVars[40] = 50;
    g_VisitCounters[5] = 3;
    SeedRandom(777);
    g_StopFlag = 0;
    ScriptRun(0);
    ASSERT_EQ(g_StopFlag, 1);
    ASSERT_EQ(g_ScriptPc, end_);
    std::memcpy(live_vars_, g_ScriptVars, sizeof live_vars_);
    ring_.resize(kRewindRingBytes);
    WriteRewindRing(ring_.data());
    records_ = 0;
    for (const RewindSnapshot& r : g_RewindRing) records_ += r.script_offset != 0 || r.type != 0;
  }

  // Rewinds to the start: the variables of the newest state with every replayed outcome wiped,
  // the visit counter and the random generator changed, the position before the oldest record.
  void StartReplay(uint32_t seed) {
    for (uint16_t v : kOutcomeVars) g_ScriptVars[v] = 0;
    g_VisitCounters[5] = 9;
    SetWaitTimer(1, 0, 0);  // no click-wait ticks stirring the generator meanwhile
    SeedRandom(seed);
    g_ScriptPc = 0;
    g_CallDepth = 0;
    g_StopFlag = 0;
    g_RewindIndex = kRewindRingSize - records_ - 1;
  }

  uint32_t end_ = 0;
  uint16_t live_vars_[kScriptVarCount] = {};
  std::vector<uint8_t> ring_;
  int records_ = 0;
};

TEST_F(FlowReplayTest, AReplayReproducesTheRecordedRunAndEndsLiveAtTheNewestRecord) {
  RunLive();
  ASSERT_EQ(records_, 8) << "98, 68, call, if, return, if, switch, 98";
  EXPECT_EQ(g_ScriptVars[50], 2);
  EXPECT_EQ(g_ScriptVars[51], 2);
  EXPECT_EQ(g_ScriptVars[31], 3);

  constexpr uint32_t kSeed = 4242;
  StartReplay(kSeed);
  ScriptRun(0);
  EXPECT_EQ(g_StopFlag, 1);
  EXPECT_EQ(g_ScriptPc, end_);
  EXPECT_EQ(g_RewindIndex, kRewindLive) << "the newest record ends the replay";
  EXPECT_EQ(g_CallDepth, 0);

  // The chance command drew anew: exactly one draw from the new generator.
  SeedRandom(kSeed);
  const int draw = Random(100);
  EXPECT_EQ(g_ScriptVars[kChanceVar], 50 > draw ? 1 : 0);
  g_ScriptVars[kChanceVar] = live_vars_[kChanceVar];
  for (int v = 0; v < kScriptVarCount; ++v) ASSERT_EQ(g_ScriptVars[v], live_vars_[v]) << "variable " << v;

  std::vector<uint8_t> after(kRewindRingBytes);
  WriteRewindRing(after.data());
  EXPECT_EQ(after, ring_) << "a replay records nothing";
}

TEST_F(FlowReplayTest, TheReplayDrawsOnlyForTheChanceCommand) {
  RunLive();
  constexpr uint32_t kSeed = 99;
  StartReplay(kSeed);
  ScriptRun(0);
  const int after_replay = Random(30000);
  SeedRandom(kSeed);
  Random(100);
  EXPECT_EQ(after_replay, Random(30000));
}

TEST_F(FlowReplayTest, AMismatchingRecordEndsTheReplayAndTheRestRunsLive) {
  RunLive();
  // The switch record (the second newest) made to look like a condition record.
  RewindSnapshot& sw = g_RewindRing[kRewindNewest - 1];
  ASSERT_EQ(sw.type, RewindType::kSwitch);
  ASSERT_EQ(sw.bgm_track, 2u);
  sw.type = RewindType::kIf;
  const RewindSnapshot main_if = g_RewindRing[kRewindNewest - 2];
  ASSERT_EQ(main_if.type, RewindType::kIf);

  StartReplay(5);
  ScriptRun(0);
  EXPECT_EQ(g_StopFlag, 1);
  EXPECT_EQ(g_ScriptPc, end_) << "the scenario ran on to its end";
  EXPECT_EQ(g_RewindIndex, kRewindLive);
  EXPECT_EQ(g_ScriptVars[50], 2) << "the condition before the mismatch was still replayed";
  EXPECT_EQ(g_ScriptVars[51], 5) << "the switch ran live on today's value";
  // Records: the replayed ones, then the live switch and the live random number.
  EXPECT_EQ(g_RewindRing[kRewindNewest].type, std::min<uint32_t>(g_ScriptVars[32], 127));
  EXPECT_EQ(g_RewindRing[kRewindNewest].item_count, g_ScriptVars[32]);
  EXPECT_EQ(g_RewindRing[kRewindNewest - 1].type, RewindType::kSwitch);
  EXPECT_EQ(g_RewindRing[kRewindNewest - 1].bgm_track, 5u);
  EXPECT_EQ(std::memcmp(&g_RewindRing[kRewindNewest - 2], &main_if, sizeof main_if), 0);
}

}  // namespace
