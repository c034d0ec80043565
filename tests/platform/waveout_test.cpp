// The waveOut-style device on the null device and the virtual clock: order, done callbacks after
// the samples, zero-length buffers, refills from the callback, reset, volume and conversion.
#include "platform/waveout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/sync.h"

namespace plat {
namespace {

// Drives WaveOutDevice on the virtual clock and checks two records of what it did: the done
// callbacks and the captured output. OnDone logs each finished buffer in the Recorder whose
// address was given to Open as the instance value, and Runs condenses the capture into stretches
// of equal samples. A test queues buffers with Prepare and Write, lets Sleep move the clock on,
// then compares both records. Buffers and recorder must stay alive until the device has finished
// with them, as headers and callbacks hold plain pointers.
struct Done {
  uintptr_t user;
  uint32_t time;
  uint32_t thread;
  uint32_t flags;
};

struct Recorder {
  // The device's callback thread adds to done while the test thread reads it, so both take this
  // lock.
  std::mutex mutex;
  std::vector<Done> done;
  // Refill from inside the callback: every header is written again until refills runs out.
  int refills = 0;
  // Returns a copy and clears nothing, so a test may call it repeatedly and still see all
  // callbacks so far.
  std::vector<Done> Take() {
    std::lock_guard<std::mutex> lock(mutex);
    return done;
  }
};

void OnDone(WaveOutDevice* device, uint32_t msg, uintptr_t instance, WaveHeader* h) {
  auto* r = reinterpret_cast<Recorder*>(instance);
  if (msg != kWomDone) return;
  bool again = false;
  {
    // The lock ends with this block, before Write is called below. Held across Write, it would
    // deadlock if a callback came on the same thread, since std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(r->mutex);
    // The flags are copied now because writing the header again would change them.
    r->done.push_back({h->user, NowMs(), CurrentThreadId(), h->flags});
    if (r->refills > 0) {
      --r->refills;
      again = true;
    }
  }
  if (again) device->Write(h);
}

WavFormat Pcm(uint32_t rate, uint16_t bits, uint16_t channels) {
  WavFormat f;
  f.tag = kWaveTagPcm;
  f.rate = rate;
  f.bits = bits;
  f.channels = channels;
  // Bytes per frame: 16-bit stereo gives 2 * 16 / 8 = 4, and at 44100 Hz 176400 bytes a second.
  f.block_align = static_cast<uint16_t>(channels * bits / 8);
  f.avg_bytes_per_sec = rate * f.block_align;
  return f;
}

// A mono 16-bit buffer of frames samples of one value.
struct Block {
  std::vector<int16_t> samples;
  WaveHeader header;
  Block(uint32_t frames, int16_t value, uintptr_t user) : samples(frames, value) {
    // The header points into this block's own vector. A copied Block would still point at the
    // samples of the one it was copied from.
    header.data = reinterpret_cast<uint8_t*>(samples.data());
    // The length is in bytes, two for each mono 16-bit sample; 0 frames gives a valid zero-length
    // buffer.
    header.length = frames * 2;
    header.user = user;
  }
};

// Runs of equal left-channel values in the capture, as (value, frames).
std::vector<std::pair<int16_t, size_t>> Runs(const std::vector<int16_t>& out) {
  std::vector<std::pair<int16_t, size_t>> runs;
  // The capture is interleaved stereo, so a step of 2 stays on the left channel. Samples 5,5, 5,5,
  // 0,0 give (5, 2) and (0, 1). Neighbouring buffers of the same value would merge into one run,
  // so buffers that must be told apart need different values.
  for (size_t i = 0; i < out.size(); i += 2) {
    if (runs.empty() || runs.back().first != out[i]) runs.push_back({out[i], 0});
    ++runs.back().second;
  }
  return runs;
}

class WaveOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because the tests compare callback times with absolute ones, such as 100 ms or 1
    // ms, and so count on a clock that starts from zero.
    headless::Reset();
    ASSERT_TRUE(OpenAudio());
    StartAudioCapture();
  }
  void TearDown() override {
    StopAudioCapture();
    CloseAudio();
  }
  // A member of the fixture, so it outlives the device, which is a local of each test body.
  Recorder rec;
};

