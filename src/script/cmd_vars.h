// Commands that compute with the script variables: arithmetic, random numbers, maximum and top
// two, scenario flags, visit counts and the small getters that copy a value from elsewhere into
// a variable. Random number (98) and visit count (68) record their outcome in the rewind ring in
// live play and take it from there during a replay; arithmetic other than assignment changes
// nothing during a replay.
#pragma once
#include "script/command.h"

constexpr int kRandomRepeatFlag = 85;  // scenario flag that lets 166 repeat a value

CmdResult CmdAdd();            // 150 (var, v): modulo 65536
CmdResult CmdSub();            // 151: floor at 0
CmdResult CmdDiv();            // 153: a divisor 0 leaves the variable unchanged
CmdResult CmdMul();            // 154: low 16 bits
CmdResult CmdMod();            // 155: a divisor 0 leaves the variable unchanged
CmdResult CmdSet();            // 156: also during a replay
CmdResult CmdChance();         // 157 (var a, var r)
CmdResult CmdMaxOf();          // 158 (var first, w n, var index, var value)
CmdResult CmdTopTwo();         // 159 (var first, w n, var i1, var i2)
CmdResult CmdRandomReplay();   // 98 (w n, var)
CmdResult CmdRandomNoRepeat(); // 166 (var)
CmdResult CmdTestFlag();       // 63 (w n, var)
CmdResult CmdSetFlag();        // 64 (w n)
CmdResult CmdGetVisitCount();  // 68 (w id, var)
CmdResult CmdGetInputValue();  // 18 (var)
CmdResult CmdGetInputState();  // 73 (w clear, var)
CmdResult CmdPollClick();      // 89 (var)
CmdResult CmdGetReplayScene(); // 106 (var)
CmdResult CmdTestGalleryName(); // 11 (var)
CmdResult CmdStubNameQuery();  // 10 (w)
