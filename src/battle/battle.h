// The battle: its rules (a 17-state stepper over weighted chance draws of the enemy's moves,
// points, damage and saved draw counters), the HP bar and the action-selection panel, driven by
// six script commands.
//
// Pieces:
//   battle_rules.h     BattleInit, BattleStep, BattleStateToFrame, DrawOutcome, IsWin, points,
//                      damage, the tables and the saved counters
//   battle_commands.h  the commands 230 to 235
#pragma once
