/*
 * Computes on script variables: each handler reads its operands from the command stream and, as a
 * rule, writes its outcome through ScriptSetVar. The six arithmetic commands share one template
 * that takes the operation as a lambda, and the maximum searches share a range check that keeps
 * them inside the variable array. Random numbers and visit counts first ask the rewind ring for a
 * recorded value and compute, then record, a new one only when it has none. The input getters
 * share g_InputValue, g_ReturnTarget and g_ReplayScene, so the order in which a script calls them
 * matters.
 */
#include "script/cmd_screens.h"
#include "script/cmd_vars.h"

#include <algorithm>

#include "save/flags.h"
#include "script/image.h"
#include "script/rewind_ring.h"
#include "script/vars.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/utilities.h"
#include "shell/waits.h"

namespace {

constexpr uint32_t kVarCount = kScriptVarCount;

// Reads `var, v` and, in live play (or always for assignment), stores op(old, v) when op gives
// a value.
template <typename Op>
CmdResult Arithmetic(bool in_replay_too, Op op) {
  const uint16_t var = ScriptReadU16();
  const uint16_t v = ScriptReadValue();
  // The check comes after both reads, because a replay must still move past the operands to reach
  // the next command.
  if (RewindReplaying() && !in_replay_too) return CmdResult::Continue;
  uint16_t result = 0;
  // An operation that returns false leaves the variable as it was; division and remainder use this
  // for a zero divisor.
  if (op(ScriptGetVar(var), v, &result)) ScriptSetVar(var, result);
  return CmdResult::Continue;
}

// The type byte of a random or visit record: the value itself where it fits 1..127.
uint8_t ClampedType(uint32_t value) {
  return static_cast<uint8_t>(std::clamp<uint32_t>(value, 1, RewindType::kValueTypeMax));
}

// The value a random or visit record carries: the full value at offset 80 when there is one,
// else (records that hold only the type) the type byte sign-extended.
uint32_t RecordedValue(const RewindSnapshot& rec, uint32_t type_bias) {
  // An item_count of 0 is ambiguous: either the record holds only the type, or the value really
  // was 0. A visit count of 0 is recorded with type kVisitBase, and taking the bias off gives 0
  // again as long as the clamp left that type unchanged.
  if (rec.item_count != 0) return rec.item_count;
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(rec.type)) - static_cast<int32_t>(type_bias));
}

// The variables first .. first + n - 1 that exist.
uint32_t RangeCount(uint16_t first, uint16_t n) {
  // This test must come first, since the unsigned subtraction below would wrap for a larger first.
  // With 1024 variables, first = 1020 and n = 10 give 4.
  if (first >= kVarCount) return 0;
  return std::min<uint32_t>(n, kVarCount - first);
}

// 1-based position of the largest value (the first of equals); 1 for fewer than two variables.
uint32_t MaxPosition(uint16_t first, uint32_t count) {
  uint32_t best = 1;
  for (uint32_t k = 2; k <= count; ++k) {
    // The strict comparison keeps the earlier of equal values: 3, 7, 7 gives position 2. Positions
    // start at 1, hence the - 1 in the index.
    if (ScriptGetVar(first + k - 1) > ScriptGetVar(first + best - 1)) best = k;
  }
  return best;
}

}  // namespace

CmdResult CmdAdd() {
  return Arithmetic(false, [](uint16_t a, uint16_t v, uint16_t* r) {
    *r = static_cast<uint16_t>(a + v);
    return true;
  });
}

CmdResult CmdSub() {
  return Arithmetic(false, [](uint16_t a, uint16_t v, uint16_t* r) {
    *r = v > a ? 0 : static_cast<uint16_t>(a - v);
    return true;
  });
}

CmdResult CmdDiv() {
  return Arithmetic(false, [](uint16_t a, uint16_t v, uint16_t* r) {
    if (v == 0) return false;
    *r = static_cast<uint16_t>(a / v);
    return true;
  });
}

CmdResult CmdMul() {
  // Widening to 32 bits first matters: two uint16_t operands would be promoted to int, and 65535 *
  // 65535 overflows it. Here 300 * 300 = 90000 is cut to 24464.
  return Arithmetic(false, [](uint16_t a, uint16_t v, uint16_t* r) {
    *r = static_cast<uint16_t>(static_cast<uint32_t>(a) * v);
    return true;
  });
}

