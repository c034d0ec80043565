// Input-method text as the desktop gives it (UTF-8, positions counted in characters) turned into
// what the game works with: CP932 and byte offsets. A character that CP932 cannot hold is left
// out of the text (it cannot be stored in the game's strings), and the positions are moved to
// match, so a cursor or clause never points into the middle of a double-byte character.
#pragma once
#include <string>
#include <string_view>

namespace plat {

// A composition: its text, the cursor and the clause being converted (the desktop's selection
// within the composition), as CP932 byte offsets; clause_length 0 when nothing is selected.
struct ImeCompositionText {
  std::string cp932;
  int cursor = 0;
  int clause_start = 0;
  int clause_length = 0;
};

// start and length count characters of utf8 (negative values count as 0; a range past the end
// ends at the end).
ImeCompositionText CompositionFromUtf8(std::string_view utf8, int start, int length);

// Committed or typed text: CP932 with the characters it cannot hold left out.
std::string CommittedFromUtf8(std::string_view utf8);

}  // namespace plat
