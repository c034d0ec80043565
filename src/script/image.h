// The scenario image and the stream position: the whole scenario file in one buffer, executed
// from offset 0, never changed. Positions are byte offsets from its first byte.
//
// Every reader is bounded by the image size: a read at or past the end raises g_ScriptFault
// (the interpreter then stops with the stop flag set), prints one diagnostic line on stderr and
// yields 0 or an empty string; nothing outside the buffer is ever read.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/command.h"

constexpr int kCallStackSize = 128;
constexpr int kConditionMaxWords = 80;

extern const uint8_t* g_ScriptBase;
extern uint32_t g_ScriptSize;
extern uint32_t g_ScriptPc;  // offset of the next byte to read
extern uint32_t g_CallStack[kCallStackSize];  // return offsets
extern uint8_t g_CallDepth;
extern uint16_t g_ScriptVars[kScriptVarCount];
// Set by a reader or a jump that met malformed data; the interpreter stops on it and clears it.
extern bool g_ScriptFault;

// Installs the image (the buffer stays owned by the caller) and puts the read position at 0.
// The call stack and the variables are left alone.
void ScriptSetImage(const uint8_t* base, uint32_t size);

// Sets the read position to offset; an offset at or past the end raises the fault and leaves
// the position at the end of the image. Returns whether the jump was taken.
bool ScriptJump(uint32_t offset);

// Pushes the current position and, unless offset is 0xFFFFFFFF, jumps to it. A push beyond
// 128 entries is refused (fault, diagnostic). Returns whether it was done.
bool ScriptGosub(uint32_t offset);
// Pops the last pushed position into the read position; at depth 0 does nothing.
void ScriptReturn();

// a & 0x7FFF against b & 0x7FFF as unsigned, by op & 0x0F (2 ==, 3 >, 4 <, 5 >=, 6 <=, 7 !=).
int ScriptCompare(uint32_t a, uint32_t op, uint32_t b);

// Reads one condition list at the read position and returns 0 or 1. The first word without bit 15
// is left unread. An empty list yields 0; a list of more than 80 words is malformed: it is consumed
// whole and yields 0. A comparison that ends the list compares with 0.
int ScriptEvalCondition();

// Reports malformed scenario data: raises g_ScriptFault and prints what and where on stderr.
void ScriptMalformed(const char* what, uint32_t offset);
