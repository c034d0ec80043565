// Events, threads with bounded joins, thread queues and the wait on {events, own queue}.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/queue.h"
#include "platform/sync.h"

namespace plat {
namespace {

class SyncTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Reset(); }
};

TEST_F(SyncTest, EventIsAutoResetAndTimesOutOnTheClock) {
  Event e;
  e.Signal();
  e.Signal();  // not counted twice
  EXPECT_TRUE(e.IsSignalled());
  EXPECT_TRUE(e.Wait(0));
  EXPECT_FALSE(e.Wait(0));
  EXPECT_FALSE(e.Wait(250));
  EXPECT_EQ(NowMs(), 250u);
  e.Signal();
  e.Reset();
  EXPECT_FALSE(e.TryConsume());
}

TEST_F(SyncTest, WorkerWaitsForASignalFromTheWindowThread) {
  Event go;
  std::atomic<uint32_t> woke_at{0};
  Thread worker;
  ASSERT_TRUE(worker.Start([&] {
    if (go.Wait(Event::kInfinite)) woke_at = NowMs() + 1;
  }));
  Sleep(40);
  go.Signal();
  Sleep(10);  // the hand-off completes before the clock moves
  EXPECT_EQ(woke_at.load(), 41u);
  EXPECT_TRUE(worker.Join(0));
}

TEST_F(SyncTest, JoinIsBoundedAndHappensOnce) {
  Event release;
  Thread worker;
  EXPECT_FALSE(worker.Running());
  EXPECT_TRUE(worker.Join(0));  // never started: nothing to wait for
  ASSERT_TRUE(worker.Start([&] { release.Wait(Event::kInfinite); }));
  EXPECT_FALSE(worker.Start([] {}));  // one body at a time
  EXPECT_TRUE(worker.Running());
  EXPECT_NE(worker.Id(), 0u);
  EXPECT_FALSE(worker.Join(100));
  EXPECT_EQ(NowMs(), 100u);
  release.Signal();
  EXPECT_TRUE(worker.Join(1000));
  EXPECT_FALSE(worker.Running());
  EXPECT_TRUE(worker.Join(0));  // again: already joined, still true
  // Joins from two other threads at once and a later restart.
  ASSERT_TRUE(worker.Start([] { Sleep(20); }));
  std::atomic<int> joined{0};
  Thread a, b;
  a.Start([&] { joined += worker.Join(Event::kInfinite); });
  b.Start([&] { joined += worker.Join(Event::kInfinite); });
  EXPECT_TRUE(a.Join(1000));
  EXPECT_TRUE(b.Join(1000));
  EXPECT_EQ(joined.load(), 2);
}

TEST_F(SyncTest, ThreadMessagesReachTheWorkerUntilItEnds) {
  std::vector<uintptr_t> got;
  Thread worker;
  ASSERT_TRUE(worker.Start([&] {
    for (;;) {
      if (WaitForEventsOrMessage(nullptr, 0, Event::kInfinite) != 0) continue;
      Message m;
      while (PeekThreadMessage(&m, true)) {
        if (m.id == msg::kStopWorker) return;
        got.push_back(m.wparam);
      }
    }
  }));
  EXPECT_TRUE(PostThreadMessage(worker.Id(), msg::kUser, 1, 0));
  EXPECT_TRUE(PostThreadMessage(worker.Id(), msg::kUser, 2, 0));
  EXPECT_TRUE(PostThreadMessage(worker.Id(), msg::kStopWorker, 0, 0));
  EXPECT_TRUE(worker.Join(1000));
  EXPECT_EQ(got, (std::vector<uintptr_t>{1, 2}));
  EXPECT_FALSE(PostThreadMessage(worker.Id(), msg::kUser, 3, 0));  // gone
  EXPECT_FALSE(PostThreadMessage(0, msg::kUser, 3, 0));
  // The window thread's id posts to the window queue.
  EXPECT_EQ(WindowThreadId(), CurrentThreadId());
  EXPECT_TRUE(PostThreadMessage(CurrentThreadId(), msg::kUser, 4, 0));
  Message m;
  ASSERT_TRUE(PeekThreadMessage(&m, true));
  EXPECT_EQ(m.window, 0u);
  EXPECT_EQ(m.wparam, 4u);
}

