// The scenario's own state beside the 1024 script variables (g_ScriptVars in image.h, read and
// written only through ScriptGetVar / ScriptSetVar of command.h): the visit counters and the last
// value of the no-repeat random command. The values other subsystems hand to the script's small
// getters are declared by their owners (the input state, the menu commands, the extras).
#pragma once
#include <cstdint>

constexpr int kVisitCounterCount = 2048;

// One counter per message id; part of a save record.
extern uint32_t g_VisitCounters[kVisitCounterCount];
// The last value given by command 166, 0 before the first.
extern int32_t g_LastRandom4;

// The count of message id; 0 for an id outside the counters.
uint32_t VisitCount(uint32_t id);
// Counts one visit of message id (the counted message-id command); an id outside is ignored.
void CountVisit(uint32_t id);
void ClearVisitCounters();
