// The quit's release of the sound over the null device and the virtual clock: bounded when a
// worker never answers, and the waveOut players closed with the rest.
#include <gtest/gtest.h>

#include "dir_snd_fixture.h"
#include "shell/game_state.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "sound/dir_snd.h"
#include "sound/sound_lock.h"
#include "sound/wave_out.h"

namespace {

using namespace soundtest;

class SoundReleaseTest : public ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    ResetShutdownState();
    g_Running = 1;
    g_Quitting = 0;
  }
  void TearDown() override {
    g_WaveBgm.Close();
    ResetShutdownState();
    g_Quitting = 0;
    g_OptDsNoUse = 0;
    ControlFixture::TearDown();
  }
};

TEST_F(SoundReleaseTest, QuitEndsWhenAChannelWorkerNeverAnswers) {
  Write("MUS/M030.ogg", gamekit::EncodeOgg(gamekit::Sine(441000, 1, 44100, 440, 8000), 44100, 1));
  ASSERT_EQ(PlayBgm(30, kPlaysEndless, 0), 1);
  Run(200);
  // The buffers' lock flag is taken and never given back: the worker's next refill waits for it
  // for good and no longer answers its stop messages.
  TakeBufferLock(nullptr);
  Run(1000);
  ASSERT_TRUE(g_SndChannel[0]->WorkerRunning());

  testing::internal::CaptureStderr();
  const uint32_t start = plat::NowMs();
  QuitApp();
  const uint32_t took = plat::NowMs() - start;
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_Running, 0);
  EXPECT_EQ(g_SndChannel[0], nullptr);
  EXPECT_EQ(g_SndDevice, nullptr) << "the release went on to the device";
  EXPECT_GE(took, kWorkerStopWaitMs);
  EXPECT_LT(took, 3 * kWorkerStopWaitMs) << "each wait is bounded, none repeated";
  EXPECT_NE(err.find("channel 0: its worker did not end"), std::string::npos) << err;
  EXPECT_EQ(SoundPlayersLeftRunning(), 1) << "kept, not deleted under its worker";

  // Once the flag comes back the worker takes its stop message and ends; the channel goes then.
  ReleaseBufferLock();
  Run(500);
  EXPECT_EQ(SoundPlayersLeftRunning(), 0);
}

TEST_F(SoundReleaseTest, QuitClosesALoopingWaveOutMusic) {
  g_OptDsNoUse = 1;
  SetupWavePlayers();
  Write("MUS/M020.ogg", gamekit::EncodeOgg(gamekit::Sine(30000, 2, 44100, 330, 6000), 44100, 2));
  ASSERT_EQ(PlayBgm(20, kPlaysEndless, 0), 1);
  Run(1500);
  ASSERT_TRUE(g_WaveBgm.IsPlaying());
  QuitApp();
  EXPECT_FALSE(g_WaveBgm.IsOpen()) << "closed by the release, before the platform ends";
  plat::TakeAudioCapture();
  Run(1000);
  for (int16_t v : plat::TakeAudioCapture()) ASSERT_EQ(v, 0) << "nothing plays after the quit";
}

}  // namespace