TEST_F(SyncTest, WorkerWaitReportsWhichSourceWokeIt) {
  Event a, b;
  Event* events[] = {&a, &b};
  std::vector<std::pair<int, uint32_t>> results;  // result, clock time
  Event step;
  Thread worker;
  ASSERT_TRUE(worker.Start([&] {
    for (int i = 0; i < 4; ++i) {
      const int r = WaitForEventsOrMessage(events, 2, 500);
      results.emplace_back(r, NowMs());
      if (r == 2) {
        Message m;
        PeekThreadMessage(&m, true);
      }
      step.Signal();
    }
  }));
  Sleep(10);
  b.Signal();
  ASSERT_TRUE(step.Wait(1000));
  Sleep(10);
  PostThreadMessage(worker.Id(), msg::kUser, 0, 0);
  ASSERT_TRUE(step.Wait(1000));
  Sleep(10);
  a.Signal();
  b.Signal();  // both: the lower index is reported, b stays set and ends the next wait at once
  EXPECT_TRUE(worker.Join(1000));
  const std::vector<std::pair<int, uint32_t>> expect = {{1, 10}, {2, 20}, {0, 30}, {1, 30}};
  EXPECT_EQ(results, expect);

  // Time-out: exactly the limit on the clock.
  std::pair<int, uint32_t> timeout{0, 0};
  ASSERT_TRUE(worker.Start([&] { timeout = {WaitForEventsOrMessage(events, 2, 75), NowMs()}; }));
  EXPECT_TRUE(worker.Join(Event::kInfinite));
  EXPECT_EQ(timeout, (std::pair<int, uint32_t>{kWaitTimeout, 105u}));
}

TEST_F(SyncTest, WindowThreadWaitReportsWhichSourceWokeIt) {
  Event e;
  Event* events[] = {&e};
  PostMessage(kMainWindow, msg::kUser, 0, 0);
  EXPECT_EQ(WaitForEventsOrMessage(events, 1, 0), 1);
  Message m;
  PeekMessage(&m, 0, 0, true);
  e.Signal();
  EXPECT_EQ(WaitForEventsOrMessage(events, 1, 100), 0);
  EXPECT_EQ(NowMs(), 0u);
  headless::KeyDown(30, 'A');
  EXPECT_EQ(WaitForEventsOrMessage(events, 1, 100), 1);  // scripted input at its time
  EXPECT_EQ(NowMs(), 30u);
  PeekMessage(&m, 0, 0, true);
  SetTimer(kMainWindow, 1, 20);
  EXPECT_EQ(WaitForEventsOrMessage(events, 1, 100), 1);  // a due timer counts
  EXPECT_EQ(NowMs(), 50u);
  KillTimer(kMainWindow, 1);
  EXPECT_EQ(WaitForEventsOrMessage(events, 1, 100), kWaitTimeout);
  EXPECT_EQ(NowMs(), 150u);
  // A worker's signal wakes the window thread at the worker's time.
  Thread worker;
  ASSERT_TRUE(worker.Start([&] {
    Sleep(5);
    e.Signal();
  }));
  EXPECT_EQ(WaitForEventsOrMessage(events, 1, 100), 0);
  EXPECT_EQ(NowMs(), 155u);
  EXPECT_TRUE(worker.Join(0));
}

TEST(LockFlagTest, TestAndSet) {
  LockFlag f;
  EXPECT_FALSE(f.Held());
  EXPECT_TRUE(f.TryAcquire());
  EXPECT_FALSE(f.TryAcquire());
  EXPECT_TRUE(f.Held());
  f.Release();
  EXPECT_TRUE(f.TryAcquire());
}

TEST(ThreadIdTest, DistinctPerThreadAndStable) {
  const uint32_t mine = CurrentThreadId();
  EXPECT_EQ(CurrentThreadId(), mine);
  std::atomic<uint32_t> other{0};
  Thread t;
  ASSERT_TRUE(t.Start([&] { other = CurrentThreadId(); }));
  ASSERT_TRUE(t.Join(Event::kInfinite));
  EXPECT_EQ(other.load(), t.Id());
  EXPECT_NE(other.load(), mine);
}

}  // namespace
}  // namespace plat
