// The commands of the interpreter's own frame: stop codes, ignored and empty codes, the
// resume-clearing command (71) and the resting point (92).
#pragma once
#include "script/command.h"

constexpr uint32_t kResumeYieldPoint = 92;

CmdResult CmdStop();          // 2 3 29 30 39 79 83 84 85 87 93 114 132 139 167 185 188-190 236 237
CmdResult CmdNothing();       // 91 95 99 107 110 113 115 116 117 148 152
CmdResult CmdIgnore1();       // 9, 20: one word
CmdResult CmdIgnore3();       // 7: three words
CmdResult CmdIgnore6();       // 35: six words
CmdResult CmdClearResume();   // 71
CmdResult CmdYieldPoint();    // 92

bool IsStopCode(uint32_t code);
