// The null device on the virtual clock: periods mixed as time moves, sound workers settled
// between periods, output captured.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/queue.h"
#include "platform/sync.h"

namespace plat {
namespace {

class AudioNullTest : public ::testing::Test {
 protected:
  // The reset comes first so that the device opens with the virtual clock back at 0, and capture
  // starts before a test can play anything.
  void SetUp() override {
    headless::Reset();
    ASSERT_TRUE(OpenAudio());
    StartAudioCapture();
  }
  void TearDown() override {
    StopAudioCapture();
    CloseAudio();
  }
};

// A locked range may wrap, so both parts are filled. offset and bytes must be even to keep the
// 16-bit samples aligned.
void Fill16(SoundBuffer& b, uint32_t offset, uint32_t bytes, int16_t value) {
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  ASSERT_TRUE(b.Lock(offset, bytes, &p1, &n1, &p2, &n2));
  for (uint32_t i = 0; i < n1; i += 2) std::memcpy(p1 + i, &value, 2);
  for (uint32_t i = 0; i < n2; i += 2) std::memcpy(p2 + i, &value, 2);
  b.Unlock(p1, n1, p2, n2);
}

TEST_F(AudioNullTest, OneShotPlaysOutAsTheClockMovesAndSignalsItsStop) {
  auto b = SoundBuffer::Create({22050, 16, 1}, 44100);  // 22,050 frames = 1 s
  Fill16(*b, 0, 44100, 700);
  auto stop = std::make_shared<Event>();
  const NotifyPosition n[] = {{kNotifyStop, stop}};
  b->SetNotificationPositions(n);
  b->Play(false);
  Sleep(900);
  EXPECT_TRUE(b->IsPlaying());
  EXPECT_FALSE(stop->IsSignalled());
  Sleep(300);
  EXPECT_FALSE(b->IsPlaying());
  EXPECT_TRUE(stop->IsSignalled());
  // The 22,050 source frames become 44,100 at the output rate. The loop steps by 2 to count the
  // left channel alone.
  const auto out = TakeAudioCapture();
  size_t heard = 0;
  for (size_t i = 0; i < out.size(); i += 2) heard += out[i] == 700;
  EXPECT_NEAR(heard, 44100.0, 2.0);
  EXPECT_EQ(out[0], 700) << "playback starts at the time of Play";
}

TEST_F(AudioNullTest, NothingPlayingLetsTimeRunAndPlayStartsNow) {
  Sleep(100000);
  EXPECT_EQ(NowMs64(), 100000u);
  // No periods are mixed while nothing plays, so 100 virtual seconds leave no captured silence.
  EXPECT_TRUE(TakeAudioCapture().empty());
  auto b = SoundBuffer::Create({44100, 16, 2}, 4 * 4410);
  Fill16(*b, 0, 4 * 4410, -5);
  b->Play(false);
  Sleep(200);
  const auto out = TakeAudioCapture();
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0], -5);
  size_t heard = 0;
  for (int16_t s : out) heard += s == -5;
  // Both channels are counted here, giving 2 x 4410 samples. The rates match, so no resampling
  // tolerance is needed.
  EXPECT_EQ(heard, 2u * 4410);
}

// A double-buffered stream refilled by a worker: every half must carry the value the worker
// wrote for it, in order, with no half heard twice or skipped.
TEST_F(AudioNullTest, WorkerRefillsLandBeforeTheNextPeriodIsMixed) {
  constexpr uint32_t kHalf = 4096;  // bytes: 2,048 frames of 16-bit mono
  auto b = SoundBuffer::Create({44100, 16, 1}, 2 * kHalf);
  auto stop = std::make_shared<Event>();
  auto pos = std::make_shared<Event>();
  const NotifyPosition n[] = {{kNotifyStop, stop}, {0, pos}, {kHalf, pos}};
  // Play reaches offset 0 at once, and that first signal makes the worker write value 2 into the
  // second half while the first half plays value 1.
  ASSERT_TRUE(b->SetNotificationPositions(n));
  Fill16(*b, 0, kHalf, 1);
  Thread worker;
  std::atomic<int> refills{0};
  ASSERT_TRUE(worker.Start([&] {
    int16_t next = 2;
    Event* events[] = {stop.get(), pos.get()};
    for (;;) {
      int r;
      {
        // The scope covers the wait alone and has ended before the half is refilled.
        AudioWaitScope scope({stop.get(), pos.get()});
        r = WaitForEventsOrMessage(events, 2, Event::kInfinite);
      }
      // Index 1 is pos. The stop notice or any other result ends the worker.
      if (r != 1) return;
      uint32_t play = 0, write = 0;
      b->GetCurrentPosition(&play, &write);
      // The half that is not being played gets the next value.
      Fill16(*b, play < kHalf ? kHalf : 0, kHalf, next++);
      refills.fetch_add(1);
    }
  }));
  b->Play(true);
  Sleep(1000);
  b->Stop();
  // The worker uses locals of this test by reference, so it must be finished before they go away.
  ASSERT_TRUE(worker.Join(1000));
  const auto out = TakeAudioCapture();
  ASSERT_GE(out.size(), 2u * 44100 * 9 / 10);
  int16_t expect = 1;
  size_t run = 0;
  for (size_t i = 0; i < out.size(); i += 2) {
    if (out[i] != expect) {
      // A change of value is accepted after exactly 2,048 frames, and then just to the next
      // number. The last run is not checked for length, since Stop may cut it short.
      ASSERT_EQ(run, kHalf / 2) << "half " << expect << " cut short at frame " << i / 2;
      ASSERT_EQ(out[i], expect + 1) << "frame " << i / 2;
      ++expect;
      run = 0;
    }
    ++run;
  }
  // A half lasts about 46.4 ms, so one second reaches about 21 boundaries after the start.
  EXPECT_GE(refills.load(), 20);
}

}  // namespace
}  // namespace plat
