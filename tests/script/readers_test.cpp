// The stream readers, the call stack, the comparison and the condition lists, on small images.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gamekit/assembler.h"
#include "link_gaps.h"
#include "script/image.h"

namespace {

// Feeds small hand-made byte images to the script readers and checks the value returned together
// with the stream position and the fault flag. Load() installs an image and the reads then advance
// g_ScriptPc through it, so the order of calls within a test is the order of the bytes. Reads past
// the end give 0 or an empty string, set the fault and leave the position at the image's end.
// Variables and call depth are globals that outlive a test, hence the clearing in SetUp().
class ReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& v : g_ScriptVars) v = 0;
    g_CallDepth = 0;
  }
  void Load(std::vector<uint8_t> bytes) {
    // The bytes move into the member so that the pointer handed over stays valid until the next
    // Load() or the end of the test.
    image_ = std::move(bytes);
    ScriptSetImage(image_.data(), static_cast<uint32_t>(image_.size()));
  }
  std::vector<uint8_t> image_;
};

TEST_F(ReadersTest, NumbersAreLittleEndianAndBoundedByTheImage) {
  // 34 12 reads as 0x1234 and 78 56 34 12 as 0x12345678, which leaves the single byte FF for the
  // failing read. That read moves the position from 6 to 7, not past the end.
  Load({0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF});
  EXPECT_EQ(ScriptReadU16(), 0x1234);
  EXPECT_EQ(ScriptReadU32(), 0x12345678u);
  EXPECT_FALSE(g_ScriptFault);
  EXPECT_EQ(ScriptReadU16(), 0) << "one byte left";
  EXPECT_TRUE(g_ScriptFault);
  EXPECT_EQ(g_ScriptPc, 7u);
  EXPECT_EQ(g_ScriptSize, 7u) << "the image keeps its size";

  Load({1, 2, 3});
  // Three bytes are too few for four: the result is 0, not a number built from the bytes that were
  // there.
  EXPECT_EQ(ScriptReadU32(), 0u);
  EXPECT_TRUE(g_ScriptFault);
  EXPECT_EQ(g_ScriptPc, 3u);
}

