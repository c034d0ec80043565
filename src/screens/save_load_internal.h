// What the save and load screens' files share.
#pragma once
#include <cstddef>

namespace save_load {

// A text field of a record or summary (field bytes, perhaps without a terminator) into out (size
// bytes): at most size - 1 and at most 127 bytes, cut on a character boundary.
void CopyTitle(char* out, size_t size, const char* title, size_t field);

}  // namespace save_load
