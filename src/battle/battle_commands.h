// The six script commands of the battle part (codes 230 to 235). They read their operands with
// the stream readers of script/command.h and drive the rules of battle_rules.h.
//   230 CmdBattleInit      var battle, var rounds
//   231 CmdBattleStep      var action, var move, var result, var frame
//   232 CmdRunBattleSelect (no operands; yields with resume code 232 until the action is chosen)
//   233 CmdShowHpBar       w shown
//   234 CmdBattleResult    var rounds-cleared
//   235 CmdBattleParams    w battle, w p0, w p1, w p2
#pragma once
#include "script/command.h"

constexpr uint32_t kResumeBattleSelect = 232;

CmdResult CmdBattleInit();
CmdResult CmdBattleStep();
CmdResult CmdRunBattleSelect();
CmdResult CmdShowHpBar();
CmdResult CmdBattleResult();
CmdResult CmdBattleParams();
