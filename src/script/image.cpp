/*
 * Walks a borrowed byte buffer with one shared cursor, g_ScriptPc: the readers take little-endian
 * words and NUL-terminated strings there and move it on, while jumps, calls and returns overwrite
 * it. When a read or a target does not fit, the cursor is parked at g_ScriptSize, so later reads
 * fail too instead of starting in the middle of a command. A bad variable index is milder: it
 * prints a line and the script goes on. Until ScriptSetImage has run the size is 0 and reads fail.
 */
#include "script/image.h"

#include <cstdio>

const uint8_t* g_ScriptBase = nullptr;
uint32_t g_ScriptSize = 0;
uint32_t g_ScriptPc = 0;
uint32_t g_CallStack[kCallStackSize] = {};
uint8_t g_CallDepth = 0;
uint16_t g_ScriptVars[kScriptVarCount] = {};
bool g_ScriptFault = false;

// A null base forces the size to 0, so the bounds tests refuse a read before the pointer is used.
void ScriptSetImage(const uint8_t* base, uint32_t size) {
  g_ScriptBase = base;
  g_ScriptSize = base != nullptr ? size : 0;
  g_ScriptPc = 0;
  g_ScriptFault = false;
}

void ScriptMalformed(const char* what, uint32_t offset) {
  g_ScriptFault = true;
  std::fprintf(stderr, "scenario: %s at offset %u (image of %u bytes)\n", what, offset, g_ScriptSize);
}

