// The operand layout of every scenario command, as the assembler writes it. This table is kept
// apart from the interpreter's own, so that a test can hold one against the other.
#pragma once
#include <cstdint>

namespace gamekit {

enum class Operand : uint8_t {
  kEnd = 0,   // no more operands
  kU16,       // w
  kU32,       // d (a target where the command jumps, calls or switches)
  kStr,       // NUL-terminated string
  kVar,       // variable index 0..1023
  kValue,     // bit 15 set: variable (w & 0x7FFF), else literal 0..32767
  kCond,      // condition list
  kStrList,   // w n, then n strings
  kSwitch,    // var, w n, then n targets
  kMessage,   // w n, then n message items
};

constexpr int kMaxOperands = 13;
constexpr int kOpcodeCount = 237;

struct OpcodeInfo {
  uint16_t code;
  const char* name;
  Operand operands[kMaxOperands];
  int Count() const;
};

// nullptr for codes outside 1..237.
const OpcodeInfo* FindOpcode(uint16_t code);
// By name ("CmdMessage"); nullptr when unknown.
const OpcodeInfo* FindOpcodeByName(const char* name);

}  // namespace gamekit
