// A plain model of the packed-data decoder's LZSS branch: one byte at a time through a real
// 4096-byte ring, exactly as the format is written down. Tests and the decoder's fuzz target
// check the game's decoder against it byte for byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "shell/pack_decoder.h"

namespace gamekit {

struct ReferenceDecode {
  PackResult result = PackResult::Ok;  // Ok, Truncated or Overlong (as the game's decoder)
  std::vector<uint8_t> out;            // the announced size, zero-filled after a truncation
  size_t consumed = 0;                 // source bytes used
  size_t written = 0;                  // bytes produced by the stream
};

// Decodes an LZSS stream of src (length bytes) into size bytes.
ReferenceDecode ReferenceUnpackLzss(const uint8_t* src, size_t length, size_t size);

}  // namespace gamekit
