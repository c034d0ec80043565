// The scenario interpreter: ScriptRun executes commands from the read position until one waits,
// the stop flag is set, the scenario is malformed or the program ends (the pump took the quit
// message, or g_Quitting is set), and returns. A command that must wait for
// the player or a sub-screen stores its own code in g_ResumeOp; the next call re-enters it.
#pragma once
#include <cstdint>

#include "script/command.h"

constexpr int kCommandCount = 237;

extern uint8_t g_StopFlag;     // set by the stop codes and bad codes; cleared by a game reset
extern uint8_t g_ScriptLock;   // while set ScriptRun returns at once
extern uint32_t g_LastScriptTime;  // clock time of the last exit (0x7FFFFFFF before the first)
extern uint32_t g_ResumeOffset;    // where the game goes on after a resting point, choice or save
extern uint32_t g_PinnedTextColor;     // colours held during a rewind replay
extern uint32_t g_PinnedShadowColor;
extern int g_ScriptRunDepth;     // > 0 while ScriptRun runs (refuses to be entered twice)
extern uint16_t g_CurrentCode;  // the code of the command being dispatched

// The codes a command may store in g_ResumeOp (0: read the next command).
bool IsResumeCode(uint32_t code);
// A resume code taken from saved data: kept when it is one of the codes above, else 0.
uint32_t SanitizeResumeCode(uint32_t code);

// tag names the event that led to the call; it is not read.
void ScriptRun(int tag);

// The handler of every code 1..237 (index code - 1). Entries may be replaced by tests.
extern CommandHandler g_CommandTable[kCommandCount];
// Puts every entry back to the game's own handler.
void ResetCommandTable();