CmdResult CmdMod() {
  return Arithmetic(false, [](uint16_t a, uint16_t v, uint16_t* r) {
    if (v == 0) return false;
    *r = static_cast<uint16_t>(a % v);
    return true;
  });
}

CmdResult CmdSet() {
  return Arithmetic(true, [](uint16_t, uint16_t v, uint16_t* r) {
    *r = v;
    return true;
  });
}

CmdResult CmdChance() {
  const uint16_t a = ScriptReadU16();
  const uint16_t r = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  const int draw = Random(100);
  // The value of a acts as a percentage and is read before r is written, so both may name the same
  // variable. The comparison is strict: with a = 30, a draw of 29 gives 1 and a draw of 30 gives
  // 0.
  ScriptSetVar(r, ScriptGetVar(a) > draw ? 1 : 0);
  return CmdResult::Continue;
}

CmdResult CmdMaxOf() {
  const uint16_t first = ScriptReadU16();
  const uint16_t n = ScriptReadU16();
  const uint16_t index = ScriptReadU16();
  const uint16_t value = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  // The stored index counts from 1 within the range, not from variable 0. An empty range still
  // gives index 1, and the value is then whatever ScriptGetVar returns for first.
  const uint32_t best = MaxPosition(first, RangeCount(first, n));
  ScriptSetVar(index, static_cast<uint16_t>(best));
  ScriptSetVar(value, ScriptGetVar(first + best - 1));
  return CmdResult::Continue;
}

CmdResult CmdTopTwo() {
  const uint16_t first = ScriptReadU16();
  const uint16_t n = ScriptReadU16();
  const uint16_t i1 = ScriptReadU16();
  const uint16_t i2 = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  const uint32_t count = RangeCount(first, n);
  // With fewer than two variables there is no runner-up, so both results get position 1.
  if (count < 2) {
    const uint32_t best = MaxPosition(first, count);
    ScriptSetVar(i1, static_cast<uint16_t>(best));
    ScriptSetVar(i2, static_cast<uint16_t>(best));
    return CmdResult::Continue;
  }
  auto at = [first](uint32_t k) { return ScriptGetVar(first + k - 1); };
  uint32_t best = 1;
  uint32_t second = 2;
  // Orders the first pair so that the loop can start at 3; equal values keep position 1 as best.
  // For 4, 9, 9, 6 this gives best 2 and second 1, then k = 3 only beats the second, and the
  // results are 2 and 3.
  if (at(2) > at(1)) std::swap(best, second);
  for (uint32_t k = 3; k <= count; ++k) {
    if (at(k) > at(best)) {
      // The old best must move down before it is replaced, as it is now the second largest.
      second = best;
      best = k;
    } else if (at(k) > at(second)) {
      second = k;
    }
  }
  ScriptSetVar(i1, static_cast<uint16_t>(best));
  ScriptSetVar(i2, static_cast<uint16_t>(second));
  return CmdResult::Continue;
}

CmdResult CmdRandomReplay() {
  const uint16_t n = ScriptReadU16();
  const uint16_t var = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  // A recorded value ends the command here, so a replay neither draws again nor adds a record.
  if (const RewindSnapshot* rec = RewindTakeNext()) {
    ScriptSetVar(var, static_cast<uint16_t>(RecordedValue(*rec, 0)));
    return CmdResult::Continue;
  }
  RewindSnapshot* rec = RewindRecordScene(0, RewindNewestOffset());
  const uint32_t r = static_cast<uint32_t>(Random(n)) + 1;
  // The type byte holds only a clamped copy, while item_count keeps the full number: 200 is
  // recorded as type 127 with item_count 200 and replays as 200.
  rec->type = ClampedType(r);
  rec->item_count = r;
  ScriptSetVar(var, static_cast<uint16_t>(r));
  return CmdResult::Continue;
}