TEST_F(WaveOutTest, BuffersPlayInOrderAndComeBackAfterTheirSamplesOnTheCallbackThread) {
  auto dev = WaveOutDevice::Open(Pcm(44100, 16, 1), OnDone, reinterpret_cast<uintptr_t>(&rec));
  ASSERT_NE(dev, nullptr);
  // At 44100 Hz these last 100, 0, 200 and 100 ms. The empty one has no samples of its own but
  // must still wait for the buffer queued before it.
  Block a(4410, 100, 1), z(0, 0, 2), b(8820, 200, 3), c(4410, 300, 4);
  for (Block* k : {&a, &z, &b, &c}) {
    ASSERT_TRUE(dev->Prepare(&k->header));
    ASSERT_TRUE(dev->Write(&k->header));
  }
  EXPECT_FALSE(dev->Write(&a.header)) << "a queued buffer cannot be queued twice";
  EXPECT_FALSE(dev->Unprepare(&a.header)) << "still playing";
  Sleep(1000);
  const auto done = rec.Take();
  ASSERT_EQ(done.size(), 4u);
  const uint32_t ends[] = {100, 100, 300, 400};  // ms of sound before each one's end
  for (size_t i = 0; i < done.size(); ++i) {
    EXPECT_EQ(done[i].user, i + 1);
    EXPECT_GE(done[i].time, ends[i]);
    EXPECT_LT(done[i].time, ends[i] + 100) << i;
    EXPECT_NE(done[i].thread, CurrentThreadId());
    // These are the flags as the callback saw them: done is already set and in-queue already
    // cleared by then.
    EXPECT_EQ(done[i].flags & (kWaveHdrDone | kWaveHdrInQueue), kWaveHdrDone);
  }
  const auto runs = Runs(TakeAudioCapture());
  // Silence after the last buffer may add a run, so three is a minimum.
  ASSERT_GE(runs.size(), 3u);
  EXPECT_EQ(runs[0], std::make_pair(int16_t{100}, size_t{4410}));
  EXPECT_EQ(runs[1], std::make_pair(int16_t{200}, size_t{8820}));
  EXPECT_EQ(runs[2], std::make_pair(int16_t{300}, size_t{4410}));
  EXPECT_TRUE(dev->Unprepare(&a.header));
}

TEST_F(WaveOutTest, ZeroLengthBufferOnAnIdleDeviceCompletesAtOnce) {
  auto dev = WaveOutDevice::Open(Pcm(44100, 16, 2), OnDone, reinterpret_cast<uintptr_t>(&rec));
  ASSERT_NE(dev, nullptr);
  Block z(0, 0, 7);
  dev->Prepare(&z.header);
  dev->Write(&z.header);
  // One millisecond is enough for the callback thread to run: no sound is queued that the empty
  // buffer would have to wait for.
  Sleep(1);
  ASSERT_EQ(rec.Take().size(), 1u);
  EXPECT_LE(rec.Take()[0].time, 1u);
}

TEST_F(WaveOutTest, CallbackRequeuesWithoutAGap) {
  auto dev = WaveOutDevice::Open(Pcm(44100, 16, 1), OnDone, reinterpret_cast<uintptr_t>(&rec));
  ASSERT_NE(dev, nullptr);
  Block a(4096, 11, 1), b(4096, 22, 2);
  // Set before the first Write, as callbacks may start from then on. Two writes here and four from
  // the callback make six completions, about 557 ms of sound.
  rec.refills = 4;
  for (Block* k : {&a, &b}) {
    dev->Prepare(&k->header);
    dev->Write(&k->header);
  }
  Sleep(1000);
  EXPECT_EQ(rec.Take().size(), 6u);
  const auto runs = Runs(TakeAudioCapture());
  ASSERT_GE(runs.size(), 6u);
  // A gap between buffers would show up as a run of zeros or as a run shorter than 4096.
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(runs[i].first, i % 2 == 0 ? 11 : 22) << i;
    EXPECT_EQ(runs[i].second, 4096u) << i;
  }
}

