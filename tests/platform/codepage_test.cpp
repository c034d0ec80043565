// CP932 boundaries and conversions.
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace plat {
namespace {

std::string Utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

struct Mapping {
  const char* cp932;
  char32_t code;
  bool both_ways;  // false: Unicode -> CP932 gives another code (a folded duplicate)
};

// The Windows table as glibc's CP932 module has it.
const Mapping kTable[] = {
    {"A", U'A', true},
    {"\x5C", 0x005C, true},          // backslash, not the yen sign
    {"\x7E", 0x007E, true},          // tilde, not the overline
    {"\x82\xA0", 0x3042, true},      // hiragana a
    {"\x88\x9F", 0x4E9C, true},      // first level-1 kanji
    {"\x95\x5C", 0x8868, true},      // trail byte 0x5C
    {"\x83\x5C", 0x30BD, true},      // katakana so, trail byte 0x5C
    {"\xB1", 0xFF71, true},          // half-width katakana a
    {"\xDF", 0xFF9F, true},          // half-width semi-voiced mark
    {"\x87\x40", 0x2460, true},      // NEC row 13: circled digit one
    {"\x87\x90", 0x2252, false},     // NEC row 13 duplicate of 0x81 0xE0
    {"\xFA\x40", 0x2170, true},      // IBM extension: small roman numeral one
    {"\xFA\x5C", 0x7E8A, true},      // IBM extension with trail byte 0x5C
    {"\xFA\x55", 0xFFE4, true},      // IBM extension: full-width broken bar
    {"\xFC\x4B", 0x9ED1, true},      // last IBM extension
    {"\xED\x40", 0x7E8A, false},     // NEC-selected IBM extension, folds to 0xFA 0x5C
    {"\x81\x60", 0xFF5E, true},      // full-width tilde (not the wave dash)
    {"\x81\x5F", 0xFF3C, true},      // full-width reverse solidus
    {"\x81\x7C", 0xFF0D, true},      // full-width hyphen-minus
    {"\x81\xCA", 0xFFE2, true},      // full-width not sign
    {"\xF0\x40", 0xE000, true},      // user-defined area
};

TEST(Codepage, TableConvertsLikeTheWindowsCodePage) {
  for (const Mapping& m : kTable) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<uint32_t>(m.code));
    std::string utf8;
    ASSERT_TRUE(Cp932ToUtf8(m.cp932, &utf8, Unconvertible::kFail));
    EXPECT_EQ(utf8, Utf8Of(m.code));
    std::u32string utf32;
    ASSERT_TRUE(Cp932ToUtf32(m.cp932, &utf32, Unconvertible::kFail));
    EXPECT_EQ(utf32, std::u32string(1, m.code));
    if (m.both_ways) {
      std::string back;
      ASSERT_TRUE(Utf8ToCp932(Utf8Of(m.code), &back, Unconvertible::kFail));
      EXPECT_EQ(back, m.cp932);
    }
  }
}

TEST(Codepage, FoldedCodePointsGoToTheWindowsCode) {
  EXPECT_EQ(Utf8ToCp932(Utf8Of(0x301C)), "\x81\x60");  // wave dash -> full-width tilde's code
  EXPECT_EQ(Utf8ToCp932(Utf8Of(0x2252)), "\x81\xE0");
  EXPECT_EQ(Utf8ToCp932(Utf8Of(0x7E8A)), "\xFA\x5C");
}

TEST(Codepage, MixedTextRoundTrips) {
  const std::string cp = "SAVE\\\x83\x5A\x81\x5B\x83\x75\x95\x5C.dat \xB1\xB2 \x87\x40\xFA\x40";
  const std::string utf8 = Cp932ToUtf8(cp);
  EXPECT_EQ(utf8, "SAVE\\" + Utf8Of(0x30BB) + Utf8Of(0x30FC) + Utf8Of(0x30D6) + Utf8Of(0x8868) +
                      ".dat " + Utf8Of(0xFF71) + Utf8Of(0xFF72) + " " + Utf8Of(0x2460) +
                      Utf8Of(0x2170));
  EXPECT_EQ(Utf8ToCp932(utf8), cp);
  EXPECT_EQ(Cp932ToUtf32(cp).size(), 19u);
}

