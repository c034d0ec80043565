// Sound control against a recording back-end on the virtual clock: the numbers it keeps, fades,
// ducking and un-ducking, skipping, waits, speaker groups and the start-up decisions.
#include "sound/sound_control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gamekit/options_writer.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/headless/msgbox_headless.h"
#include "platform/queue.h"
#include "save/options.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/waits.h"
#include "shell/utilities.h"
#include "sound/dir_snd.h"
#include "sound/sound_lock.h"
#include "sound/sound_setup.h"
#include "support/temp_folder.h"

namespace {

// Runs the sound control layer against a recording back-end, so a test sees which calls it makes,
// with what volume and at which virtual time. The fixture puts the recorder behind g_SoundBackend
// and links SoundTick into the shell's waits, so fades move on while a test waits. A test sets the
// control globals, gives a command, takes the recorded calls and compares them and the globals
// with worked-out numbers. Commands that wait for an end need a window procedure to clear the
// playing numbers. The set-up tests add an option file on disk and read it back after the
// decisions.
struct Call {
  std::string op;
  int channel = 0;
  int32_t value = 0;
  uint32_t time = 0;
  int plays = 0;
  int intro = 0;
};

// Keeps calls, flags and volumes behind one mutex, because fade steps may come from a worker
// thread while the test thread plays. The mutex is not recursive: Add has to return before a
// method takes the lock for its own fields.
class Recorder final : public SoundBackend {
 public:
  bool CreateDevice(plat::AudioCaps* caps, int* driver_flag) override {
    Add({"device"});
    *caps = device_caps;
    *driver_flag = driver;
    return has_device;
  }
  void DeleteDevice() override { Add({"delete"}); }
  void CreateVoicePlayer() override { exists[3] = buffer[3] = true; }
  bool HasChannel(int c) override { return Get(&exists[c]); }
  void CreateChannel(int c) override {
    std::lock_guard<std::mutex> l(m);
    exists[c] = buffer[c] = true;
  }
  bool HasBuffer(int c) override { return Get(&buffer[c]); }
  int Play(int c, const char*, int plays, int32_t v) override {
    // The intro flag is read at the moment of the call, so the record shows what the control layer
    // had set before it started the music.
    Add({"play", c, v, plat::NowMs(), plays, g_BgmIntroLoop});
    std::lock_guard<std::mutex> l(m);
    volume[c] = v;
    return 1;
  }
  int PlayVoice(int, uint32_t, int plays, int32_t v) override {
    Add({"voice", 3, v, plat::NowMs(), plays});
    return 1;
  }
  void Stop(int c) override { Add({"stop", c, 0, plat::NowMs()}); }
  void SetPlaysLeft(int c, int plays) override { Add({"plays", c, 0, plat::NowMs(), plays}); }
  void SetVolume(int c, int32_t v) override {
    Add({"vol", c, v, plat::NowMs()});
    std::lock_guard<std::mutex> l(m);
    volume[c] = v;
  }
  int32_t GetVolume(int c) override {
    std::lock_guard<std::mutex> l(m);
    return volume[c];
  }

  // Hands over the log and empties it, so the next Take shows just what happened in between. Tests
  // call it without using the result to drop the calls of their preparation.
  std::vector<Call> Take() {
    std::lock_guard<std::mutex> l(m);
    auto r = calls;
    calls.clear();
    return r;
  }
  // Filters one channel's volume changes out of the log. It goes through Take, so the calls of the
  // other channels and the plays and stops are gone afterwards too.
  std::vector<int32_t> Volumes(int channel, std::vector<uint32_t>* times = nullptr) {
    std::vector<int32_t> v;
    for (const Call& c : Take()) {
      if (c.op != "vol" || c.channel != channel) continue;
      v.push_back(c.value);
      if (times) times->push_back(c.time);
    }
    return v;
  }

  std::mutex m;
  std::vector<Call> calls;
  bool exists[4] = {true, true, true, true};
  bool buffer[4] = {true, true, true, true};
  int32_t volume[4] = {0, 0, 0, 0};
  bool has_device = true;
  plat::AudioCaps device_caps{0x0F0F, 100, 200000, 0};
  int driver = 1;

