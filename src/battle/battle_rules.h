// The rules of the battle part: the weighted draw of the enemy's move, the win test, points and
// damage, the 17-state stepper whose stops the script turns into frames, and the draw counters
// that are saved with the game.
#pragma once
#include <cstdint>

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
extern int32_t g_BattleState;
extern int32_t g_BattleFlag;  // 1 while a battle runs
