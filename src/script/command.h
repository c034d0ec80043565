// What every command handler of the interpreter uses: the handler type, the stream readers and
// the one accessor of the script variables.
//
// A handler runs with the read position just after its code. It reads its operands with the
// readers below and returns how the interpreter goes on:
//   Continue  the next command follows in the same call;
//   Stop      the stop flag is set and the call ends;
//   Yield     the call ends; the handler has set g_ResumeOp to its own code when it must be
//             re-entered (its remaining operands then stay unread until the re-entry), or left it
//             0 so that the next call reads the next command.
#pragma once
#include <cstddef>
#include <cstdint>

enum class CmdResult : uint8_t { Continue, Stop, Yield };
using CommandHandler = CmdResult (*)();

constexpr int kScriptVarCount = 1024;

// Stream readers. A read past the end of the image stops the interpreter (with a diagnostic on
// stderr) and returns 0 / an empty string; nothing outside the image is ever read.
uint16_t ScriptReadU16();
uint32_t ScriptReadU32();
// Copies the NUL-terminated string at the read position into dst (capacity cap, NUL included),
// cut on a character boundary when it does not fit, and advances past the string's real NUL.
void ScriptReadString(char* dst, size_t cap);

// A `v` operand: bit 15 set names a variable (w & 0x7FFF), else the literal itself.
uint16_t ScriptReadValue();

// Script variables 0..1023: a read outside gives 0, a write outside is dropped (with a diagnostic).
uint16_t ScriptGetVar(uint32_t index);
void ScriptSetVar(uint32_t index, uint16_t value);

extern uint32_t g_ResumeOp;
