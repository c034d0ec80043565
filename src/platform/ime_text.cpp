// The desktop's input-method text in CP932, one character at a time.
#include "platform/ime_text.h"

#include <cstdint>

#include "platform/codepage.h"

namespace plat {
namespace {

// The bytes of the UTF-8 character at in[p]: its lead byte and the continuation bytes after it.
size_t CharBytes(std::string_view in, size_t p) {
  size_t n = 1;
  while (p + n < in.size() && (static_cast<uint8_t>(in[p + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// Calls take(cp932 of the character, its index) for each character of utf8 CP932 can hold.
template <typename Take>
void EachCharacter(std::string_view utf8, Take take) {
  int index = 0;
  for (size_t p = 0; p < utf8.size(); ++index) {
    const size_t n = CharBytes(utf8, p);
    std::string one;
    if (Utf8ToCp932(utf8.substr(p, n), &one, Unconvertible::kFail) && !one.empty()) take(one, index);
    p += n;
  }
}

}  // namespace

ImeCompositionText CompositionFromUtf8(std::string_view utf8, int start, int length) {
  if (start < 0) start = 0;
  if (length < 0) length = 0;
  const int64_t end = static_cast<int64_t>(start) + length;
  ImeCompositionText out;
  bool cursor_set = false, clause_end_set = false;
  int clause_end = 0;
  auto mark = [&](int index) {
    const int at = static_cast<int>(out.cp932.size());
    if (!cursor_set && index >= start) {
      out.cursor = at;
      cursor_set = true;
    }
    if (!clause_end_set && index >= end) {
      clause_end = at;
      clause_end_set = true;
    }
  };
  EachCharacter(utf8, [&](const std::string& one, int index) {
    mark(index);
    out.cp932 += one;
  });
  mark(INT32_MAX);  // positions at or past the end
  out.clause_start = out.cursor;
  out.clause_length = length > 0 ? clause_end - out.cursor : 0;
  return out;
}

std::string CommittedFromUtf8(std::string_view utf8) {
  std::string out;
  EachCharacter(utf8, [&](const std::string& one, int) { out += one; });
  return out;
}

}  // namespace plat
