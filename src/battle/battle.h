// The battle: its rules (a 17-state stepper over weighted chance draws of the enemy's moves,
// points, damage and saved draw counters), the HP bar and the action-selection panel, driven by
// six script commands.
//
// Pieces:
//   battle_rules.h     the tables, the battle state, DrawOutcome, IsWin, points, damage, the
//                      stepper (BattleInit, BattleStep, BattleStateToFrame), BattleReset, and the
//                      links to the HP bar, the action panel and the other subsystems
//   battle_commands.h  the script commands 230 to 235 and the resume code 232
#pragma once
