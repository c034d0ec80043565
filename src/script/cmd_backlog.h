// The script's switch of the backlog's recording.
#pragma once
#include "script/command.h"

// 6 (w on): recording on when on is non-zero (and the backlog screen no longer busy), else off.
CmdResult CmdBacklogEnable();
