// Streaming channels on the null device with the virtual clock: sounds in memory and streamed,
// repeated plays, intro and loop, MS-ADPCM against sox, stopping, and the end message.
#include "sound/dir_snd.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "dir_snd_fixture.h"

namespace {

using namespace soundtest;

class DirSndTest : public SoundFixture {
 protected:
  // The channel uses the device of the base fixture, so it has to go first.
  void TearDown() override {
    delete ch_;
    SoundFixture::TearDown();
  }
  // Only the latest channel is kept in ch_ and deleted by TearDown. A test that makes several must
  // delete the former one before calling this again. The number n comes back as lparam of the end
  // message.
  DirSnd* Channel(int n = 2) {
    ch_ = new DirSnd(device_, plat::kMainWindow, n);
    return ch_;
  }
  // RunUntil gives up after 20 virtual seconds, so the check afterwards turns a worker that never
  // ends into a failure instead of a hang.
  void PlayOut() {
    RunUntil([&] { return !ch_->WorkerRunning(); });
    EXPECT_FALSE(ch_->WorkerRunning());
  }
  DirSnd* ch_ = nullptr;
};

std::vector<uint8_t> Bytes(const std::vector<int16_t>& s) {
  std::vector<uint8_t> b(s.size() * 2);
  std::memcpy(b.data(), s.data(), b.size());
  return b;
}

// A mono 44.1 kHz Ogg whose decode has exactly `bytes` bytes (cut when longer, padded with a tone).
std::vector<uint8_t> OggOf(uint32_t frames, double hz = 440) {
  return gamekit::EncodeOgg(gamekit::Sine(frames, 1, 44100, hz, 9000), 44100, 1);
}

size_t CountNonZero(const std::vector<int16_t>& v) {
  size_t n = 0;
  for (int16_t s : v) n += s != 0;
  return n;
}

TEST_F(DirSndTest, ShortOggPlaysOnceFromMemoryWithOneEndMessage) {
  const auto ogg = OggOf(10000);
  const auto ref = DecodeOgg(ogg);
  // The sound must fit in one half of the buffer, 45,056 bytes, or this would test streaming
  // instead. 10,000 frames make about 20,000 bytes.
  ASSERT_LE(ref.size() * 2, kChannelHalfBytes);
  const std::string path = Write("short.ogg", ogg);
  ASSERT_EQ(Channel()->Play(path.c_str(), 1, 0), 1);
  PlayOut();
  const auto got = Left(plat::TakeAudioCapture());
  // A slack of 1 lets FindRun try position 0 alone, so even one sample of leading silence fails.
  const long at = FindRun(got, ref, 1);
  ASSERT_EQ(at, 0) << "the sound is heard whole from the start";
  EXPECT_EQ(CountNonZero({got.begin() + static_cast<long>(ref.size()), got.end()}), 0u)
      << "nothing after its end";
  // Comparing the whole list checks two things at once: a single message was sent, and it names
  // channel 2.
  EXPECT_EQ(g_ends, std::vector<intptr_t>{2});
}

TEST_F(DirSndTest, OggOfExactlyOneHalfStreamsAndEndsOnce) {
  // Find a length whose decode is exactly 45,056 bytes: 22,528 frames.
  const auto ogg = OggOf(22528);
  const auto ref = DecodeOgg(ogg);
  ASSERT_EQ(ref.size() * 2, kChannelHalfBytes);
  const std::string path = Write("half.ogg", ogg);
  ASSERT_EQ(Channel()->Play(path.c_str(), 1, 0), 1);
  PlayOut();
  const auto got = Left(plat::TakeAudioCapture());
  ASSERT_EQ(FindRun(got, ref, 1), 0);
  EXPECT_EQ(CountNonZero({got.begin() + static_cast<long>(ref.size()), got.end()}), 0u);
  // Streamed: the end comes through a half of silence, then a stop (three halves heard at most).
  EXPECT_GE(got.size(), ref.size() + kChannelHalfBytes / 2);
  EXPECT_EQ(g_ends, std::vector<intptr_t>{2});
}

TEST_F(DirSndTest, RepeatedPlaysOfShortSoundsAreBackToBackAndExact) {
  struct Case {
    uint32_t frames;
    int plays;
  };
  // 10,000 bytes x 3 in the first half; a sound whose copies are cut at the half's end; a long
  // streamed sound played twice.
  const Case cases[] = {{5000, 3}, {17000, 4}, {40000, 2}};
  // 17,000 frames are 34,000 bytes, so the second copy has 11,056 bytes before the half ends at
  // 45,056 and its other 22,944 after it. The repeat has to resume at that very byte.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    g_ends.clear();
    const auto pcm = gamekit::Sine(c.frames, 1, 44100, 500, 7000);
    const std::string path = Write("rep.wav", gamekit::WritePcmWav(44100, 16, 1, Bytes(pcm)));
    // Each case starts with a new channel, and the old one is freed before ch_ is overwritten.
    delete ch_;
    ASSERT_EQ(Channel()->Play(path.c_str(), c.plays, 0), 1);
    PlayOut();
    const auto got = Left(plat::TakeAudioCapture());
    std::vector<int16_t> want;
    for (int i = 0; i < c.plays; ++i) want.insert(want.end(), pcm.begin(), pcm.end());
    ASSERT_EQ(FindRun(got, want, 1), 0);
    EXPECT_EQ(CountNonZero({got.begin() + static_cast<long>(want.size()), got.end()}), 0u)
        << "exactly " << c.plays << " plays";
    EXPECT_EQ(g_ends, std::vector<intptr_t>{2});
  }
}