uint16_t ScriptReadU16() {
  // The first test protects the unsigned subtraction, which would wrap for a position past the
  // end. With size 10, position 9 leaves 1 byte and the read is refused.
  if (g_ScriptPc >= g_ScriptSize || g_ScriptSize - g_ScriptPc < 2) {
    ScriptMalformed("16-bit read past the end", g_ScriptPc);
    g_ScriptPc = g_ScriptSize;
    return 0;
  }
  const uint8_t* p = g_ScriptBase + g_ScriptPc;
  g_ScriptPc += 2;
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t ScriptReadU32() {
  if (g_ScriptPc >= g_ScriptSize || g_ScriptSize - g_ScriptPc < 4) {
    ScriptMalformed("32-bit read past the end", g_ScriptPc);
    g_ScriptPc = g_ScriptSize;
    return 0;
  }
  const uint8_t* p = g_ScriptBase + g_ScriptPc;
  g_ScriptPc += 4;
  // Each byte is widened first, because shifting a promoted int by 24 could reach its sign bit.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The lead-byte ranges of Shift-JIS double-byte characters.
static bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The position moves past the NUL even when the text is cut or dst is null, so the next read
// starts at the following field.
void ScriptReadString(char* dst, size_t cap) {
  uint32_t end = g_ScriptPc;
  while (end < g_ScriptSize && g_ScriptBase[end] != 0) ++end;
  if (end >= g_ScriptSize) {
    ScriptMalformed("string without its NUL", g_ScriptPc);
    if (dst != nullptr && cap > 0) dst[0] = 0;
    g_ScriptPc = g_ScriptSize;
    return;
  }
  if (dst != nullptr && cap > 0) {
    const uint8_t* src = g_ScriptBase + g_ScriptPc;
    size_t len = end - g_ScriptPc;
    size_t n = 0;
    // Copy whole characters only: a double-byte pair is taken together or not at all.
    while (n < len) {
      size_t step = IsLeadByte(src[n]) && n + 1 < len ? 2 : 1;
      // One byte stays reserved for the NUL: with cap 4, two double-byte pairs give only the
      // first, since 2 + 2 > 3.
      if (n + step > cap - 1) break;
      n += step;
    }
    for (size_t i = 0; i < n; ++i) dst[i] = static_cast<char>(src[i]);
    dst[n] = 0;
  }
  g_ScriptPc = end + 1;
}

uint16_t ScriptReadValue() {
  uint16_t w = ScriptReadU16();
  // Bit 15 marks a variable: 0x8005 yields the content of variable 5, 0x0005 the number 5.
  if (w & 0x8000) return ScriptGetVar(w & 0x7FFF);
  return w;
}

uint16_t ScriptGetVar(uint32_t index) {
  if (index >= static_cast<uint32_t>(kScriptVarCount)) {
    std::fprintf(stderr, "scenario: read of variable %u ignored\n", index);
    return 0;
  }
  return g_ScriptVars[index];
}

void ScriptSetVar(uint32_t index, uint16_t value) {
  if (index >= static_cast<uint32_t>(kScriptVarCount)) {
    std::fprintf(stderr, "scenario: write of variable %u ignored\n", index);
    return;
  }
  g_ScriptVars[index] = value;
}

bool ScriptJump(uint32_t offset) {
  if (offset >= g_ScriptSize) {
    ScriptMalformed("jump target past the end", offset);
    g_ScriptPc = g_ScriptSize;
    return false;
  }
  g_ScriptPc = offset;
  return true;
}

bool ScriptGosub(uint32_t offset) {
  if (g_CallDepth >= kCallStackSize) {
    ScriptMalformed("call nested deeper than 128", g_ScriptPc);
    g_ScriptPc = g_ScriptSize;
    return false;
  }
  // 0xFFFFFFFF passes as a push without a jump. Both refusals come before the push, so a refused
  // call leaves the stack as it was.
  if (offset != 0xFFFFFFFFu && offset >= g_ScriptSize) {
    ScriptMalformed("call target past the end", offset);
    g_ScriptPc = g_ScriptSize;
    return false;
  }
  g_CallStack[g_CallDepth++] = g_ScriptPc;
  if (offset != 0xFFFFFFFFu) g_ScriptPc = offset;
  return true;
}

void ScriptReturn() {
  if (g_CallDepth == 0) return;
  --g_CallDepth;
  g_ScriptPc = g_CallStack[g_CallDepth];
}

int ScriptCompare(uint32_t a, uint32_t op, uint32_t b) {
  // Bit 15 is dropped on both sides, so a variable holding 0x8001 compares equal to 1.
  a &= 0x7FFF;
  b &= 0x7FFF;
  switch (op & 0x0F) {
    case 2: return a == b;
    case 3: return a > b;
    case 4: return a < b;
    case 5: return a >= b;
    case 6: return a <= b;
    case 7: return a != b;
    default: return 0;
  }
}

// Gathers the words, reduces them to 0/1 values, then joins these strictly from left to right: 1
// or 0 and 0 is (1 or 0) and 0, which is 0.
int ScriptEvalCondition() {
  uint16_t words[kConditionMaxWords];
  int count = 0;
  bool too_long = false;
  for (;;) {
    uint32_t at = g_ScriptPc;
    if (g_ScriptSize - at < 2 || at >= g_ScriptSize) {
      ScriptMalformed("condition list runs past the end", at);
      g_ScriptPc = g_ScriptSize;
      return 0;
    }
    uint16_t w = static_cast<uint16_t>(g_ScriptBase[at] | g_ScriptBase[at + 1] << 8);
    if ((w & 0x8000) == 0) break;  // the next command's code stays unread
    g_ScriptPc = at + 2;
    if (count < kConditionMaxWords) {
      words[count++] = w & 0x7FFF;
    } else {
      too_long = true;
    }
  }
  if (too_long) {
    std::fprintf(stderr, "scenario: condition list longer than %d words is false\n", kConditionMaxWords);
    return 0;
  }
  if (count == 0) return 0;

  // Values and connectors alternate: values[0] conn[0] values[1] conn[1] ...
  int values[kConditionMaxWords] = {};
  int conns[kConditionMaxWords] = {};
  int nvalues = 0;
  int nconns = 0;
  for (int pos = 0; pos < count;) {
    uint16_t p = words[pos];
    if ((pos & 1) == 0) {
      // Provisional truth value; a comparison that follows replaces it.
      values[nvalues++] = ScriptGetVar(p) != 0 ? 1 : 0;
      ++pos;
    } else if (p & 0x10) {
      // A comparison at the end of the list has no right side: it compares with 0.
      const uint16_t q = pos + 1 < count ? words[pos + 1] : 0;
      // Bit 14 marks the right side as a variable, so a literal there ends at 16383. The words 5,
      // 0x12, 7 test variable 5 == 7.
      uint32_t rhs = (q & 0x4000) ? ScriptGetVar(q & 0x3FFF) : q;
      values[nvalues - 1] = ScriptCompare(ScriptGetVar(words[pos - 1]), p, rhs);
      pos += 2;
    } else {
      // Bit 3 negates the value to the left before it is joined: 0x09 means not, then or.
      if (p & 0x08) values[nvalues - 1] ^= 1;
      conns[nconns++] = p & 7;
      ++pos;
    }
  }
  int result = values[0];
  // A connector with no value after it joins nothing, though its negation has already taken
  // effect.
  for (int i = 0; i < nconns && i + 1 < nvalues; ++i) {
    if (conns[i] == 0) {
      result = result & values[i + 1];
    } else if (conns[i] == 1) {
      result = result | values[i + 1];
    }
  }
  return result;
}
