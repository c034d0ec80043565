// The rules of the battle part: the weighted draw of the enemy's move, the win test, points and
// damage, the 17-state stepper whose stops the script turns into frames, and the draw counters
// that are saved with the game.
//
// Moves form five pairs (1, 2) .. (9, 10); pair = (move - 1) / 2. The row of the weight and
// counter tables is (battle - 1) * 3 + round.
#pragma once
#include <cstdint>

constexpr int kBattleCount = 3;
constexpr int kBattleMaxRounds = 3;
constexpr int kBattleRows = kBattleCount * kBattleMaxRounds;
constexpr int kBattleMoves = 10;
constexpr int kBattlePairs = 5;
constexpr int32_t kBattleCounterCap = 200000000;
constexpr int32_t kBattleStartHp = 100;
constexpr int32_t kRoundPoints = 10;
constexpr int32_t kMoveNotSeen = 5;  // category shown for a move of the pair never drawn
constexpr int32_t kBattleStateEnd = 16;

// Chance in percent of moves 1..10 per row; every row adds up to 100.
extern const int32_t kBattleWeights[kBattleRows][kBattleMoves];
// Category 0..4 of moves 1..10 per battle (column move - 1).
extern const int32_t kBattleCategories[kBattleCount][kBattleMoves];
// Points of a won turn for actions 1..4.
extern const int32_t kBattleActionPoints[4];

// Battle state. Numbers are 1-based where the script sees them (battle 1..3, move 1..10,
// action 1..4); the round is 0-based (rounds cleared so far).
extern int32_t g_BattleNo;
extern int32_t g_BattleRounds;
extern int32_t g_BattleRound;
extern int32_t g_BattlePoints;
extern int32_t g_BattleHp;
extern int32_t g_BattleHpMax;
extern int32_t g_BattleValue;  // damage of the last lost turn ("@d" in message texts)
extern int32_t g_BattleMove;
extern int32_t g_BattleAction;
extern int32_t g_BattleState;  // 0..16
extern int32_t g_BattleFlag;   // 1 while a battle runs
// The drawn move's pair as the action panel shows it: categories (kMoveNotSeen for a move never
// drawn) and how often each was seen, in percent.
extern int32_t g_BattleMoveCats[2];
extern int32_t g_BattleMovePercents[2];
// Saved with the game: times each move was drawn [row][pair][move within pair], and the damage
// parameters p0, p1, p2 of each battle.
extern int32_t g_BattleCounters[kBattleRows][kBattlePairs][2];
extern int32_t g_BattleExtra[kBattleCount][3];
// The variable indexes of the last step command: action, move, result.
extern uint16_t g_BattleResultVars[3];

// The random source of the draws: Random (shell/utilities.h) unless a test scripts it.
using BattleRandomSource = int (*)(int n);
extern BattleRandomSource g_BattleRandom;

// What the rules and commands ask of the HP bar, the action panel, the picture engine, the
// message window and play control. Each is installed by the subsystem that provides it; an
// empty entry does nothing.
struct BattleLinks {
  void (*create_hp_bar)(int32_t hp, int32_t max) = nullptr;  // shown, at hp of max
  void (*delete_hp_bar)() = nullptr;                         // when one exists
  void (*show_hp_bar)(bool shown) = nullptr;                 // when one exists
  void (*animate_hp_bar)(int32_t hp) = nullptr;              // runs down to hp
  void (*remove_band_picture)() = nullptr;  // when the overlay band is shown: remove, redraw
  void (*upload_text_planes)() = nullptr;
  void (*render_frame)() = nullptr;
  void (*open_select_panel)() = nullptr;   // creates the action panel and makes it active
  void (*close_select_panel)() = nullptr;  // no active panel; the panel deleted
  void (*close_message_window)() = nullptr;  // clears the message text and closes the window
  void (*sync_sound_after_skip)() = nullptr;
  void (*clear_skip_key)() = nullptr;
  void (*silence_for_skip)() = nullptr;
};
extern BattleLinks g_BattleLinks;

// The counter and percentage helpers clamp what they read: counters come from save files.
int32_t ClampBattleCounter(int32_t c);

// Draws the enemy's move for the current battle and round: 1..10, or 0 when the draw falls past
// the row's weights. Updates the pair statistics from the counters (before this draw is counted).
int DrawOutcome();
// 1 when g_BattleAction wins against g_BattleMove; an action outside 1..4 loses.
int IsWin();
// Adds the points of g_BattleAction (0 outside 1..4).
void BattleAddPoints();
// Sets g_BattleValue to the damage of the lost turn (parameters below 0 count as 0).
void BattleSetDamage();

// Starts a battle of g_BattleNo with g_BattleRounds rounds: state 0, full HP, a new HP bar.
void BattleInit();
// Advances the stepper to its next stop.
void BattleStep();
// The frame number the script shows for the current state (0 for states without one).
int BattleStateToFrame();
// New game or return to the title: counters cleared, no battle, the HP bar deleted.
void BattleReset();