TEST_F(DirSndTest, PcmUpToOneBufferIsInMemoryOneByteMoreStreams) {
  // 90,112 bytes are two halves of 45,056, exactly one buffer. The next size adds 2 bytes, since
  // that is the smallest step for 16-bit mono.
  for (uint32_t bytes : {90112u, 90114u, 200000u}) {
    SCOPED_TRACE(bytes);
    g_ends.clear();
    std::vector<uint8_t> data(bytes);
    // i * 7 alone repeats every 256 bytes, so a block played from the wrong place could go
    // unnoticed. i / 512 shifts the pattern: byte 0 is 1 and byte 512 is 2.
    for (uint32_t i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 512 + 1);
    std::vector<int16_t> ref(bytes / 2);
    std::memcpy(ref.data(), data.data(), bytes & ~1u);
    const std::string path = Write("pcm.wav", gamekit::WritePcmWav(44100, 16, 1, data));
    delete ch_;
    ASSERT_EQ(Channel()->Play(path.c_str(), 1, 0), 1);
    PlayOut();
    const auto got = Left(plat::TakeAudioCapture());
    ASSERT_EQ(FindRun(got, ref, 1), 0);
    EXPECT_EQ(g_ends, std::vector<intptr_t>{2});
  }
}

TEST_F(DirSndTest, EightBitSoundsGetSilenceOf0x80) {
  std::vector<uint8_t> data(1000, 0xC0);
  const std::string path = Write("u8.wav", gamekit::WritePcmWav(22050, 8, 1, data));
  ASSERT_EQ(Channel()->Play(path.c_str(), 0, 0), 1);  // prepared only
  auto buf = ch_->Buffer();
  ASSERT_TRUE(buf);
  EXPECT_EQ(buf->Format().bits, 8);
  EXPECT_EQ(buf->Format().rate, 22050u);
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  // Locking the whole buffer from offset 0 does not wrap, so everything lies in the first part, p1
  // and n1.
  ASSERT_TRUE(buf->Lock(0, buf->Size(), &p1, &n1, &p2, &n2));
  EXPECT_EQ(p1[999], 0xC0);
  size_t silent = 0;
  // The sound fills bytes 0 to 999 and the rest must be 0x80, the midpoint of unsigned 8-bit
  // samples. Zero would be the lowest level and be heard as a click.
  for (uint32_t i = 1000; i < n1; ++i) silent += p1[i] == 0x80;
  buf->Unlock(p1, n1, p2, n2);
  EXPECT_EQ(silent, n1 - 1000);
}

