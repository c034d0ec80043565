// OggStream over a memory window of arbitrary bytes: the first two input bytes place the window.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/ogg_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint32_t base = data[0] % 16;
  const uint32_t slack = data[1] % 16;
  data += 2;
  size -= 2;
  const uint32_t length = size > slack ? static_cast<uint32_t>(size - slack) : 0;
  OggStream s;
  s.SetMemoryWindow(data, size, base, length);
  OggVorbis_File vf;
  if (s.Open(&vf) != 0) return 0;
  std::vector<uint8_t> pcm(6000);
  int32_t end = 0;
  for (int i = 0; i < 64 && !end; ++i) s.FillPcm(&vf, pcm.data(), static_cast<int32_t>(pcm.size()), &end);
  ov_raw_seek(&vf, 0);
  s.FillPcm(&vf, pcm.data(), 100, &end);
  ov_clear(&vf);
  return 0;
}
