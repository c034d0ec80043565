// The WAVE reader and the MS-ADPCM decoder on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool need_data : {true, false}) {
    plat::WavReader r;
    if (!r.OpenMemory(data, size, need_data) || !need_data) continue;
    std::vector<uint8_t> src(4096);
    size_t n = r.Read(src.data(), src.size());
    if (r.Codec() == plat::WavCodec::kMsAdpcm) {
      const plat::MsAdpcmDecoder& dec = r.Adpcm();
      std::vector<uint8_t> pcm(dec.BlockPcmBytes() * 2 + 7);
      size_t used = 0;
      dec.Convert(src.data(), n, pcm.data(), pcm.size(), true, &used);
      dec.DecodedSize(r.DataSize());
    }
    while (n > 0) n = r.Read(src.data(), src.size());
  }
  return 0;
}
