// The two flag files under "SAVE\" in the install folder (g_InstallDir):
//
// "f_data.flg", exactly 4096 bytes: block A = one byte per seen-picture entry (g_ChkNameCount,
// room 465), then block B = one byte per scenario flag (g_ScenarioFlagCount, room 86), then
// random filler. A set flag byte holds its carrier bit, an unset one has it clear; the other
// seven bits are random noise, new at every write.
//   Carrier bit of index i: block A bit (3 * i) mod 8, block B bit (5 * i + 1) mod 8.
//   In memory a flag byte is 0 or exactly its carrier bit; any non-zero byte counts as set.
//   Tamper test on load: when a block holds more than 8 adjacent equal pairs in a row (9 or more
//   equal bytes), both blocks are cleared. The writer's 7 noise bits make an equal pair a 1 in
//   128 event, so a run of 9 in a genuine file has a chance of about 2^-63 per position: a
//   genuine gallery is never wiped by chance, while a file filled with one value by hand is.
//
// "f_mess.flg", exactly 10240 bytes: the read-message bit map g_ReadFlags as it is in memory,
// message n being bit n mod 8 (g_BitMask) of byte n / 8.
//
// Every write replaces its file atomically, creating "SAVE" when it is missing. A failed write
// keeps the old file and the flags in memory, tells the player once per file and cause
// (file_notice.h), and the next write tries again. A file that is there but cannot be read (no
// permission, a folder in its place, a failing disk) is never rewritten in that run: the player is
// told once at the load, and the run's flags live in memory only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shell/menu_strings.h"  // g_ChkNameStr, g_ChkNameCount, g_ScenarioFlagCount

constexpr int kDataFlagFileSize = 4096;
constexpr int kReadFlagBytes = 10240;
constexpr int kRunPairLimit = 8;
static_assert(kChkNameRoom + kScenarioFlagRoom <= kDataFlagFileSize);

extern uint8_t g_CgSeen[kChkNameRoom];
extern uint8_t g_ScenarioFlags[kScenarioFlagRoom];
extern uint8_t g_ReadFlags[kReadFlagBytes];
extern const uint8_t g_BitMask[8];
extern uint8_t g_NoCgMark;  // set by the script while scenes are replayed: nothing is recorded

uint8_t CgCarrierBit(int index);
uint8_t ScenarioCarrierBit(int index);

// Fills the three tables from the files (start-up, second stage).
void LoadFlags();
// Rewrite "SAVE\f_data.flg" and "SAVE\f_mess.flg"; false when the file could not be replaced.
bool SaveDataFlags();
bool SaveMessFlags();
// Records that the picture of exactly this name (byte for byte) was shown; writes f_data.flg
// only when its flag was not set yet.
void MarkCgSeen(const char* name);

// Scenario flag n (1 .. g_ScenarioFlagCount) is byte n - 1; others read as clear and are not set.
bool ScenarioFlagSet(int n);
void SetScenarioFlag(int n);
// Read-message bits; ids outside the map read as unread and are not set.
bool MessageRead(uint32_t id);
// True when the bit was clear and is now set (the caller then calls SaveMessFlags).
bool MarkMessageRead(uint32_t id);
