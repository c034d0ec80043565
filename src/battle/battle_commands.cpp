// The script's battle commands, codes 230 to 235.
#include "battle/battle_commands.h"

#include "battle/battle_rules.h"
#include "script/interpreter.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/utilities.h"

// The picture viewer's answer byte (screens).
extern uint8_t g_CgViewerResult;

namespace {

template <typename F, typename... A>
void Call(F f, A... args) {
  if (f != nullptr) f(args...);
}

int32_t ClampToBattleRange(int32_t v) { return v < 1 ? 1 : (v > kBattleCount ? kBattleCount : v); }

uint16_t ToVar(int32_t v) { return static_cast<uint16_t>(v); }

}  // namespace

CmdResult CmdBattleInit() {
  const uint16_t va = ScriptReadU16();
  const uint16_t vb = ScriptReadU16();
  g_BattleFlag = 1;
  // The tables have rows for battles 1..3 and rounds 0..2 only.
  g_BattleNo = ClampToBattleRange(ScriptGetVar(va));
  g_BattleRounds = ClampToBattleRange(ScriptGetVar(vb));
  BattleInit();
  return CmdResult::Continue;
}

CmdResult CmdBattleStep() {
  uint16_t v[4];
  for (uint16_t& x : v) x = ScriptReadU16();
  for (int i = 0; i < 3; ++i) g_BattleResultVars[i] = v[i];
  BattleStep();
  ScriptSetVar(v[0], ToVar(g_BattleAction));
  ScriptSetVar(v[1], ToVar(g_BattleMove));
  uint16_t result = 0;
  if (g_BattleState == kBattleStateEnd) {
    g_BattleFlag = 0;
    Call(g_BattleLinks.delete_hp_bar);
    result = g_BattleRound >= g_BattleRounds ? 1 : 2;
  }
  ScriptSetVar(v[2], result);
  ScriptSetVar(v[3], ToVar(BattleStateToFrame()));
  return CmdResult::Continue;
}

// First entry opens the action panel and yields with resume code 232; the panel puts the chosen
// action (1..4) into g_Result and runs the interpreter again, which re-enters here.
CmdResult CmdRunBattleSelect() {
  Call(g_BattleLinks.sync_sound_after_skip);
  Call(g_BattleLinks.clear_skip_key);
  if (g_ResumeOp != kResumeBattleSelect) {
    Call(g_BattleLinks.close_message_window);
    g_CgViewerResult = 0xFF;
    g_Result = 0;
    Call(g_BattleLinks.open_select_panel);
    g_ResumeOp = kResumeBattleSelect;
    g_GameMode = GameMode::kBattleSelect;
    MoveCursor(4, 4, true);
    Call(g_BattleLinks.render_frame);
    return CmdResult::Yield;
  }
  g_ResumeOp = 0;
  g_GameMode = GameMode::kReading;
  g_ResumeOffset = 0;
  Call(g_BattleLinks.silence_for_skip);
  g_BattleAction = g_Result;  // 0 (no answer) is a lost turn worth nothing
  g_Result = 0;
  Call(g_BattleLinks.close_select_panel);
  PopCursor();
  return CmdResult::Continue;
}

CmdResult CmdShowHpBar() {
  const uint16_t shown = ScriptReadU16();
  Call(g_BattleLinks.show_hp_bar, shown != 0);
  return CmdResult::Continue;
}

CmdResult CmdBattleResult() {
  ScriptSetVar(ScriptReadU16(), ToVar(g_BattleRound));
  return CmdResult::Continue;
}

CmdResult CmdBattleParams() {
  const uint16_t i = ScriptReadU16();
  uint16_t p[3];
  for (uint16_t& x : p) x = ScriptReadU16();
  if (i < 1 || i > kBattleCount) return CmdResult::Continue;
  for (int k = 0; k < 3; ++k) g_BattleExtra[i - 1][k] = p[k];
  return CmdResult::Continue;
}
