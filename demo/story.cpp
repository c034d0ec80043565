/*
 * Turns the story text into speakers, choices and pages, one line at a time. ParseStory empties
 * the result and feeds numbered lines to a Reader, which remembers the current block and whether a
 * page is open. Speakers must be listed before the pages that name them, since names are looked up
 * at once. The first bad line stops the parse and leaves what was read before it in the story.
 */
#include "story.h"

#include <sstream>

namespace demo {

namespace {

constexpr const char* kNameMark = "：";  // after a speaker's name
constexpr const char* kChoicePrefix = "choice ";

// Characters of a UTF-8 line (each lead byte counts one).
size_t CharCount(const std::string& s) {
  size_t n = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped: "あa" is four bytes but counts 2.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

class Reader {
 public:
  explicit Reader(Story* story) : story_(story) {}

  bool Line(const std::string& raw, int number, std::string* error) {
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A # line leaves the page open, so it may stand between two lines of one page.
    if (!line.empty() && line[0] == '#') return true;
    auto fail = [&](const std::string& why) {
      *error = "story line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (line.empty()) {
      page_open_ = false;
      return true;
    }
    if (line[0] == '[') {
      if (line.back() != ']') return fail("a block name ends with ]");
      block_ = line.substr(1, line.size() - 2);
      page_open_ = false;
      const bool known = story_->blocks.count(block_) != 0 || story_->choices.count(block_) != 0;
      if (known) return fail("block " + block_ + " comes twice");
      if (block_.rfind(kChoicePrefix, 0) == 0) {
        story_->choices[block_.substr(7)];
      } else if (block_ != "speakers") {
        // The lookup alone creates the entry, so a block without pages still exists and its name
        // counts as taken.
        story_->blocks[block_];
      }
      return true;
    }
    if (block_.empty()) return fail("text outside a block");
    if (block_ == "speakers") {
      story_->speakers.push_back(line);
      return true;
    }
    if (block_.rfind(kChoicePrefix, 0) == 0) {
      if (CharCount(line) > kStoryLineChars) return fail("longer than the window's line");
      story_->choices[block_.substr(7)].push_back(line);
      return true;
    }
    std::vector<StoryPage>& pages = story_->blocks[block_];
    if (!page_open_) {
      pages.emplace_back();
      page_open_ = true;
      const size_t mark = line.find(kNameMark);
      // A first line opening with 「 stays narration even with a ： in it; otherwise the text before
      // the mark must be a listed speaker.
      if (mark != std::string::npos && line.compare(0, 3, "「") != 0) {
        const std::string name = line.substr(0, mark);
        int speaker = 0;
        for (size_t i = 0; i < story_->speakers.size(); ++i) {
          if (story_->speakers[i] == name) speaker = static_cast<int>(i) + 1;
        }
        if (speaker == 0) return fail("no speaker " + name);
        pages.back().speaker = speaker;
        line = line.substr(mark + std::string(kNameMark).size());
      }
    }
    // Measured after the name is cut off, so the name uses up none of the 28 characters.
    if (CharCount(line) > kStoryLineChars) return fail("longer than the window's line");
    if (pages.back().lines.size() == kStoryPageLines) return fail("a page of more than four lines");
    pages.back().lines.push_back(line);
    return true;
  }

 private:
  Story* story_;
  std::string block_;
  bool page_open_ = false;
};

}  // namespace

bool ParseStory(const std::string& text, Story* story, std::string* error) {
  *story = Story();
  Reader reader(story);
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!reader.Line(line, number, error)) return false;
  }
  return true;
}

}  // namespace demo
