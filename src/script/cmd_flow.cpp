#include "script/cmd_flow.h"

#include "script/image.h"
#include "script/rewind_ring.h"

namespace {

// During a replay: the recorded target when the next record is of this type and its offset lies
// inside the image; otherwise the replay has ended and false comes back (run live).
bool TakeRecordedTarget(uint8_t type, uint32_t* target) {
  if (!RewindReplaying()) return false;
  const RewindSnapshot* next = RewindPeekNext();
  if (next != nullptr && next->type == type && next->script_offset >= g_ScriptSize) {
    RewindEndReplayEarly();
    return false;
  }
  const RewindSnapshot* rec = RewindTakeTyped(type);
  if (rec == nullptr) return false;
  *target = rec->script_offset;
  return true;
}

// Steps over a condition list (every word with bit 15 set) without evaluating it.
void SkipConditionList() {
  for (;;) {
    if (g_ScriptPc >= g_ScriptSize || g_ScriptSize - g_ScriptPc < 2) {
      ScriptMalformed("condition list runs past the end", g_ScriptPc);
      g_ScriptPc = g_ScriptSize;
      return;
    }
    if ((g_ScriptBase[g_ScriptPc + 1] & 0x80) == 0) return;
    g_ScriptPc += 2;
  }
}

// The jump that follows a conditional: its code and 32-bit target, 6 bytes.
void SkipJump() {
  ScriptReadU16();
  ScriptReadU32();
}

}  // namespace

CmdResult CmdJump() {
  const uint32_t target = ScriptReadU32();
  if (!g_ScriptFault) ScriptJump(target);
  return CmdResult::Continue;
}

CmdResult CmdCallScript() {
  const uint32_t target = ScriptReadU32();
  if (g_ScriptFault) return CmdResult::Continue;
  uint32_t recorded = 0;
  if (TakeRecordedTarget(RewindType::kCall, &recorded)) {
    g_ScriptPc = recorded;  // the call stack is not replayed
    return CmdResult::Continue;
  }
  if (!ScriptGosub(target)) return CmdResult::Continue;
  RewindRecordScene(RewindType::kCall, target);
  return CmdResult::Continue;
}

CmdResult CmdReturn() {
  uint32_t recorded = 0;
  if (TakeRecordedTarget(RewindType::kReturn, &recorded)) {
    g_ScriptPc = recorded;
    return CmdResult::Continue;
  }
  if (g_CallDepth > 0) RewindRecordScene(RewindType::kReturn, g_CallStack[g_CallDepth - 1]);
  ScriptReturn();
  return CmdResult::Continue;
}

CmdResult CmdIf() {
  if (RewindReplaying()) {
    const RewindSnapshot* rec = RewindTakeTyped(RewindType::kIf);
    if (rec != nullptr) {
      const bool taken = rec->item_count != 0;
      SkipConditionList();
      if (taken && !g_ScriptFault) SkipJump();
      return CmdResult::Continue;
    }
  }
  RewindSnapshot* rec = RewindRecordScene(RewindType::kIf, g_ScriptPc);
  const int result = ScriptEvalCondition();
  rec->item_count = static_cast<uint32_t>(result);
  if (result != 0 && !g_ScriptFault) SkipJump();
  return CmdResult::Continue;
}

CmdResult CmdSwitch() {
  const uint16_t var = ScriptReadU16();
  const uint16_t n = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  uint32_t value = ScriptGetVar(var);
  const RewindSnapshot* taken = RewindReplaying() ? RewindTakeTyped(RewindType::kSwitch) : nullptr;
  if (taken != nullptr) {
    value = taken->bgm_track;
  } else {
    RewindRecordBare(RewindType::kSwitch, RewindNewestOffset())->bgm_track = value;
  }

  // The table is read in place: target k lies at start + 4 (k - 1).
  const uint32_t start = g_ScriptPc;
  const uint32_t table = 4u * n;
  if (g_ScriptSize - start < table) {
    ScriptMalformed("switch table runs past the end", start);
    g_ScriptPc = g_ScriptSize;
    return CmdResult::Continue;
  }
  if (value >= 1 && value <= n) {
    g_ScriptPc = start + 4 * (value - 1);
    ScriptJump(ScriptReadU32());
  } else {
    g_ScriptPc = start + table;  // 0 and values above n go on after the table
  }
  return CmdResult::Continue;
}