CmdResult CmdRandomNoRepeat() {
  const uint16_t var = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  int32_t last = g_LastRandom4;
  // Draws lie in 1..4, so 5 matches none of them and the first draw is accepted, even a repeat.
  if (ScenarioFlagSet(kRandomRepeatFlag)) last = 5;
  int32_t result = 1;
  // While g_LastRandom4 is still 0 nothing is drawn and the result is 1, unless the flag has put 5
  // into last.
  if (last != 0) {
    do {
      result = Random(4) + 1;
    } while (result == last);
  }
  ScriptSetVar(var, static_cast<uint16_t>(result));
  g_LastRandom4 = result;
  return CmdResult::Continue;
}

CmdResult CmdTestFlag() {
  const uint16_t n = ScriptReadU16();
  const uint16_t var = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  ScriptSetVar(var, ScenarioFlagSet(n) ? 1 : 0);
  return CmdResult::Continue;
}

CmdResult CmdSetFlag() {
  const uint16_t n = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  if (ScenarioFlagSet(n)) return CmdResult::Continue;
  SetScenarioFlag(n);  // a flag outside the block is not set
  // Asks again whether the flag is set, so that the flags are saved only when something really
  // changed; a flag that was already set has returned above.
  if (ScenarioFlagSet(n)) SaveDataFlags();
  return CmdResult::Continue;
}

CmdResult CmdGetVisitCount() {
  const uint16_t id = ScriptReadU16();
  const uint16_t var = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  if (const RewindSnapshot* rec = RewindTakeNext()) {
    ScriptSetVar(var, static_cast<uint16_t>(RecordedValue(*rec, RewindType::kVisitBase)));
    return CmdResult::Continue;
  }
  RewindSnapshot* rec = RewindRecordScene(0, RewindNewestOffset());
  uint32_t count = 0;
  // Id 0 is a request to clear the counters and reports 0. During a replay the recorded value
  // returns earlier, so the counters aren't cleared a second time.
  if (id == 0) {
    ClearVisitCounters();
  } else {
    count = VisitCount(id);
  }
  rec->type = ClampedType(count + RewindType::kVisitBase);
  rec->item_count = count;
  ScriptSetVar(var, static_cast<uint16_t>(count));
  return CmdResult::Continue;
}

CmdResult CmdGetInputValue() {
  const uint16_t var = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  ScriptSetVar(var, static_cast<uint16_t>(g_InputValue));
  // Reading the value also makes its low byte the return target, which CmdGetInputState reports
  // later.
  g_ReturnTarget = static_cast<uint8_t>(g_InputValue);
  return CmdResult::Continue;
}

CmdResult CmdGetInputState() {
  const uint16_t clear = ScriptReadU16();
  const uint16_t var = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  // The byte is sign-extended, so a target of 255 reaches the script as 65535.
  ScriptSetVar(var, static_cast<uint16_t>(static_cast<int8_t>(g_ReturnTarget)));
  if (g_ReturnTarget == 2 || g_ReturnTarget == 3) {
    // Target 2 allows scenes up to 4 and target 3 up to 5; a higher scene starts over at 1. The
    // scene goes into variable 9 whatever operand the script passed.
    const int32_t highest = g_ReturnTarget == 2 ? 4 : 5;
    if (g_ReplayScene > highest) g_ReplayScene = 1;
    ScriptSetVar(9, static_cast<uint16_t>(g_ReplayScene));
  }
  // Clearing comes last, since the steps above still need the target.
  if (clear != 0) {
    g_ReturnTarget = 0;
    g_InputValue = 0;
  }
  return CmdResult::Continue;
}

CmdResult CmdPollClick() {
  const uint16_t var = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  // PollClick pumps before it looks, so a click dispatched since this command began counts too.
  const int waiting = PollClick();
  ScriptSetVar(var, static_cast<uint16_t>(waiting != 0 || g_ClickSeen != 0 ? 1 : 0));
  return CmdResult::Continue;
}

CmdResult CmdGetReplayScene() {
  const uint16_t var = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  ScriptSetVar(var, static_cast<uint16_t>(g_ReplayScene));
  return CmdResult::Continue;
}

CmdResult CmdTestGalleryName() {
  const uint16_t var = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  // The script gets 1 for an empty name and 0 for one that holds text.
  ScriptSetVar(var, g_GalleryPicName[0] == 0 ? 1 : 0);
  return CmdResult::Continue;
}

CmdResult CmdStubNameQuery() {
  // The operand is read and dropped only to keep the stream aligned with the next command.
  ScriptReadU16();
  return CmdResult::Continue;
}
