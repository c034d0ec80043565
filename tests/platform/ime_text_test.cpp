// Input-method text from the desktop: UTF-8 and character positions into CP932 and byte offsets,
// the headless form of the desktop's text events, and the cancel and position requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/headless/headless.h"
#include "platform/headless/window_headless.h"
#include "platform/ime_text.h"
#include "platform/input.h"
#include "platform/queue.h"
#include "platform/window.h"

namespace plat {
namespace {

// Checks text conversion directly through return values, then through the message queue. The
// headless tests script TextInput, TextEditing and KeyPress events, and Take drains the queue
// while recording the composition string and caret that go with each message. Text input must be
// started before typed text and compositions are scripted, and the input-method strings, caret and
// window are shared state that the fixture sets up and tears down around each test. Expected bytes
// come from Sj, so they use the same converter as the code under test.
std::string Sj(const char* utf8) { return Utf8ToCp932(utf8); }

// Start and length count characters, while the results count CP932 bytes, and a character that is
// left out adds none. In "日😀本" with start 2 and length 1, only 日 adds bytes before the start, so
// cursor and clause_start are 2, and the clause over 本 is 2 bytes long.
TEST(ImeTextTest, CompositionPositionsBecomeByteOffsetsOnCharacterBoundaries) {
  struct Case {
    const char* name;
    const char* utf8;
    int start, length;
    std::string cp932;
    int cursor, clause_start, clause_length;
  };
  const Case cases[] = {
      {"ascii, cursor at the end", "abc", 3, 0, "abc", 3, 3, 0},
      {"kana, cursor after two", "にほんご", 2, 0, Sj("にほんご"), 4, 4, 0},
      {"mixed, clause over the kanji", "a日本b", 1, 2, Sj("a日本b"), 1, 1, 4},
      {"a character CP932 lacks is left out", "日😀本", 2, 1, Sj("日本"), 2, 2, 2},
      {"the left-out character inside the clause", "あ😀い", 0, 3, Sj("あい"), 0, 0, 4},
      {"positions past the end stop there", "か", 5, 9, Sj("か"), 2, 2, 0},
      {"negative positions count as 0", "かな", -3, -1, Sj("かな"), 0, 0, 0},
      {"nothing CP932 can hold", "😀", 0, 1, "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    const ImeCompositionText t = CompositionFromUtf8(c.utf8, c.start, c.length);
    EXPECT_EQ(t.cp932, c.cp932) << c.name;
    EXPECT_EQ(t.cursor, c.cursor) << c.name;
    EXPECT_EQ(t.clause_start, c.clause_start) << c.name;
    EXPECT_EQ(t.clause_length, c.clause_length) << c.name;
  }
  // The literal is split before "b" because a hex escape takes every hex digit after it, and
  // "\xFFb" would be read as one escape.
  EXPECT_EQ(CommittedFromUtf8("aあ😀\xFF" "b"), Sj("aあb")) << "unmapped and malformed text left out";
}

TEST(ImeTextTest, CaretIsKeptInsideTheComposition) {
  // The cursor 9 is cut to the 4 bytes of the text. The clause keeps its start at 2 and its length
  // is cut to 4 - 2 = 2. The huge length also checks that start plus length is not computed in a
  // way that overflows.
  SetImeComposition("abcd", 4, ImeCaret{9, 2, 0x7FFFFFFF});
  ImeCaret c = GetImeCaret();
  EXPECT_EQ(c.cursor, 4);
  EXPECT_EQ(c.clause_start, 2);
  EXPECT_EQ(c.clause_length, 2);
  SetImeString(false, "xy", 2);  // the plain setter: cursor at the end, no clause
  c = GetImeCaret();
  EXPECT_EQ(c.cursor, 2);
  EXPECT_EQ(c.clause_length, 0);
}

class HeadlessTextEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    headless::ResetWindow();
    ASSERT_TRUE(CreateMainWindow("t", 800, 600, 0, 0));
  }
  void TearDown() override {
    StopTextInput();
    DestroyMainWindow();
  }
  // One retrieved message, with the composition string and caret as they stood just after that
  // retrieval.
  struct Got {
    uint32_t id;
    uintptr_t wparam;
    intptr_t lparam;
    std::string composition;
    ImeCaret caret;
  };
  // Reads the string and caret inside the loop, since a later message may replace them. Paint and
  // timer messages, and those of other windows, are dropped so that tests can compare exact counts
  // and indexes.
  static std::vector<Got> Take() {
    std::vector<Got> out;
    Message m;
    while (PeekMessage(&m, 0, 0, true)) {
      if (m.window != kMainWindow || m.id == msg::kPaint || m.id == msg::kTimer) continue;
      char buf[64];
      GetImeString(false, buf, sizeof buf);
      out.push_back({m.id, m.wparam, m.lparam, buf, GetImeCaret()});
    }
    return out;
  }
};

TEST_F(HeadlessTextEventsTest, TypingAndComposingJapaneseAsTheDesktopSendsIt) {
  StartTextInput();
  headless::TextInput(0, "aあ");             // typed with no composition: character bytes
  headless::KeyPress(0, kVkBack);            // with its control character
  headless::TextEditing(0, "にほん", 1, 2);   // a composition, clause on the last two
  headless::KeyPress(0, kVkReturn);          // composing: the key alone
  headless::TextInput(0, "日本");             // the commit
  headless::TextEditing(0, "か");
  headless::TextEditing(0, "");              // emptied: cancelled
  const std::vector<Got> got = Take();
  const std::vector<std::pair<uint32_t, uintptr_t>> want = {
      {msg::kChar, 'a'}, {msg::kChar, 0x82}, {msg::kChar, 0xA0},
      {msg::kKeyDown, kVkBack}, {msg::kChar, 8}, {msg::kKeyUp, kVkBack},
      {msg::kImeStartComposition, 0}, {msg::kImeComposition, 0},
      {msg::kKeyDown, kVkReturn}, {msg::kKeyUp, kVkReturn},
      {msg::kImeComposition, 0}, {msg::kImeEndComposition, 0},
      {msg::kImeStartComposition, 0}, {msg::kImeComposition, 0},
      {msg::kImeComposition, 0}, {msg::kImeEndComposition, 0}};
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].id, want[i].first) << i;
    EXPECT_EQ(got[i].wparam, want[i].second) << i;
  }
  // Message 7 is the composition にほん with its clause at character 1, two characters long. At two
  // bytes each, this gives cursor and clause start 2 and clause length 4.
  EXPECT_EQ(got[7].lparam, kImeCompStr);
  EXPECT_EQ(got[7].composition, Sj("にほん"));
  EXPECT_EQ(got[7].caret.cursor, 2);
  EXPECT_EQ(got[7].caret.clause_start, 2);
  EXPECT_EQ(got[7].caret.clause_length, 4);
  EXPECT_EQ(got[10].lparam, kImeResultStr);
  char result[16];
  // The whole queue has been drained by now, so this also shows that the later composition and its
  // cancelling leave the committed string in place.
  EXPECT_EQ(GetImeString(true, result, sizeof result), 4u);
  EXPECT_EQ(std::string(result), Sj("日本"));
  // An lparam of 0 with an empty string marks the cancel, as opposed to kImeCompStr or
  // kImeResultStr.
  EXPECT_EQ(got[14].lparam, 0);
  EXPECT_EQ(got[14].composition, "");

  // With text input off a key is only a key.
  StopTextInput();
  headless::KeyPress(0, kVkEscape);
  // Just the key down and key up: no control character comes between them, as it did for backspace
  // above.
  EXPECT_EQ(Take().size(), 2u);
}

TEST_F(HeadlessTextEventsTest, CancelEndsAnOpenCompositionAndPositionsAreRecorded) {
  StartTextInput();
  CancelComposition();  // nothing open: only counted
  EXPECT_TRUE(Take().empty());
  headless::TextEditing(0, "かな");
  // Discards the messages that open the composition, so that the next Take holds just those of the
  // cancel.
  Take();
  CancelComposition();
  const std::vector<Got> got = Take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].id, msg::kImeComposition);
  EXPECT_EQ(got[0].lparam, 0);
  EXPECT_EQ(got[0].composition, "");
  EXPECT_EQ(got[1].id, msg::kImeEndComposition);
  // Counts both calls, including the one made with no composition open.
  EXPECT_EQ(headless::CompositionCancels(), 2);
  // The next composition opens anew.
  headless::TextEditing(0, "か");
  EXPECT_EQ(Take().front().id, msg::kImeStartComposition);

  SetTextInputPosition(153, 113, 16);
  SetTextInputPosition(170, 113, 16);
  EXPECT_EQ(headless::TextInputSpots(),
            (std::vector<headless::TextInputSpot>{{153, 113, 16}, {170, 113, 16}}));
}

}  // namespace
}  // namespace plat
