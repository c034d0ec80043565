// The battle's global state, apart from the code that uses it, so that readers of a few values
// (message texts, save data) do not pull in the rules.
#include "battle/battle_rules.h"

int32_t g_BattleNo = 0;
int32_t g_BattleRounds = 0;
int32_t g_BattleRound = 0;
int32_t g_BattlePoints = 0;
int32_t g_BattleHp = 0;
int32_t g_BattleHpMax = 0;
int32_t g_BattleValue = 0;
int32_t g_BattleMove = 0;
int32_t g_BattleAction = 0;
int32_t g_BattleState = 16;
int32_t g_BattleFlag = 0;
int32_t g_BattleMoveCats[2] = {kMoveNotSeen, kMoveNotSeen};
int32_t g_BattleMovePercents[2] = {};
int32_t g_BattleCounters[kBattleRows][kBattlePairs][2] = {};
int32_t g_BattleExtra[kBattleCount][3] = {};
uint16_t g_BattleResultVars[3] = {};
