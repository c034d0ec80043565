// Commands whose behaviour comes with later work. Until then each is an entry of the dispatch
// table that reads its operands, exactly as the command does, and does nothing else, so the
// scenario stays aligned. An entry leaves this table when its handler lands.
//
// Operand letters, in file order:
//   w  u16            d  u32            s  NUL-terminated string
//   v  variable index (u16)             x  value: bit 15 set = variable (w & 0x7FFF), else literal
//   c  condition list (words with bit 15 set, up to the next command's code)
//   M  message: w n, then n items; an item is s, and one that starts with 'V' or 'v' is followed
//      by w archive and d clip offset
//   T  w n, then n strings             J  v, w n, then n u32 targets
#pragma once
#include <array>
#include <cstdint>

struct PendingCommand {
  uint16_t code;
  const char* name;
  const char* operands;
  const char* comes_with;  // the work that builds it
};

// Every command has its handler now; the table stays for commands still to come.
inline constexpr std::array<PendingCommand, 0> kPendingCommands{};

inline constexpr int kPendingCommandCount = static_cast<int>(kPendingCommands.size());
