/*
 * Handles script codes with little or no effect: stops, codes whose operands are only read past,
 * and a resting point that is entered twice. On its first entry the resting point sets g_ResumeOp
 * and yields; on the second it finds that value, restores the reading state and goes on.
 */
#include "script/cmd_frame.h"

#include "script/image.h"
#include "script/script_state.h"
#include "script/interpreter.h"
#include "shell/game_state.h"

bool IsStopCode(uint32_t code) {
  switch (code) {
    case 2: case 3: case 29: case 30: case 39: case 79: case 83: case 84: case 85: case 87:
    case 93: case 114: case 132: case 139: case 167: case 185: case 188: case 189: case 190:
    case 236: case 237:
      return true;
    default:
      return false;
  }
}

CmdResult CmdStop() { return CmdResult::Stop; }
CmdResult CmdNothing() { return CmdResult::Continue; }

static CmdResult SkipWords(int n) {
  // The operands must be consumed, or the next one would be taken for a command code.
  for (int i = 0; i < n; ++i) ScriptReadU16();
  return CmdResult::Continue;
}
CmdResult CmdIgnore1() { return SkipWords(1); }
CmdResult CmdIgnore3() { return SkipWords(3); }
CmdResult CmdIgnore6() { return SkipWords(6); }

CmdResult CmdClearResume() {
  g_ResumeOp = 0;
  return CmdResult::Continue;
}

CmdResult CmdYieldPoint() {
  if (g_ResumeOp == 0) {
    // While skipping, nothing is set, so there is no second entry to undo it.
    if (IsSkipping()) return CmdResult::Continue;
    if (g_ScriptRunLinks.clear_message_text != nullptr) g_ScriptRunLinks.clear_message_text(1);
    g_ResumeOp = kResumeYieldPoint;
    g_GameMode = GameMode::kSuspended;
    g_ResumeOffset = g_ScriptPc - 2;  // the offset of this command's code
    if (g_NoReadSkip == 0) {
      g_ScriptSwitch100 = 0;
      g_ScriptSwitch70 = 0;
    }
    return CmdResult::Yield;
  }
  g_GameMode = GameMode::kReading;
  g_ResumeOp = 0;
  g_ResumeOffset = 0;
  if (g_NoReadSkip == 0) {
    g_ScriptSwitch100 = 1;
    g_ScriptSwitch70 = 1;
  }
  return CmdResult::Continue;
}
