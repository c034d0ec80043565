// The waveOut set-ups end to end on the null device: music, a sound effect and a voice from real
// files, and their end messages handled by the window procedure.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "gamekit/sound_writer.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/queue.h"
#include "save/options.h"
#include "shell/menu_strings.h"
#include "shell/waits.h"
#include "shell/wndproc.h"
#include "sound/sound_control.h"
#include "sound/sound_setup.h"
#include "sound/wave_out.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Plays real music, effect and voice files through the waveOut players on the null device and lets
// the game's own window procedure handle the end messages. The fixture builds a small game folder
// with one sound of each kind, makes it the current folder and starts the audio capture. The tests
// then choose a set-up by g_OptDsNoUse and g_DsState: three players side by side, or one stream
// that all sounds share. Waits move the virtual clock, and the end messages clear the playing
// numbers and close the players.
std::vector<uint8_t> Mono16(uint32_t frames, int16_t value) {
  std::vector<uint8_t> b(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) std::memcpy(b.data() + i * 2, &value, 2);
  return b;
}

class WaveSetupScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::Reset();
    ASSERT_TRUE(plat::OpenAudio());
    plat::StartAudioCapture();
    dir_ = testsupport::NewTempFolder("sound_scenario_");
    fs::create_directories(dir_ / "MUS");
    fs::create_directories(dir_ / "SND");
    // 13000 frames at 44100 Hz last about 295 ms, the effect's 8000 about 181 ms and the voice's
    // 9000 about 204 ms. The waits in the tests are chosen against these lengths.
    gamekit::WriteFileBytes((dir_ / "MUS" / "M020.ogg").string(),
                            gamekit::EncodeOgg(gamekit::Sine(13000, 2, 44100, 330, 5000), 44100, 2));
    gamekit::WriteFileBytes((dir_ / "SND" / "W001.wav").string(), gamekit::WritePcmWav(44100, 16, 1, Mono16(8000, 3000)));
    std::vector<uint8_t> clip = gamekit::EncodeOgg(gamekit::Sine(9000, 1, 44100, 500, 4000), 44100, 1);
    std::vector<uint8_t> archive(4);
    const uint32_t n = static_cast<uint32_t>(clip.size());
    // A voice archive with one clip: four bytes with the clip's length, then the clip itself.
    // VOICE.LST names the archive by its full path.
    std::memcpy(archive.data(), &n, 4);
    archive.insert(archive.end(), clip.begin(), clip.end());
    gamekit::WriteFileBytes((dir_ / "v.sud").string(), archive);
    std::ofstream(dir_ / "VOICE.LST", std::ios::binary) << (dir_ / "v.sud").string() << "\r\n";
    old_folder_ = plat::CurrentFolder();
    plat::SetCurrentFolder(dir_.string());
    std::snprintf(g_InstallDir, sizeof g_InstallDir, "%s/", dir_.string().c_str());
    g_InstMus = g_InstSnd = g_InstVoice1 = 1;
    g_FilePrefix = "";
    g_SoundSetupDone = 1;
    g_OptBgm = 1;
    g_OptSe = 0;
    g_OptVoice = 0;
    g_BgmNo = g_SeNo = g_VoicePlaying = 0;
    for (int i = 0; i < kVoiceGroupCount; ++i) g_VoiceGroupOff[i] = 0;
    // Code 01 selects the first voice group, which the loop above has just switched on.
    g_MsgBuf[2] = '0';
    g_MsgBuf[3] = '1';
    plat::SetWindowProc(plat::kMainWindow, WndProc);
    // The static players keep the voice list of the run; each test reads its own.
    g_WaveSe.m_listRead = g_WaveBgm.m_listRead = g_WaveVoice.m_listRead = false;
  }
  // The players are static and outlive the test, so they are closed while the audio is still open.
  // The current folder goes back before the temporary one is deleted.
  void TearDown() override {
    g_WaveSe.Close();
    g_WaveBgm.Close();
    g_WaveVoice.Close();
    plat::SetWindowProc(plat::kMainWindow, nullptr);
    plat::SetCurrentFolder(old_folder_);
    plat::StopAudioCapture();
    plat::CloseAudio();
    fs::remove_all(dir_);
  }
  static void Wait(uint32_t ms) {
    WaitTime(0, ms);
    WaitTime(1, 0);
  }
  fs::path dir_;
  std::string old_folder_;
};

