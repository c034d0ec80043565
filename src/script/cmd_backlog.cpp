#include "script/cmd_backlog.h"

#include "script/backlog_ring.h"
#include "script/image.h"
#include "shell/startup_pending.h"

CmdResult CmdBacklogEnable() {
  const uint16_t on = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  g_BacklogOn = on != 0 ? 1 : 0;
  if (on != 0) g_BacklogBusy = 0;
  return CmdResult::Continue;
}
