// The voice list and a clip of a voice archive from arbitrary bytes: the first byte splits the
// input into a list text and an archive image, the next four give the clip offset.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/headless/msgbox_headless.h"
#include "save/options.h"
#include "sound/ogg_stream.h"
#include "sound/voice_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    plat::headless::Reset();
    return true;
  }();
  (void)ready;
  if (size < 5) return 0;
  const size_t list_len = std::min<size_t>(size - 5, static_cast<size_t>(data[0]) * 16);
  const uint32_t offset = static_cast<uint32_t>(data[1]) | static_cast<uint32_t>(data[2]) << 8 |
                          static_cast<uint32_t>(data[3]) << 16 | static_cast<uint32_t>(data[4]) << 24;
  const uint8_t* list = data + 5;
  const uint8_t* archive = list + list_len;
  const size_t archive_len = size - 5 - list_len;

  // The list, through the game's reader, from the scratch folder.
  if (fuzz::InScratch here("fuzz_voice_archive"); fuzz::WriteFile("voice.lst", list, list_len)) {
    g_InstVoice1 = data[0] & 1;
    VoiceArchiveList names;
    ReadVoiceList("voice.lst", &names);
    plat::headless::ResetMessageBoxes();
  }

  // The clip, through the archive window.
  std::vector<uint8_t> image(archive, archive + archive_len);
  std::FILE* f = image.empty() ? nullptr : fmemopen(image.data(), image.size(), "rb");
  if (!f) return 0;
  uint32_t length = 0;
  if (!ReadClipLength(f, offset % (archive_len + 8), &length)) {
    std::fclose(f);
    return 0;
  }
  OggStream s;
  s.SetWindow(f, offset % (archive_len + 8) + 4, length);
  OggVorbis_File vf;
  if (s.Open(&vf) != 0) {
    std::fclose(f);
    return 0;
  }
  std::vector<uint8_t> pcm(8192);
  int32_t end = 0;
  for (int i = 0; i < 64 && !end; ++i) s.FillPcm(&vf, pcm.data(), static_cast<int32_t>(pcm.size()), &end);
  ov_raw_seek(&vf, 0);
  s.FillPcm(&vf, pcm.data(), 100, &end);
  ov_clear(&vf);  // closes f
  return 0;
}