TEST_F(WaveSetupScenario, ThreePlayersWithDsNoUse) {
  g_OptDsNoUse = 1;
  g_DsState = 1;
  SetupWavePlayers();
  PlayBgm(20, 1, 0);
  PlaySe(1, 1, 0);
  PlayVoice(0, 0);
  EXPECT_EQ(g_BgmNo, 20);
  EXPECT_EQ(g_SeNo, 1);
  EXPECT_EQ(g_VoicePlaying, 1);
  // All three at the same moment: with a player each, no sound cuts another.
  EXPECT_TRUE(g_WaveBgm.IsPlaying() && g_WaveSe.IsPlaying() && g_WaveVoice.IsPlaying());
  Wait(4000);
  EXPECT_EQ(g_BgmNo, 0) << "the end messages reached the window procedure";
  EXPECT_EQ(g_SeNo, 0);
  EXPECT_EQ(g_VoicePlaying, 0);
  // The end message does more than clear the number, it also closes the player.
  EXPECT_FALSE(g_WaveBgm.IsOpen() || g_WaveSe.IsOpen() || g_WaveVoice.IsOpen());
  EXPECT_FALSE(plat::TakeAudioCapture().empty());
}

TEST_F(WaveSetupScenario, OneSharedStreamWaitsForEachSound) {
  g_OptDsNoUse = 0;
  g_DsState = 0;
  // Just the one player is set up; in this state music and voice go through g_WaveSe as well.
  g_WaveSe.Init(0);
  const uint32_t t0 = plat::NowMs();
  PlayBgm(20, 1, 1);  // waited: until its end message closes the stream
  // The waiting call returns after the length of the music, 294.8 ms, with the bound set a little
  // below.
  EXPECT_GE(plat::NowMs() - t0, 290u);
  EXPECT_EQ(g_BgmNo, 0);
  EXPECT_FALSE(g_WaveSe.IsOpen());
  PlaySe(1, 1, 1);
  EXPECT_FALSE(g_WaveSe.IsOpen());
  PlayVoice(0, 0);
  EXPECT_EQ(g_VoicePlaying, 1);
  EXPECT_TRUE(g_WaveSe.IsPlaying());
  Wait(3000);
  EXPECT_FALSE(g_WaveSe.IsOpen()) << "closed by the window procedure";
  const auto out = plat::TakeAudioCapture();
  // Two samples per frame for all three sounds one after another, 60000 in total: less would mean
  // that one had been cut short.
  EXPECT_GT(out.size(), 2u * (13000 + 8000 + 9000));
}

TEST_F(WaveSetupScenario, TheSharedStreamHandsOverBetweenMusicAndVoice) {
  g_OptDsNoUse = 0;
  g_DsState = 0;
  g_WaveSe.Init(0);
  // The voice cuts the music: the music's number goes with it; the voice's end clears its flag.
  PlayBgm(20, kPlaysEndless, 0);
  // Endless music sends no end message by itself, so a number that goes to 0 below can only come
  // from the voice taking the stream.
  ASSERT_EQ(g_BgmNo, 20);
  PlayVoice(0, 0);
  EXPECT_EQ(g_BgmNo, 0) << "the music that the voice closed";
  EXPECT_EQ(g_VoicePlaying, 1);
  Wait(2000);
  EXPECT_EQ(g_VoicePlaying, 0) << "the voice has ended";
  EXPECT_FALSE(g_WaveSe.IsOpen());

  // The music asked for again while the voice speaks starts again and cuts the voice; a later
  // StopVoice leaves the music alone.
  PlayBgm(20, kPlaysEndless, 0);
  PlayVoice(0, 0);
  // The voice has cleared g_BgmNo, so this is not taken for the same music still playing, and it
  // starts anew.
  PlayBgm(20, kPlaysEndless, 0);
  EXPECT_EQ(g_VoicePlaying, 0);
  // The voice's flag is already 0 here. StopVoice has to go by that and not close the stream,
  // which now belongs to the music.
  StopVoice();
  Wait(1000);
  EXPECT_TRUE(g_WaveSe.IsPlaying()) << "the music, not the voice that would have ended";
  EXPECT_EQ(g_BgmNo, 20);
}

TEST_F(WaveSetupScenario, TheSameSoundAgainPlaysWithTheLoopsNowAskedFor) {
  g_OptDsNoUse = 1;
  g_DsState = 1;
  SetupWavePlayers();
  PlaySe(1, 1, 0);
  // After 50 ms the effect, 181 ms long, is still playing, so the second call meets a running
  // sound with the same number.
  Wait(50);
  PlaySe(1, kPlaysEndless, 0);
  Wait(3000);
  EXPECT_EQ(g_SeNo, 1) << "no end: endless now";
  EXPECT_TRUE(g_WaveSe.IsPlaying());
}

}  // namespace
