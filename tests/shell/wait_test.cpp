// Timed waits that pump messages: early ends by kind, the absolute deadline, nested waits, the
// pump and the click poll.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "shell/startup.h"
#include "script/script_fixture.h"

namespace {

// These ids belong to the tests: At schedules them for a virtual time, so their handlers run from
// the message pump while WaitTime is still waiting.
constexpr uint32_t kSetInterrupt = plat::msg::kUser + 1;
constexpr uint32_t kSetEffect = plat::msg::kUser + 2;
constexpr uint32_t kNestedWait = plat::msg::kUser + 3;
constexpr uint32_t kQuitNow = plat::msg::kUser + 4;
int g_dispatched_mouse = 0;
int g_passes = 0;

intptr_t WaitWindowProc(plat::WindowHandle w, uint32_t id, uintptr_t wp, intptr_t lp) {
  switch (id) {
    case kSetInterrupt:
      g_InputInterrupt = kInterruptNow;
      return 0;
    case kSetEffect:
      g_EffectState = static_cast<int32_t>(wp);
      return 0;
    case kQuitNow:
      plat::PostQuitMessage(5);
      return 0;
    case kNestedWait:  // a handler that waits itself, as an effect started by a click would
      // wp is the nested length in milliseconds. The call with 0 sets the deadline, and the call
      // with 1 waits for it, with the second argument as the kind.
      WaitTime(0, static_cast<uint32_t>(wp));
      WaitTime(1, 1);
      return 0;
    default:
      if (id >= plat::msg::kMouseFirst && id <= plat::msg::kMButtonDblClk) ++g_dispatched_mouse;
      return ScriptTestWindowProc(w, id, wp, lp);
  }
}

class WaitTest : public ScriptTest {
 protected:
  // The base set-up comes first, because its window procedure is then replaced by one that still
  // hands other messages to ScriptTestWindowProc. The sound tick is hooked to count the passes of
  // a wait.
  void SetUp() override {
    ScriptTest::SetUp();
    plat::SetWindowProc(plat::kMainWindow, WaitWindowProc);
    g_dispatched_mouse = 0;
    g_passes = 0;
    g_ShellLinks.sound_tick = [] { ++g_passes; };
  }
  void At(uint32_t t, uint32_t id, uintptr_t wp = 0) {
    plat::Message m;
    m.window = plat::kMainWindow;
    m.id = id;
    m.wparam = wp;
    plat::headless::ScheduleMessage(t, m);
  }
};

TEST_F(WaitTest, EarlyEndsByKind) {
  struct Case {
    uint32_t kind;
    uint32_t event;  // what a handler does at 50 ms
    uintptr_t effect;
    int ends_early;
  };
  std::vector<Case> cases;
  // Kinds 0 to 5 with three events make 18 cases. An interrupt ends kinds 1 and 2, effect state 2
  // ends kind 4, effect state 4 ends kind 3, and kinds 0 and 5 run to the deadline.
  for (uint32_t kind = 0; kind <= 5; ++kind) {
    cases.push_back({kind, kSetInterrupt, 0, kind == 1 || kind == 2});
    cases.push_back({kind, kSetEffect, 2, kind == 4});
    cases.push_back({kind, kSetEffect, 4, kind == 3});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " event " << c.event << " effect " << c.effect);
    // Each case needs a restarted clock, since 50 and 500 are compared with NowMs as absolute
    // times.
    plat::headless::Reset();
    plat::SetWindowProc(plat::kMainWindow, WaitWindowProc);
    g_EffectState = 0;
    At(50, c.event, c.effect);
    WaitTime(0, 500);
    EXPECT_EQ(WaitTime(1, c.kind), c.ends_early);
    // The interrupt has to be clear after either outcome, or it would leak into the next wait.
    EXPECT_EQ(g_InputInterrupt, 0);
    if (c.ends_early) {
      EXPECT_GE(plat::NowMs(), 50u);
      EXPECT_LT(plat::NowMs(), 60u);
    } else {
      EXPECT_GE(plat::NowMs(), 500u);
      EXPECT_LT(plat::NowMs(), 510u);
    }
  }
}

TEST_F(WaitTest, TheDeadlineIsAbsoluteSoWorkPastItLeavesOnePass) {
  WaitTime(0, 500);
  plat::Sleep(600);
  // The deadline was 500 and the clock is at 600, so the wait makes its single pass and reports no
  // early end.
  EXPECT_EQ(WaitTime(1, 1), 0);
  EXPECT_EQ(g_passes, 1);
  EXPECT_EQ(g_InputInterrupt, 0);
}