TEST(Codepage, UnconvertibleInputIsReplacedOrRefused) {
  struct Case {
    std::string in;
    const char* replaced;
  };
  const Case cases[] = {
      {"ab\x82", "ab?"},            // lone lead byte at the end: one byte, no over-read
      {"\x82", "?"},
      {"\x85\x40x", "?x"},          // unmapped double-byte code: one '?' for both bytes
      {"a\x80z", "a?z"},            // bytes that are no character
      {"\xA0\xFD\xFE\xFF", "????"},
      {std::string("\x82\0z", 3), "?z"},  // lead byte and a NUL: the pair is one character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replaced);
    EXPECT_EQ(Cp932ToUtf8(c.in), c.replaced);
    std::u32string wide = Cp932ToUtf32(c.in);
    EXPECT_EQ(std::string(wide.begin(), wide.end()), c.replaced);
    std::string out = "stale";
    EXPECT_FALSE(Cp932ToUtf8(c.in, &out, Unconvertible::kFail));
    EXPECT_TRUE(out.empty());
  }
}

TEST(Codepage, Utf8ThatCp932LacksIsReplacedOrRefused) {
  struct Case {
    std::string in;
    const char* replaced;
  };
  const Case cases[] = {
      {"a" + Utf8Of(0x1F600) + "b", "a?b"},  // no such character in CP932
      {"a" + Utf8Of(0x00E9), "a?"},
      {"x\xE3\x81", "x?"},                   // truncated sequence at the end
      {"\xC3(", "?("},                       // lead byte without continuation
      {"\xFF\xFE", "??"},
      {"\xED\xA0\x80!", "?!"},               // an encoded surrogate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replaced);
    EXPECT_EQ(Utf8ToCp932(c.in), c.replaced);
    std::string out = "stale";
    EXPECT_FALSE(Utf8ToCp932(c.in, &out, Unconvertible::kFail));
    EXPECT_TRUE(out.empty());
  }
}

TEST(Codepage, EmptyAndLongInput) {
  EXPECT_EQ(Cp932ToUtf8(""), "");
  EXPECT_EQ(Utf8ToCp932(""), "");
  EXPECT_TRUE(Cp932ToUtf32("").empty());
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "\x82\xA0";
  const std::string utf8 = Cp932ToUtf8(big);
  EXPECT_EQ(utf8.size(), 60000u);  // grows past the first output buffer
  EXPECT_EQ(Utf8ToCp932(utf8), big);
}

TEST(Codepage, LeadBytes) {
  for (int b = 0; b < 256; ++b) {
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(IsLeadByte(static_cast<uint8_t>(b)), lead) << b;
  }
}

TEST(Codepage, TruncationKeepsWholeCharacters) {
  struct Case {
    std::string text;
    size_t n;
    size_t expected;
  };
  const std::string mixed = "a\x82\xA0" "b\x95\x5C";  // a, A-double, b, double with trail 0x5C
  const Case cases[] = {
      {mixed, 0, 0}, {mixed, 1, 1}, {mixed, 2, 1}, {mixed, 3, 3}, {mixed, 4, 4},
      {mixed, 5, 4}, {mixed, 6, 6}, {mixed, 100, 6},
      {"\x95\x5C\x95\x5C", 3, 2},         // 0x5C is never taken as a character of its own
      {"\xB1\xB2\xB3", 2, 2},             // half-width kana are single bytes
      {"ab\x82", 3, 3},                   // lone lead byte at the end is one character
      {"ab\x82", 2, 2},
      {"", 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n=" << c.n << " len=" << c.text.size());
    EXPECT_EQ(Cp932PrefixLength(c.text, c.n), c.expected);
    std::string s = c.text;
    TruncateCp932(&s, c.n);
    EXPECT_EQ(s, c.text.substr(0, c.expected));
  }
}

TEST(Codepage, TrailBytePositions) {
  const std::string text = "a\x95\x5C\x5C\x82\xA0\xB1\x82";
  //                        0 1   2   3   4   5   6   7 (lone lead at the end)
  const bool trail[] = {false, false, true, false, false, true, false, false};
  for (size_t i = 0; i < sizeof trail; ++i) EXPECT_EQ(IsTrailByteAt(text, i), trail[i]) << i;
  EXPECT_FALSE(IsTrailByteAt(text, text.size()));
  EXPECT_FALSE(IsTrailByteAt(text, 1000));
}

TEST(Codepage, ThreadsConvertIndependently) {
  const std::string cp = "\x95\x5C\x87\x40\xFA\x40\xB1 text";
  const std::string expected = Cp932ToUtf8(cp);
  std::vector<std::thread> threads;
  std::vector<int> bad(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        if (Cp932ToUtf8(cp) != expected || Utf8ToCp932(expected) != cp) ++bad[t];
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int b : bad) EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace plat
