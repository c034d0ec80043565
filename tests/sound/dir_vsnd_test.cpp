// The voice player on the null device: the voice list, clips from archives made here, streamed
// and in-memory clips, a clip whose data runs past its length, and reopening at another offset.
#include "sound/dir_vsnd.h"

#include "dir_snd_fixture.h"
#include "platform/files.h"
#include "platform/headless/msgbox_headless.h"

namespace {

using namespace soundtest;

class DirVSndTest : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    plat::headless::ResetMessageBoxes();
    saved_ = plat::CurrentFolder();
    ASSERT_EQ(plat::SetCurrentFolder(dir_.string()), plat::FileError::kNone);
  }
  void TearDown() override {
    delete vp_;
    plat::SetCurrentFolder(saved_);
    SoundFixture::TearDown();
  }
  void MakePlayer(const std::vector<std::string>& list) {
    std::string text = gamekit::WriteVoiceList(list);
    Write("VOICE.LST", std::vector<uint8_t>(text.begin(), text.end()));
    vp_ = new DirVSnd(device_, plat::kMainWindow, 3);
  }
  void PlayOut() {
    RunUntil([&] { return !vp_->WorkerRunning(); });
    EXPECT_FALSE(vp_->WorkerRunning());
  }
  DirVSnd* vp_ = nullptr;
  std::string saved_;
};

std::vector<uint8_t> Clip(uint32_t frames, double hz) {
  return gamekit::EncodeOgg(gamekit::Sine(frames, 1, 44100, hz, 9000), 44100, 1);
}

size_t CountNonZero(const std::vector<int16_t>& v, size_t from) {
  size_t n = 0;
  for (size_t i = from; i < v.size(); ++i) n += v[i] != 0;
  return n;
}

TEST_F(DirVSndTest, ListLinesAreArchiveNumbersAsTheFileHasThem) {
  // An empty line keeps its number; a line too long for a path is one line, cut, also when its
  // CR LF falls apart where the reader cuts it.
  const std::string edge(kSoundPathMax - 2, 'n');  // its CR is the last byte of the first piece
  const std::string huge(200000, 'y');
  MakePlayer({"a.sud", "b.sud", "", edge, huge, "f.sud"});
  const auto& l = vp_->List();
  EXPECT_TRUE(l.named[0] && l.named[1] && l.named[3] && l.named[4] && l.named[5]);
  EXPECT_FALSE(l.named[2]);
  EXPECT_EQ(l.path[3], edge);
  EXPECT_EQ(std::string(l.path[4]), huge.substr(0, kSoundPathMax - 1));
  EXPECT_STREQ(l.path[5], "f.sud");
  EXPECT_FALSE(l.named[6]);
  EXPECT_TRUE(plat::headless::MessageBoxes().empty()) << "no box for the end of the last line";
  delete vp_;
  vp_ = nullptr;

  // From the 38th line on every line is refused, and the player is told once.
  std::vector<std::string> names(36, "x.sud");
  names.push_back(huge);
  names.insert(names.end(), {"y.sud", huge, "z.sud"});
  MakePlayer(names);
  const auto boxes = plat::headless::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption_utf8, "DirVSnd");
  EXPECT_NE(boxes[0].text_utf8.find("VOICE_FILE_CNT"), std::string::npos);
  EXPECT_TRUE(vp_->List().named[36]);
}

TEST_F(DirVSndTest, ClipsPlayFromTheirOffsetsAndStopAtTheirEnd) {
  // Clip 0 short (in memory), clip 1 long (streamed), clip 2 short; padding between them.
  const std::vector<std::vector<uint8_t>> clips = {Clip(20000, 440), Clip(150000, 300), Clip(15000, 880)};
  std::vector<uint32_t> off;
  Write("v0.sud", gamekit::WriteVoiceArchive(clips, 333, &off));
  MakePlayer({"v0.sud"});
  for (int i : {0, 1, 2}) {
    SCOPED_TRACE(i);
    g_ends.clear();
    const auto ref = DecodeOgg(clips[i]);
    ASSERT_EQ(vp_->Play(0, off[i], 1, 0), 1);
    if (i != 1) {
      EXPECT_EQ(vp_->CurrentArchive(), -1) << "a clip in memory closes its archive at once";
    }
    PlayOut();
    const auto got = Left(plat::TakeAudioCapture());
    ASSERT_EQ(FindRun(got, ref, 1), 0);
    EXPECT_EQ(CountNonZero(got, ref.size()), 0u) << "nothing of the next clip is heard";
    vp_->Stop(0);
    PumpMessages();
    EXPECT_EQ(g_ends, std::vector<intptr_t>{3});
  }
}

