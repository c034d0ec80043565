// Writers of the packed-data format: a size word (little-endian) and an LZSS, run-length or stored
// stream that the game's PackDecoder unpacks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gamekit {

enum class PackMode { Lzss, RunLength, Stored };

// LZSS with the game's ring: 4096 bytes, zero-filled, write position 4078, references of 3 to 18
// bytes to absolute ring positions. Finds real matches (also overlapping ones and matches in the
// zero-filled start of the ring). Stream only, without the size word.
std::vector<uint8_t> EncodeLzss(const uint8_t* data, size_t size);
// LZSS with literals only (a flag byte 0xFF before each group of eight).
std::vector<uint8_t> EncodeLzssLiterals(const uint8_t* data, size_t size);
// Run-length code: runs of 3 to 255 equal bytes as (count, value), the rest as (0, n, n bytes).
std::vector<uint8_t> EncodeRunLength(const uint8_t* data, size_t size);

// The size word for a mode and an unpacked size (size must fit the mode's bits).
uint32_t PackWord(PackMode mode, uint32_t size);
// Size word followed by the stream.
std::vector<uint8_t> Pack(PackMode mode, const uint8_t* data, size_t size);
std::vector<uint8_t> Pack(PackMode mode, const std::vector<uint8_t>& data);

void AppendU32(std::vector<uint8_t>& out, uint32_t value);

}  // namespace gamekit
