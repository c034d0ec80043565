// The battle rules: draws, the win table, points, damage, the pair statistics and the stepper.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "battle/battle_rules.h"

namespace {

std::deque<int> g_Draws;  // scripted Random(100) results; 0 once they run out
int ScriptedRandom(int n) {
  EXPECT_EQ(n, 100);
  if (g_Draws.empty()) return 0;
  const int r = g_Draws.front();
  g_Draws.pop_front();
  return r;
}

struct LinkLog {
  int created = 0, deleted = 0, shown = 0, hidden = 0, bands = 0, uploads = 0;
  std::vector<int> animated;
};
LinkLog g_Log;

class BattleRules : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Draws.clear();
    g_Log = LinkLog{};
    g_BattleRandom = ScriptedRandom;
    g_BattleLinks = BattleLinks{};
    g_BattleLinks.create_hp_bar = [](int32_t hp, int32_t max) {
      EXPECT_EQ(hp, 100);
      EXPECT_EQ(max, 100);
      ++g_Log.created;
    };
    g_BattleLinks.delete_hp_bar = [] { ++g_Log.deleted; };
    g_BattleLinks.show_hp_bar = [](bool on) { ++(on ? g_Log.shown : g_Log.hidden); };
    g_BattleLinks.remove_band_picture = [] { ++g_Log.bands; };
    g_BattleLinks.upload_text_planes = [] { ++g_Log.uploads; };
    g_BattleLinks.animate_hp_bar = [](int32_t hp) { g_Log.animated.push_back(hp); };
    std::memset(g_BattleCounters, 0, sizeof g_BattleCounters);
    std::memset(g_BattleExtra, 0, sizeof g_BattleExtra);
    g_BattleMoveCats[0] = g_BattleMoveCats[1] = kMoveNotSeen;
    g_BattleMovePercents[0] = g_BattleMovePercents[1] = 0;
  }
  void TearDown() override { BattleReset(); }

  static void Start(int battle, int rounds) {
    g_BattleNo = battle;
    g_BattleRounds = rounds;
    BattleInit();
  }
  // Steps once and returns the frame; the action is chosen before every step.
  static int Step(int action) {
    g_BattleAction = action;
    BattleStep();
    return BattleStateToFrame();
  }
  static std::vector<int> Frames(int action, int steps) {
    std::vector<int> f;
    for (int i = 0; i < steps; ++i) f.push_back(Step(action));
    return f;
  }
};

TEST_F(BattleRules, DrawOutcomeFollowsEveryRowsWeights) {
  for (int row = 0; row < kBattleRows; ++row) {
    g_BattleNo = row / 3 + 1;
    g_BattleRound = row % 3;
    int hits[kBattleMoves + 1] = {};
    int last = 0;
    for (int r = 0; r < 100; ++r) {
      g_Draws = {r};
      const int m = DrawOutcome();
      ASSERT_GE(m, 1) << "row " << row << " r " << r;
      ASSERT_LE(m, kBattleMoves);
      EXPECT_GE(m, last) << "moves come in table order";
      last = m;
      ++hits[m];
    }
    for (int m = 1; m <= kBattleMoves; ++m) EXPECT_EQ(hits[m], kBattleWeights[row][m - 1]) << row;
  }
  g_BattleNo = 1;
  g_BattleRound = 0;
  const struct {
    int r, move;
  } b1r0[] = {{0, 1}, {19, 1}, {20, 2}, {29, 2}, {30, 3}, {89, 6}, {90, 8}, {99, 8}};
  for (const auto& c : b1r0) {
    g_Draws = {c.r};
    EXPECT_EQ(DrawOutcome(), c.move) << c.r;
  }
  g_Draws = {100};  // past the row's weights
  EXPECT_EQ(DrawOutcome(), 0);
}

TEST_F(BattleRules, IsWinTable) {
  // Per battle, per move 1..10: the wins of actions 1..4 as digits.
  const char* want[3][10] = {
      {"0001", "0101", "0001", "0011", "1001", "0101", "1001", "0011", "1111", "0001"},
      {"0001", "0011", "0001", "0101", "1001", "0101", "1001", "0011", "1111", "0001"},
      {"1001", "0011", "0001", "0101", "0101", "1001", "0001", "0011", "1111", "0001"},
  };
  for (int b = 1; b <= 3; ++b) {
    for (int m = 1; m <= 10; ++m) {
      g_BattleNo = b;
      g_BattleMove = m;
      for (int a = 1; a <= 4; ++a) {
        g_BattleAction = a;
        EXPECT_EQ(IsWin(), want[b - 1][m - 1][a - 1] - '0') << b << " " << m << " " << a;
      }
      for (int a : {0, 5, -1}) {  // no answer from the panel: a lost turn
        g_BattleAction = a;
        EXPECT_EQ(IsWin(), 0) << b << " " << m << " " << a;
      }
    }
  }
}