 private:
  void Add(Call c) {
    std::lock_guard<std::mutex> l(m);
    calls.push_back(std::move(c));
  }
  // Takes a pointer rather than a value so that the flag is read inside the lock, not by the
  // caller before it.
  bool Get(const bool* b) {
    std::lock_guard<std::mutex> l(m);
    return *b;
  }
};

// Stands in for the game's window procedure: the end notice carries the channel in lparam, 2 for
// the sound effect and 0 for the music, and the number that a wait watches goes back to 0.
intptr_t ClearNumbersOnEnd(plat::WindowHandle, uint32_t id, uintptr_t, intptr_t lparam) {
  if (id == plat::msg::kSoundEnd && lparam == 2) g_SeNo = 0;
  if (id == plat::msg::kSoundEnd && lparam == 0) g_BgmNo = 0;
  return 0;
}

// Swaps the back-end for the recorder and puts the old one back afterwards. The recorder is a
// member and dies with the test, so the global must not keep pointing at it.
class SoundControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_SoundBackend;
    g_SoundBackend = &rec_;
    g_ShellLinks.sound_tick = SoundTick;
    Defaults();
  }
  // The state every test starts from (a table of cases starts each case from it again).
  void Defaults() {
    // The clock and the message queue start afresh along with the globals. The recorder is not
    // touched here: its log and volumes carry over from one table row to the next.
    plat::headless::Reset();
    plat::headless::ResetMessageBoxes();
    g_SoundSetupDone = 1;
    g_OptDsNoUse = 0;
    g_DsState = 1;
    g_OptBgm = 1;
    g_OptSe = 0;
    g_OptVoice = 0;
    g_VseVolumeFlag = 0;
    g_ChannelVolume[0] = -1000;
    g_ChannelVolume[1] = -500;
    g_ChannelVolume[2] = -200;
    // Channel 3 holds a percentage, not a level like the three before it; a voice is scaled by it
    // after the master volume.
    g_ChannelVolume[3] = 80;
    g_MasterVolume = 90;
    g_DuckPercent = 50;
    g_OptMusicDown = 1;
    g_ReadMode = 0;
    g_Busy = 0;
    g_BgmNo = g_BgmLoops = g_BgmNoCopy = g_BgmParam = 0;
    g_SeNo = g_SeLoops = g_VseNo = g_VseLoops = g_LoopVseNo = g_LoopVseParam = 0;
    g_VoicePlaying = g_BgmDucked = 0;
    g_BgmFade = g_VseFade = 0;
    g_BgmFadeCtl = g_VseFadeCtl = FadeControl{};
    g_BgmQueued = g_VseQueued = QueuedSound{};
    for (int i = 0; i < kVoiceGroupCount; ++i) {
      g_VoiceGroupOff[i] = 0;
      // A different level for each group, -100, -200, -300 and so on, so a voice played with the
      // wrong group's volume shows up.
      g_VoiceGroupVolume[i] = -100 * (i + 1);
    }
  }
  void TearDown() override {
    g_SoundBackend = saved_;
    g_ShellLinks.sound_tick = nullptr;
    plat::SetWindowProc(plat::kMainWindow, nullptr);
  }
  // The length goes in with the first call. The sound tick linked in SetUp runs during the wait,
  // which is what drives the fades in these tests.
  static void Wait(uint32_t ms) {
    WaitTime(0, ms);
    WaitTime(1, 0);
  }

  Recorder rec_;
  SoundBackend* saved_ = nullptr;
};

// Channel volume by the master percentage: music -1000 at 90 % is -1200.
constexpr int32_t kBgmTarget = -1200;
// Worked the same way from -500: that is 2500 above the floor of -3000, 90 % of it is 2250, and
// 2250 above the floor is -750.
constexpr int32_t kVseTarget = -750;

