// The mixer's buffer model, driven directly through MixAudio (no device, no clock).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/audio.h"
#include "platform/sync.h"

namespace plat {
namespace {

// The output is interleaved stereo, so frame i is at out[2 * i] and out[2 * i + 1]. Each call
// moves the playing buffers on, so successive calls continue where the last one ended.
std::vector<int16_t> Mix(uint32_t frames) {
  std::vector<int16_t> out(frames * 2);
  MixAudio(out.data(), frames);
  return out;
}

// Fills a 16-bit buffer with frame index + 1 in every channel.
void FillRamp(SoundBuffer& b) {
  // Locking the whole buffer from offset 0 does not wrap, so filling the first part is enough.
  // Values start at 1 to tell frame 0 from silence. A failed ASSERT here leaves this helper but
  // not the calling test.
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  ASSERT_TRUE(b.Lock(0, b.Size(), &p1, &n1, &p2, &n2));
  const uint32_t ch = b.Format().channels;
  for (uint32_t i = 0; i < n1 / 2; ++i) {
    const int16_t v = static_cast<int16_t>(i / ch + 1);
    std::memcpy(p1 + 2 * i, &v, 2);
  }
  ASSERT_TRUE(b.Unlock(p1, n1, p2, n2));
}

// The accepted rows touch the rate limits, 100 and 200,000, and the refused ones step just past
// them. 6 bytes fail for 16-bit stereo because a frame takes 4, while 3 bytes are three whole
// frames of 8-bit mono.
TEST(AudioMixerTest, CreateRefusesBadFormatsAndSizes) {
  struct Case {
    PcmFormat f;
    uint32_t bytes;
    bool ok;
  } cases[] = {
      {{44100, 16, 2}, 90112, true},   {{22050, 8, 1}, 3, true},      {{100, 16, 1}, 2, true},
      {{200000, 8, 2}, 2, true},       {{44100, 24, 2}, 600, false},  {{44100, 16, 3}, 600, false},
      {{44100, 16, 0}, 600, false},    {{99, 16, 1}, 600, false},     {{200001, 16, 1}, 600, false},
      {{44100, 16, 2}, 0, false},      {{44100, 16, 2}, 6, false},    {{44100, 16, 1}, 0x10000000, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SoundBuffer::Create(c.f, c.bytes) != nullptr, c.ok)
        << c.f.rate << " Hz " << c.f.bits << " bits " << c.f.channels << " ch " << c.bytes << " bytes";
  }
}

TEST(AudioMixerTest, NewBufferHoldsSilenceOfItsFormat) {
  for (uint16_t bits : {8, 16}) {
    auto b = SoundBuffer::Create({22050, bits, 1}, 64);
    uint8_t *p1, *p2;
    uint32_t n1, n2;
    ASSERT_TRUE(b->Lock(0, 64, &p1, &n1, &p2, &n2));
    EXPECT_EQ(n1, 64u);
    // 8-bit samples are unsigned with their middle at 0x80, so a zero-filled buffer would be far
    // from silent.
    for (uint32_t i = 0; i < n1; ++i) ASSERT_EQ(p1[i], bits == 8 ? 0x80 : 0x00);
    b->Unlock(p1, n1, p2, n2);
    b->Play(false);
    for (int16_t s : Mix(64)) ASSERT_EQ(s, 0) << "silence of " << bits << "-bit buffer is heard";
  }
}

TEST(AudioMixerTest, LockWrapsAndContentsStay) {
  auto b = SoundBuffer::Create({44100, 16, 1}, 100);
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  // Ten bytes from offset 96 of 100 split into 4 at the end and 6 at the start, which is why bytes
  // 0 to 5 read 0x22 below and byte 6 is still silence.
  ASSERT_TRUE(b->Lock(96, 10, &p1, &n1, &p2, &n2));
  EXPECT_EQ(n1, 4u);
  EXPECT_EQ(n2, 6u);
  std::memset(p1, 0x11, n1);
  std::memset(p2, 0x22, n2);
  b->Unlock(p1, n1, p2, n2);
  ASSERT_TRUE(b->Lock(0, 100, &p1, &n1, &p2, &n2));
  EXPECT_EQ(n2, 0u);
  EXPECT_EQ(p2, nullptr);
  EXPECT_EQ(p1[0], 0x22);
  EXPECT_EQ(p1[5], 0x22);
  EXPECT_EQ(p1[6], 0x00);
  EXPECT_EQ(p1[96], 0x11);
  EXPECT_EQ(p1[99], 0x11);
  // An offset equal to the size, a length above the size and a length of zero are each refused.
  EXPECT_FALSE(b->Lock(100, 1, &p1, &n1, &p2, &n2));
  EXPECT_FALSE(b->Lock(0, 101, &p1, &n1, &p2, &n2));
  EXPECT_FALSE(b->Lock(0, 0, &p1, &n1, &p2, &n2));
}

TEST(AudioMixerTest, OneShotPlaysItsFramesThenStopsAtZeroWithStopNotice) {
  auto b = SoundBuffer::Create({44100, 16, 1}, 2000);  // 1000 frames
  FillRamp(*b);
  auto stop = std::make_shared<Event>();
  auto end = std::make_shared<Event>();
  const NotifyPosition n[] = {{kNotifyStop, stop}, {2000, end}};
  ASSERT_TRUE(b->SetNotificationPositions(n));
  ASSERT_TRUE(b->Play(false));
  // The end position must not fire at the start, although a finished buffer goes back to offset 0.
  EXPECT_FALSE(end->IsSignalled());
  const auto out = Mix(1500);
  for (uint32_t i = 0; i < 1500; ++i) {
    const int16_t want = i < 1000 ? static_cast<int16_t>(i + 1) : 0;
    ASSERT_EQ(out[2 * i], want) << "frame " << i;
    ASSERT_EQ(out[2 * i + 1], want) << "a mono buffer reaches both channels, frame " << i;
  }
  EXPECT_FALSE(b->IsPlaying());
  EXPECT_TRUE(stop->TryConsume());
  EXPECT_TRUE(end->TryConsume()) << "an offset equal to the size is the end";
  // Both start at 1 so that the zeros must come from the call. Once stopped, the write cursor is
  // no longer ahead of the play cursor.
  uint32_t play = 1, write = 1;
  b->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, 0u);
  EXPECT_EQ(write, 0u);
}

TEST(AudioMixerTest, NotificationsFireWhenReachedIncludingTheStartAndTheWrap) {
  // Both positions share one event, so each signal is consumed before the next is awaited. A frame
  // is 4 bytes, so offset 2000 is frame 500: 499 frames stop just short of it and one more reaches
  // it.
  auto b = SoundBuffer::Create({44100, 16, 2}, 4000);  // 1000 frames, halves at 0 and 2000
  auto stop = std::make_shared<Event>();
  auto pos = std::make_shared<Event>();
  const NotifyPosition n[] = {{kNotifyStop, stop}, {0, pos}, {2000, pos}};
  ASSERT_TRUE(b->SetNotificationPositions(n));
  ASSERT_TRUE(b->Play(true));
  EXPECT_TRUE(pos->TryConsume()) << "the start position counts as reached when play begins";
  EXPECT_FALSE(b->SetNotificationPositions(n)) << "positions are set while stopped";
  Mix(499);
  EXPECT_FALSE(pos->IsSignalled());
  Mix(1);
  EXPECT_TRUE(pos->TryConsume()) << "second half reached";
  Mix(499);
  EXPECT_FALSE(pos->IsSignalled());
  Mix(1);
  EXPECT_TRUE(pos->TryConsume()) << "wrap to 0";
  EXPECT_TRUE(b->IsPlaying());
  EXPECT_TRUE(b->IsLooping());
  EXPECT_FALSE(stop->IsSignalled());

  // 250 frames of 4 bytes leave the play position at 1000, halfway through the first half. After
  // the resume another 250 frames reach 2000.
  Mix(250);
  b->Stop();
  EXPECT_TRUE(stop->TryConsume());
  uint32_t play = 0, write = 0;
  b->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, 1000u) << "stop keeps the position";
  b->Stop();
  EXPECT_FALSE(stop->IsSignalled()) << "a stopped buffer does not stop again";
  b->Play(true);
  EXPECT_FALSE(pos->IsSignalled()) << "resuming mid-half reaches no position";
  Mix(250);
  EXPECT_TRUE(pos->TryConsume());
  b->Stop();
}

