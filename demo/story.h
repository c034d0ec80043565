// The demo's story text (story.txt, built into the program) read into its blocks of pages.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace demo {

struct StoryPage {
  int speaker = 0;                 // 1-based index in [speakers]; 0 narration
  std::vector<std::string> lines;  // UTF-8, at most kStoryPageLines
};

constexpr size_t kStoryPageLines = 4;
constexpr size_t kStoryLineChars = 28;  // full-width characters that fit the message window

struct Story {
  std::vector<std::string> speakers;  // UTF-8 names, the names table from entry 1 on
  std::map<std::string, std::vector<StoryPage>> blocks;
  std::map<std::string, std::vector<std::string>> choices;  // "[choice NAME]"
};

// Reads the text; false with *error saying which line is wrong (an unknown speaker, a page or a
// line too long, a page outside a block, a block named twice).
bool ParseStory(const std::string& text, Story* story, std::string* error);

// The story.txt this program was built with.
const std::string& StoryText();

}  // namespace demo