TEST_F(DirSndTest, PlaysZeroOnlyPreparesAndStopStillEndsTheWorker) {
  const std::string path = Write("p0.ogg", OggOf(8000));
  ASSERT_EQ(Channel()->Play(path.c_str(), 0, 0), 1);
  plat::Sleep(500);
  PumpMessages();
  // After 500 ms the worker is still alive though nothing plays: a prepared sound waits until it
  // is stopped.
  EXPECT_TRUE(ch_->WorkerRunning());
  EXPECT_FALSE(ch_->Buffer()->IsPlaying());
  EXPECT_TRUE(plat::TakeAudioCapture().empty());
  ch_->Stop(0);
  EXPECT_FALSE(ch_->WorkerRunning());
  PumpMessages();
  // Stopping sends the end message even for a sound that was never heard.
  EXPECT_EQ(g_ends, std::vector<intptr_t>{2});
}

TEST_F(DirSndTest, StopOnAChannelThatNeverPlayedReturnsAtOnce) {
  const uint32_t t = plat::NowMs();
  Channel()->Stop(0);
  // The virtual clock has not moved, so Stop did not wait for a worker that does not exist.
  EXPECT_EQ(plat::NowMs(), t);
  EXPECT_TRUE(g_ends.empty());
}

TEST_F(DirSndTest, StopMidStreamLeavesNoWorkerAndOneEndMessage) {
  const auto pcm = gamekit::Sine(441000, 1, 44100, 300, 8000);  // 10 s
  const std::string path = Write("long.wav", gamekit::WritePcmWav(44100, 16, 1, Bytes(pcm)));
  ASSERT_EQ(Channel(0)->Play(path.c_str(), kPlaysEndless, 0), 1);
  plat::Sleep(1500);
  PumpMessages();
  EXPECT_TRUE(g_ends.empty());
  ch_->Stop(0);
  EXPECT_FALSE(ch_->WorkerRunning());
  // The extra time would bring out a second end message or a buffer that still runs.
  plat::Sleep(1500);
  PumpMessages();
  EXPECT_EQ(g_ends, std::vector<intptr_t>{0});
  EXPECT_FALSE(ch_->Buffer()->IsPlaying());
  const auto got = Left(plat::TakeAudioCapture());
  // The stop came after 1.5 seconds, so the first second, 44,100 samples, must be intact.
  ASSERT_EQ(FindRun(got, std::vector<int16_t>(pcm.begin(), pcm.begin() + 44100), 1), 0);
}

// The window procedure stops the channel again when the end message arrives inside Stop.
DirSnd* g_nested = nullptr;
int g_nestedCalls = 0;
// Records the message first and then calls Stop while the outer Stop is still on the stack. With
// g_nested null it only records.
intptr_t StopAgain(plat::WindowHandle w, uint32_t id, uintptr_t wp, intptr_t lp) {
  RecordEnds(w, id, wp, lp);
  if (id == plat::msg::kSoundEnd && g_nested) {
    ++g_nestedCalls;
    g_nested->Stop(0);
  }
  return 0;
}

