// Writers of the voice list, voice archives and format templates.
#include "gamekit/voice_writer.h"

#include <cstdio>
#include <filesystem>

#include "gamekit/sound_writer.h"

namespace gamekit {

std::vector<uint8_t> WriteVoiceArchive(const std::vector<std::vector<uint8_t>>& clips, uint32_t padding,
                                       std::vector<uint32_t>* offsets) {
  std::vector<uint8_t> out;
  if (offsets) offsets->clear();
  for (const auto& clip : clips) {
    out.insert(out.end(), padding, 0x5A);
    // Taken after the filler and before the length, so it points at the length word. With padding
    // 4 and clips of 3 and 5 bytes the offsets are 4 and 4 + 4 + 3 + 4 = 15.
    if (offsets) offsets->push_back(static_cast<uint32_t>(out.size()));
    const auto len = static_cast<uint32_t>(clip.size());
    // Lowest byte first, whatever the host's byte order: a length of 0x1234 is stored as 34 12 00
    // 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(len >> (8 * i)));
    out.insert(out.end(), clip.begin(), clip.end());
  }
  // Filler also follows the last clip, so an empty list still gives one run of padding.
  out.insert(out.end(), padding, 0x5A);
  return out;
}

std::string WriteVoiceList(const std::vector<std::string>& names) {
  std::string s;
  for (const auto& n : names) s += n + "\r\n";
  return s;
}

bool WriteFormatTemplates(const std::string& folder) {
  std::error_code ec;
  // Passing ec keeps a failure from throwing; if the folder can't be made, the first write below
  // fails and returns false.
  std::filesystem::create_directories(folder + "/VOICES", ec);
  const uint32_t rates[] = {44100, 22050, 11025, 8000};
  for (uint32_t rate : rates) {
    for (uint16_t bytes = 1; bytes <= 2; ++bytes) {
      for (uint16_t ch = 1; ch <= 2; ++ch) {
        char name[64];
        // The name holds whole kilohertz, bytes per sample and channels: 44100 Hz, 2 bytes, stereo
        // gives vA440202.wav, and 8000 Hz starts with vA08.
        std::snprintf(name, sizeof name, "/VOICES/vA%02u%02u%02u.wav", rate / 1000, bytes, ch);
        if (!WriteFileBytes(folder + name, WritePcmWav(rate, static_cast<uint16_t>(bytes * 8), ch, {}))) {
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace gamekit