TEST_F(SoundControlTest, SameMusicAgainChangesOnlyThePlaysLeft) {
  PlayBgm(5, 2, 0);
  auto calls = rec_.Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].op, "play");
  EXPECT_EQ(calls[0].value, kBgmTarget);
  EXPECT_EQ(g_BgmNo, 5);
  PlayBgm(5, 7, 0);
  calls = rec_.Take();
  // A single call proves that the music was neither stopped nor started over; the running channel
  // just gets a new count.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].op, "plays");
  EXPECT_EQ(calls[0].plays, 7);
  EXPECT_EQ(g_BgmLoops, 7);
  EXPECT_EQ(g_BgmNo, 5);
}

TEST_F(SoundControlTest, PendingStopsHappenBetweenCommandsAndNothingElse) {
  PlayBgm(5, 2, 0);
  PlayVoiceSe(3, 2, 0);
  rec_.Take();
  StopPendingSounds();
  EXPECT_TRUE(rec_.Take().empty()) << "nothing pending: nothing stops";
  // The fade states of music and voice effect are set one after the other, so each stop can be
  // tied to its own channel.
  g_BgmFade = Fade::kStopPending;
  StopPendingSounds();
  EXPECT_EQ(g_BgmNo, 0);
  EXPECT_EQ(g_VseNo, 3) << "the voice effect was not waiting to stop";
  g_VseFade = Fade::kStopPending;
  StopPendingSounds();
  EXPECT_EQ(g_VseNo, 0);
}

TEST_F(SoundControlTest, MusicUpTo17HasAnIntroAnd18DoesNot) {
  // Each number differs from the one before, so each round really starts a music instead of
  // changing the plays left. 17 and 18 sit on both sides of the limit.
  for (const auto& [n, intro] : {std::pair{1, 1}, std::pair{17, 1}, std::pair{18, 0}, std::pair{40, 0}}) {
    PlayBgm(n, 255, 0);
    const auto calls = rec_.Take();
    ASSERT_FALSE(calls.empty());
    // The play is looked for at the end of the log, since changing from one music to the next may
    // record other calls before it.
    EXPECT_EQ(calls.back().op, "play");
    EXPECT_EQ(calls.back().intro, intro) << n;
  }
}

TEST_F(SoundControlTest, FadeInOfTimeOneRampsAtOnce) {
  const uint32_t t0 = plat::NowMs();
  PlayBgmFadeIn(3, 255, 0, 1);
  std::vector<Call> calls = rec_.Take();
  // One play and five volumes: four steps need five levels, because the floor and the target are
  // both set. The way from -3000 to -1200 is 1800, so a step is 450.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].op, "play");
  EXPECT_EQ(calls[0].value, -3000) << "starts silent";
  const int32_t want[] = {-3000, -2550, -2100, -1650, kBgmTarget};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(calls[i + 1].value, want[i]);
    EXPECT_EQ(calls[i + 1].time, t0) << "no pause";
  }
  EXPECT_EQ(g_BgmFade, Fade::kNone);
}

TEST_F(SoundControlTest, FadeStepsEvery50MsWithTheExactVolumes) {
  // Fade in over 0.2 s: 4 steps.
  PlayBgmFadeIn(3, 255, 0, 2);
  const uint32_t t0 = plat::NowMs();
  rec_.Take();
  EXPECT_EQ(g_BgmFade, Fade::kIn);
  Wait(400);
  std::vector<uint32_t> times;
  auto v = rec_.Volumes(0, &times);
  EXPECT_EQ(v, (std::vector<int32_t>{-3000, -2550, -2100, -1650, kBgmTarget}));
  ASSERT_EQ(times.size(), 5u);
  // The virtual clock makes the times exact: 50, 100, 150 and 200 ms after the start.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(times[i] - t0, 50u * (i + 1));
  EXPECT_EQ(g_BgmFade, Fade::kNone);

  // Fade out over 6 steps: the percentages are unsigned divisions (83, 66, 33, 16 ...).
  {
    // Control block and state change under one lock, so that a fade step cannot meet the new state
    // with the old step count.
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    g_BgmFadeCtl = FadeControl{6, 0, kBgmTarget, plat::NowMs()};
    g_BgmFade = Fade::kOut;
  }
  Wait(400);
  const auto calls = rec_.Take();
  std::vector<int32_t> vols;
  for (const Call& c : calls) {
    if (c.op == "vol") vols.push_back(c.value);
  }
  // The distance from the floor is 1800. With 5 of 6 steps left the percentage is 500 / 6 = 83,
  // which gives 1494 and so -1506; with 3 left it is 50 and -2100. The last level is -10000, full
  // silence, and not the -3000 where a fade-in begins.
  EXPECT_EQ(vols, (std::vector<int32_t>{-1200, -1506, -1812, -2100, -2406, -2712, -10000}));
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const Call& c) { return c.op == "stop"; }))
      << "the stop-pending state stops the music on the next turn";
  EXPECT_EQ(g_BgmFade, Fade::kNone);
  EXPECT_EQ(g_BgmNo, 0);
}

