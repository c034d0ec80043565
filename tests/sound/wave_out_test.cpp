// The waveOut players on the null device and the virtual clock: plays and their wraps inside a
// buffer, the end message (once, never for an endless sound, never after Stop), the intro and
// loop seam, the data chunk's end, and the refusals.
#include "sound/wave_out.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gamekit/sound_writer.h"
#include "gamekit/voice_writer.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/headless/msgbox_headless.h"
#include "platform/queue.h"
#include "save/options.h"
#include "sound/dir_snd.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Mono16(uint32_t frames, int16_t value) {
  std::vector<uint8_t> b(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) std::memcpy(b.data() + i * 2, &value, 2);
  return b;
}

// Left-channel samples of the capture equal to value, and whether they came in one run.
size_t CountRun(const std::vector<int16_t>& out, int16_t value, bool* one_run) {
  size_t n = 0, runs = 0;
  bool in = false;
  for (size_t i = 0; i < out.size(); i += 2) {
    const bool hit = out[i] == value;
    if (hit && !in) ++runs;
    in = hit;
    n += hit;
  }
  *one_run = runs == 1;
  return n;
}

std::vector<int16_t> DecodeOgg(const std::string& path) {
  OggVorbis_File vf;
  std::vector<int16_t> pcm;
  if (ov_fopen(path.c_str(), &vf) != 0) return pcm;
  char buf[4096];
  int section = 0;
  for (;;) {
    const long got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
    if (got <= 0) break;
    const size_t at = pcm.size();
    pcm.resize(at + static_cast<size_t>(got) / 2);
    std::memcpy(pcm.data() + at, buf, static_cast<size_t>(got));
  }
  ov_clear(&vf);
  return pcm;
}

class WaveOutPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::Reset();
    ASSERT_TRUE(plat::OpenAudio());
    plat::StartAudioCapture();
    dir_ = testsupport::NewTempFolder("wave_out_test_");
  }
  void TearDown() override {
    player_.Close();
    plat::StopAudioCapture();
    plat::CloseAudio();
    fs::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(gamekit::WriteFileBytes(path, bytes));
    return path;
  }
  // End messages of the player taken from the queue.
  int EndMessages() {
    int n = 0;
    plat::Message m;
    while (plat::PeekMessage(&m, plat::msg::kWaveOutEnd, plat::msg::kWaveOutEnd, true)) {
      EXPECT_EQ(m.wparam, kWaveOutEndWparam);
      EXPECT_EQ(m.lparam, player_.m_type);
      ++n;
    }
    return n;
  }

  fs::path dir_;
  WaveOut player_;
};

