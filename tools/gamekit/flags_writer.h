// Writers of the two flag files: "f_data.flg" (seen pictures and scenario flags as carrier bits
// in random noise, 4096 bytes) and "f_mess.flg" (the read-message bit map, 10240 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gamekit {

// Carrier bits: block A (seen pictures) bit (3 * i) mod 8, block B (scenario flags) bit
// (5 * i + 1) mod 8.
std::vector<uint8_t> DataFlagFile(const std::vector<bool>& seen, const std::vector<bool>& flags,
                                  uint32_t seed);
// Every byte the same (a file filled by hand).
std::vector<uint8_t> FilledFlagFile(uint8_t value, size_t size = 4096);
std::vector<uint8_t> MessFlagFile(const std::vector<uint32_t>& read_ids);

}  // namespace gamekit