TEST(AudioMixerTest, WriteCursorIsOnePeriodAhead) {
  struct Case {
    // The distance is in the buffer's own bytes. At 22,050 Hz a period covers half as many frames,
    // and 8-bit mono needs one byte for each, hence half of kMixPeriodFrames.
    PcmFormat f;
    uint32_t ahead;
  } cases[] = {{{44100, 16, 1}, kMixPeriodFrames * 2},
               {{44100, 16, 2}, kMixPeriodFrames * 4},
               {{22050, 8, 1}, kMixPeriodFrames / 2}};
  for (const auto& c : cases) {
    auto b = SoundBuffer::Create(c.f, 90112);
    // Starting 8 bytes before the end makes a write cursor that is further ahead than that wrap to
    // the start.
    b->SetCurrentPosition(90112 - 8);
    b->Play(true);
    uint32_t play = 0, write = 0;
    b->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 90112u - 8);
    EXPECT_EQ(write, (90112 - 8 + c.ahead) % 90112) << c.f.rate << " " << c.f.bits;
    b->Stop();
  }
}

TEST(AudioMixerTest, VolumeIsHundredthsOfDecibelsAndReadsBack) {
  auto b = SoundBuffer::Create({44100, 16, 1}, 2000);
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  b->Lock(0, 2000, &p1, &n1, &p2, &n2);
  for (uint32_t i = 0; i < 1000; ++i) {
    const int16_t v = 20000;
    std::memcpy(p1 + 2 * i, &v, 2);
  }
  struct Case {
    int32_t cb;
    // The gain is 10 to the power cb / 2000: -600 gives 10^-0.3 = 0.50119, so 20000 comes out near
    // 10024.
    double gain;
  } cases[] = {{0, 1.0}, {-600, 0.50119}, {-2000, 0.1}, {-10000, 0.0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(b->SetVolume(c.cb));
    EXPECT_EQ(b->GetVolume(), c.cb);
    // Stop keeps the position, so each case has to go back to the first frame itself.
    b->SetCurrentPosition(0);
    b->Play(false);
    const auto out = Mix(10);
    b->Stop();
    EXPECT_NEAR(out[0], 20000 * c.gain, 2.0) << c.cb;
  }
  EXPECT_FALSE(b->SetVolume(1));
  EXPECT_FALSE(b->SetVolume(-10001));
  // A refused volume leaves the last accepted one in place.
  EXPECT_EQ(b->GetVolume(), -10000);
}

TEST(AudioMixerTest, ResamplesToTheDeviceRate) {
  struct Case {
    uint32_t rate;
    uint32_t frames;
    // out_frames is frames x 44100 / rate, for example 4800 x 44100 / 48000 = 4410.
    uint32_t out_frames;
  } cases[] = {{22050, 2205, 4410}, {11025, 1000, 4000}, {48000, 4800, 4410}, {8000, 800, 4410}};
  for (const auto& c : cases) {
    auto b = SoundBuffer::Create({c.rate, 16, 1}, c.frames * 2);
    uint8_t *p1, *p2;
    uint32_t n1, n2;
    b->Lock(0, c.frames * 2, &p1, &n1, &p2, &n2);
    for (uint32_t i = 0; i < c.frames; ++i) {
      // With a constant non-zero level, counting non-zero output frames measures the length. The
      // 100 extra frames mixed below let the buffer run past its end.
      const int16_t v = 1000;
      std::memcpy(p1 + 2 * i, &v, 2);
    }
    b->Play(false);
    const auto out = Mix(c.out_frames + 100);
    uint32_t heard = 0;
    for (uint32_t i = 0; i < c.out_frames + 100; ++i) heard += out[2 * i] != 0;
    EXPECT_NEAR(heard, c.out_frames, 1.0) << c.rate;
    EXPECT_FALSE(b->IsPlaying());
  }
}

TEST(AudioMixerTest, InterpolatesBetweenFramesAndClampsTheSum) {
  auto b = SoundBuffer::Create({22050, 16, 1}, 4);
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  b->Lock(0, 4, &p1, &n1, &p2, &n2);
  const int16_t v[2] = {0, 1000};
  std::memcpy(p1, v, 4);
  b->Play(false);
  auto out = Mix(4);
  EXPECT_EQ(out[0], 0);
  // At half the device rate every second output frame falls midway between two source frames: (0 +
  // 1000) / 2 = 500.
  EXPECT_NEAR(out[2], 500, 1);
  EXPECT_EQ(out[4], 1000);

  // Two loud buffers clip instead of wrapping.
  auto loud1 = SoundBuffer::Create({44100, 16, 1}, 2), loud2 = SoundBuffer::Create({44100, 16, 1}, 2);
  for (auto* l : {loud1.get(), loud2.get()}) {
    l->Lock(0, 2, &p1, &n1, &p2, &n2);
    const int16_t m = 30000;
    std::memcpy(p1, &m, 2);
    l->Play(false);
  }
  out = Mix(1);
  // The sum is 60000, which would wrap to -5536 in 16 bits.
  EXPECT_EQ(out[0], 32767);
}

TEST(AudioMixerTest, CapabilitiesAndPrimaryFormat) {
  const AudioCaps caps = GetAudioCaps();
  EXPECT_NE(caps.flags & 0xF00, 0u);
  EXPECT_NE(caps.flags & kCapsPrimary16Bit, 0u);
  EXPECT_GT(caps.min_secondary_rate, 0u);
  EXPECT_GE(caps.max_secondary_rate, 44100u);
  EXPECT_TRUE(SetPrimaryFormat({44100, 16, 2}));
  EXPECT_FALSE(SetPrimaryFormat({44100, 12, 2}));
  // The refused 12-bit format has not replaced the one set before it.
  EXPECT_EQ(GetPrimaryFormat(), (PcmFormat{44100, 16, 2}));
}

}  // namespace
}  // namespace plat
