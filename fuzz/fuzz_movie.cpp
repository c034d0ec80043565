// The movie container reader on arbitrary bytes: memory I/O, the accepted demuxers, bounded
// packets, frames and time; every frame found is scaled and every sound resampled.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/movie_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::MovieError error;
  auto reader = plat::MovieReader::Open(plat::MovieMemoryBytes(data, size), &error);
  if (!reader) return 0;
  constexpr int kW = 64, kH = 48;
  reader->SetOutputSize(kW, kH);
  std::vector<uint8_t> frame(kW * kH * 4);
  std::vector<uint8_t> pcm;
  int64_t last_video = -1;
  for (int i = 0; i < 400; ++i) {
    const plat::MovieOutput out = reader->Next(true, pcm.size() < (1u << 20), &pcm);
    if (out == plat::MovieOutput::kVideo) {
      reader->ScaleVideo(frame.data(), kW * 4);
      // Times never go back.
      if (reader->VideoPtsMs() < last_video) __builtin_trap();
      last_video = reader->VideoPtsMs();
    } else if (out == plat::MovieOutput::kAudio) {
      if (pcm.size() % plat::kMovieAudioFrameBytes != 0) __builtin_trap();
    } else if (out == plat::MovieOutput::kIdle && pcm.size() >= (1u << 20)) {
      pcm.clear();
    } else {
      break;
    }
  }
  return 0;
}
