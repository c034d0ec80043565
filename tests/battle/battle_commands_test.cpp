// The battle commands 230 to 235, run by the real interpreter over assembled scenarios.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "battle/battle_commands.h"
#include "battle/battle_rules.h"
#include "gamekit/assembler.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/window.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/utilities.h"

// Stand-ins for globals whose owners are not linked here; a real definition takes precedence.
__attribute__((weak)) uint8_t g_CgViewerResult = 0;
__attribute__((weak)) int32_t g_OptAutoMCur = 0;

namespace {

using gamekit::Arg;

// Draws for the next enemy moves, front first. In round 0 of battle 1 a draw of 60 gives move 5
// and a draw of 0 gives move 1.
std::deque<int> g_Draws;
// Takes the place of Random through g_BattleRandom. The bound is ignored, so a test must queue
// values that fit it; an empty queue yields 0 instead of failing.
int ScriptedRandom(int) {
  if (g_Draws.empty()) return 0;
  const int r = g_Draws.front();
  g_Draws.pop_front();
  return r;
}

// Tests compare this string to check the order of calls, not just that they happened; it is
// cleared before a run when only that run's letters matter.
std::string g_Calls;  // one letter per link call, in order

class BattleCommands : public ::testing::Test {
 protected:
  // The interpreter and the battle keep their state in globals, so each test starts by zeroing
  // what an earlier one may have left: a set stop flag or a pending resume code would change how
  // the first ScriptRun behaves.
  void SetUp() override {
    plat::headless::Reset();
    if (!plat::MainWindowExists()) plat::CreateMainWindow("test", 800, 600, 0, 0);
    ResetCommandTable();
    g_StopFlag = 0;
    g_ScriptLock = 0;
    g_ResumeOp = 0;
    g_ResumeOffset = 0;
    g_ScriptRunDepth = 0;
    g_CallDepth = 0;
    std::memset(g_ScriptVars, 0, sizeof g_ScriptVars);
    g_GameMode = 0;
    g_Busy = 0;
    g_Result = 0;
    g_Draws.clear();
    g_Calls.clear();
    g_BattleRandom = ScriptedRandom;
    BattleReset();
    // The bad-index test expects untouched damage rows to read 0, which rests on this.
    std::memset(g_BattleExtra, 0, sizeof g_BattleExtra);
    g_BattleLinks = BattleLinks{};
    g_BattleLinks.create_hp_bar = [](int32_t, int32_t) { g_Calls += 'C'; };
    g_BattleLinks.delete_hp_bar = [] { g_Calls += 'D'; };
    g_BattleLinks.show_hp_bar = [](bool on) { g_Calls += on ? 'S' : 'H'; };
    g_BattleLinks.open_select_panel = [] { g_Calls += 'O'; };
    g_BattleLinks.close_select_panel = [] { g_Calls += 'X'; };
    g_BattleLinks.close_message_window = [] { g_Calls += 'M'; };
    g_BattleLinks.sync_sound_after_skip = [] { g_Calls += 'y'; };
    g_BattleLinks.silence_for_skip = [] { g_Calls += 'q'; };
    g_BattleLinks.render_frame = [] { g_Calls += 'R'; };
  }
  void TearDown() override {
    g_BattleLinks = BattleLinks{};
    g_BattleRandom = Random;
    BattleReset();
    // A test may end with a panel still open and one cursor position saved.
    ClearCursorStack();
    g_OptAutoMCur = 0;
    ScriptSetImage(nullptr, 0);
  }
  // Installs the assembled scenario for ScriptRun; if the builder reports errors, the first is
  // printed and no image is installed.
  void Load(gamekit::ScenarioBuilder& b) {
    image_ = b.Build();
    ASSERT_TRUE(b.ok()) << (b.errors().empty() ? "" : b.errors()[0]);
    ScriptSetImage(image_.data(), static_cast<uint32_t>(image_.size()));
  }
  static uint16_t Var(int i) { return g_ScriptVars[i]; }

