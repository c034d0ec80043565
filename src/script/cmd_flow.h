// Flow commands: jumps, call and return, the conditional and the switch. Call, return,
// conditional and switch record their outcome in the rewind ring in live play and take it from
// there during a replay; a replay that meets a record of another type ends, and the command runs
// live.
#pragma once
#include "script/command.h"

CmdResult CmdJump();        // 42, 66 (d offset)
CmdResult CmdCallScript();  // 41 (d offset)
CmdResult CmdReturn();      // 149
CmdResult CmdIf();          // 65 (c); a true condition steps over the 6-byte jump that follows
CmdResult CmdSwitch();      // 160, 161 (var, w n, n targets d)
