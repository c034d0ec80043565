// The script's commands of the backlog and the rewind ring.
#pragma once
#include "script/command.h"

// 6 (w on): recording on when on is non-zero (and the backlog screen no longer busy), else off.
CmdResult CmdBacklogEnable();
// 5: the backlog ring and its view emptied, recording off.
CmdResult CmdBacklogReset();
// 12: the rewind ring cleared.
CmdResult CmdRewindClear();
// 62 (w n): live play: the message window closed and the next scene command redraws (n above 10
// lowered by 10). In a replay a non-zero n steps onto the next record; an unanswered choice there
// ends the replay and the live step follows.
CmdResult CmdRewindStep();