  // Held by the fixture because a scenario runs over several ScriptRun calls, long after Load has
  // returned.
  std::vector<uint8_t> image_;
};

// Variables of the scenarios below.
constexpr uint16_t kVarBattle = 10, kVarRounds = 11;
constexpr uint16_t kVarAction = 20, kVarMove = 21, kVarResult = 22, kVarCleared = 30;
// Twelve steps fill variables 40 to 51, clear of the others.
constexpr uint16_t kVarFrame0 = 40;  // the frame of step k goes to kVarFrame0 + k

// A battle of one round as the script writes it: the steps in a row, the action panel after
// each frame 4, the rounds cleared at the end.
void EmitBattle(gamekit::ScenarioBuilder& b, const std::vector<int>& frames) {
  // Sets battle 1's damage for category 0 to 100, the whole HP, so one such loss in round 0 ends
  // the battle.
  b.Cmd(235, {Arg::W(1), Arg::W(100), Arg::W(0), Arg::W(0)});
  b.Cmd(230, {Arg::Var(kVarBattle), Arg::Var(kVarRounds)});
  // The steps are unrolled, without a loop or branch in the script: the expected frames decide
  // where the panels go, and each step keeps its frame in its own variable for the test to
  // compare. Action, move and result are overwritten by every step.
  for (size_t k = 0; k < frames.size(); ++k) {
    b.Cmd(231, {Arg::Var(kVarAction), Arg::Var(kVarMove), Arg::Var(kVarResult),
                Arg::Var(kVarFrame0 + static_cast<uint32_t>(k))});
    if (frames[k] == 4) b.Cmd(232);
  }
  b.Cmd(234, {Arg::Var(kVarCleared)});
  b.End();
}

// Runs the scenario, answering every action panel with the given action.
int RunAnswering(int action) {
  // Returns the number of panels answered. The limit of 50 runs keeps a scenario that never
  // reaches its end code from hanging the test; the stop flag check then fails.
  int panels = 0;
  for (int call = 0; call < 50 && !g_StopFlag; ++call) {
    ScriptRun(1);
    if (g_ResumeOp == kResumeBattleSelect) {
      EXPECT_EQ(g_GameMode, GameMode::kBattleSelect);
      ++panels;
      // Written only after the yield, since command 232 zeroes g_Result when it opens the panel;
      // the next ScriptRun picks the answer up.
      g_Result = static_cast<uint8_t>(action);
    }
  }
  EXPECT_TRUE(g_StopFlag);
  return panels;
}

// Two wins at 5 points make the 10 that clear a round: the first goes from frame 5 back to 2, the
// second on through 6 and 7 to 11.
TEST_F(BattleCommands, AWholeBattleWonByTheScript) {
  const std::vector<int> frames = {1, 2, 3, 4, 5, 2, 3, 4, 5, 6, 7, 11};
  gamekit::ScenarioBuilder b;
  EmitBattle(b, frames);
  Load(b);
  g_ScriptVars[kVarBattle] = 1;
  g_ScriptVars[kVarRounds] = 1;
  g_Draws = {60, 60};  // move 5 twice: beaten by action 1 for 5 points each
  EXPECT_EQ(RunAnswering(1), 2);
  for (size_t k = 0; k < frames.size(); ++k) EXPECT_EQ(Var(kVarFrame0 + k), frames[k]) << k;
  EXPECT_EQ(Var(kVarResult), 1);  // all rounds cleared
  EXPECT_EQ(Var(kVarAction), 1);
  EXPECT_EQ(Var(kVarMove), 5);
  EXPECT_EQ(Var(kVarCleared), 1);
  EXPECT_EQ(g_BattleFlag, 0);
  EXPECT_EQ(g_GameMode, GameMode::kReading);
  EXPECT_EQ(g_Result, 0);
}

// Damage 100 against 100 HP leaves 0, so the battle ends after one panel with none of its two
// rounds cleared.
TEST_F(BattleCommands, AWholeBattleLostWhenTheHpRunsOut) {
  const std::vector<int> frames = {1, 2, 3, 4, 8, 9, 10, 11};
  gamekit::ScenarioBuilder b;
  EmitBattle(b, frames);
  Load(b);
  g_ScriptVars[kVarBattle] = 1;
  g_ScriptVars[kVarRounds] = 2;
  g_Draws = {0};  // move 1 (category 0): action 2 loses and costs 100
  EXPECT_EQ(RunAnswering(2), 1);
  for (size_t k = 0; k < frames.size(); ++k) EXPECT_EQ(Var(kVarFrame0 + k), frames[k]) << k;
  EXPECT_EQ(Var(kVarResult), 2);
  EXPECT_EQ(Var(kVarCleared), 0);
  EXPECT_EQ(g_BattleHp, 0);
  EXPECT_EQ(g_BattleFlag, 0);
  // The HP bar: made, shown for the draw, hidden and shown for the loss, deleted at the end.
  EXPECT_EQ(g_Calls.front(), 'C');
  EXPECT_NE(g_Calls.find('D'), std::string::npos);
}

TEST_F(BattleCommands, SelectYieldsWithItsResumeCodeAndTakesTheAnswerOnReentry) {
  g_OptAutoMCur = 1;
  ClearCursorStack();
  plat::SetCursorClientPos(300, 200);
  gamekit::ScenarioBuilder b;
  b.Cmd(232);
  b.Cmd(232);
  b.End();
  Load(b);
  // A stale answer, which must be gone once the panel opens or re-entry would take it as the
  // player's choice.
  g_Result = 9;
  ScriptRun(1);
  EXPECT_EQ(g_ResumeOp, kResumeBattleSelect);
  EXPECT_EQ(g_GameMode, GameMode::kBattleSelect);
  EXPECT_EQ(g_Result, 0);
  EXPECT_EQ(g_CgViewerResult, 0xFF);
  EXPECT_EQ(g_CursorDepth, 1);
  EXPECT_EQ(plat::GetCursorPos().x, 4);
  EXPECT_EQ(g_Calls, "yMOR");

  g_Calls.clear();
  ScriptRun(1);  // re-entered with no answer: a turn without action; then the next panel opens
  EXPECT_EQ(g_BattleAction, 0);
  EXPECT_EQ(g_ResumeOp, kResumeBattleSelect);
  // The first three letters close the old panel, the last four open the new one.
  EXPECT_EQ(g_Calls, "yqXyMOR");
  // The saved position is popped before the next is pushed, so the depth stays 1 instead of
  // growing to 2.
  EXPECT_EQ(g_CursorDepth, 1);
}

TEST_F(BattleCommands, SelectReentryRestoresTheReadingState) {
  g_OptAutoMCur = 1;
  plat::SetCursorClientPos(300, 200);
  gamekit::ScenarioBuilder b;
  b.Cmd(232);
  b.End();
  Load(b);
  ScriptRun(1);
  ASSERT_EQ(g_ResumeOp, kResumeBattleSelect);
  g_Result = 3;
  // A nonzero leftover, so that the check for 0 below proves the re-entry clears it.
  g_ResumeOffset = 77;
  g_Calls.clear();
  ScriptRun(1);
  EXPECT_EQ(g_BattleAction, 3);
  EXPECT_EQ(g_Result, 0);
  EXPECT_EQ(g_ResumeOp, 0u);
  EXPECT_EQ(g_ResumeOffset, 0u);
  EXPECT_EQ(g_GameMode, GameMode::kReading);
  EXPECT_EQ(g_CursorDepth, 0);
  EXPECT_EQ(plat::GetCursorPos().x, 300);
  EXPECT_EQ(g_Calls.substr(0, 3), "yqX");
  EXPECT_TRUE(g_StopFlag);  // went on to the end code
}

TEST_F(BattleCommands, InitClampsBattleAndRoundsAndParamsIgnoreBadIndexes) {
  struct Case {
    uint16_t battle, rounds;
    int32_t want_battle, want_rounds;
  };
  // Both values are clamped to 1..3. The 65535 must give 3: read as a signed number it would be -1
  // and end up as 1.
  const Case cases[] = {{1, 1, 1, 1}, {3, 3, 3, 3}, {0, 0, 1, 1}, {9, 7, 3, 3}, {2, 65535, 2, 3}};
  for (const Case& c : cases) {
    gamekit::ScenarioBuilder b;
    b.Cmd(230, {Arg::Var(kVarBattle), Arg::Var(kVarRounds)});
    b.End();
    Load(b);
    g_StopFlag = 0;
    g_ScriptVars[kVarBattle] = c.battle;
    g_ScriptVars[kVarRounds] = c.rounds;
    ScriptRun(1);
    EXPECT_EQ(g_BattleNo, c.want_battle) << c.battle;
    EXPECT_EQ(g_BattleRounds, c.want_rounds) << c.rounds;
    EXPECT_EQ(g_BattleFlag, 1);
    EXPECT_EQ(g_BattleState, 0);
    EXPECT_EQ(g_BattleHp, 100);
  }

  gamekit::ScenarioBuilder b;
  // Battles 1 to 3 map to rows 0 to 2, so 0 and 4 must write nothing and 2 fills the middle row.
  b.Cmd(235, {Arg::W(0), Arg::W(5), Arg::W(5), Arg::W(5)});
  b.Cmd(235, {Arg::W(4), Arg::W(6), Arg::W(6), Arg::W(6)});
  b.Cmd(235, {Arg::W(2), Arg::W(7), Arg::W(8), Arg::W(9)});
  b.Cmd(233, {Arg::W(0)});
  b.Cmd(233, {Arg::W(1)});
  b.Cmd(234, {Arg::Var(kVarCleared)});
  b.End();
  Load(b);
  g_StopFlag = 0;
  // Set by hand, as no battle is played here, to give command 234 a count to report.
  g_BattleRound = 2;
  g_Calls.clear();
  ScriptRun(1);
  const int32_t want[3][3] = {{0, 0, 0}, {7, 8, 9}, {0, 0, 0}};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(g_BattleExtra[i][k], want[i][k]) << i << k;
  EXPECT_EQ(g_Calls, "HS");
  EXPECT_EQ(Var(kVarCleared), 2);
  EXPECT_TRUE(g_StopFlag);
}

}  // namespace
