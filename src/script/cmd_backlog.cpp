#include "script/cmd_backlog.h"

#include "script/backlog_ring.h"
#include "script/image.h"
#include "script/message_window.h"
#include "script/rewind_ring.h"
#include "script/scene_layers.h"
#include "text/backlog_wnd.h"

CmdResult CmdBacklogEnable() {
  const uint16_t on = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  g_BacklogOn = on != 0 ? 1 : 0;
  if (on != 0) g_BacklogBusy = 0;
  return CmdResult::Continue;
}

CmdResult CmdBacklogReset() {
  BacklogReset();
  return CmdResult::Continue;
}

CmdResult CmdRewindClear() {
  RewindClearRing();
  return CmdResult::Continue;
}

namespace {

void LiveStep(uint16_t n) {
  if (n > 10) n = static_cast<uint16_t>(n - 10);
  CloseMessageWindow();
  g_ForceRedraw = n;
}

}  // namespace

CmdResult CmdRewindStep() {
  const uint16_t n = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  if (!RewindReplaying()) {
    LiveStep(n);
    return CmdResult::Continue;
  }
  if (n == 0) return CmdResult::Continue;
  const RewindSnapshot* next = RewindPeekNext();
  if (next == nullptr || next->type == RewindType::kChoicePending) {
    // The path ends here: a choice never answered (or nothing left to replay) runs live. The
    // unanswered record goes with the rest not replayed; the select command records it anew.
    RewindEndReplayEarly();
    LiveStep(n);
    return CmdResult::Continue;
  }
  RewindTakeNext();
  return CmdResult::Continue;
}