TEST_F(WaitTest, TheKindIsVisibleWhileWaiting) {
  // Static, because a lambda used as a window procedure cannot capture. The -1 shows when the
  // handler never ran.
  static int32_t seen = -1;
  plat::SetWindowProc(plat::kMainWindow, [](plat::WindowHandle, uint32_t id, uintptr_t, intptr_t) -> intptr_t {
    if (id == kSetInterrupt) seen = g_InputInterrupt;
    return 0;
  });
  At(20, kSetInterrupt);
  WaitTime(0, 100);
  WaitTime(1, 2);
  EXPECT_EQ(seen, 2);
}

TEST_F(WaitTest, ANestedWaitKeepsTheOuterDeadlineAndKind) {
  // The nested call sets a deadline of its own at 150. If that replaced the outer one, the wait
  // would return long before 500.
  At(50, kNestedWait, 100);  // the handler waits until 150
  WaitTime(0, 500);
  EXPECT_EQ(WaitTime(1, 1), 0);
  EXPECT_GE(plat::NowMs(), 500u) << "the outer wait runs to its own deadline";

  plat::headless::Reset();
  plat::SetWindowProc(plat::kMainWindow, WaitWindowProc);
  At(50, kNestedWait, 100);
  At(300, kSetInterrupt);
  WaitTime(0, 500);
  EXPECT_EQ(WaitTime(1, 1), 1) << "and still ends on a later click";
  EXPECT_LT(plat::NowMs(), 310u);
}

TEST_F(WaitTest, AnInterruptSetInsideANestedWaitEndsTheOuterOneToo) {
  // The nested kind-1 wait ends on the interrupt and clears it; a handler's 99 set after the
  // nested wait returned is kept for the outer one.
  static bool nested_done = false;
  nested_done = false;
  plat::SetWindowProc(plat::kMainWindow, [](plat::WindowHandle, uint32_t id, uintptr_t, intptr_t) -> intptr_t {
    if (id == kNestedWait) {
      WaitTime(0, 100);
      WaitTime(1, 0);
      nested_done = true;
      g_InputInterrupt = kInterruptNow;
    }
    return 0;
  });
  At(50, kNestedWait);
  WaitTime(0, 1000);
  EXPECT_EQ(WaitTime(1, 2), 1);
  EXPECT_TRUE(nested_done);
  // The handler starts at 50 and its nested wait takes 100, so the interrupt is set at about 150,
  // and the outer wait must leave on it rather than run to 1000.
  EXPECT_LT(plat::NowMs(), 160u);
}

TEST_F(WaitTest, WaitsAreSafeAcrossTheClockWrap) {
  plat::headless::Reset(0xFFFFFF00ull);
  plat::SetWindowProc(plat::kMainWindow, WaitWindowProc);
  const uint32_t start = plat::NowMs();
  // The start is 0x100 ms before the wrap, so the deadline is 0x100 in 32 bits, numerically below
  // the current time. A plain "now >= deadline" test would end the wait at once.
  WaitTime(0, 0x200);  // the deadline lies after the 32-bit wrap
  EXPECT_EQ(WaitTime(1, 0), 0);
  // Unsigned subtraction gives the true elapsed time even when NowMs has wrapped to a small
  // number.
  EXPECT_GE(static_cast<uint32_t>(plat::NowMs() - start), 0x200u);
  EXPECT_LT(static_cast<uint32_t>(plat::NowMs() - start), 0x210u);
}

TEST_F(WaitTest, PumpDispatchesEverythingAndReportsTheQuitMessage) {
  // An empty queue also gives 1; 0 is kept for a quit message.
  EXPECT_EQ(PumpMessages(), 1);
  plat::PostMessage(plat::kMainWindow, plat::msg::kLButtonDown, 0, 0);
  plat::PostMessage(plat::kMainWindow, plat::msg::kLButtonUp, 0, 0);
  EXPECT_EQ(PumpMessages(), 1);
  EXPECT_EQ(g_dispatched_mouse, 2);
  plat::PostQuitMessage(0);
  EXPECT_EQ(PumpMessages(), 0);
}

TEST_F(WaitTest, AQuitTakenInsideAWaitEndsItAndIsLeftForTheMainLoop) {
  WaitTime(0, 1000);
  At(100, kQuitNow);
  EXPECT_EQ(WaitTime(1, 0), 1);
  EXPECT_LT(plat::NowMs(), 1000u);
  plat::Message m;
  // GetMessage returns false for a quit message. Its wparam must still be the 5 posted by the
  // handler, so the exit code survives the trip through the pump.
  EXPECT_FALSE(plat::GetMessage(&m)) << "the pump put the quit message back";
  EXPECT_EQ(m.wparam, 5u);
}

TEST_F(WaitTest, NoWaitHoldsUpAProgramThatQuits) {
  g_Quitting = 1;
  const uint32_t start = plat::NowMs();
  WaitTime(0, 5000);
  EXPECT_EQ(WaitTime(1, 0), 1);
  EXPECT_EQ(plat::NowMs(), start);
  // The flag is global and would cut short the waits of later tests.
  g_Quitting = 0;
}

}  // namespace