TEST_F(WaveOutPlayerTest, PlaysOfAWavAndTheEndMessage) {
  struct Case {
    const char* name;
    uint32_t frames;
    int plays;
    size_t heard;  // frames of the sound's value
    int messages;
  };
  const Case cases[] = {
      {"shorter than a buffer, plays 2: wraps inside it", 4410, 2, 8820, 1},
      {"plays 0 is once", 4410, 0, 4410, 1},
      {"plays 3 over buffer edges", 30000, 3, 90000, 1},
      {"exactly one buffer", kWaveBufferFrames, 1, kWaveBufferFrames, 1},
      {"exactly two buffers", 2 * kWaveBufferFrames, 1, 2 * kWaveBufferFrames, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player_.Init(2);
    player_.Open(Write("a.wav", gamekit::WritePcmWav(44100, 16, 1, Mono16(c.frames, 1234))).c_str());
    ASSERT_EQ(player_.Error(), 0);
    plat::TakeAudioCapture();
    player_.Play(plat::kMainWindow, c.plays, 0);
    plat::Sleep(c.heard * 1000 / 44100 + 4000);
    bool one_run = false;
    EXPECT_EQ(CountRun(plat::TakeAudioCapture(), 1234, &one_run), c.heard);
    EXPECT_TRUE(one_run) << "no gap between the plays";
    EXPECT_EQ(EndMessages(), c.messages);
    plat::Sleep(3000);
    EXPECT_EQ(EndMessages(), 0) << "the buffers completing after the end post nothing";
    player_.Close();
  }
}

TEST_F(WaveOutPlayerTest, EndlessNeverPostsAndStopPostsNothing) {
  player_.Init(2);
  player_.Open(Write("a.wav", gamekit::WritePcmWav(22050, 8, 1, std::vector<uint8_t>(2205, 0xC0))).c_str());
  player_.Play(plat::kMainWindow, kPlaysEndless, 0);
  plat::Sleep(10000);
  EXPECT_EQ(EndMessages(), 0);
  bool one_run = false;
  EXPECT_GT(CountRun(plat::TakeAudioCapture(), 0x4000, &one_run), 9u * 44100);
  EXPECT_TRUE(one_run);
  player_.Stop();
  EXPECT_FALSE(player_.IsPlaying());
  plat::TakeAudioCapture();
  plat::Sleep(5000);
  EXPECT_EQ(EndMessages(), 0);
  EXPECT_EQ(CountRun(plat::TakeAudioCapture(), 0x4000, &one_run), 0u) << "silent after Stop";
  // A short sound stopped before its end posts nothing either.
  player_.Play(plat::kMainWindow, 1, 0);
  plat::Sleep(20);
  player_.Stop();
  plat::Sleep(3000);
  EXPECT_EQ(EndMessages(), 0);
}

TEST_F(WaveOutPlayerTest, OnlyTheDataChunkPlays) {
  gamekit::WavSpec spec;
  const std::vector<uint8_t> trailing = {'L', 'I', 'S', 'T', 8, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x08};
  spec.trailing = trailing;
  player_.Init(2);
  player_.Open(Write("t.wav", gamekit::WriteWav(spec, Mono16(4410, 900))).c_str());
  ASSERT_EQ(player_.Error(), 0);
  player_.Play(plat::kMainWindow, 2, 0);
  plat::Sleep(3000);
  const auto out = plat::TakeAudioCapture();
  for (size_t i = 0; i < out.size(); i += 2) ASSERT_TRUE(out[i] == 900 || out[i] == 0) << out[i] << " at " << i / 2;
  bool one_run = false;
  EXPECT_EQ(CountRun(out, 900, &one_run), 8820u);
}

TEST_F(WaveOutPlayerTest, IntroRunsIntoItsLoopInPlayAndInTheRefill) {
  // Intro lengths: ending inside the first buffer (the seam in Play) and in a later one (the seam
  // in the refill). The intro's end counts as a play, as on the DirectSound channel, and goes on
  // into the loop even when no play is left: the same plays give the same music either way.
  struct Case {
    uint32_t intro_frames;
    int plays;
    int loops_heard;  // of an endless one: the loops compared
  };
  const Case cases[] = {{20000, kPlaysEndless, 3}, {100000, kPlaysEndless, 3}, {20000, 0, 1},
                        {100000, 0, 1},            {20000, 3, 2},             {100000, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.intro_frames << " frames, plays " << c.plays);
    const std::string intro = Write("M001.ogg", gamekit::EncodeOgg(gamekit::Sine(c.intro_frames, 2, 44100, 440, 8000), 44100, 2));
    const std::string loop = Write("M001L.ogg", gamekit::EncodeOgg(gamekit::Sine(30000, 2, 44100, 660, 6000), 44100, 2));
    std::vector<int16_t> want = DecodeOgg(intro);
    const std::vector<int16_t> loop_pcm = DecodeOgg(loop);
    for (int i = 0; i < c.loops_heard; ++i) want.insert(want.end(), loop_pcm.begin(), loop_pcm.end());
    player_.Init(0);
    g_BgmIntroLoop = 1;
    player_.Open(intro.c_str());
    g_BgmIntroLoop = 0;
    ASSERT_EQ(player_.Error(), 0);
    plat::TakeAudioCapture();
    EndMessages();
    player_.Play(plat::kMainWindow, c.plays, 0);
    plat::Sleep(static_cast<uint32_t>(want.size() / 2 * 1000 / 44100) + 3000);
    const auto out = plat::TakeAudioCapture();
    ASSERT_GE(out.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(out[i], want[i]) << "sample " << i;
    if (c.plays != kPlaysEndless) {
      for (size_t i = want.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "after the last loop, sample " << i;
      EXPECT_EQ(EndMessages(), 1);
    }
    player_.Close();
  }
}

TEST_F(WaveOutPlayerTest, TheVoiceListIsCountedAsTheFileHasItAndTooManyLinesAreToldOnce) {
  // A line far too long for a path is one line; from the 38th line on, every line is refused.
  std::vector<std::string> names(36, "x.sud");
  names.push_back(std::string(200000, 'y'));
  names.insert(names.end(), {"z.sud", "w.sud"});
  const std::string text = gamekit::WriteVoiceList(names);
  Write("VOICE.LST", std::vector<uint8_t>(text.begin(), text.end()));
  const std::string saved = plat::CurrentFolder();
  ASSERT_EQ(plat::SetCurrentFolder(dir_.string()), plat::FileError::kNone);
  plat::headless::ResetMessageBoxes();
  g_InstVoice1 = 1;
  player_.Init(3);
  plat::SetCurrentFolder(saved);
  EXPECT_TRUE(player_.m_list.named[35] && player_.m_list.named[36]);
  EXPECT_EQ(player_.m_list.path[36][0], 'y');
  const auto boxes = plat::headless::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption_utf8, "WaveOut");
  EXPECT_NE(boxes[0].text_utf8.find("VOICE_FILE_CNT"), std::string::npos);
}

TEST_F(WaveOutPlayerTest, RefusalsSetTheErrorAndLeaveNothingOpen) {
  player_.Init(2);
  player_.Open((dir_ / "missing.wav").string().c_str());
  EXPECT_EQ(player_.Error(), 1);
  EXPECT_FALSE(player_.IsOpen());
  player_.Open(Write("bad.wav", gamekit::WritePcmWav(44100, 24, 1, std::vector<uint8_t>(300))).c_str());
  EXPECT_EQ(player_.Error(), 1);
  EXPECT_FALSE(player_.IsOpen());
  for (const int archive : {-1, 37, 200}) {
    player_.Init(3);
    player_.m_error = 0;
    player_.OpenVoice(archive, 0);
    EXPECT_EQ(player_.Error(), 1) << archive;
    EXPECT_FALSE(player_.IsOpen());
  }
  player_.Play(plat::kMainWindow, 1, 0);  // nothing open: nothing plays
  plat::Sleep(2000);
  EXPECT_TRUE(plat::TakeAudioCapture().empty());
  EXPECT_EQ(EndMessages(), 0);
}

}  // namespace
