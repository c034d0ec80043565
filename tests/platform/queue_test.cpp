// The window queue: priorities, timers, paint, ranges, threads, nesting, quit, default handling.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/queue.h"
#include "platform/sync.h"

namespace plat {
namespace {

// Checks the order, timing and threading of the window message queue by arming timers, posting,
// clicking and invalidating, then reading back with PeekMessage or GetMessage and comparing ids
// and clock values. The fixture resets the headless state before each test, so expected times such
// as 550 count from zero. Sleep moves that clock, and so does a GetMessage that has to wait for a
// timer. The last test stands outside the fixture, picks the SDL backend itself and has to undo
// its own setup.
class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Reset(); }
  // The destroy hook is set for the whole process, so it is taken out here even after a failed
  // assertion ends a test early; otherwise a later test that destroys the window would still call
  // it.
  void TearDown() override { SetDestroyHook(nullptr); }
};

// Empties the queue and returns the ids in the order they came out. The range 0, 0 means no
// filter. It takes messages for real, so a pending paint is used up and counted. The loop ends
// because a timer that was just taken is not due again until the clock moves, and peeking does not
// move it.
std::vector<uint32_t> DrainIds() {
  std::vector<uint32_t> ids;
  Message m;
  while (PeekMessage(&m, 0, 0, true)) ids.push_back(m.id);
  return ids;
}

TEST_F(QueueTest, TimerComesAfterPostedAndInputAndIsCoalesced) {
  ASSERT_TRUE(SetTimer(kMainWindow, 10, 100));
  Sleep(450);  // four intervals pass
  PostMessage(kMainWindow, msg::kUser, 1, 2);
  headless::Click(450, 5, 6);
  InvalidateWindow(kMainWindow);
  // The timer was due first, at 100, yet comes out last: the posted message and the click keep
  // their order of arrival, paint follows them, and the four missed ticks arrive as a single
  // message.
  EXPECT_EQ(DrainIds(), (std::vector<uint32_t>{msg::kUser, msg::kLButtonDown, msg::kLButtonUp,
                                               msg::kPaint, msg::kTimer}));
  // The next tick comes one interval after the one taken, not four times in a row.
  Message m;
  ASSERT_TRUE(GetMessage(&m));
  EXPECT_EQ(m.id, msg::kTimer);
  EXPECT_EQ(m.wparam, 10u);
  EXPECT_EQ(m.window, kMainWindow);
  // The late tick was taken at 450, so the next is due at 450 + 100 = 550. A fixed grid counted
  // from arming would have given 500. No Sleep is needed here, as GetMessage itself waits until
  // the tick.
  EXPECT_EQ(NowMs(), 550u);
  EXPECT_EQ(m.time, 550u);
}

TEST_F(QueueTest, FirstTickOneIntervalAfterArming) {
  Sleep(30);
  SetTimer(kMainWindow, 10, 100);
  Message m;
  EXPECT_FALSE(PeekMessage(&m, 0, 0, false));
  ASSERT_TRUE(GetMessage(&m));
  EXPECT_EQ(m.id, msg::kTimer);
  // Armed at 30 with an interval of 100, so the tick comes at 130 and not at 100.
  EXPECT_EQ(NowMs(), 130u);
}

TEST_F(QueueTest, NoStaleTickAfterKillOrRearm) {
  SetTimer(kMainWindow, 10, 100);
  Sleep(150);  // a tick is due
  EXPECT_TRUE(KillTimer(kMainWindow, 10));
  // The first call already removed the timer, so a second one has nothing to kill and reports
  // false.
  EXPECT_FALSE(KillTimer(kMainWindow, 10));
  Message m;
  EXPECT_FALSE(PeekMessage(&m, 0, 0, false));

  SetTimer(kMainWindow, 10, 100);
  Sleep(150);  // due again
  SetTimer(kMainWindow, 10, 300);  // re-arm at 300: the due tick is gone, the phase restarts
  EXPECT_FALSE(PeekMessage(&m, 0, 0, false));
  ASSERT_TRUE(GetMessage(&m));
  EXPECT_EQ(m.id, msg::kTimer);
  // The clock stood at 300 when the timer was armed again, so the tick comes at 300 + 300 = 600.
  // Counting on from the old due time of 250 would give 550.
  EXPECT_EQ(NowMs(), 600u);
}

