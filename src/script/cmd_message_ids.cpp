// The message ids (38, and 67 which also counts the visit): the finished message is marked read,
// and the new one decides the read state, the read skip and the modes.
#include "battle/battle_rules.h"
#include "save/flags.h"
#include "save/options.h"
#include "script/cmd_text.h"
#include "script/image.h"
#include "script/message_command.h"
#include "script/message_state.h"
#include "script/play_control.h"
#include "script/rewind_ring.h"
#include "script/script_state.h"
#include "script/vars.h"

namespace {

CmdResult TakeMessageId(bool counted) {
  // The message that ends is read now; the flag file is written when its bit is new.
  if (!RewindReplaying() && g_MessageId != -1 && MarkMessageRead(static_cast<uint32_t>(g_MessageId))) {
    SaveMessFlags();
  }
  const uint16_t id = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  if (counted) CountVisit(id);
  g_MessageId = id;
  if (g_CallDepth == 0 && g_NoReadSkip == 0) {
    ReadSkipDecision();
  } else if (g_BattleFlag != 0) {
    g_MsgReadState = 0;
    g_ReadSkip = g_OptKidoku != 0 ? 1 : 0;
  }
  return CmdResult::Continue;
}

}  // namespace

CmdResult CmdMessageId() { return TakeMessageId(false); }
CmdResult CmdMessageIdCounted() { return TakeMessageId(true); }
