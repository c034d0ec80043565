// The WAVE reader and the MS-ADPCM decoder on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz_wav_read.h"
#include "platform/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool need_data : {true, false}) {
    plat::WavReader r;
    if (!r.OpenMemory(data, size, need_data) || !need_data) continue;
    fuzz::ReadAndDecode(r);
  }
  return 0;
}