TEST_F(WaveOutTest, ResetStopsAndDeliversEveryQueuedBufferBeforeItReturns) {
  auto dev = WaveOutDevice::Open(Pcm(44100, 16, 1), OnDone, reinterpret_cast<uintptr_t>(&rec));
  ASSERT_NE(dev, nullptr);
  Block a(44100, 500, 1), b(44100, 600, 2);
  for (Block* k : {&a, &b}) {
    dev->Prepare(&k->header);
    dev->Write(&k->header);
  }
  // Each buffer lasts a second, so after 200 ms the first is still playing and no callback is due.
  Sleep(200);
  EXPECT_TRUE(rec.Take().empty());
  dev->Reset();
  const auto done = rec.Take();
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].user, 1u);
  EXPECT_EQ(done[1].user, 2u);
  EXPECT_EQ(done[0].thread, CurrentThreadId()) << "delivered by Reset itself";
  EXPECT_NE(a.header.flags & kWaveHdrDone, 0u);
  // Throws away what was played before the reset, so the next capture holds only what came after
  // it.
  TakeAudioCapture();
  Sleep(500);
  EXPECT_TRUE(TakeAudioCapture().empty()) << "nothing plays after a reset";
  // The device plays again after a reset, without any of the old data.
  Block c(4410, 700, 3);
  dev->Prepare(&c.header);
  dev->Write(&c.header);
  Sleep(300);
  const auto runs = Runs(TakeAudioCapture());
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs[0], std::make_pair(int16_t{700}, size_t{4410}));
  // A 500 or 600 here would be left over from the buffers that were reset; 0 is plain silence.
  for (const auto& r : runs) EXPECT_TRUE(r.first == 700 || r.first == 0) << r.first;
}

TEST_F(WaveOutTest, VolumeIsLinearAndTheLouderSideCounts) {
  auto dev = WaveOutDevice::Open(Pcm(44100, 16, 1), OnDone, reinterpret_cast<uintptr_t>(&rec));
  ASSERT_NE(dev, nullptr);
  EXPECT_EQ(dev->GetVolume(), 0xFFFFFFFFu);
  struct Case {
    uint32_t volume;
    int16_t expect;
  };
  // 0x8000 of 0xFFFF is about half, so 10000 becomes 5000. The second case sets only the low half
  // of the value and must sound as loud as the first; an average of both sides would give 2500.
  for (const Case c : {Case{0x80008000u, 5000}, Case{0x00008000u, 5000}, Case{0, 0}}) {
    ASSERT_TRUE(dev->SetVolume(c.volume));
    EXPECT_EQ(dev->GetVolume(), c.volume);
    Block a(4410, 10000, 1);
    dev->Prepare(&a.header);
    dev->Write(&a.header);
    // The 100 ms buffer has to be finished before the block goes out of scope at the end of this
    // pass.
    Sleep(300);
    const auto out = TakeAudioCapture();
    ASSERT_FALSE(out.empty());
    EXPECT_NEAR(out[0], c.expect, 2) << std::hex << c.volume;
  }
}

TEST_F(WaveOutTest, EightBitAtAnyRateIsConverted) {
  auto dev = WaveOutDevice::Open(Pcm(22050, 8, 1), OnDone, reinterpret_cast<uintptr_t>(&rec));
  ASSERT_NE(dev, nullptr);
  std::vector<uint8_t> bytes(2205, 0xC0);  // 100 ms at +0.5
  WaveHeader h{bytes.data(), static_cast<uint32_t>(bytes.size()), 0, 1};
  dev->Prepare(&h);
  dev->Write(&h);
  Sleep(300);
  ASSERT_EQ(rec.Take().size(), 1u);
  const auto runs = Runs(TakeAudioCapture());
  ASSERT_FALSE(runs.empty());
  // Unsigned 8-bit samples are centred on 0x80: 0xC0 - 0x80 = 0x40, moved to the high byte of a
  // 16-bit sample, is 16384.
  EXPECT_EQ(runs[0].first, 0x40 << 8);
  // 2205 frames at 22050 Hz become 4410 at 44100 Hz, give or take the edges of the rate
  // conversion.
  EXPECT_NEAR(static_cast<double>(runs[0].second), 4410.0, 2.0);
}

