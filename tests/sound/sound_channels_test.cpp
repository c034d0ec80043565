// Sound control on the real DirectSound channels over the null device: what the numbers of the
// control layer ask of a channel that is already playing.
#include <gtest/gtest.h>

#include "dir_snd_fixture.h"
#include "sound/dir_snd.h"
#include "sound/sound_control.h"

namespace {

using namespace soundtest;

using SoundChannelsTest = ControlFixture;

TEST_F(SoundChannelsTest, SameMusicAgainWithOtherLoopsGoesOnWithTheNewPlaysLeft) {
  struct Case {
    const char* name;
    uint32_t frames;
  };
  // Laid into memory once (the channel starts it again itself), and streamed half by half.
  const Case cases[] = {{"in memory", 8000}, {"streamed", 200000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto ogg = gamekit::EncodeOgg(gamekit::Sine(c.frames, 1, 44100, 440, 8000), 44100, 1);
    Write("MUS/M030.ogg", ogg);
    const uint32_t ms = c.frames * 1000 / 44100;
    ASSERT_EQ(PlayBgm(30, 1, 0), 1);
    Run(ms / 2);
    plat::TakeAudioCapture();
    ASSERT_EQ(PlayBgm(30, kPlaysEndless, 0), 1);
    Run(ms * 5);
    EXPECT_EQ(g_BgmNo, 30) << "no end: the music plays on";
    EXPECT_EQ(g_BgmLoops, kPlaysEndless);
    ASSERT_NE(g_SndChannel[0], nullptr);
    EXPECT_TRUE(g_SndChannel[0]->WorkerRunning());
    const auto heard = Left(plat::TakeAudioCapture());
    size_t sound = 0;
    for (int16_t v : heard) sound += v != 0;
    EXPECT_GT(sound, c.frames * 4) << "heard again and again";
    if (std::string(c.name) == "streamed") {
      // Not started over: the second play follows the first without a seam.
      const auto ref = DecodeOgg(ogg);
      std::vector<int16_t> twice(ref.begin() + static_cast<long>(ref.size() * 3 / 4), ref.end());
      twice.insert(twice.end(), ref.begin(), ref.end());
      EXPECT_GE(FindRun(heard, twice, heard.size()), 0);
    }

    // And back: one more play after this one, then the end.
    ASSERT_EQ(PlayBgm(30, 1, 0), 1);
    Run(ms * 3 + 1000);
    EXPECT_EQ(g_BgmNo, 0) << "ended, its end message handled";
    EXPECT_FALSE(g_SndChannel[0]->WorkerRunning());
  }
}

}  // namespace
