// The demo's scenario built from its story (story.h) and the offsets of its voice clips.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gamekit/assembler.h"
#include "story.h"

namespace demo {

// The clip of each spoken page: (block, page index) -> offset in the voice archive.
using VoiceClips = std::map<std::pair<std::string, size_t>, uint32_t>;

std::vector<uint8_t> DemoScenario(const Story& story, const VoiceClips& clips);

}  // namespace demo