TEST_F(WaveOutTest, AdpcmIsDecodedAcrossBuffersThatSplitItsBlocks) {
  const char* root = std::getenv("GAME_TEST_DATA");
  ASSERT_NE(root, nullptr);
  WavReader wav;
  ASSERT_TRUE(wav.OpenFile(std::string(root) + "/sound/adpcm_mono.wav"));
  ASSERT_EQ(wav.Codec(), WavCodec::kMsAdpcm);
  std::vector<uint8_t> data(wav.DataSize());
  ASSERT_EQ(wav.Read(data.data(), data.size()), data.size());
  std::vector<uint8_t> ref(wav.Adpcm().DecodedSize(data.size()));
  size_t used = 0;
  // The reference comes from decoding the whole file in one call. The buffer is sized from
  // DecodedSize first, then cut to what Convert really wrote.
  ref.resize(wav.Adpcm().Convert(data.data(), data.size(), ref.data(), ref.size(), true, &used));

  // The second buffer is written before the callback thread has looked at the first, and after it
  // has started the ring with it: the sound follows on without a gap either way.
  for (const bool started_between : {false, true}) {
    SCOPED_TRACE(started_between ? "ring started between the writes" : "both queued at once");
    // Declared before the device, so it is destroyed after it, and a new one per pass keeps the
    // count at two.
    Recorder r;
    auto dev = WaveOutDevice::Open(wav.Format(), OnDone, reinterpret_cast<uintptr_t>(&r));
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->RingFormat(), (PcmFormat{22050, 16, 1}));
    const uint32_t cut = 700;  // inside the second block
    WaveHeader h1{data.data(), cut, 0, 1};
    WaveHeader h2{data.data() + cut, static_cast<uint32_t>(data.size() - cut), 0, 2};
    dev->Prepare(&h1);
    dev->Prepare(&h2);
    // Empties the capture, so that index 0 below is the first sample of this pass.
    TakeAudioCapture();
    dev->Write(&h1);
    if (started_between) Sleep(0);  // lets the callback thread run; the clock stays
    dev->Write(&h2);
    Sleep(1000);
    EXPECT_EQ(r.Take().size(), 2u);
    const auto out = TakeAudioCapture();
    const size_t frames = ref.size() / 2;
    // Each 22050 Hz mono frame becomes two stereo frames at 44100 Hz, which is four samples;
    // source frame 3 is at out[12].
    ASSERT_GE(out.size(), frames * 4);
    for (size_t i = 0; i < frames; ++i) {
      int16_t want;
      std::memcpy(&want, ref.data() + i * 2, 2);
      ASSERT_EQ(out[i * 4], want) << "frame " << i;  // every second output frame is a source frame
    }
  }
}

TEST_F(WaveOutTest, UnplayableFormatsAreRefused) {
  WavFormat bad = Pcm(44100, 24, 1);
  EXPECT_EQ(WaveOutDevice::Open(bad, OnDone, 0), nullptr);
  bad = Pcm(44100, 16, 3);
  EXPECT_EQ(WaveOutDevice::Open(bad, OnDone, 0), nullptr);
  bad = Pcm(44100, 16, 1);
  // The other fields still describe playable 16-bit mono, so only the tag can be the reason for
  // the refusal.
  bad.tag = 0x55;
  EXPECT_EQ(WaveOutDevice::Open(bad, OnDone, 0), nullptr);
  bad.tag = kWaveTagMsAdpcm;  // no coefficient table
  EXPECT_EQ(WaveOutDevice::Open(bad, OnDone, 0), nullptr);
}

}  // namespace
}  // namespace plat
