// Draws, wins, points, damage and the stepper of a battle.
#include "battle/battle_rules.h"

#include "shell/utilities.h"

// A weight of 0 can't be drawn, so move 10 comes up only in round 2 and moves 7 and 9 not before
// round 1.
const int32_t kBattleWeights[kBattleRows][kBattleMoves] = {
    {20, 10, 15, 15, 20, 10, 0, 10, 0, 0},    // battle 1, round 0
    {10, 15, 15, 5, 10, 20, 5, 10, 10, 0},    //           round 1
    {10, 10, 15, 5, 0, 5, 20, 5, 15, 15},     //           round 2
    {15, 20, 15, 10, 15, 10, 0, 15, 0, 0},    // battle 2
    {10, 15, 10, 5, 10, 20, 10, 10, 10, 0},   //
    {15, 5, 15, 5, 5, 5, 15, 5, 15, 15},      //
    {20, 15, 20, 5, 20, 10, 0, 10, 0, 0},     // battle 3
    {15, 10, 10, 5, 15, 10, 10, 15, 10, 0},   //
    {10, 5, 10, 5, 10, 10, 10, 10, 15, 15},   //
};

// Category 4 belongs to move 9 alone and is missing from kActionBeats; IsWin settles that move
// before it looks here.
const int32_t kBattleCategories[kBattleCount][kBattleMoves] = {
    {0, 1, 0, 2, 3, 1, 3, 2, 4, 0},
    {0, 2, 0, 1, 3, 1, 3, 2, 4, 0},
    {3, 2, 0, 1, 1, 3, 0, 2, 4, 0},
};

// Against kRoundPoints of 10, action 1 clears a round in two wins and action 2 in three, while
// action 4 wins its turn but brings the round no nearer.
const int32_t kBattleActionPoints[4] = {5, 4, 2, 0};

BattleRandomSource g_BattleRandom = Random;
BattleLinks g_BattleLinks;

namespace {

// The category each action beats (action 4 beats every category).
constexpr int32_t kActionBeats[3] = {3, 1, 2};
constexpr int kMoveAlwaysWins = 9;
constexpr int kMoveHeavy = 10;

// Battle 2, round 1 gives 1 * 3 + 1 = row 4. A round of 3 would run into the next battle's rows,
// so state 11 must end the battle before another draw.
int BattleRow() { return (g_BattleNo - 1) * kBattleMaxRounds + g_BattleRound; }

int32_t Category(int battle, int move) { return kBattleCategories[battle - 1][move - 1]; }

template <typename F, typename... A>
void Call(F f, A... args) {
  if (f != nullptr) f(args...);
}

int32_t NonNegative(int32_t v) { return v < 0 ? 0 : v; }

// Move 8 lands in pair 3, second place. The count stops at the cap instead of wrapping.
void CountMove(int move) {
  const int pair = (move - 1) / 2;
  int32_t& c = g_BattleCounters[BattleRow()][pair][(move - 1) % 2];
  c = ClampBattleCounter(c);
  if (c < kBattleCounterCap) ++c;
}

}  // namespace

int32_t ClampBattleCounter(int32_t c) {
  if (c < 0) return 0;
  return c > kBattleCounterCap ? kBattleCounterCap : c;
}

// Walks the row, taking off each weight that r has passed: in row 0, r = 47 drops to 27, 17 and 2,
// and 2 < 15 picks move 4.
int DrawOutcome() {
  const int row = BattleRow();
  int r = g_BattleRandom(100);
  int i = 0;
  for (; i < kBattleMoves; ++i) {
    if (r < kBattleWeights[row][i]) break;
    r -= kBattleWeights[row][i];
  }
  if (i == kBattleMoves) return 0;

  const int pair = i / 2;
  // 64 bits wide because a count at the cap times 1000 does not fit in 32.
  const int64_t c[2] = {ClampBattleCounter(g_BattleCounters[row][pair][0]),
                        ClampBattleCounter(g_BattleCounters[row][pair][1])};
  for (int k = 0; k < 2; ++k) {
    g_BattleMoveCats[k] = c[k] > 0 ? Category(g_BattleNo, 2 * pair + 1 + k) : kMoveNotSeen;
  }
  // With both counts 0 the old percentages stay; the panel doesn't read them, as both categories
  // are then kMoveNotSeen.
  if (c[0] + c[1] > 0) {
    for (int k = 0; k < 2; ++k) {
      // Works in tenths of a percent and rounds half up: counts 1 and 2 give 33 and 67. The two
      // may add up to 101, as 1 and 7 give 13 and 88.
      const int64_t percent = (c[k] * 1000 / (c[0] + c[1]) + 5) / 10;
      g_BattleMovePercents[k] = static_cast<int32_t>(percent > 100 ? 100 : percent);
    }
  }
  return i + 1;
}