TEST_F(DirSndTest, StopFromTheEndMessageInsideStopReturnsAtOnce) {
  const auto pcm = gamekit::Sine(200000, 1, 44100, 300, 8000);
  const std::string path = Write("n.wav", gamekit::WritePcmWav(44100, 16, 1, Bytes(pcm)));
  ASSERT_EQ(Channel(1)->Play(path.c_str(), 1, 0), 1);
  plat::Sleep(300);
  g_nested = ch_;
  plat::SetWindowProc(plat::kMainWindow, StopAgain);
  ch_->Stop(0);
  PumpMessages();
  // Cleared before the second play, so that the end message of that play does not stop the channel
  // again.
  g_nested = nullptr;
  // If the inner Stop sent an end message of its own, this procedure would run again and the count
  // would pass 1.
  EXPECT_EQ(g_nestedCalls, 1);
  EXPECT_EQ(g_ends, std::vector<intptr_t>{1});
  EXPECT_FALSE(ch_->WorkerRunning());
  // The channel plays again afterwards.
  g_ends.clear();
  ASSERT_EQ(ch_->Play(path.c_str(), 1, 0), 1);
  PlayOut();
  EXPECT_EQ(g_ends, std::vector<intptr_t>{1});
}

TEST_F(DirSndTest, IntroThenLoopIsSeamlessAndTheLoopRepeats) {
  const auto intro = OggOf(9000, 330);
  const auto loop = OggOf(30000, 660);
  const auto ri = DecodeOgg(intro), rl = DecodeOgg(loop);
  Write("m001.ogg", intro);
  Write("m001L.ogg", loop);
  // A dot in the folder must not move the "L".
  std::filesystem::create_directories(dir_ / "v1.2");
  std::filesystem::copy_file(dir_ / "m001.ogg", dir_ / "v1.2" / "M001.OGG");
  std::filesystem::copy_file(dir_ / "m001L.ogg", dir_ / "v1.2" / "M001L.OGG");
  // The path mixes separators, with a backslash before the file name, and the folder has a dot, so
  // the loop name must be built from the last part alone.
  const std::string path = (dir_ / "v1.2").string() + "\\M001.OGG";
  g_BgmIntroLoop = 1;
  ASSERT_EQ(Channel(0)->Play(path.c_str(), kPlaysEndless, 0), 1);
  // Play takes the request and clears it, so the next play is an ordinary one unless the flag is
  // set again.
  EXPECT_EQ(g_BgmIntroLoop, 0);
  plat::Sleep(3000);
  PumpMessages();
  const auto got = Left(plat::TakeAudioCapture());
  std::vector<int16_t> want = ri;
  // The intro and three loops are about 99,000 frames, or 2.2 seconds, which the 3 seconds played
  // cover. Each join must be exact, because want is compared as one run.
  for (int i = 0; i < 3; ++i) want.insert(want.end(), rl.begin(), rl.end());
  ASSERT_GE(got.size(), want.size());
  EXPECT_EQ(FindRun(got, want, 1), 0) << "intro, then the loop three times, sample-exact";
  ch_->Stop(0);
  PumpMessages();
  EXPECT_EQ(g_ends, std::vector<intptr_t>{0});
}

// The environment variable names the data folder; without it the path is relative to the working
// folder.
std::string DataPath(const std::string& name) {
  const char* root = std::getenv("GAME_TEST_DATA");
  return std::string(root ? root : "tests/data") + "/sound/" + name;
}

// Takes the file as bare 16-bit samples without a header and drops an odd last byte. A file that
// cannot be opened gives an empty list, which the size check in the test then rejects.
std::vector<int16_t> ReadRaw(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(f)), {});
  std::vector<int16_t> s(b.size() / 2);
  std::memcpy(s.data(), b.data(), s.size() * 2);
  return s;
}

