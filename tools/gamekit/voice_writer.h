// Writers of the voice list, voice archives and the format templates of the sound buffers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gamekit {

// An archive image: each clip is preceded by `padding` filler bytes, then its u32 length and its
// bytes. offsets (when given) receives the offset of each clip's length word.
std::vector<uint8_t> WriteVoiceArchive(const std::vector<std::vector<uint8_t>>& clips, uint32_t padding,
                                       std::vector<uint32_t>* offsets);

// The list text: one name per line, CR LF after each.
std::string WriteVoiceList(const std::vector<std::string>& names);

// Writes folder/VOICES/vA%02d%02d%02d.wav templates (fmt only, no samples) for the rates
// 44,100, 22,050, 11,025 and 8,000 Hz, 1 and 2 bytes per sample, 1 and 2 channels.
bool WriteFormatTemplates(const std::string& folder);

}  // namespace gamekit