TEST_F(BattleRules, PointsPerAction) {
  const int want[] = {0, 5, 4, 2, 0, 0};  // actions 0..5
  for (int a = 0; a <= 5; ++a) {
    g_BattlePoints = 3;
    g_BattleAction = a;
    BattleAddPoints();
    EXPECT_EQ(g_BattlePoints, 3 + want[a]) << a;
  }
}

TEST_F(BattleRules, DamagePerCategoryAndTheHeavyMove) {
  struct Case {
    int battle, move, round;
    int32_t p0, p1, p2;
    int want;
  };
  const Case cases[] = {
      {1, 1, 0, 7, 11, 23, 7},    // category 0
      {1, 3, 2, 7, 11, 23, 9},    // category 0, round 2
      {1, 10, 1, 7, 11, 23, 24},  // move 10 takes p2
      {1, 2, 1, 7, 11, 23, 12},   // category 1
      {2, 4, 0, 7, 11, 23, 11},   // battle 2: move 4 is category 1
      {1, 4, 1, 7, 11, 23, 0},    // category 2
      {1, 5, 1, 7, 11, 23, 0},    // category 3
      {1, 9, 1, 7, 11, 23, 0},    // category 4
      {3, 1, 0, 7, 11, 23, 0},    // battle 3: move 1 is category 3
      {1, 1, 1, -50, -50, -50, 1},  // negative parameters from a save count as 0
      {1, 10, 0, 5, -9, -9, 0},
  };
  for (const Case& c : cases) {
    g_BattleNo = c.battle;
    g_BattleMove = c.move;
    g_BattleRound = c.round;
    g_BattleExtra[c.battle - 1][0] = c.p0;
    g_BattleExtra[c.battle - 1][1] = c.p1;
    g_BattleExtra[c.battle - 1][2] = c.p2;
    g_BattleValue = -1;
    BattleSetDamage();
    EXPECT_EQ(g_BattleValue, c.want) << c.battle << " " << c.move;
  }
}

TEST_F(BattleRules, PairStatisticsRoundHalfUpAndShowUnseenMoves) {
  struct Case {
    int32_t c0, c1;
    int cat0, cat1, pc0, pc1;
  };
  // Battle 1, round 0, move 1 drawn: pair 0 is moves 1 (category 0) and 2 (category 1).
  const Case cases[] = {
      {3, 1, 0, 1, 75, 25},     {2, 1, 0, 1, 67, 33},   {1, 2, 0, 1, 33, 67},
      {0, 4, kMoveNotSeen, 1, 0, 100},
      {0, 0, kMoveNotSeen, kMoveNotSeen, 42, 58},  // nothing seen: the percentages stay
      {-50, 300000000, kMoveNotSeen, 1, 0, 100},   // corrupt counters from a save
      {200000000, 200000000, 0, 1, 50, 50},        // no overflow at the cap
  };
  for (const Case& c : cases) {
    g_BattleNo = 1;
    g_BattleRound = 0;
    g_BattleCounters[0][0][0] = c.c0;
    g_BattleCounters[0][0][1] = c.c1;
    g_BattleMovePercents[0] = 42;
    g_BattleMovePercents[1] = 58;
    g_Draws = {0};
    ASSERT_EQ(DrawOutcome(), 1);
    EXPECT_EQ(g_BattleMoveCats[0], c.cat0) << c.c0 << "/" << c.c1;
    EXPECT_EQ(g_BattleMoveCats[1], c.cat1) << c.c0 << "/" << c.c1;
    EXPECT_EQ(g_BattleMovePercents[0], c.pc0) << c.c0 << "/" << c.c1;
    EXPECT_EQ(g_BattleMovePercents[1], c.pc1) << c.c0 << "/" << c.c1;
  }
}

TEST_F(BattleRules, TwoStrongWinsClearTheOnlyRound) {
  Start(1, 1);
  EXPECT_EQ(g_Log.created, 1);
  EXPECT_EQ(g_BattleHp, 100);
  g_Draws = {60, 79};  // move 5 (category 3), beaten by action 1 for 5 points
  EXPECT_EQ(Frames(1, 12), (std::vector<int>{1, 2, 3, 4, 5, 2, 3, 4, 5, 6, 7, 11}));
  EXPECT_EQ(g_BattleRound, 1);
  EXPECT_EQ(g_BattlePoints, 0);
  EXPECT_EQ(g_BattleState, kBattleStateEnd);
  EXPECT_EQ(g_BattleCounters[0][2][0], 2);  // row 0, pair 2, first move of the pair
  EXPECT_EQ(g_Log.deleted, 1);
  EXPECT_EQ(Step(1), 11);  // the end stays the end
}

