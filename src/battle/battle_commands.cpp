#include "battle/battle_commands.h"

CmdResult CmdBattleInit() {
  ScriptReadU16();
  ScriptReadU16();
  return CmdResult::Continue;
}

CmdResult CmdBattleStep() {
  for (int i = 0; i < 4; ++i) ScriptReadU16();
  return CmdResult::Continue;
}

CmdResult CmdRunBattleSelect() { return CmdResult::Continue; }

CmdResult CmdShowHpBar() {
  ScriptReadU16();
  return CmdResult::Continue;
}

CmdResult CmdBattleResult() {
  ScriptReadU16();
  return CmdResult::Continue;
}

CmdResult CmdBattleParams() {
  for (int i = 0; i < 4; ++i) ScriptReadU16();
  return CmdResult::Continue;
}
