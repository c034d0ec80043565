// The CRC-32 of the zlib and PNG formats (reflected polynomial 0xEDB88320, initial and final
// inversion). crc is the value of the bytes before, so a long run may be summed in pieces.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

uint32_t Crc32(const void* data, size_t n, uint32_t crc = 0);

}  // namespace plat
