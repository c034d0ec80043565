// Tone curves: a curve set is 768 bytes, three 256-entry tables (red, then green, then blue).
//
// "CG\%s.AMP" (working folder): the first 768 bytes of the file are one set; a shorter file fills
// only the front of the buffer and the rest keeps the set read before.
//
// "CG\TCP.TPF" (working folder, little-endian): bytes 0-17 "VESKA_TCPAC_IDENT" and its NUL
// (bytes 18-19 not compared); an i32 at 20, the number of sets K stored negated, valid for
// 0 < K < 64; 64 name slots of 20 bytes at 24, slot j naming set j, each name NUL-terminated with
// every non-zero byte stored inverted (a slot that fills all 20 bytes is compared as 20 bytes);
// the sets at 1304 + 768 j.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kToneCurveSize = 768;
constexpr size_t kTonePackIdentSize = 18;
constexpr size_t kTonePackHeaderSize = 20;
constexpr int kTonePackSlots = 64;
constexpr size_t kTonePackNameSize = 20;
constexpr size_t kTonePackSetsAt = 24 + kTonePackSlots * kTonePackNameSize;  // 1304
inline constexpr char kTonePackIdent[kTonePackIdentSize] = "VESKA_TCPAC_IDENT";

// The one curve buffer: the last set read.
extern uint8_t g_ToneCurve[kToneCurveSize];

// Whether a tone name may be looked up as a file: not empty, no path separator, drive colon or
// "..".
bool ToneNameIsPlain(const char* name);
// Reads up to 768 bytes of "CG\<name>.AMP" into buffer; the count read (0 when it is missing).
size_t LoadToneCurveFile(const char* name, uint8_t* buffer);
// Reads the set called name from "CG\TCP.TPF" into buffer; 1 when found and read whole, else 0
// (the buffer unchanged).
int LoadToneCurveFromPack(const char* name, uint8_t* buffer);
