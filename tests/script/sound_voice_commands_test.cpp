// The voice commands, the system voice and the movie command: random voice lines with their file
// names and waits, the voice wait on the real voice player, the system voice played with the
// voice's switch and volume or installed into a desktop sound theme with its line, and the movie
// with NOMOVIE, its black screen, its skip delay and the re-entry of a saved game.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gamekit/movie_writer.h"
#include "graphics/scene_calls.h"
#include "platform/codepage.h"
#include "platform/headless/headless.h"
#include "platform/movie.h"
#include "script/cmd_screens.h"
#include "script/voice_wait.h"
#include "shell/menu_strings.h"
#include "shell/wait_timer.h"
#include "sound/sound_control.h"
#include "sound_fixture.h"

namespace {

namespace fs = std::filesystem;
using gamekit::Arg;
using soundtest::Channels;

class VoiceCommandTest : public soundtest::SoundCommandFixture {
 protected:
  void SetUp() override {
    SoundCommandFixture::SetUp();
    g_VoicePrefix = "V";
    std::snprintf(g_InstallDir, sizeof g_InstallDir, "INST\\");
    g_InstVoice1 = 1;
    g_OptVoice = 0;
    g_VoiceGroupDigit = 0;
  }
  void TearDown() override {
    g_VoicePrefix = nullptr;
    g_InstallDir[0] = '\0';
    g_DiscRoot[0] = '\0';
    g_DiscFolder = nullptr;
    g_MenuVarIndex = 0;
    g_MenuItemIndex = 0;
    g_OptNoMovie = 0;
    SoundCommandFixture::TearDown();
  }
  // A click at now + ms, as the player makes it.
  static void ClickIn(uint32_t ms) { plat::headless::Click(plat::NowMs() + ms, 100, 100); }
  static void EndNoticeIn(uint32_t ms, int channel) {
    plat::headless::ScheduleMessage(plat::NowMs() + ms,
                                    plat::Message{plat::kMainWindow, plat::msg::kSoundEnd, 0xFFFA, channel, 0});
  }
  static void WriteWav(const fs::path& p, uint32_t ms) {
    fs::create_directories(p.parent_path());
    const auto wav = gamekit::WritePcmWav(22050, 16, 1, std::vector<uint8_t>(22050 * 2 * ms / 1000));
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
  }
};

// A seed whose first draws give the one-in-seven line of k = 3 (group and clip 0), or not.
uint32_t SeedForLineZero(bool zero) {
  for (uint32_t s = 1;; ++s) {
    SeedRandom(s);
    Random(3);
    if ((Random(7) == 0) == zero) return s;
  }
}

TEST_F(VoiceCommandTest, ARandomLineNamesItsGroupAndClipAndWaitsByItsKind) {
  // k = 3, the one-in-seven draw: group 0, clip 0, and a click ends the line.
  SeedRandom(SeedForLineZero(true));
  ClickIn(300);
  uint32_t t0 = plat::NowMs();
  Run(165, W({3}));
  ASSERT_NE(Channels().LastPlay(2), nullptr);
  EXPECT_EQ(Channels().LastPlay(2)->path, "INST\\VoiceS\\V00000.wav");
  EXPECT_EQ(Channels().Ops(2), (std::vector<std::string>{"play", "stop"}));
  EXPECT_LT(plat::NowMs() - t0, 600u);
  EXPECT_EQ(g_VoiceGroupDigit, 0);
  EXPECT_EQ(g_SeNo, 0);

  // k = 1: no click ends it; the line's end notice does. SE= off does not keep it silent.
  g_OptSe = 1;
  ClickIn(100);
  EndNoticeIn(800, 2);
  t0 = plat::NowMs();
  Run(165, W({1}));
  EXPECT_GE(plat::NowMs() - t0, 800u);
  EXPECT_EQ(Channels().Ops(2), std::vector<std::string>{"play"});
  EXPECT_EQ(g_OptSe, 1);
  const int group = g_VoiceGroupDigit;
  EXPECT_GE(group, 1);
  EXPECT_LE(group, 4);

  // Another k keeps the last group; the medium's folder without the install flag.
  g_InstVoice1 = 0;
  std::snprintf(g_DiscRoot, sizeof g_DiscRoot, "CD");
  g_DiscFolder = "GAME";
  EndNoticeIn(100, 2);
  Run(165, W({7}));
  ASSERT_NE(Channels().LastPlay(2), nullptr);
  EXPECT_EQ(Channels().LastPlay(2)->path, "CD\\GAME\\VoiceS\\V" + std::to_string(group) + "0007.wav");

  // A name that does not fit plays nothing.
  const std::string long_prefix(300, 'v');
  g_VoicePrefix = long_prefix.c_str();
  Run(165, W({7}));
  EXPECT_TRUE(Channels().calls.empty());
  EXPECT_TRUE(NextCommandRan());
}

TEST_F(VoiceCommandTest, WithVoicesOffOnlyTheSilentLineWaitsASecondThatAClickEnds) {
  g_OptVoice = 1;
  SeedRandom(SeedForLineZero(true));
  uint32_t t0 = plat::NowMs();
  Run(165, W({3}));
  EXPECT_GE(plat::NowMs() - t0, 1000u);
  EXPECT_TRUE(Channels().calls.empty());

  SeedRandom(SeedForLineZero(true));
  ClickIn(200);
  t0 = plat::NowMs();
  Run(165, W({3}));
  EXPECT_LT(plat::NowMs() - t0, 500u);

  SeedRandom(SeedForLineZero(false));
  t0 = plat::NowMs();
  Run(165, W({3}));
  EXPECT_LT(plat::NowMs() - t0, 200u);
}

TEST_F(VoiceCommandTest, TheVoiceWaitEndsWithTheVoiceOrAClickThatStopsIt) {
  const uint32_t offset = WriteVoice();
  OpenSound(0);
  struct Case {
    uint16_t kind;
    bool click;
    uint16_t var;
  };
  for (const Case c : {Case{0, true, 0}, Case{1, true, 1}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    PlayVoice(0, static_cast<int32_t>(offset));
    ASSERT_EQ(g_VoicePlaying, 1);
    if (c.click) ClickIn(300);
    const uint32_t t0 = plat::NowMs();
    Run(168, {Arg::W(c.kind), Arg::Var(7)});
    EXPECT_EQ(ScriptGetVar(7), c.var);
    EXPECT_EQ(g_VoicePlaying, 0);
    EXPECT_EQ(g_EffectState, 0);
    if (c.var == 0) {
      EXPECT_GE(plat::NowMs() - t0, 900u);  // the 1 s voice played out
    } else {
      EXPECT_LT(plat::NowMs() - t0, 700u);
      EXPECT_FALSE(VoicePlayerPlaying());
    }
    Idle(300);
  }
}

TEST_F(VoiceCommandTest, WithVoicesOffTheVoiceWaitTakesTwoSecondsOrAClick) {
  g_OptVoice = 1;
  uint32_t t0 = plat::NowMs();
  Run(168, {Arg::W(1), Arg::Var(7)});
  EXPECT_GE(plat::NowMs() - t0, 2000u);
  EXPECT_EQ(ScriptGetVar(7), 0);

  ClickIn(500);
  t0 = plat::NowMs();
  Run(168, {Arg::W(1), Arg::Var(7)});
  EXPECT_LT(plat::NowMs() - t0, 1000u);
  EXPECT_EQ(ScriptGetVar(7), 1);
}

TEST_F(VoiceCommandTest, SampleVoicesOutsideTheTableAreIgnored) {
  Run({{140, {Arg::W(17), Arg::W(2), Arg::W(5), Arg::D(0x1234)}},
       {140, {Arg::W(18), Arg::W(0), Arg::W(6), Arg::D(1)}},
       {140, {Arg::W(0), Arg::W(3), Arg::W(6), Arg::D(1)}}});
  EXPECT_EQ(g_SampleVoiceArchive[53], 5u);
  EXPECT_EQ(g_SampleVoiceOffset[53], 0x1234u);
  EXPECT_EQ(g_SampleVoiceArchive[3], 0u);
  EXPECT_TRUE(NextCommandRan());
}

class SystemVoiceTest : public VoiceCommandTest {
 protected:
  void SetUp() override {
    VoiceCommandTest::SetUp();
    MakeEngine();
    home_ = fs::path(folder_) / "home";
    fs::create_directories(home_);
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
    g_MutexName = "SoundCmdTest";
    std::snprintf(g_DiscRoot, sizeof g_DiscRoot, "%s", folder_.c_str());
    g_DiscFolder = "DATA";
    g_MenuVarIndex = 20;
    g_MenuItemIndex = 1;
  }
  void TearDown() override {
    unsetenv("XDG_DATA_HOME");
    g_MutexName = "";
    VoiceCommandTest::TearDown();
  }
  // number = b + 6 x with x in the variable that g_MenuVarIndex names.
  void RunSystemVoice(uint16_t mode, int number) {
    Run({{156, {Arg::Var(20), Arg::Lit(number / 6)}},
         {156, {Arg::Var(21), Arg::Lit(number % 6)}},
         {162, {Arg::W(mode), Arg::Var(22), Arg::Var(21)}}});
  }
  fs::path Source(int number) const {
    char leaf[32];
    std::snprintf(leaf, sizeof leaf, "V102%02d.wav", number);
    return fs::path(folder_) / "DATA" / "SYSVOICE" / leaf;
  }
  fs::path Theme() const { return home_ / "sounds" / "soundcmdtest"; }
  static std::string Line(const char* utf8) { return plat::Utf8ToCp932(utf8); }
  fs::path home_;
};

TEST_F(SystemVoiceTest, InstallingCopiesTheVoiceRegistersItsEventsAndSaysWhatCameOfIt) {
  WriteWav(Source(12), 200);
  RunSystemVoice(1, 12);
  EXPECT_EQ(g_ResumeOp, 0u);
  EXPECT_FALSE(NextCommandRan()) << "the interpreter waits for the click on the line";
  EXPECT_STREQ(g_MsgLines[0], Line("システムサウンドに登録しました。").c_str());
  EXPECT_TRUE(fs::exists(Theme() / "V10212.wav"));
  EXPECT_TRUE(fs::exists(Theme() / "stereo" / "window-unminimized.wav"));
  EXPECT_TRUE(fs::exists(Theme() / "stereo" / "window-unmaximized.wav"));

  // Number 16 and above have no event: copied only.
  WriteWav(Source(16), 200);
  RunSystemVoice(1, 16);
  EXPECT_STREQ(g_MsgLines[0], Line("ボイスをサウンドフォルダにコピーしました。").c_str());
  EXPECT_TRUE(fs::exists(Theme() / "V10216.wav"));
  EXPECT_EQ(std::distance(fs::directory_iterator(Theme() / "stereo"), fs::directory_iterator()), 2);

  // A number beyond the table is no event either.
  WriteWav(Source(40), 200);
  RunSystemVoice(1, 40);
  EXPECT_STREQ(g_MsgLines[0], Line("ボイスをサウンドフォルダにコピーしました。").c_str());
  EXPECT_TRUE(fs::exists(Theme() / "V10240.wav"));

  // The event's entry fails (its folder cannot be made): the line says copied, not registered.
  fs::remove_all(Theme() / "stereo");
  std::ofstream(Theme() / "stereo") << "in the way";
  WriteWav(Source(1), 200);
  RunSystemVoice(1, 1);
  EXPECT_STREQ(g_MsgLines[0], Line("ボイスをサウンドフォルダにコピーしました。").c_str());
  EXPECT_TRUE(fs::exists(Theme() / "V10201.wav"));
  fs::remove(Theme() / "stereo");

  // No such voice: the copy fails and the line says so.
  RunSystemVoice(1, 3);
  EXPECT_STREQ(g_MsgLines[0], Line("ボイスをコピーできませんでした。").c_str());
  EXPECT_FALSE(fs::exists(Theme() / "V10203.wav"));
}

TEST_F(SystemVoiceTest, PlayingTakesTheVoiceSwitchAndVolumeAndEndsByTheSoundsLengthAtTheLatest) {
  WriteWav(Source(2), 500);
  g_OptSe = 1;  // the voice's switch counts, not the effects'
  uint32_t t0 = plat::NowMs();
  RunSystemVoice(0, 2);
  ASSERT_NE(Channels().LastPlay(2), nullptr);
  EXPECT_EQ(Channels().LastPlay(2)->path, std::string(folder_) + "\\DATA\\SYSVOICE\\V10202.wav");
  EXPECT_EQ(Channels().LastPlay(2)->value, -600);  // 80 % of the voice volume
  // The recorder plays for ever: the wait gives up a second after the sound's length.
  EXPECT_GE(plat::NowMs() - t0, 1400u);
  EXPECT_LT(plat::NowMs() - t0, 2000u);
  EXPECT_TRUE(NextCommandRan());
  EXPECT_EQ(g_SeNo, 0);
  EXPECT_EQ(g_OptSe, 1);
  EXPECT_EQ(g_ChannelVolume[2], -300);

  // The end notice ends it earlier.
  EndNoticeIn(200, 2);
  t0 = plat::NowMs();
  RunSystemVoice(0, 2);
  EXPECT_LT(plat::NowMs() - t0, 600u);

  // Voices off, or nothing started: no wait at all.
  for (const bool voices_off : {true, false}) {
    g_OptVoice = voices_off ? 1 : 0;
    Channels().play_result = voices_off ? 1 : 0;
    t0 = plat::NowMs();
    RunSystemVoice(0, 2);
    EXPECT_LT(plat::NowMs() - t0, 300u);
    EXPECT_TRUE(NextCommandRan());
    EXPECT_EQ(g_SeNo, 0);
  }
}

std::vector<std::string> g_backgrounds;
void RecordBackground(const SceneCall& call) {
  if (call.method == "SetBackground") g_backgrounds.push_back(call.names[0]);
}

class MovieCommandTest : public VoiceCommandTest {
 protected:
  void SetUp() override {
    VoiceCommandTest::SetUp();
    MakeEngine();
    ASSERT_TRUE(plat::OpenAudio());
    gamekit::MovieSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.frames = 50;  // 2 s
    fs::create_directories(fs::path(folder_) / "MOVIE");
    ASSERT_TRUE(gamekit::WriteMovieFile(folder_ + "/MOVIE/M.MPG", spec));
    plat::SetMoviePresentHookForTest([this](plat::GpuDevice&) { ++frames_; });
    g_SceneCallHook = &RecordBackground;
  }
  void TearDown() override {
    g_SceneCallHook = nullptr;
    plat::SetMoviePresentHookForTest(nullptr);
    plat::CloseAudio();
    VoiceCommandTest::TearDown();
  }
  void RunMovie(uint16_t skip_delay) {
    frames_ = 0;
    g_backgrounds.clear();
    Run(4, {Arg::S("MOVIE\\M.MPG"), Arg::W(0), Arg::W(0), Arg::W(skip_delay)});
  }
  int frames_ = 0;
};

TEST_F(MovieCommandTest, NoMovieHoldsWhileTheWindowIsActiveElseTheMoviePlaysOnBlack) {
  struct Case {
    int32_t no_movie;
    int32_t active;
    bool plays;
  };
  for (const Case c : {Case{1, 1, false}, Case{1, 0, true}, Case{0, 1, true}}) {
    SCOPED_TRACE(testing::Message() << "NOMOVIE " << c.no_movie << " active " << c.active);
    g_OptNoMovie = c.no_movie;
    g_WindowActive = c.active;
    RunMovie(0);
    EXPECT_TRUE(NextCommandRan());
    EXPECT_EQ(frames_ > 0, c.plays);
    ASSERT_EQ(g_backgrounds.size(), c.plays ? 1u : 0u);
    if (c.plays) {
      EXPECT_NE(g_backgrounds[0].find("BLACK"), std::string::npos);
    }
  }
}

TEST_F(MovieCommandTest, TheSkipDelayReachesThePlayerAndASavedReEntryGoesOnByTheTimer) {
  ClickIn(300);
  uint32_t t0 = plat::NowMs();
  RunMovie(255);
  EXPECT_LT(plat::NowMs() - t0, 1000u);
  ClickIn(300);
  t0 = plat::NowMs();
  RunMovie(0);
  EXPECT_GE(plat::NowMs() - t0, 1800u);

  // The re-entry of a saved game: the movie, then the timer runs the next command.
  gamekit::ScenarioBuilder b;
  b.Cmd(4, {Arg::S("MOVIE\\M.MPG"), Arg::W(0), Arg::W(0), Arg::W(0)});
  b.Cmd(156, {Arg::Var(5), Arg::Lit(9)});
  b.End();
  Load(b);
  g_StopFlag = 0;
  ScriptReadU16();  // the saved position is after the command's code
  g_ResumeOp = 4;
  ScriptSetVar(5, 0);
  frames_ = 0;
  ScriptRun(0);
  EXPECT_GT(frames_, 0);
  EXPECT_EQ(g_ResumeOp, 0u);
  EXPECT_FALSE(NextCommandRan());
  Tick();
  EXPECT_TRUE(NextCommandRan());
}

}  // namespace
