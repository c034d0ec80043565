// WAVE files opened from the disk: the input as the format template "VOICES\vA440202.wav" of the
// install folder (ReadFormatTemplate, the fmt chunk alone), and as a sound file read whole through
// WavReader::OpenFile and, for MS-ADPCM, decoded.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/files.h"
#include "platform/wav.h"
#include "save/options.h"
#include "sound/snd_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InScratch here("fuzz_wav_file");
  g_InstallDir[0] = '\0';  // the template is "VOICES\vA440202.wav" in the scratch folder
  g_InstVoice1 = 1;
  mkdir("VOICES", 0755);
  const std::string path = "VOICES/vA440202.wav";
  if (!fuzz::WriteFile(path, data, size)) return 0;

  plat::PcmFormat format;
  if (ReadFormatTemplate(44, 2, 2, &format) && !format.Valid()) __builtin_trap();

  plat::WavReader r;
  if (!r.OpenFile(path, true)) return 0;
  std::vector<uint8_t> src(4096);
  size_t n = r.Read(src.data(), src.size());
  if (r.Codec() == plat::WavCodec::kMsAdpcm) {
    const plat::MsAdpcmDecoder& dec = r.Adpcm();
    std::vector<uint8_t> pcm(dec.BlockPcmBytes() * 2 + 7);
    size_t used = 0;
    dec.Convert(src.data(), n, pcm.data(), pcm.size(), true, &used);
    if (used > n) __builtin_trap();
  }
  while (n > 0) n = r.Read(src.data(), src.size());
  if (r.DataRead() > r.DataSize() || r.DataSize() > size) __builtin_trap();
  r.RewindData();
  if (r.Read(src.data(), 1) > 1) __builtin_trap();
  return 0;
}