TEST_F(BattleRules, RoundsUseTheirOwnRowsAndTheBattleGoesOn) {
  Start(1, 2);
  g_Draws = {60, 60, 0};
  EXPECT_EQ(Frames(1, 11), (std::vector<int>{1, 2, 3, 4, 5, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Step(1), 2);  // round 1's first draw: r 0 is move 1 there too
  EXPECT_EQ(g_BattleRound, 1);
  EXPECT_EQ(g_BattleCounters[1][0][0], 1);
  EXPECT_EQ(g_BattleCounters[0][0][0], 0);
}

TEST_F(BattleRules, WeakActionsNeedMoreWinsAndActionFourNeverClears) {
  Start(1, 1);
  g_Draws = std::deque<int>(5, 45);  // move 4 (category 2), beaten by action 3 for 2 points
  Frames(3, 4);
  for (int win = 0; win < 4; ++win) {
    EXPECT_EQ(Step(3), 5);
    EXPECT_EQ(Step(3), 2) << win;
    Frames(3, 2);
  }
  EXPECT_EQ(Step(3), 5);
  EXPECT_EQ(Step(3), 6);
  EXPECT_EQ(g_BattleRound, 0);
  EXPECT_EQ(Step(3), 7);
  EXPECT_EQ(g_BattleRound, 1);

  Start(2, 1);
  g_Draws.clear();
  Frames(4, 4);
  for (int turn = 0; turn < 30; ++turn) {
    EXPECT_EQ(Step(4), 5);  // every turn won...
    EXPECT_EQ(Step(4), 2);  // ...for no points
    Frames(4, 2);
  }
  EXPECT_EQ(g_BattlePoints, 0);
  EXPECT_EQ(g_BattleRound, 0);
}

TEST_F(BattleRules, LostTurnsCostHpAgainstChargesOnly) {
  Start(1, 1);
  g_BattleExtra[0][0] = 10;
  g_Draws = {0, 60};  // move 1 (category 0), then move 5 (category 3)
  EXPECT_EQ(Frames(2, 4), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Step(2), 8);
  EXPECT_EQ(Step(2), 9);
  EXPECT_EQ(g_Log.hidden, 1);
  EXPECT_EQ(g_BattleValue, 10);
  EXPECT_EQ(g_Log.bands, 1);
  EXPECT_EQ(Step(2), 10);
  EXPECT_EQ(g_BattleHp, 90);
  EXPECT_EQ(g_Log.uploads, 1);
  EXPECT_EQ(g_Log.animated, (std::vector<int>{90}));
  EXPECT_EQ(Step(2), 2);  // next move drawn; the damage is spent
  EXPECT_EQ(g_BattleValue, 0);
  // A lost turn against category 3 passes the loss states with no damage.
  EXPECT_EQ(Frames(2, 6), (std::vector<int>{3, 4, 8, 9, 10, 2}));
  EXPECT_EQ(g_BattleHp, 90);
}

TEST_F(BattleRules, DamageAtLeastTheHpEndsTheBattle) {
  Start(1, 1);
  g_BattleExtra[0][0] = 100;
  EXPECT_EQ(Frames(2, 8), (std::vector<int>{1, 2, 3, 4, 8, 9, 10, 11}));
  EXPECT_EQ(g_BattleHp, 0);
  EXPECT_LT(g_BattleRound, g_BattleRounds);
  EXPECT_EQ(g_Log.deleted, 1);
}

TEST_F(BattleRules, CountersStopAtTheCap) {
  Start(1, 1);
  g_BattleCounters[0][0][0] = kBattleCounterCap;
  g_BattleCounters[0][0][1] = 300000000;  // corrupt, from a save
  g_Draws = {0, 20};
  Frames(2, 2);  // move 1 drawn and counted
  EXPECT_EQ(g_BattleCounters[0][0][0], kBattleCounterCap);
  g_BattleExtra[0][0] = 0;
  Frames(2, 6);  // lost, no damage; move 2 drawn and counted
  EXPECT_EQ(g_BattleMove, 2);
  EXPECT_EQ(g_BattleCounters[0][0][1], kBattleCounterCap);
}

TEST_F(BattleRules, ResetClearsCountersAndEndsTheBattle) {
  Start(3, 3);
  Frames(1, 2);
  g_BattleFlag = 1;
  BattleReset();
  EXPECT_EQ(g_BattleState, kBattleStateEnd);
  EXPECT_EQ(g_BattleFlag, 0);
  for (int row = 0; row < kBattleRows; ++row)
    for (int p = 0; p < kBattlePairs; ++p) EXPECT_EQ(g_BattleCounters[row][p][0] + g_BattleCounters[row][p][1], 0);
}

}  // namespace