// The action's range is tested first, so a missing answer loses even to move 9. In battle 1,
// action 1 beats category 3, which is moves 5 and 7.
int IsWin() {
  if (g_BattleAction < 1 || g_BattleAction > 4) return 0;  // no answer: a lost turn
  if (g_BattleMove == kMoveAlwaysWins) return 1;
  if (g_BattleAction == 4) return 1;
  return Category(g_BattleNo, g_BattleMove) == kActionBeats[g_BattleAction - 1] ? 1 : 0;
}

void BattleAddPoints() {
  if (g_BattleAction < 1 || g_BattleAction > 4) return;
  g_BattlePoints += kBattleActionPoints[g_BattleAction - 1];
}

// Categories 2 and 3 do no harm. The round is added after the clamp, so a parameter of -5 in round
// 2 still costs 2 HP.
void BattleSetDamage() {
  const int32_t* p = g_BattleExtra[g_BattleNo - 1];
  switch (Category(g_BattleNo, g_BattleMove)) {
    case 0:
      g_BattleValue = NonNegative(g_BattleMove == kMoveHeavy ? p[2] : p[0]) + g_BattleRound;
      break;
    case 1:
      g_BattleValue = NonNegative(p[1]) + g_BattleRound;
      break;
    default:
      g_BattleValue = 0;
      break;
  }
}

void BattleInit() {
  g_BattleState = 0;
  g_BattleHpMax = g_BattleHp = kBattleStartHp;
  g_BattleValue = 0;
  g_BattleMove = 0;
  g_BattleAction = 0;
  g_BattlePoints = 0;
  g_BattleRound = 0;
  Call(g_BattleLinks.create_hp_bar, g_BattleHp, g_BattleHpMax);
}

namespace {

// Performs the action of state s and returns the next state; *stop tells whether the call ends.
int StepState(int s, bool* stop) {
  *stop = true;
  // A state that clears *stop runs on into the next within the same BattleStep call; the others
  // leave the stepper resting in the state they return.
  switch (s) {
    case 0:
      return 1;
    case 1:
      *stop = false;
      return 2;
    case 2:
      Call(g_BattleLinks.show_hp_bar, true);
      g_BattleMove = 0;
      while (g_BattleMove == 0) g_BattleMove = DrawOutcome();
      // Counted only after DrawOutcome has set the statistics, so a move's first appearance is
      // shown as not seen.
      CountMove(g_BattleMove);
      return 3;
    case 3:
      return 4;
    case 4:
      return 5;
    case 5:
      *stop = false;
      return 6;
    case 6:
      // g_BattleAction is read here, so the choice must be made before the step that leaves state
      // 5.
      return IsWin() ? 7 : 12;
    case 7:
      *stop = false;
      return 8;
    case 8:
      BattleAddPoints();
      if (g_BattlePoints >= kRoundPoints) {
        // The surplus carries over: 8 + 4 = 12 leaves 2. At most 9 + 5 points can stand here, so
        // one subtraction is enough.
        g_BattlePoints -= kRoundPoints;
        return 9;
      }
      *stop = false;
      return 2;
    case 9:
      *stop = false;
      return 10;
    case 10:
      // Raised one step after the points are reached, so at rest in state 9 the round is still the
      // one just cleared.
      ++g_BattleRound;
      return 11;
    case 11:
      *stop = false;
      return g_BattleRound < g_BattleRounds ? 2 : kBattleStateEnd;
    case 12:
      Call(g_BattleLinks.show_hp_bar, false);
      *stop = false;
      return 13;
    case 13:
      Call(g_BattleLinks.remove_band_picture);
      Call(g_BattleLinks.show_hp_bar, true);
      BattleSetDamage();
      return 14;
    case 14:
      Call(g_BattleLinks.upload_text_planes);
      // HP stops at 0, which the test in state 15 relies on.
      g_BattleHp = g_BattleValue >= g_BattleHp ? 0 : g_BattleHp - g_BattleValue;
      Call(g_BattleLinks.animate_hp_bar, g_BattleHp);
      return 15;
    case 15:
      *stop = false;
      if (g_BattleHp == 0) return kBattleStateEnd;
      // Skipped when HP is gone, so the final blow's damage stays readable.
      g_BattleValue = 0;
      return 2;
    default:  // 16, and anything out of range, is the end
      Call(g_BattleLinks.delete_hp_bar);
      return kBattleStateEnd;
  }
}

}  // namespace

void BattleStep() {
  bool stop = false;
  while (!stop) g_BattleState = StepState(g_BattleState, &stop);
}

// The states listed are the ones where BattleStep can come to rest.
int BattleStateToFrame() {
  switch (g_BattleState) {
    case 1: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    case 7: return 5;
    case 9: return 6;
    case 11: return 7;
    case 12: return 8;
    case 14: return 9;
    case 15: return 10;
    case 16: return 11;
    default: return 0;
  }
}

void BattleReset() {
  for (auto& row : g_BattleCounters)
    for (auto& pair : row) pair[0] = pair[1] = 0;
  // A step taken before the next BattleInit then just stays at the end.
  g_BattleState = kBattleStateEnd;
  g_BattleFlag = 0;
  Call(g_BattleLinks.delete_hp_bar);
}