TEST_F(QueueTest, OlderOfTwoDueTimersFirst) {
  SetTimer(kMainWindow, 2, 50);
  SetTimer(kMainWindow, 1, 80);
  Sleep(100);
  Message m;
  ASSERT_TRUE(PeekMessage(&m, 0, 0, true));
  // At 100 both timers wait. Timer 2 was due at 50 and timer 1 at 80, so the earlier due time
  // wins, although 1 is the lower id.
  EXPECT_EQ(m.wparam, 2u);
  ASSERT_TRUE(PeekMessage(&m, 0, 0, true));
  EXPECT_EQ(m.wparam, 1u);
  // A second interval of timer 2 also ends at 100, but its tick was taken at 100, which puts the
  // next one at 150.
  EXPECT_FALSE(PeekMessage(&m, 0, 0, true));
}

TEST_F(QueueTest, PaintOncePerInvalidationAndCounted) {
  InvalidateWindow(kMainWindow);
  InvalidateWindow(kMainWindow);
  Message m;
  ASSERT_TRUE(PeekMessage(&m, msg::kPaint, msg::kPaint, false));  // a look is not a paint
  EXPECT_EQ(headless::PaintCount(), 0u);
  EXPECT_EQ(DrainIds(), std::vector<uint32_t>{msg::kPaint});
  EXPECT_EQ(headless::PaintCount(), 1u);
  InvalidateWindow(kMainWindow);
  ValidateWindow(kMainWindow);
  EXPECT_FALSE(PeekMessage(&m, 0, 0, false));
}

TEST_F(QueueTest, PeekWithRangesAgreesWithGet) {
  const std::array<uint32_t, 6> posted = {msg::kUser, msg::kMouseMove, msg::kKeyDown,
                                          msg::kLButtonDown, msg::kSoundEnd, msg::kUser + 1};
  // The index goes along as wparam, so a message can be told apart by its place in the posting
  // order as well as by its id.
  for (size_t i = 0; i < posted.size(); ++i) PostMessage(kMainWindow, posted[i], i, 0);

  struct Case {
    uint32_t first, last;
    uint32_t expect;  // 0: none
  };
  const Case cases[] = {
      {msg::kMouseFirst, msg::kMouseLast, msg::kMouseMove},
      {msg::kKeyDown, msg::kKeyUp, msg::kKeyDown},
      {msg::kSoundEnd, msg::kSoundEnd, msg::kSoundEnd},
      {msg::kTimer, msg::kTimer, 0},
      {0, 0, msg::kUser},
  };
  // These peeks leave the queue untouched, so every row searches the same six messages and the
  // order of the rows does not matter.
  for (const Case& c : cases) {
    Message m;
    const bool found = PeekMessage(&m, c.first, c.last, false);
    EXPECT_EQ(found, c.expect != 0) << c.first;
    if (found) {
      EXPECT_EQ(m.id, c.expect);
    }
  }
  // Looking removed nothing; removing by range takes exactly the matching ones in order.
  Message m;
  ASSERT_TRUE(PeekMessage(&m, msg::kMouseFirst, msg::kMouseLast, true));
  EXPECT_EQ(m.id, msg::kMouseMove);
  ASSERT_TRUE(PeekMessage(&m, msg::kMouseFirst, msg::kMouseLast, true));
  EXPECT_EQ(m.id, msg::kLButtonDown);
  EXPECT_FALSE(PeekMessage(&m, msg::kMouseFirst, msg::kMouseLast, true));
  // What is left comes out of Get in posting order, each as a no-remove Peek announced it.
  for (uint32_t id : {msg::kUser, msg::kKeyDown, msg::kSoundEnd, msg::kUser + 1}) {
    Message peeked, got;
    ASSERT_TRUE(PeekMessage(&peeked, 0, 0, false));
    ASSERT_TRUE(GetMessage(&got));
    EXPECT_EQ(peeked.id, id);
    EXPECT_EQ(got.id, id);
    EXPECT_EQ(got.wparam, peeked.wparam);
  }
  EXPECT_FALSE(PeekMessage(&m, 0, 0, false));
}