TEST_F(ReadersTest, StringsAreCutOnCharacterBoundariesAndTheStreamStaysAligned) {
  struct Case {
    const char* what;
    std::vector<uint8_t> text;  // without its NUL
    // Capacity of the target including the NUL, so a cap of 3 stores at most two bytes of text.
    size_t cap;
    std::vector<uint8_t> stored;
  };
  // With cap 3, 'a' leaves room for one more byte; the pair 82 A0 needs two, so 'a' alone is
  // stored. In 95 5C the second byte equals an ASCII backslash but belongs to the pair and must
  // stay with it.
  const Case cases[] = {
      {"fits", {'a', 'b'}, 8, {'a', 'b'}},
      {"empty", {}, 8, {}},
      {"cut", {'a', 'b', 'c', 'd'}, 3, {'a', 'b'}},
      {"a pair is not split", {'a', 0x82, 0xA0, 'b'}, 3, {'a'}},
      {"a pair that fits", {'a', 0x82, 0xA0, 'b'}, 4, {'a', 0x82, 0xA0}},
      {"trail byte 0x5C", {0x95, 0x5C, 'x'}, 3, {0x95, 0x5C}},
      {"cap 1", {'a'}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = c.text;
    bytes.push_back(0);
    // The word 0x002A after the NUL shows where the stream stands: a reader that stopped at the
    // cut would return leftover text instead.
    bytes.push_back(0x2A);
    bytes.push_back(0x00);
    Load(bytes);
    char dst[16];
    // A fill that is not zero makes a NUL or text byte written at dst[cap] visible.
    std::memset(dst, 0x55, sizeof dst);
    ScriptReadString(dst, c.cap);
    EXPECT_EQ(std::vector<uint8_t>(dst, dst + std::strlen(dst)), c.stored);
    EXPECT_EQ(static_cast<uint8_t>(dst[c.cap]), 0x55) << "nothing written past the capacity";
    EXPECT_EQ(ScriptReadU16(), 0x2A) << "the next operand follows the real NUL";
    EXPECT_FALSE(g_ScriptFault);
  }
  Load({'a', 'b'});  // no NUL before the end
  // Filled beforehand, so the empty result proves that the failing read wrote the NUL itself.
  char dst[8] = "zzz";
  ScriptReadString(dst, sizeof dst);
  EXPECT_STREQ(dst, "");
  EXPECT_TRUE(g_ScriptFault);
  EXPECT_EQ(g_ScriptPc, 2u);
}

TEST_F(ReadersTest, ValuesAndVariables) {
  g_ScriptVars[3] = 77;
  // Bit 15 chooses the kind of operand: 0x0005 is the number 5, 0x8003 is variable 3 and so 77,
  // and 0x7FFF is the largest plain number.
  Load({0x05, 0x00, 0x03, 0x80, 0xFF, 0x7F});
  EXPECT_EQ(ScriptReadValue(), 5);
  EXPECT_EQ(ScriptReadValue(), 77);
  EXPECT_EQ(ScriptReadValue(), 0x7FFF);
  ScriptSetVar(1023, 9);
  EXPECT_EQ(ScriptGetVar(1023), 9);
  // 1023 is the last variable. A write beyond it is dropped and a read there gives 0.
  ScriptSetVar(1024, 9);
  EXPECT_EQ(ScriptGetVar(1024), 0);
  EXPECT_EQ(ScriptGetVar(0xFFFFFFFF), 0);
}

TEST_F(ReadersTest, CallStackPushesPopsAndRefusesTheHundredTwentyNinthCall) {
  Load(std::vector<uint8_t>(64, 0));
  g_ScriptPc = 10;
  EXPECT_TRUE(ScriptGosub(40));
  EXPECT_EQ(g_ScriptPc, 40u);
  EXPECT_TRUE(ScriptGosub(0xFFFFFFFF));
  // Two entries now lie on the stack, 10 and 40, so the first return lands on 40 and the second on
  // 10.
  EXPECT_EQ(g_ScriptPc, 40u) << "all ones pushes without jumping";
  ScriptReturn();
  ScriptReturn();
  EXPECT_EQ(g_ScriptPc, 10u);
  ScriptReturn();
  EXPECT_EQ(g_ScriptPc, 10u) << "a return at depth 0 does nothing";
  EXPECT_FALSE(g_ScriptFault);

  EXPECT_FALSE(ScriptGosub(64)) << "target at the image size";
  EXPECT_TRUE(g_ScriptFault);
  // The refused call left nothing on the stack, so no return address has to be undone.
  EXPECT_EQ(g_CallDepth, 0);

  Load(std::vector<uint8_t>(64, 0));
  for (int i = 0; i < kCallStackSize; ++i) ASSERT_TRUE(ScriptGosub(2));
  EXPECT_FALSE(ScriptGosub(2));
  EXPECT_TRUE(g_ScriptFault);
  EXPECT_EQ(g_CallDepth, kCallStackSize);

  Load(std::vector<uint8_t>(8, 0));
  EXPECT_FALSE(ScriptJump(8));
  EXPECT_TRUE(g_ScriptFault);
  // A failed jump puts the position at the image's end, the same place a failed read leaves it.
  EXPECT_EQ(g_ScriptPc, 8u);
}

TEST_F(ReadersTest, CompareMasksBothSidesTo15Bits) {
  struct Case {
    uint32_t a, op, b;
    int want;
  };
  // The operators are 2 equal, 3 greater, 4 less, 5 greater or equal, 6 less or equal and 7 not
  // equal; 0, 1 and 8 give 0. 0x12 acts as 2, so higher bits of the code are ignored. With bit 15
  // masked off, 65535 becomes 32767 and 32768 becomes 0.
  const Case cases[] = {
      {5, 2, 5, 1}, {5, 2, 6, 0}, {6, 3, 5, 1}, {5, 3, 5, 0}, {4, 4, 5, 1}, {5, 4, 5, 0},
      {5, 5, 5, 1}, {4, 5, 5, 0}, {5, 6, 5, 1}, {6, 6, 5, 0}, {5, 7, 6, 1}, {5, 7, 5, 0},
      {5, 0, 5, 0}, {5, 1, 5, 0}, {5, 8, 5, 0}, {5, 0x12, 5, 1},
      {65535, 2, 32767, 1}, {32768, 2, 0, 1}, {65535, 3, 32766, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ScriptCompare(c.a, c.op, c.b), c.want) << c.a << " " << c.op << " " << c.b;
}

TEST_F(ReadersTest, ConditionListsFoldLeftToRight) {
  using gamekit::Cmp;
  using gamekit::Condition;
  g_ScriptVars[1] = 1;
  g_ScriptVars[2] = 0;
  g_ScriptVars[5] = 9;
  g_ScriptVars[7] = 12;
  g_ScriptVars[8] = 65535;
  struct Case {
    const char* what;
    Condition c;
    int want;
  };
  // The fold keeps one running result. "1 or 2 and 2" is (1 or 0) and 0 = 0, where binding "and"
  // first would give 1. A negating connector inverts the result so far, not the term after it:
  // "not 2 and 1" turns 0 into 1, then 1 and 1 = 1.
  const Case cases[] = {
      {"term set", Condition().Term(1), 1},
      {"term clear", Condition().Term(2), 0},
      {"5 < 10", Condition().Term(5).Compare(Cmp::kLess, 10), 1},
      {"5 > var 7", Condition().Term(5).CompareVar(Cmp::kGreater, 7), 0},
      {"5 < var 7", Condition().Term(5).CompareVar(Cmp::kLess, 7), 1},
      {"65535 == 32767", Condition().Term(8).Compare(Cmp::kEqual, 32767 & 0x3FFF).Or().Term(8).CompareVar(Cmp::kEqual, 8), 1},
      {"1 and 2", Condition().Term(1).And().Term(2), 0},
      {"1 or 2", Condition().Term(1).Or().Term(2), 1},
      {"not 1 or 2", Condition().Term(1).Or(true).Term(2), 0},
      {"not 2 and 1", Condition().Term(2).And(true).Term(1), 1},
      {"no precedence: 1 or 2 and 2", Condition().Term(1).Or().Term(2).And().Term(2), 0},
      {"connector 2 ignores the next value", Condition().Term(1).Skip(2).Term(2), 1},
      {"lone negation", Condition().Not(1), 0},
      {"lone negation of a clear term", Condition().Not(2), 1},
      {"negated comparison", Condition().Term(5).Compare(Cmp::kLess, 10).And(true).Term(1), 0},
      {"bad comparison op", Condition().Term(5).Raw(0x8018).Raw(0x8009), 0},
      {"trailing connector", Condition().Term(1).Raw(0x8000), 1},
      // A comparison that ends the list has no right side: it compares with 0.
      {"9 == (nothing)", Condition().Term(5).Raw(0x8012), 0},
      {"0 == (nothing)", Condition().Term(2).Raw(0x8012), 1},
      {"1 or 9 < (nothing)", Condition().Term(1).Or().Term(5).Raw(0x8014), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes;
    for (uint16_t w : c.c.words()) {
      bytes.push_back(static_cast<uint8_t>(w));
      bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    // A word with bit 15 clear ends the list and belongs to the next command, so the position must
    // stop in front of it.
    bytes.push_back(0x2A);
    bytes.push_back(0x00);
    Load(bytes);
    EXPECT_EQ(ScriptEvalCondition(), c.want);
    EXPECT_EQ(g_ScriptPc, bytes.size() - 2) << "the next command's code stays unread";
    EXPECT_FALSE(g_ScriptFault);
  }
}

TEST_F(ReadersTest, MalformedConditionListsAreBounded) {
  g_ScriptVars[1] = 1;
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 81; ++i) {  // 81 words: term, or, term, ...
    const uint16_t w = (i % 2 == 0) ? 0x8001 : 0x8001;
    bytes.push_back(static_cast<uint8_t>(w));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  }
  bytes.push_back(0x02);
  bytes.push_back(0x00);
  Load(bytes);
  // 81 words of two bytes make 162. They are all skipped even though the answer is already false,
  // so the script goes on at the next command.
  EXPECT_EQ(ScriptEvalCondition(), 0) << "more than 80 words is false";
  EXPECT_EQ(g_ScriptPc, 162u) << "and consumed whole";

  Load({0x02, 0x00});
  EXPECT_EQ(ScriptEvalCondition(), 0) << "an empty list is false";
  EXPECT_EQ(g_ScriptPc, 0u);

  // Variable 1 is set, so the first word alone would be true; the half word after it still makes
  // the whole list false.
  Load({0x01, 0x80, 0x01});  // the list runs into the end
  EXPECT_EQ(ScriptEvalCondition(), 0);
  EXPECT_TRUE(g_ScriptFault);
  EXPECT_EQ(g_ScriptPc, 3u);
}

}  // namespace
