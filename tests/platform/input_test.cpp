// Input state and the headless input script: messages, parameters, times, key state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/queue.h"

namespace plat {
namespace {

// Runs scripted input through the message queue and compares the messages, their times and the
// input state that follows from them; the last tests call the key, string and text-input functions
// directly. Scripted events carry a virtual time and reach the queue once the clock gets there,
// while key, cursor and composition state changes when a message is retrieved. All of this state
// is shared by the process, so Reset has to run before each test.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Reset(); }
  // Takes off the hook that TextInputHookSeesEachChangeOnce installs, even if that test stops
  // early.
  void TearDown() override { SetTextInputHook(nullptr); }
};

// The parts of a message that the table compares. The time is left out and is checked in
// ScriptedInputArrivesAtItsVirtualTime.
struct Expected {
  uint32_t id;
  uintptr_t wparam;
  intptr_t lparam;
};

bool operator==(const Expected& a, const Expected& b) {
  return a.id == b.id && a.wparam == b.wparam && a.lparam == b.lparam;
}
// Hexadecimal, because in a failure the flags in wparam and lparam are easier to tell apart that
// way.
std::ostream& operator<<(std::ostream& os, const Expected& e) {
  return os << std::hex << "{0x" << e.id << ", 0x" << e.wparam << ", 0x" << e.lparam << "}";
}

// Takes messages until none is waiting. Peeking does not move the virtual clock, so events
// scripted for a later time would stay behind; the table scripts everything at time 0.
std::vector<Expected> TakeAll() {
  std::vector<Expected> out;
  Message m;
  while (PeekMessage(&m, 0, 0, true)) {
    EXPECT_EQ(m.window, kMainWindow);
    out.push_back({m.id, m.wparam, m.lparam});
  }
  return out;
}

// Starts from an unsigned value, so where intptr_t has 64 bits a set top bit, as in 0xC0000001, is
// not extended as a sign.
constexpr intptr_t KeyData(uint32_t bits) { return static_cast<intptr_t>(bits); }

TEST_F(InputTest, ScriptedEventsBecomeMessagesWithTheirParameters) {
  using headless::Button;
  const intptr_t xy = MakeXY(12, 34);
  struct Case {
    const char* name;
    // A plain function pointer, so the script lambdas can capture nothing.
    void (*script)();
    std::vector<Expected> messages;
  };
  // A button message carries the button word as it is after the change: the press includes its own
  // button, the release does not. The wheel puts 120 per notch in the high half of wparam, so -2
  // notches give -240, which is 0xFF10 in 16 bits.
  const Case cases[] = {
      {"click", [] { headless::Click(0, 12, 34); },
       {{msg::kLButtonDown, kMkLButton, xy}, {msg::kLButtonUp, 0, xy}}},
      {"double click", [] { headless::DoubleClick(0, 12, 34); },
       {{msg::kLButtonDown, kMkLButton, xy}, {msg::kLButtonUp, 0, xy},
        {msg::kLButtonDblClk, kMkLButton, xy}, {msg::kLButtonUp, 0, xy}}},
      {"right and middle", [] { headless::RightClick(0, 12, 34); headless::MiddleClick(0, 12, 34); },
       {{msg::kRButtonDown, kMkRButton, xy}, {msg::kRButtonUp, 0, xy},
        {msg::kMButtonDown, kMkMButton, xy}, {msg::kMButtonUp, 0, xy}}},
      {"drag with shift", [] {
         headless::KeyDown(0, kVkShift);
         headless::ButtonDown(0, Button::Left, 12, 34);
         headless::MouseMove(0, 12, 34);
         headless::ButtonUp(0, Button::Left, 12, 34);
       },
       {{msg::kKeyDown, kVkShift, KeyData(1)}, {msg::kLButtonDown, kMkLButton | kMkShift, xy},
        {msg::kMouseMove, kMkLButton | kMkShift, xy}, {msg::kLButtonUp, kMkShift, xy}}},
      {"wheel", [] { headless::Wheel(0, 1, 12, 34); headless::Wheel(0, -2, 12, 34); },
       {{msg::kMouseWheel, 120u << 16, xy}, {msg::kMouseWheel, 0xFF10u << 16, xy}}},
      {"key down, repeat, up", [] {
         headless::KeyDown(0, kVkReturn);
         // A second press with no release between is a repeat, marked by 0x40000000 (the key was
         // already down). The release carries that bit and 0x80000000 as well, hence 0xC0000001.
         headless::KeyDown(0, kVkReturn);
         headless::KeyUp(0, kVkReturn);
       },
       {{msg::kKeyDown, kVkReturn, KeyData(0x00000001)}, {msg::kKeyDown, kVkReturn, KeyData(0x40000001)},
        {msg::kKeyUp, kVkReturn, KeyData(0xC0000001)}}},
      {"alt+enter", [] {
         headless::KeyDown(0, kVkMenu);
         // While alt is held, enter arrives as system key messages with 0x20000000 set, so its
         // release is 0x80000000 + 0x40000000 + 0x20000000 + 1 = 0xE0000001.
         headless::KeyPress(0, kVkReturn);
         headless::KeyUp(0, kVkMenu);
       },
       {{msg::kSysKeyDown, kVkMenu, KeyData(0x20000001)}, {msg::kSysKeyDown, kVkReturn, KeyData(0x20000001)},
        {msg::kSysKeyUp, kVkReturn, KeyData(0xE0000001)}, {msg::kSysKeyUp, kVkMenu, KeyData(0xE0000001)}}},
      {"F10 is a system key", [] { headless::KeyPress(0, kVkF10); },
       {{msg::kSysKeyDown, kVkF10, KeyData(0x00000001)}, {msg::kSysKeyUp, kVkF10, KeyData(0xC0000001)}}},
      {"characters", [] { headless::Char(0, 0x82); headless::Char(0, 0xA0); },
       {{msg::kChar, 0x82, 1}, {msg::kChar, 0xA0, 1}}},
      {"input method", [] {
         headless::ImeComposition(0, "\x82\xA0");
         // The composition is already open, so this sends no second start message.
         headless::ImeComposition(0, "\x82\xA0\x82\xA2");
         headless::ImeResult(0, "\x88\xA4");
         // A result with no open composition still comes as a full sequence: start, result, end.
         headless::ImeResult(0, "x");
         // Nothing is open here, yet the scripted cancel still sends an empty composition and an
         // end.
         headless::ImeCancel(0);
       },
       {{msg::kImeStartComposition, 0, 0}, {msg::kImeComposition, 0, kImeCompStr},
        {msg::kImeComposition, 0, kImeCompStr}, {msg::kImeComposition, 0, kImeResultStr},
        {msg::kImeEndComposition, 0, 0}, {msg::kImeStartComposition, 0, 0},
        {msg::kImeComposition, 0, kImeResultStr}, {msg::kImeEndComposition, 0, 0},
        {msg::kImeComposition, 0, 0}, {msg::kImeEndComposition, 0, 0}}},
      {"activation", [] {
         headless::Activate(0, kWaClickActive, false);
         // The true goes into the high half of wparam, giving 0x10000 with kWaInactive in the low
         // half.
         headless::Activate(0, kWaInactive, true);
       },
       {{msg::kActivate, kWaClickActive, 0}, {msg::kActivate, 0x10000, 0}}},
      {"raw message", [] { headless::ScheduleMessage(0, Message{kMainWindow, msg::kSoundEnd, 0xFFFA, 3, 0}); },
       {{msg::kSoundEnd, 0xFFFA, 3}}},
  };
  for (const Case& c : cases) {
    // Needed for each case: the drag script never releases shift, which would otherwise show up in
    // the button words of later cases.
    headless::Reset();
    c.script();
    EXPECT_EQ(TakeAll(), c.messages) << c.name;
    EXPECT_EQ(headless::PendingScriptEvents(), 0u) << c.name;
  }
}

TEST_F(InputTest, ScriptedInputArrivesAtItsVirtualTime) {
  // Scripted out of order on purpose: the key at 250 must come before the click at 1000.
  headless::Click(1000, 3, 4);
  headless::KeyPress(250, kVkSpace);
  Message m;
  EXPECT_FALSE(PeekMessage(&m, 0, 0, false));  // nothing has arrived yet
  const std::vector<std::pair<uint32_t, uint32_t>> expect = {
      {msg::kKeyDown, 250}, {msg::kKeyUp, 250}, {msg::kLButtonDown, 1000}, {msg::kLButtonUp, 1000}};
  for (const auto& [id, at] : expect) {
    // With nothing waiting, GetMessage moves the virtual clock to the next scripted event, so
    // NowMs equals the time of the message.
    ASSERT_TRUE(GetMessage(&m));
    EXPECT_EQ(m.id, id);
    EXPECT_EQ(m.time, at);
    EXPECT_EQ(NowMs(), at);
  }
  // Input that arrived earlier comes before a message posted later, even if read later.
  headless::Wheel(1100, 1, 0, 0);
  // The clock goes from 1000 to 1200, past the wheel at 1100, so the wheel is already due when the
  // message is posted.
  Sleep(200);
  PostMessage(kMainWindow, msg::kUser, 0, 0);
  ASSERT_TRUE(GetMessage(&m));
  EXPECT_EQ(m.id, msg::kMouseWheel);
  EXPECT_EQ(m.time, 1100u);
}

TEST_F(InputTest, KeyStateCursorAndStringsFollowRetrievedMessages) {
  headless::KeyDown(10, kVkLShift);
  headless::ButtonDown(10, headless::Button::Right, 7, 8);
  headless::ImeComposition(10, "\x82\xA0");
  // Brings the clock to 10, so all three events are due while none has been retrieved.
  Sleep(10);
  Message m;
  ASSERT_TRUE(PeekMessage(&m, 0, 0, false));
  EXPECT_EQ(GetAsyncKeyState(kVkLShift), 0);  // not yet retrieved

  ASSERT_TRUE(GetMessage(&m));  // shift
  EXPECT_NE(GetAsyncKeyState(kVkLShift) & 0x8000, 0);
  EXPECT_NE(GetAsyncKeyState(kVkShift) & 0x8000, 0);  // the plain key follows either side
  EXPECT_EQ(GetAsyncKeyState(kVkRShift), 0);
  ASSERT_TRUE(GetMessage(&m));  // right button
  EXPECT_NE(GetAsyncKeyState(kVkRButton) & 0x8000, 0);
  EXPECT_EQ(MouseButtonWord(), kMkRButton | kMkShift);
  int x = 0, y = 0;
  GetCursorClientPos(&x, &y);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  ASSERT_TRUE(GetMessage(&m));  // start composition
  char buf[8];
  // The start message alone brings no text; the string appears with the composition message after
  // it.
  EXPECT_EQ(GetImeString(false, buf, sizeof buf), 0u);
  ASSERT_TRUE(GetMessage(&m));  // composition
  EXPECT_EQ(GetImeString(false, buf, sizeof buf), 2u);
  EXPECT_STREQ(buf, "\x82\xA0");

  headless::KeyUp(20, kVkLShift);
  ASSERT_TRUE(GetMessage(&m));
  EXPECT_EQ(GetAsyncKeyState(kVkShift), 0);
}

TEST_F(InputTest, KeyStateStore) {
  EXPECT_EQ(GetKeyState(kVkCapital), 0);
  SetKeyDown(kVkCapital, true);
  // The top bit means down and the lowest bit toggled on. The cast keeps the top bit from turning
  // the value negative in the comparison.
  EXPECT_EQ(static_cast<uint16_t>(GetKeyState(kVkCapital)), 0x8001);  // down and toggled on
  SetKeyDown(kVkCapital, true);  // a repeat does not toggle
  SetKeyDown(kVkCapital, false);
  // The press toggled the key on, and the repeat and the release left that alone, so just the low
  // bit remains. The next press and release bring it back to 0.
  EXPECT_EQ(GetKeyState(kVkCapital), 1);
  SetKeyDown(kVkCapital, true);
  SetKeyDown(kVkCapital, false);
  EXPECT_EQ(GetKeyState(kVkCapital), 0);
  // Both sides of a modifier: the plain key stays down until both are up.
  SetKeyDown(kVkLControl, true);
  SetKeyDown(kVkRControl, true);
  SetKeyDown(kVkLControl, false);
  EXPECT_NE(GetAsyncKeyState(kVkControl) & 0x8000, 0);
  SetKeyDown(kVkRControl, false);
  EXPECT_EQ(GetAsyncKeyState(kVkControl), 0);
  // Out-of-range codes are ignored.
  SetKeyDown(-1, true);
  // kVkCount is the first code past the end of the range, and -1 lies just before its start.
  SetKeyDown(kVkCount, true);
  EXPECT_EQ(GetAsyncKeyState(kVkCount), 0);
  EXPECT_EQ(GetAsyncKeyState(-1), 0);
}

TEST_F(InputTest, ImeStringCopyIsBounded) {
  const std::string s = "\x82\xA0\x82\xA2\x82\xA4";
  SetImeString(true, s.data(), s.size());
  char buf[4];
  // Filled with a nonzero byte so that the '\0' found in buf[3] must have been written by the
  // copy.
  std::memset(buf, 'Z', sizeof buf);
  // Three of the 6 bytes fit beside the terminator. The cut is by bytes and falls inside the
  // second two-byte character.
  EXPECT_EQ(GetImeString(true, buf, sizeof buf), 6u);  // full length reported
  EXPECT_EQ(std::string(buf, 3), s.substr(0, 3));
  EXPECT_EQ(buf[3], '\0');
  EXPECT_EQ(GetImeString(true, nullptr, 0), 6u);  // length only
  // The composition string is separate from the result set above and is empty, so the buffer is
  // ended at its first byte.
  EXPECT_EQ(GetImeString(false, buf, sizeof buf), 0u);
  EXPECT_EQ(buf[0], '\0');
}

TEST_F(InputTest, TextInputHookSeesEachChangeOnce) {
  // Static so that the hook lambda can reach it without a capture; it is cleared because it
  // outlives a single run of the test.
  static std::vector<bool> calls;
  calls.clear();
  SetTextInputHook([](bool on) { calls.push_back(on); });
  StartTextInput();
  // Already on, so the hook is not called again; the second stop below is likewise silent.
  StartTextInput();
  EXPECT_TRUE(IsTextInputActive());
  StopTextInput();
  StopTextInput();
  EXPECT_FALSE(IsTextInputActive());
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace plat
