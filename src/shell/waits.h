// Waiting on the window thread while every handler keeps running: timed waits that dispatch the
// window messages meanwhile, the message pump itself and the click poll.
#pragma once
#include <cstdint>

#include "shell/game_state.h"

// wait 0: arms the deadline now + value ms and returns 0. wait non-zero: waits for the armed
// deadline while pumping messages; value is the kind of early end (1 and 2: an input handler set
// g_InputInterrupt to 99; 3: g_EffectState 4; 4: g_EffectState 2; others: none). Returns 1 when
// it ended early, 0 at the deadline. A wait nested inside a handler leaves the outer wait's
// deadline and kind as they were. While the program quits (g_Quitting) or once the quit message
// has come, a wait returns 1 at once.
int WaitTime(int wait, uint32_t value);

// Dispatches every waiting message. 1 when the queue is empty, 0 when it took the quit message
// (which it posts again, so the main loop still ends).
int PumpMessages();

// 1 when a mouse button message of the main window was waiting; the mouse messages found are
// removed, not dispatched.
int PollClick();

// Set when PumpMessages dispatches a mouse message of the main window other than a move (the
// busy handlers drop such clicks); the interpreter clears it as each command begins, so the click
// poll also sees the clicks pumped since then.
extern uint8_t g_ClickSeen;