TEST_F(SoundControlTest, AFadeInOfNothingLeavesNoFadeState) {
  // Nothing starts on a channel, so a fade state would wait there for good.
  struct Case {
    const char* name;
    bool voice_effect;
    void (*set)();
  };
  const Case cases[] = {
      {"music off", false, [] { g_OptBgm = 2; }},
      {"skipping", false, [] { g_ReadMode = 1; }},
      {"waveOut music (no such file)", false, [] { g_OptDsNoUse = 1; }},
      {"voice effects recorded only", true, [] { g_VseVolumeFlag = 1; }},
      {"voice effect while skipping", true, [] { g_ReadMode = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row changes one setting, so the defaults must come back first or the rows would add up.
    Defaults();
    c.set();
    if (c.voice_effect) {
      PlayVoiceSeFadeIn(4, 255, 0, 10);
      EXPECT_EQ(g_VseFade, Fade::kNone);
    } else {
      PlayBgmFadeIn(4, 255, 0, 10);
      EXPECT_EQ(g_BgmFade, Fade::kNone);
    }
  }
  // The counter-check with plain defaults: without it the rows above would also pass if no fade-in
  // ever set its state.
  Defaults();
  PlayBgmFadeIn(4, 255, 0, 10);
  EXPECT_EQ(g_BgmFade, Fade::kIn) << "a music that started fades in";
}

TEST_F(SoundControlTest, FadeOutAndSwitchStartsTheQueuedMusicFadingIn) {
  PlayBgm(2, 255, 0);
  {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    g_BgmFadeCtl = FadeControl{4, 0, kBgmTarget, plat::NowMs()};
    g_BgmFade = Fade::kOutSwitch;
    // Music 9, 255 plays, fade-in time 4: this is what the end of the fade-out has to pick up.
    g_BgmQueued = QueuedSound{9, 255, 4};
  }
  plat::SetWindowProc(plat::kMainWindow, ClearNumbersOnEnd);
  rec_.Take();
  Wait(600);
  const auto calls = rec_.Take();
  int played = 0;
  // A start at -3000 marks the queued music, as it fades in from the floor. Exactly one such start
  // is allowed, and the queue must be empty afterwards so that it cannot start a second time.
  for (const Call& c : calls) played += c.op == "play" && c.value == -3000;
  EXPECT_EQ(played, 1);
  EXPECT_EQ(g_BgmNo, 9);
  EXPECT_EQ(g_BgmQueued.no, 0);
}

TEST_F(SoundControlTest, UnduckingTakesFiveStepsHalfWayThenTheTarget) {
  struct Case {
    const char* name;
    bool voice_starts;
    int32_t bgm_end, vse_end;
  };
  for (const Case c : {Case{"targets", false, kBgmTarget, kVseTarget}, Case{"a voice began: back", true, -2000, -10000}}) {
    SCOPED_TRACE(c.name);
    // Unducking works from the levels the back-end reports, so they are planted in the recorder.
    // They have to be set again for each row, because the row before moved them.
    rec_.volume[0] = -2000;
    rec_.volume[1] = -10000;
    g_VoicePlaying = c.voice_starts ? 1 : 0;
    const uint32_t t0 = plat::NowMs();
    UnduckBgm();
    const auto calls = rec_.Take();
    std::vector<int32_t> bgm, vse;
    std::vector<uint32_t> times;
    for (const Call& k : calls) {
      if (k.op != "vol") continue;
      (k.channel == 0 ? bgm : vse).push_back(k.value);
      if (k.channel == 0) times.push_back(k.time - t0);
    }
    // The way from -2000 to -1200 is 800; half of it in five steps makes 80 each, up to -1600.
    // Then comes one jump, to the target or, if a voice is playing, back to the starting level.
    // The voice effect covers half of 9250 in steps of 925.
    EXPECT_EQ(bgm, (std::vector<int32_t>{-1920, -1840, -1760, -1680, -1600, c.bgm_end}));
    EXPECT_EQ(vse, (std::vector<int32_t>{-9075, -8150, -7225, -6300, -5375, c.vse_end}));
    // UnduckBgm paces itself: the test never waits, yet the six levels lie 50 ms apart.
    EXPECT_EQ(times, (std::vector<uint32_t>{0, 50, 100, 150, 200, 250}));
  }
}

TEST_F(SoundControlTest, VoiceGroupsVolumeAndDucking) {
  struct Case {
    const char* code;
    int group;
  };
  // The two characters at g_MsgBuf[2] and [3] choose the group. Codes that are not a known number,
  // such as AB or two zero bytes, fall into group 4 together with 05.
  for (const Case c : {Case{"01", 0}, Case{"03", 2}, Case{"04", 3}, Case{"05", 4}, Case{"AB", 4}, Case{"\0\0", 4}}) {
    g_MsgBuf[2] = c.code[0];
    g_MsgBuf[3] = c.code[1];
    g_VoicePlaying = 0;
    PlayVoice(1, 100);
    const auto calls = rec_.Take();
    ASSERT_FALSE(calls.empty()) << c.code;
    EXPECT_EQ(calls.back().op, "voice");
    // Two scalings in a row, the group's level by the master's 90 % and the result by the voice
    // channel's 80 %, then the limits of the volume range. The rounding of the first goes into the
    // second, so one scaling by 72 % need not give the same number.
    const int32_t want = std::clamp(ScaleVolume(ScaleVolume(g_VoiceGroupVolume[c.group], 90), 80), -10000, 0);
    EXPECT_EQ(calls.back().value, want) << c.code;
    EXPECT_EQ(g_VoicePlaying, 1);
    EXPECT_EQ(g_BgmDucked, 1);
  }
  // The group's off switch decides.
  g_MsgBuf[2] = '0';
  g_MsgBuf[3] = '2';
  // Code 02 is group 1. PlayVoice ends before it reaches the back-end and leaves the group's
  // switch in g_OptVoice, which was 0 before.
  g_VoiceGroupOff[1] = 1;
  g_VoicePlaying = 0;
  PlayVoice(1, 100);
  EXPECT_TRUE(rec_.Take().empty());
  EXPECT_EQ(g_OptVoice, 1);
}

TEST_F(SoundControlTest, NoVoicePlayerMeansNoDucking) {
  // With no voice channel and no buffer the voice cannot start. Ducking then must not happen
  // either, since no voice end would come to bring the music back up.
  rec_.exists[3] = rec_.buffer[3] = false;
  g_MsgBuf[2] = '0';
  g_MsgBuf[3] = '1';
  PlayVoice(0, 0);
  EXPECT_TRUE(rec_.Take().empty());
  EXPECT_EQ(g_BgmDucked, 0);
  EXPECT_EQ(g_VoicePlaying, 0);
}

TEST_F(SoundControlTest, WaveOutVoiceIgnoresTheVolumes) {
  g_OptDsNoUse = 1;
  g_MsgBuf[2] = '0';
  g_MsgBuf[3] = '1';
  PlayVoice(0, 0);  // no archive here: nothing plays, and nothing of the DirectSound side is touched
  EXPECT_TRUE(rec_.Take().empty());
  EXPECT_EQ(g_VoicePlaying, 0);
}

// While skipping, music and voice effect are noted as wanted in g_BgmNoCopy and g_LoopVseNo with
// their parameters, and the numbers of what is playing stay 0. A sound effect is noted only if it
// is endless; one with a single play leaves nothing behind.
TEST_F(SoundControlTest, SkippingRecordsWithoutPlaying) {
  g_ReadMode = 1;
  g_Busy = 2;
  PlayBgm(7, 3, 0);
  EXPECT_EQ(g_BgmNoCopy, 7);
  EXPECT_EQ(g_BgmParam, 3);
  EXPECT_EQ(g_BgmNo, 0);
  PlaySe(5, 1, 0);
  EXPECT_EQ(g_SeNo, 0);
  PlaySe(6, 255, 0);
  EXPECT_EQ(g_SeNo, 6) << "an endless effect counts as playing";
  PlayVoiceSe(9, 2, 0);
  EXPECT_EQ(g_LoopVseNo, 9);
  EXPECT_EQ(g_LoopVseParam, 2);
  EXPECT_EQ(g_VseNo, 0);
  g_MsgBuf[2] = '0';
  g_MsgBuf[3] = '1';
  PlayVoice(0, 0);
  for (const Call& c : rec_.Take()) EXPECT_NE(c.op, "play") << c.channel;
  EXPECT_EQ(g_VoicePlaying, 0);
}

TEST_F(SoundControlTest, WaitsEndWithTheEndNoticeAndNeverForAnEndlessSound) {
  plat::SetWindowProc(plat::kMainWindow, ClearNumbersOnEnd);
  const uint32_t t0 = plat::NowMs();
  // The end notice for channel 2 is due after 1000 ms. The waiting PlaySe handles it through the
  // window procedure, sees g_SeNo become 0 and returns.
  plat::headless::ScheduleMessage(t0 + 1000, plat::Message{plat::kMainWindow, plat::msg::kSoundEnd, 0xFFFA, 2, 0});
  PlaySe(5, 1, 1);
  EXPECT_GE(plat::NowMs() - t0, 1000u);
  EXPECT_LT(plat::NowMs() - t0, 1300u);
  EXPECT_EQ(g_SeNo, 0);
  const uint32_t t1 = plat::NowMs();
  PlaySe(6, 255, 1);
  PlayBgm(4, 255, 1);
  // The clock has not moved at all: with 255 plays the request to wait is passed over, as no end
  // would ever come.
  EXPECT_EQ(plat::NowMs(), t1);
  EXPECT_EQ(g_SeNo, 6);
  EXPECT_EQ(g_BgmNo, 4);
}

TEST_F(SoundControlTest, WaitSeEndGivesUpAfter800Ms) {
  // Only the number is set, so no end notice will arrive. The wait has to run into its limit and
  // clear the number itself.
  g_SeNo = 4;
  const uint32_t t0 = plat::NowMs();
  WaitSeEnd();
  EXPECT_GE(plat::NowMs() - t0, 800u);
  EXPECT_LT(plat::NowMs() - t0, 830u);
  EXPECT_EQ(g_SeNo, 0);
}

TEST_F(SoundControlTest, FadeStepsOnAWorkerNeverRaceTheWindowThread) {
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    while (!stop.load()) StepSoundFades();
  });
  for (int i = 0; i < 200; ++i) {
    {
      std::lock_guard<std::recursive_mutex> lock(SoundLock());
      // One step with a start time of 0 is overdue at once, so the worker is likely to finish the
      // fade-out just as PlayBgm starts the next music.
      g_BgmFadeCtl = FadeControl{1, 0, kBgmTarget, 0};
      g_BgmFade = Fade::kOut;
    }
    // The number alternates between 10 and 11, so the call never counts as the same music again.
    PlayBgm(10 + i % 2, 255, 0);  // new music: no late step may leave it stop-pending
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    // A check that lets the loop go on after a failure; leaving the test early would destroy a
    // thread that was not joined and end the whole program.
    EXPECT_EQ(g_BgmFade, Fade::kNone);
  }
  stop = true;
  worker.join();
}