TEST_F(DirVSndTest, TheDecoderSeesOnlyTheClipsLength) {
  // The length word names only the first of two streams stored back to back.
  const auto a = Clip(12000, 440), b = Clip(12000, 660);
  std::vector<uint8_t> joined = a;
  joined.insert(joined.end(), b.begin(), b.end());
  std::vector<uint8_t> archive = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) archive[i] = static_cast<uint8_t>(a.size() >> (8 * i));
  archive.insert(archive.end(), joined.begin(), joined.end());
  Write("cut.sud", archive);
  MakePlayer({"cut.sud"});
  ASSERT_EQ(vp_->Play(0, 0, 1, 0), 1);
  PlayOut();
  const auto got = Left(plat::TakeAudioCapture());
  const auto ref = DecodeOgg(a);
  ASSERT_EQ(FindRun(got, ref, 1), 0);
  EXPECT_EQ(CountNonZero(got, ref.size()), 0u);
}

TEST_F(DirVSndTest, AnotherOffsetInTheOpenArchiveReopensTheClip) {
  const std::vector<std::vector<uint8_t>> clips = {Clip(150000, 300), Clip(10000, 880)};
  std::vector<uint32_t> off;
  Write("v.sud", gamekit::WriteVoiceArchive(clips, 17, &off));
  MakePlayer({"v.sud"});
  ASSERT_EQ(vp_->Play(0, off[0], 0, 0), 1);  // streamed, prepared: the archive stays open
  EXPECT_EQ(vp_->CurrentArchive(), 0);
  plat::TakeAudioCapture();
  ASSERT_EQ(vp_->Play(0, off[1], 1, 0), 1);
  PlayOut();
  const auto got = Left(plat::TakeAudioCapture());
  EXPECT_EQ(FindRun(got, DecodeOgg(clips[1]), 1), 0);
}

TEST_F(DirVSndTest, BadClipsFailWithNothingPlaying) {
  const std::vector<std::vector<uint8_t>> clips = {Clip(10000, 440)};
  std::vector<uint32_t> off;
  const auto archive = gamekit::WriteVoiceArchive(clips, 8, &off);
  Write("v.sud", archive);
  std::vector<uint8_t> noise = {0xE8, 0x03, 0, 0};
  noise.insert(noise.end(), 1000, 0x33);
  Write("noise.sud", noise);
  MakePlayer({"v.sud", "", "missing.sud", "noise.sud"});
  struct Case {
    int archive;
    uint32_t offset;
  };
  const Case cases[] = {
      {0, static_cast<uint32_t>(archive.size()) - 2},  // the length word cannot be read
      {3, 0},                                          // no Ogg stream
      {1, 0},                                          // unnamed
      {2, 0},                                          // missing file
      {37, 0},                                         // out of range
      {-1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    EXPECT_EQ(vp_->Play(c.archive, c.offset, 1, 0), 0);
    EXPECT_FALSE(vp_->WorkerRunning());
  }
  plat::Sleep(100);
  PumpMessages();
  EXPECT_TRUE(g_ends.empty());
  EXPECT_EQ(vp_->Play(0, off[0], 1, 0), 1) << "and a good clip still plays";
  PlayOut();
}

TEST_F(DirVSndTest, StopMidClipEndsTheWorkerWithOneEndMessage) {
  const std::vector<std::vector<uint8_t>> clips = {Clip(300000, 300)};
  std::vector<uint32_t> off;
  Write("v.sud", gamekit::WriteVoiceArchive(clips, 0, &off));
  MakePlayer({"v.sud"});
  ASSERT_EQ(vp_->Play(0, off[0], 1, 0), 1);
  plat::Sleep(2500);
  PumpMessages();
  EXPECT_TRUE(g_ends.empty());
  vp_->Stop(0);
  EXPECT_FALSE(vp_->WorkerRunning());
  EXPECT_EQ(vp_->CurrentArchive(), -1);
  plat::Sleep(500);
  PumpMessages();
  EXPECT_EQ(g_ends, std::vector<intptr_t>{3});
}

}  // namespace
