// A byte table over a run of bytes, dst[k] = table[src[k]] (rule values into alpha, for one).
// 32 bytes at a time with AVX2 where the processor has it (chosen once), a byte at a time
// otherwise; both give the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>

// dst and src may be the same run, but must not overlap otherwise.
void MapBytes(uint8_t* dst, const uint8_t* src, size_t n, const uint8_t table[256]);

// Test hook: false forces the byte-at-a-time path. Returns whether the AVX2 path is now in use.
bool SetWideByteMap(bool enabled);