TEST_F(QueueTest, FourThreadsPostingLoseNothingAndKeepOrder) {
  constexpr int kThreads = 4;
  constexpr int kEach = 10000;
  std::array<Thread, kThreads> threads;
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_TRUE(threads[t].Start([t] {
      // t is captured by value because the loop variable changes while the threads run. wparam
      // carries the thread and lparam its running number, which lets the reader check each
      // thread's order separately.
      for (int i = 0; i < kEach; ++i) PostMessage(kMainWindow, msg::kUser, t, i);
    }));
  }
  std::array<intptr_t, kThreads> next{};
  int received = 0;
  bool in_order = true;
  Message m;
  // The count is tested before GetMessage; the other way round, the loop would wait for a message
  // after the last of the 40000 had been taken.
  while (received < kThreads * kEach && GetMessage(&m)) {
    ASSERT_EQ(m.id, msg::kUser);
    // Has to stop the test before the next lines use wparam as an index into next.
    ASSERT_LT(m.wparam, static_cast<uintptr_t>(kThreads));
    // Only the order within one thread is checked, since messages of different threads may
    // interleave freely. Once false, in_order stays false, even though next picks up again after a
    // gap.
    in_order = in_order && m.lparam == next[m.wparam];
    next[m.wparam] = m.lparam + 1;
    ++received;
  }
  EXPECT_TRUE(in_order);
  EXPECT_EQ(received, kThreads * kEach);
  for (auto& t : threads) EXPECT_TRUE(t.Join(1000));
  EXPECT_FALSE(PeekMessage(&m, 0, 0, false));
}

std::vector<std::pair<uint32_t, int>> nested_log;
int depth = 0;

// Logs each message with the nesting depth at which it arrived. For kUser it then runs its own
// message loop, whose DispatchMessage comes back into this function one level deeper.
intptr_t NestingProc(WindowHandle w, uint32_t id, uintptr_t wparam, intptr_t lparam) {
  nested_log.emplace_back(id, depth);
  if (id == msg::kUser) {
    // A handler that waits: arms a timer and pumps until its tick, as the game's waits do.
    ++depth;
    PostMessage(kMainWindow, msg::kUser + 1, 0, 0);
    SetTimer(kMainWindow, 7, 40);
    Message m;
    bool ticked = false;
    // ticked is tested first, so the loop does not wait for another message once the tick has been
    // dispatched.
    while (!ticked && GetMessage(&m)) {
      ticked = m.id == msg::kTimer;
      DispatchMessage(m);
    }
    // Without this the timer would go on ticking every 40 ms after the handler has returned.
    KillTimer(kMainWindow, 7);
    --depth;
  }
  return id == msg::kUser + 1 ? 5 : 0;
}

TEST_F(QueueTest, NestedPumpingDispatchesInsideHandlers) {
  nested_log.clear();
  SetWindowProc(kMainWindow, NestingProc);
  PostMessage(kMainWindow, msg::kUser, 0, 0);
  PostMessage(kMainWindow, msg::kUser + 2, 0, 0);
  Message m;
  ASSERT_TRUE(GetMessage(&m));
  DispatchMessage(m);
  // The second posted message was taken by the nested pump, before the inner message it posted.
  const std::vector<std::pair<uint32_t, int>> expect = {
      {msg::kUser, 0}, {msg::kUser + 2, 1}, {msg::kUser + 1, 1}, {msg::kTimer, 1}};
  EXPECT_EQ(nested_log, expect);
  // Only the wait for the nested timer moved the clock, from 0 to 40.
  EXPECT_EQ(NowMs(), 40u);
  // SendMessage calls the procedure directly and hands back its result, here the 5 that
  // NestingProc returns for this id.
  EXPECT_EQ(SendMessage(kMainWindow, msg::kUser + 1, 0, 0), 5);
}

TEST_F(QueueTest, QuitAfterPostedMessagesWithItsExitCode) {
  PostQuitMessage(3);
  PostMessage(kMainWindow, msg::kUser, 0, 0);
  SetTimer(kMainWindow, 1, 10);
  Sleep(20);
  Message m;
  ASSERT_TRUE(GetMessage(&m));
  EXPECT_EQ(m.id, msg::kUser);
  EXPECT_TRUE(PeekMessage(&m, msg::kQuit, msg::kQuit, false));
  // GetMessage returns false for quit but still fills in m, so the exit code can be read from
  // wparam afterwards.
  EXPECT_FALSE(GetMessage(&m));
  EXPECT_EQ(m.id, msg::kQuit);
  EXPECT_EQ(static_cast<int>(static_cast<intptr_t>(m.wparam)), 3);
  EXPECT_FALSE(PeekMessage(&m, msg::kQuit, msg::kQuit, false));  // taken once
  // The queue stays usable after quit. The tick due at 10 was held back until now, so quit ranks
  // below posted messages but above timers.
  ASSERT_TRUE(GetMessage(&m));
  EXPECT_EQ(m.id, msg::kTimer);
}

