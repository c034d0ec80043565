// What the two WAVE targets do with a reader that opened: the data read to its end, the first
// piece decoded when it is MS-ADPCM; the reader's counts must stay inside what it announced.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/wav.h"

namespace fuzz {

inline void ReadAndDecode(plat::WavReader& r) {
  std::vector<uint8_t> src(4096);
  size_t n = r.Read(src.data(), src.size());
  if (r.Codec() == plat::WavCodec::kMsAdpcm) {
    const plat::MsAdpcmDecoder& dec = r.Adpcm();
    std::vector<uint8_t> pcm(dec.BlockPcmBytes() * 2 + 7);
    size_t used = 0;
    dec.Convert(src.data(), n, pcm.data(), pcm.size(), true, &used);
    if (used > n) __builtin_trap();
    dec.DecodedSize(r.DataSize());
  }
  while (n > 0) n = r.Read(src.data(), src.size());
  if (r.DataRead() > r.DataSize()) __builtin_trap();
}

}  // namespace fuzz
