// The clock: virtual time moves only by waits, steps onto workers and wake sources, never hangs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/queue.h"
#include "platform/sync.h"

namespace plat {
namespace {

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Reset(); }
  void TearDown() override {
    headless::SetIdleBarrier(nullptr);
    for (auto id : sources_) headless::RemoveWakeSource(id);
  }
  std::vector<headless::WakeSourceId> sources_;
};

TEST_F(ClockTest, FiveSecondWaitTakesExactlyFiveVirtualSeconds) {
  ASSERT_TRUE(IsVirtualClock());
  const auto real_start = std::chrono::steady_clock::now();
  const uint64_t start = NowMs64();
  Sleep(5000);
  EXPECT_EQ(NowMs64() - start, 5000u);

  // A pumping wait in 1 ms steps, as the game's waits do it, lands on the deadline exactly.
  const uint32_t deadline = NowMs() + 5000;
  int passes = 0;
  while (TimeBefore(NowMs(), deadline)) {
    EXPECT_EQ(WaitForEventsOrMessage(nullptr, 0, 1), kWaitTimeout);
    Message m;
    while (PeekMessage(&m, 0, 0, true)) DispatchMessage(m);
    ++passes;
  }
  EXPECT_EQ(NowMs(), deadline);
  EXPECT_EQ(passes, 5000);

  Event never;
  EXPECT_FALSE(never.Wait(5000));
  EXPECT_EQ(NowMs64() - start, 15000u);
  // Loose statement about real time: the three waits did not really wait.
  EXPECT_LT(std::chrono::steady_clock::now() - real_start, std::chrono::seconds(1));
}

TEST_F(ClockTest, WindowThreadStepsOntoAWorkersSleepDeadline) {
  Thread worker;
  ASSERT_TRUE(worker.Start([] {
    Sleep(300);
    PostMessage(kMainWindow, msg::kUser, NowMs(), 0);
  }));
  Message m;
  ASSERT_TRUE(GetMessage(&m));  // nothing else to wait for: the clock goes to the worker's deadline
  EXPECT_EQ(m.id, msg::kUser);
  EXPECT_EQ(m.wparam, 300u);
  EXPECT_EQ(NowMs(), 300u);
  EXPECT_TRUE(worker.Join(Event::kInfinite));
}

TEST_F(ClockTest, WorkerSleepEndsOnlyWhenTheWindowThreadAdvances) {
  std::atomic<bool> woke{false};
  Thread worker;
  ASSERT_TRUE(worker.Start([&] {
    Sleep(100);
    woke = true;
  }));
  Sleep(99);
  EXPECT_FALSE(woke.load());
  Sleep(1);
  EXPECT_TRUE(woke.load());  // the advance let it wake before returning
  EXPECT_TRUE(worker.Join(0));
}

TEST_F(ClockTest, ResetWakesSleepingWorkers) {
  Thread worker;
  ASSERT_TRUE(worker.Start([] { Sleep(1000000); }));
  Sleep(1);  // let it reach the sleep
  headless::Reset(50);
  EXPECT_EQ(NowMs(), 50u);
  EXPECT_TRUE(worker.Join(10));
}

TEST_F(ClockTest, WakeSourcesAreSteppedOnAndIdleBarrierRuns) {
  std::vector<uint64_t> barrier_times;
  headless::SetIdleBarrier([&] { barrier_times.push_back(NowMs64()); });
  sources_.push_back(headless::AddWakeSource([] { return uint64_t{700}; }));
  Sleep(1000);
  EXPECT_NE(std::find(barrier_times.begin(), barrier_times.end(), 700u), barrier_times.end());
  EXPECT_EQ(NowMs(), 1000u);
}

TEST_F(ClockTest, StarvedGetMessageQuitsWithMinusOne) {
  sources_.push_back(headless::AddWakeSource([] { return uint64_t{700}; }));
  Message m;
  EXPECT_FALSE(GetMessage(&m));  // goes to the wake source's 700, then nothing is left
  EXPECT_EQ(m.id, msg::kQuit);
  EXPECT_EQ(static_cast<intptr_t>(m.wparam), -1);
  EXPECT_EQ(NowMs(), 700u);
  EXPECT_EQ(headless::StarveCount(), 1u);
  // A worker blocked forever is nothing to wait for either.
  Event never;
  Thread worker;
  ASSERT_TRUE(worker.Start([&] { never.Wait(Event::kInfinite); }));
  EXPECT_FALSE(GetMessage(&m));
  EXPECT_EQ(headless::StarveCount(), 2u);
  never.Signal();
  EXPECT_TRUE(worker.Join(Event::kInfinite));
}

TEST_F(ClockTest, TimesWrapAt32Bits) {
  headless::Reset(0xFFFFFF00u);
  const uint32_t before = NowMs();
  SetTimer(kMainWindow, 1, 0x200);
  Message m;
  ASSERT_TRUE(GetMessage(&m));
  EXPECT_EQ(m.id, msg::kTimer);
  EXPECT_EQ(NowMs64(), 0x100000100u);
  EXPECT_EQ(NowMs(), 0x100u);
  EXPECT_TRUE(TimeBefore(before, NowMs()));
  EXPECT_FALSE(TimeBefore(NowMs(), before));
}

TEST(RealClockTest, QueueWorksOnTheRealClock) {
  InitPlatform(Backend::Sdl);  // no native pump installed: the queue waits on its own
  EXPECT_FALSE(IsVirtualClock());
  const uint64_t a = NowMs64();
  Thread poster;
  ASSERT_TRUE(poster.Start([] { PostMessage(kMainWindow, msg::kUser, 9, 0); }));
  Message m;
  ASSERT_TRUE(GetMessage(&m));
  EXPECT_EQ(m.wparam, 9u);
  SetTimer(kMainWindow, 1, 1);
  ASSERT_TRUE(GetMessage(&m));
  EXPECT_EQ(m.id, msg::kTimer);
  EXPECT_GE(NowMs64(), a + 1);
  EXPECT_TRUE(poster.Join(Event::kInfinite));
  headless::Reset();
  EXPECT_TRUE(IsVirtualClock());
}

}  // namespace
}  // namespace plat
