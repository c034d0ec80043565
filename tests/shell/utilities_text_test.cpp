// Message-variable expansion, double-byte cutting and in-place splitting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_rules.h"
#include "shell/utilities.h"

namespace {

struct ExpandCase {
  const char* src;
  int value;
  int battle;
  size_t cap;
  std::string want;
};

TEST(ExpandMessageVars, ExpandsMarkersWithinTheDestination) {
  const std::string name2 = kTechniqueNames[2];
  const ExpandCase cases[] = {
      {"HP @d", -12, 1, 64, "HP -12"},
      {"@E", 0, 2, 64, name2},
      {"[@de]", 55, 2, 64, "[" + name2 + "]"},  // the name replaces the number
      {"@D!", 7, 1, 64, "7!"},
      {"@x", 0, 1, 64, "x"},
      {"abc@", 0, 1, 64, "abc"},
      {"@e", 0, 0, 64, ""},   // before any battle
      {"@e", 0, 9, 64, ""},   // a bad battle number from a save
      {"@e", 0, -1, 64, ""},
      // A trail byte that looks like '@' (0x40) belongs to its character and is copied.
      {"\x82\x40@d", 5, 1, 64, "\x82\x40" "5"},
      {"A\x82", 0, 1, 64, "A\x82"},  // a lead byte just before the end
      {"@\x82\xA0!", 0, 1, 64, "\x82\xA0!"},  // a stray "@" before a double-byte character
      // Bounded: cut on a character boundary, expansions included.
      {"ABCDEF", 0, 1, 4, "ABC"},
      {"A\x82\xA0", 0, 1, 3, "A"},
      {"A\x82\xA0", 0, 1, 4, "A\x82\xA0"},
      {"@d", -12345, 1, 4, "-12"},
      {"x@e", 0, 3, 3, "x"},  // a name of 2-byte characters: only whole ones
      {"x@e", 0, 3, 5, std::string("x") + std::string(kTechniqueNames[3], 2)},
      {"abc", 0, 1, 1, ""},
  };
  for (const ExpandCase& c : cases) {
    g_BattleValue = c.value;
    g_BattleNo = c.battle;
    std::vector<char> dst(c.cap + 8, '#');
    const int n = ExpandMessageVars(c.src, dst.data(), c.cap);
    EXPECT_EQ(std::string(dst.data()), c.want) << c.src << " cap " << c.cap;
    EXPECT_EQ(n, static_cast<int>(c.want.size())) << c.src;
    for (size_t i = c.cap; i < dst.size(); ++i) EXPECT_EQ(dst[i], '#') << "wrote past cap: " << c.src;
  }
  g_BattleValue = 0;
  g_BattleNo = 0;
}

TEST(ExpandMessageVars, TechniqueNamesAreDoubleByteText) {
  EXPECT_STREQ(kTechniqueNames[0], "");
  for (int i = 1; i <= 3; ++i) {
    const std::string name = kTechniqueNames[i];
    ASSERT_FALSE(name.empty());
    ASSERT_EQ(name.size() % 2, 0u);
    for (size_t k = 0; k < name.size(); k += 2) EXPECT_EQ(IsDbcsAt(name.c_str(), static_cast<int>(k)), 1);
  }
}

TEST(TruncateDbcs, CutsOnCharacterBoundariesAndStopsAtTheEnd) {
  struct Case {
    const char* text;
    int n;
    int want;
  };
  // Bytes 4 and 5 form one double-byte character.
  const Case cases[] = {
      {"abcd\x82\xA0", 4, 4}, {"abcd\x82\xA0", 5, 4}, {"abcd\x82\xA0", 6, 6},
      {"abcd\x82\xA0", 100, 6},  // n beyond the text
      {"abcd\x82\xA0", 0, 0},    {"abcd\x82\xA0", -1, 0},
      {"ab\x82", 3, 3},          // a lead byte just before the NUL counts as one byte
      {"ab\x82", 2, 2},          {"\x82\xA0\x82\xA0", 3, 2},
  };
  for (const Case& c : cases) {
    char buf[32] = {};
    std::string(c.text).copy(buf, sizeof buf - 1);
    buf[31] = 'Z';
    EXPECT_EQ(TruncateDbcs(buf, c.n), c.want) << c.text << " " << c.n;
    EXPECT_EQ(std::string(buf), std::string(c.text).substr(0, c.want));
    EXPECT_EQ(buf[31], 'Z');
  }
}

TEST(IsDbcsAt, TellsWhetherTheCoveringCharacterIsDoubleByte) {
  const char* text = "abcd\x82\xA0" "e";
  const int want[] = {0, 0, 0, 0, 1, 1, 0, 0, 0};  // byte 7 is the NUL, 8 lies beyond it
  for (int n = 0; n < 9; ++n) EXPECT_EQ(IsDbcsAt(text, n), want[n]) << n;
  EXPECT_EQ(IsDbcsAt(text, -1), 0);
  EXPECT_EQ(IsDbcsAt("a\x82", 1), 0);  // a lone lead byte at the end
  EXPECT_EQ(IsDbcsAt("a\x82", 5), 0);
}

std::vector<std::string> Split(std::string line, int cap, char sep = ',') {
  std::vector<char> buf(line.begin(), line.end());
  buf.push_back('\0');
  std::vector<char*> items(cap, nullptr);
  const int n = sep == ',' ? SplitComma(items.data(), cap, buf.data())
                           : SplitChar(items.data(), cap, buf.data(), sep);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.emplace_back(items[i]);
  return out;
}

TEST(SplitComma, SplitsInPlaceSkippingLeadingBlanks) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Split("  a, b,,c,", 10), (V{"a", "b", "", "c", ""}));
  EXPECT_EQ(Split("", 10), (V{""}));
  EXPECT_EQ(Split(" \t ", 10), (V{""}));
  EXPECT_EQ(Split("a ,\tb  ", 10), (V{"a ", "b  "}));  // nothing trimmed at an item's end
  EXPECT_EQ(Split("x/ y//z", 10, '/'), (V{"x", "y", "", "z"}));
  EXPECT_EQ(Split("a,b", 10, '/'), (V{"a,b"}));
}

TEST(SplitComma, CapacityKeepsTheRestInTheLastItem) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Split("a,b,c,d", 2), (V{"a", "b,c,d"}));
  EXPECT_EQ(Split("a,b,c,d", 1), (V{"a,b,c,d"}));
  EXPECT_EQ(Split("a,b,", 3), (V{"a", "b", ""}));
}

}  // namespace