TEST_F(QueueTest, MessageTimeIsTheTimeOfTheRetrievedMessage) {
  headless::Click(40, 1, 1);
  Sleep(100);
  PostMessage(kMainWindow, msg::kUser, 0, 0);
  Message m;
  ASSERT_TRUE(GetMessage(&m));
  EXPECT_EQ(GetMessageTime(), 40u);
  // The filter is needed because the button-up of the click is still waiting ahead of the posted
  // message.
  ASSERT_TRUE(PeekMessage(&m, msg::kUser, msg::kUser, false));
  EXPECT_EQ(GetMessageTime(), 40u);  // a look does not change it
  ASSERT_TRUE(PeekMessage(&m, msg::kUser, msg::kUser, true));
  EXPECT_EQ(GetMessageTime(), 100u);
}

std::vector<uint32_t> close_log;
intptr_t CloseProc(WindowHandle w, uint32_t id, uintptr_t wparam, intptr_t lparam) {
  close_log.push_back(id);
  return DefaultWindowProc(w, id, wparam, lparam);
}

TEST_F(QueueTest, DefaultProcCloseDestroysThroughTheHook) {
  close_log.clear();
  // Static because the hook is a lambda without captures and cannot reach a local variable. It is
  // cleared at the start since it outlives a single run of the test.
  static std::vector<WindowHandle> destroyed;
  destroyed.clear();
  SetWindowProc(kMainWindow, CloseProc);
  SetDestroyHook([](WindowHandle w) { destroyed.push_back(w); });
  SetTimer(kMainWindow, 10, 10);
  InvalidateWindow(kMainWindow);
  // One call runs the whole chain before it returns: the default handling turns the system command
  // into kClose, and that into destroying the window, which sends kDestroy and calls the hook.
  EXPECT_EQ(SendMessage(kMainWindow, msg::kSysCommand, kScClose, 0), 0);
  EXPECT_EQ(close_log, (std::vector<uint32_t>{msg::kSysCommand, msg::kClose, msg::kDestroy}));
  EXPECT_EQ(destroyed, std::vector<WindowHandle>{kMainWindow});
  Sleep(50);
  Message m;
  EXPECT_FALSE(PeekMessage(&m, 0, 0, false));  // its timer and paint went with it
  // Other system commands and unknown messages do nothing by default.
  close_log.clear();
  SendMessage(kMainWindow, msg::kSysCommand, kScMinimize, 0);
  EXPECT_EQ(close_log, std::vector<uint32_t>{msg::kSysCommand});
}

TEST_F(QueueTest, DispatchWithoutProcedureUsesDefault) {
  InvalidateWindow(kMainWindow);
  Message m;
  // Peeked without removal, so the paint is still pending and only the dispatch below can settle
  // it.
  ASSERT_TRUE(PeekMessage(&m, 0, 0, false));
  EXPECT_EQ(DispatchMessage(m), 0);  // default paint validates
  EXPECT_FALSE(PeekMessage(&m, 0, 0, false));
}

TEST(NativePumpTest, SdlBackendPullsNativeEventsWhenTheQueueIsRead) {
  InitPlatform(Backend::Sdl);
  static int calls = 0;
  static uint32_t longest_wait = 0;
  calls = 0;
  SetNativePump([](uint32_t max_wait_ms) {
    longest_wait = std::max(longest_wait, max_wait_ms);
    // The first two calls deliver nothing, so GetMessage has to keep calling the pump until the
    // third posts a key.
    if (++calls == 3) PostMessage(kMainWindow, msg::kKeyDown, 0x1B, 0);
  });
  Message m;
  ASSERT_TRUE(GetMessage(&m));
  EXPECT_EQ(m.id, msg::kKeyDown);
  EXPECT_GE(calls, 3);
  EXPECT_LE(longest_wait, 10u);  // without a wake hook the pump never blocks long
  SetNativePump(nullptr);
  headless::Reset();
}

}  // namespace
}  // namespace plat
