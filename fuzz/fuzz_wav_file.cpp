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
#include "fuzz_wav_read.h"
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
  fuzz::ReadAndDecode(r);
  if (r.DataSize() > size) __builtin_trap();
  r.RewindData();
  uint8_t one[2];
  if (r.Read(one, 1) > 1) __builtin_trap();
  return 0;
}
