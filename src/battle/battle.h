// The battle: its rules (a 17-state stepper over weighted chance draws of the enemy's moves,
// points, damage and saved draw counters), the HP bar and the action-selection panel, driven by
// six script commands.
//
// Pieces:
//   battle_rules.h     BattleInit, BattleStep, BattleStateToFrame, DrawOutcome, IsWin, points,
//                      damage, the tables and the saved counters
//   battle_commands.h  the commands 230 to 235
//   hp_bar.h           the HP bar
//   battle_sel.h       the action-selection panel and its help lines
//   battle_panels.h    both as the rules, the frame, the input and shutdown reach them
#pragma once