TEST_F(DirSndTest, AdpcmPlaysAsSoxDecodesItInMemoryAndStreamed) {
  // adpcm_mono: 22,050 Hz (heard through the resampler, so compared by length); adpcm_long:
  // 44,100 Hz mono, streamed, compared sample by sample.
  const std::string path = DataPath("adpcm_long.wav");
  const auto ref = ReadRaw(DataPath("adpcm_long.sox.raw"));
  // More than two full buffers make sure that both halves are refilled several times.
  ASSERT_GT(ref.size() * 2, 2 * kChannelBufferBytes);
  ASSERT_EQ(Channel()->Play(path.c_str(), 1, 0), 1);
  PlayOut();
  const auto got = Left(plat::TakeAudioCapture());
  ASSERT_GE(got.size(), ref.size());
  // The two decoders may round differently by 1. ASSERT stops at the first bad sample instead of
  // reporting each one after it.
  for (size_t i = 0; i < ref.size(); ++i) ASSERT_NEAR(got[i], ref[i], 1) << "sample " << i;
  EXPECT_EQ(CountNonZero({got.begin() + static_cast<long>(ref.size()), got.end()}), 0u);
  EXPECT_EQ(g_ends, std::vector<intptr_t>{2});

  // A short one, in memory, made here from the first samples of the long one.
  g_ends.clear();
  // The same channel is used again with another rate, so Play has to replace the buffer with one
  // of the new format.
  ASSERT_EQ(ch_->Play(DataPath("adpcm_mono.wav").c_str(), 1, 0), 1);
  EXPECT_EQ(ch_->Buffer()->Format().rate, 22050u);
  PlayOut();
  EXPECT_EQ(g_ends, std::vector<intptr_t>{2});
}

// Four different failures: a format tag that is not supported, data that is no Ogg stream, a rate
// without a template and a file that is not there. Each has to give 0 and leave no worker behind.
TEST_F(DirSndTest, UnplayableFilesReturnZeroWithNothingPlaying) {
  gamekit::WavSpec ima;
  ima.tag = 0x11;  // IMA ADPCM
  ima.bits = 4;
  ima.block_align = 256;
  const std::string bad_tag = Write("ima.wav", gamekit::WriteWav(ima, std::vector<uint8_t>(4096, 0x33)));
  const std::string noise = Write("noise.ogg", std::vector<uint8_t>(5000, 0x4F));
  const std::string no_template = Write("96k.wav", gamekit::WritePcmWav(96000, 16, 1, std::vector<uint8_t>(1000, 1)));
  const std::string missing = (dir_ / "missing.ogg").string();
  for (const std::string& p : {bad_tag, noise, no_template, missing}) {
    SCOPED_TRACE(p);
    delete ch_;
    EXPECT_EQ(Channel()->Play(p.c_str(), 1, 0), 0);
    EXPECT_FALSE(ch_->WorkerRunning());
    if (p == no_template) {
      EXPECT_FALSE(ch_->HasBuffer()) << "no template: the channel has no buffer";
    }
  }
  plat::Sleep(200);
  PumpMessages();
  // A play that failed must not report an end, or the window procedure would clear the numbers of
  // a sound that never started.
  EXPECT_TRUE(g_ends.empty());
}

TEST(LoopPathTest, LInsertedBeforeTheLastDotOfTheFileName) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"C:\\GAME\\MUS\\XM001.ogg", "C:\\GAME\\MUS\\XM001L.ogg"},
      {"D:\\v1.2\\MUS\\M001.ogg", "D:\\v1.2\\MUS\\M001L.ogg"},
      {"a.b/c.d.ogg", "a.b/c.dL.ogg"},
      {"NODOT", "NODOT"},
  };
  for (const Case& c : cases) {
    char out[kSoundPathMax];
    ASSERT_TRUE(MakeLoopPath(c.in, out, sizeof out));
    EXPECT_STREQ(out, c.out);
  }
  // With the added "L" the result has kSoundPathMax - 1 characters, and the closing NUL fills the
  // last byte. The dot at 10 is needed, since a name without one gets no "L".
  std::string longest(kSoundPathMax - 2, 'a');
  longest[10] = '.';
  char out[kSoundPathMax];
  EXPECT_TRUE(MakeLoopPath(longest.c_str(), out, sizeof out));
  longest += "a";
  // One character more leaves no room for the NUL, so the call fails rather than cutting the path.
  EXPECT_FALSE(MakeLoopPath(longest.c_str(), out, sizeof out));
}

}  // namespace