// ---- Start-up decisions ------------------------------------------------------------------------

class SoundSetupTest : public SoundControlTest {
 protected:
  void SetUp() override {
    SoundControlTest::SetUp();
    dir_ = testsupport::NewTempFolder("sound_setup_test_");
    path_ = (dir_ / "opt.ini").string();
  }
  void TearDown() override {
    SoundControlTest::TearDown();
    std::filesystem::remove_all(dir_);
  }
  // Writes an option file with the given sound values and reads it in, as a start of the game
  // would. The three switches are then set by hand, whatever the row before left in them.
  void Options(int dsnouse, int dsmessage, int soundopt) {
    gamekit::OptionFileSpec spec = gamekit::SampleOptions();
    spec.values[kOptDsNoUse][0] = dsnouse;
    spec.values[kOptDsNoUse][1] = 0;
    spec.values[kOptDsMessage][0] = dsmessage;
    spec.values[kOptSoundOpt][0] = soundopt;
    spec.values[kOptBgm][0] = 1;
    spec.values[kOptSe][0] = 0;
    spec.values[kOptVoice][0] = 0;
    std::ofstream(path_, std::ios::binary) << gamekit::OptionFileText(spec);
    ASSERT_EQ(ReadOptionFileAt(path_.c_str()), 1);
    g_OptBgm = 1;
    g_OptSe = 0;
    g_OptVoice = 0;
  }
  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(SoundSetupTest, DecisionTable) {
  struct Case {
    const char* name;
    bool device;
    uint32_t flags, min_rate;
    int driver, dsnouse, dsmessage, soundopt;
    // The fields up to soundopt are what the row sets up; those from here on are what must come
    // out, in the globals, on screen and in the stored file.
    int ds_state, boxes, stored_dsnouse, stored_dsmessage, stored_soundopt, voice, se, bgm;
  };
  const Case cases[] = {
      {"no device: told once", false, 0, 0, 1, 0, 0, 3, 0, 1, 0, 1, 0, 1, 1, 2},
      {"no device, told before", false, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 2},
      {"usable", true, 0x0F0F, 100, 1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 1},
      {"state 2, old driver", true, 0x000F, 100, 0, 0, 0, 3, 2, 1, 0, 1, 1, 0, 1, 2},
      {"state 3, old driver, told before", true, 0x0F0F, 0, 0, 0, 1, 1, 3, 0, 0, 1, 1, 0, 1, 2},
      {"state 2, other driver: DSNOUSE 3", true, 0x000F, 100, 1, 0, 0, 0, 2, 0, 3, 0, 3, 0, 0, 1},
      {"DSNOUSE 3 becomes 1", true, 0x000F, 100, 1, 3, 0, 0, 2, 0, 1, 0, 3, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options(c.dsnouse, c.dsmessage, c.soundopt);
    // Boxes are counted per row, so those of the row before have to go.
    plat::headless::ResetMessageBoxes();
    rec_.has_device = c.device;
    rec_.device_caps = plat::AudioCaps{c.flags, c.min_rate, c.min_rate == 0 ? 0u : 200000u, 0};
    rec_.driver = c.driver;
    SoundSetup();
    EXPECT_EQ(g_DsState, c.ds_state);
    ApplySoundDecisions(g_DsState);
    const auto boxes = plat::headless::MessageBoxes();
    ASSERT_EQ(static_cast<int>(boxes.size()), c.boxes);
    for (const auto& b : boxes) EXPECT_EQ(b.caption_utf8, "VESKA");
    // Reading the file again replaces the values in memory, so the checks below see what was
    // really stored.
    ASSERT_EQ(ReadOptionFileAt(path_.c_str()), 1) << "the stored file";
    EXPECT_EQ(OptionValue(kOptDsNoUse), c.stored_dsnouse);
    EXPECT_EQ(OptionValue(kOptDsMessage), c.stored_dsmessage);
    EXPECT_EQ(OptionValue(kOptSoundOpt), c.stored_soundopt);
    EXPECT_EQ(OptionValue(kOptVoice), c.voice);
    EXPECT_EQ(OptionValue(kOptSe), c.se);
    EXPECT_EQ(OptionValue(kOptBgm), c.bgm);
  }
}

}  // namespace
