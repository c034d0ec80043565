// Text utilities: battle values in message texts, double-byte walking and in-place splitting.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "battle/battle_rules.h"
#include "platform/codepage.h"
#include "shell/utilities.h"

// The technique names of the three battles.
const char* const kTechniqueNames[4] = {"", GameText("疾風剣"), GameText("雷光斬"), GameText("月影閃")};

const char* GameText(const char* utf8) {
  static std::mutex mutex;
  static std::unordered_map<const char*, std::string> texts;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = texts.find(utf8);
  if (it == texts.end()) it = texts.emplace(utf8, plat::Utf8ToCp932(utf8)).first;
  return it->second.c_str();
}

namespace {

// A destination of cap bytes that takes whole characters while they fit with the final NUL;
// after the first one that does not fit it takes nothing more.
struct BoundedOut {
  char* dst;
  size_t cap;
  size_t len = 0;
  bool full = false;

  // Copies one character from s and returns the bytes it consumed (0 at the NUL).
  size_t PutChar(const char* s) {
    size_t n = 1;
    if (s[0] == '\0') return 0;
    if (plat::IsLeadByte(static_cast<uint8_t>(s[0])) && s[1] != '\0') n = 2;
    if (full || len + n + 1 > cap) {
      full = true;
      return n;
    }
    std::memcpy(dst + len, s, n);
    len += n;
    return n;
  }
  void PutText(const char* s) {
    while (*s != '\0' && !full) s += PutChar(s);
  }
};

bool IsLetter(char c, char lower) { return c == lower || c == lower - 'a' + 'A'; }

}  // namespace

int ExpandMessageVars(const char* src, char* dst, size_t cap) {
  if (cap == 0) return 0;
  BoundedOut out{dst, cap};
  const char* s = src;
  while (*s != '\0' && !out.full) {
    if (*s != '@') {
      s += out.PutChar(s);
      continue;
    }
    ++s;
    char number[16];
    const char* expansion = nullptr;
    if (IsLetter(*s, 'd')) {
      ++s;
      std::snprintf(number, sizeof number, "%d", static_cast<int>(g_BattleValue));
      expansion = number;
    }
    if (IsLetter(*s, 'e')) {
      ++s;
      const bool known = g_BattleNo >= 1 && g_BattleNo <= 3;
      expansion = known ? kTechniqueNames[g_BattleNo] : "";
    }
    if (expansion != nullptr) out.PutText(expansion);
  }
  dst[out.len] = '\0';
  return static_cast<int>(out.len);
}

namespace {

// Bytes of the character starting at text[i] (which is not the NUL).
int CharLength(const char* text, int i) {
  return plat::IsLeadByte(static_cast<uint8_t>(text[i])) && text[i + 1] != '\0' ? 2 : 1;
}

}  // namespace

int TruncateDbcs(char* text, int n) {
  if (n < 0) {
    text[0] = '\0';
    return 0;
  }
  int i = 0;
  while (text[i] != '\0') {
    const int len = CharLength(text, i);
    if (i + len > n) break;
    i += len;
  }
  text[i] = '\0';
  return i;
}

int IsDbcsAt(const char* text, int n) {
  if (n < 0) return 0;
  int i = 0;
  while (text[i] != '\0') {
    const int len = CharLength(text, i);
    if (i + len > n) return len == 2 ? 1 : 0;
    i += len;
  }
  return 0;
}

int SplitChar(char** items, int cap, char* line, char sep) {
  auto skip_blanks = [](char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
  };
  if (cap < 1) return 0;
  char* p = skip_blanks(line);
  items[0] = p;
  int count = 1;
  while (*p != '\0' && count < cap) {
    if (*p == sep) {
      *p = '\0';
      p = skip_blanks(p + 1);
      items[count++] = p;
    } else {
      ++p;
    }
  }
  return count;
}

int SplitComma(char** items, int cap, char* line) { return SplitChar(items, cap, line, ','); }
