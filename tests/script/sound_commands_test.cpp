// The music, voice-effect and sound-effect commands and the switch pushes over a recording
// channel back-end: immediate ramps against timed fade set-ups, cross-fades with their queues,
// skipping, the effect queue, and push and restore pairs.
#include <cstring>

#include "sound_fixture.h"

namespace {

using soundtest::Channels;
using soundtest::SoundCommandFixture;
using Ints = std::vector<int32_t>;
using Ops = std::vector<std::string>;

const Ints kMusicRampOut = {-1000, -1500, -2000, -2500, -3000};
const Ints kMusicRampIn = {-3000, -2500, -2000, -1500, -1000};
const Ints kEffectRampOut = {-500, -1125, -1750, -2375, -3000};

class SoundCommandTest : public SoundCommandFixture {};

// The next fade step is due 50 ms after the command (the interpreter's own pauses follow).
void ExpectTimedFade(const FadeControl& ctl, int32_t steps, int32_t target, uint32_t t0) {
  EXPECT_EQ(ctl.steps, steps);
  EXPECT_EQ(ctl.step, 0);
  EXPECT_EQ(ctl.target, target);
  EXPECT_GE(ctl.next - t0, 50u);
  EXPECT_LE(ctl.next - t0, 80u);
}

TEST_F(SoundCommandTest, MusicFadeOutRampsAtOnceOrSetsUpTimedStepsByItsLengthAndTheBuffer) {
  struct Case {
    uint16_t t;
    bool buffer;
    bool ramps;
    int32_t steps;
  };
  for (const Case c : {Case{1, true, true, 0}, Case{2, true, false, 4}, Case{1, false, false, 2}}) {
    SCOPED_TRACE(testing::Message() << "t " << c.t << " buffer " << c.buffer);
    Channels().buffer[0] = c.buffer;
    MusicPlays(5);
    g_BgmFade = Fade::kNone;
    g_BgmFadeCtl = FadeControl{};
    const uint32_t t0 = plat::NowMs();
    Run(26, W({c.t}));
    EXPECT_TRUE(NextCommandRan());
    if (c.ramps) {
      EXPECT_EQ(Channels().Volumes(0), kMusicRampOut);
      EXPECT_EQ(Channels().Ops(0), Ops{"stop"});
      EXPECT_EQ(g_BgmNo, 0);
      EXPECT_EQ(g_BgmFade, Fade::kNone);
    } else {
      EXPECT_TRUE(Channels().calls.empty());
      EXPECT_EQ(g_BgmFade, Fade::kOut);
      ExpectTimedFade(g_BgmFadeCtl, c.steps, -1000, t0);
    }
  }
  // Nothing asked for: nothing to fade.
  g_BgmParam = 0;
  g_BgmFade = Fade::kNone;
  Run(26, W({2}));
  EXPECT_EQ(g_BgmFade, Fade::kNone);
}

TEST_F(SoundCommandTest, CrossFadeKeepsTheSameMusicStartsWithAFadeInOrQueuesBehindAFadeOut) {
  // The same number: only the loops change, and nothing stays queued.
  MusicPlays(7, 1);
  Run(27, W({7, 3, 0, 20, 30}));
  EXPECT_EQ(g_BgmParam, 3);
  EXPECT_EQ(g_BgmLoops, 3);
  EXPECT_EQ(g_BgmQueued.no, 0);
  EXPECT_TRUE(Channels().calls.empty());

  // Nothing playing: the music starts silent and fades in over f.
  g_BgmNo = g_BgmNoCopy = g_BgmParam = 0;
  Run(27, W({7, 255, 0, 20, 30}));
  ASSERT_NE(Channels().LastPlay(0), nullptr);
  EXPECT_EQ(Channels().LastPlay(0)->value, -3000);
  EXPECT_EQ(g_ChannelVolume[0], -1000);
  EXPECT_EQ(g_BgmFade, Fade::kIn);
  EXPECT_EQ(g_BgmFadeCtl.steps, 60);
  EXPECT_EQ(g_BgmQueued.no, 0);

  // Other music plays: it fades out over t, the new one waits in the queue.
  MusicPlays(5);
  g_BgmFade = Fade::kNone;
  const uint32_t t0 = plat::NowMs();
  Run(27, W({7, 255, 0, 20, 30}));
  EXPECT_EQ(g_BgmFade, Fade::kOutSwitch);
  ExpectTimedFade(g_BgmFadeCtl, 40, -1000, t0);
  EXPECT_EQ(g_BgmQueued.no, 7);
  EXPECT_EQ(g_BgmQueued.param, 255);
  EXPECT_EQ(g_BgmQueued.time, 30);
  EXPECT_TRUE(Channels().Ops(0).empty());

  // Too short for steps: ramped out, stopped and the new music played at once.
  MusicPlays(5);
  g_BgmFade = Fade::kNone;
  Run(27, W({7, 255, 0, 1, 30}));
  EXPECT_EQ(Channels().Volumes(0), kMusicRampOut);
  EXPECT_EQ(Channels().Ops(0), (Ops{"stop", "play"}));
  EXPECT_EQ(g_BgmNo, 7);
  EXPECT_EQ(g_BgmFade, Fade::kNone);
  EXPECT_EQ(g_BgmQueued.no, 0);
}

TEST_F(SoundCommandTest, FadeInAndFadeOutWithThePictureRampAtOnceWithoutEffects) {
  struct Case {
    int32_t overlap;
    bool buffer;
    bool ramps;
  };
  for (const Case c : {Case{0, true, true}, Case{100, true, false}, Case{0, false, false}}) {
    SCOPED_TRACE(testing::Message() << "OVERLAP " << c.overlap << " buffer " << c.buffer);
    g_EffectSpeed = c.overlap;
    Channels().buffer[0] = c.buffer;
    g_BgmNo = g_BgmNoCopy = g_BgmParam = 0;
    g_BgmFade = Fade::kNone;
    Run(23, W({7, 255, 0}));
    ASSERT_NE(Channels().LastPlay(0), nullptr);
    EXPECT_EQ(Channels().LastPlay(0)->value, -3000);
    EXPECT_EQ(g_ChannelVolume[0], -1000);
    EXPECT_EQ(Channels().Volumes(0), c.ramps ? kMusicRampIn : Ints{});
    EXPECT_EQ(g_BgmFade, c.ramps ? Fade::kNone : 2);

    MusicPlays(7);
    g_BgmFade = Fade::kNone;
    Run(24);
    EXPECT_EQ(Channels().Volumes(0), c.ramps ? kMusicRampOut : Ints{});
    EXPECT_EQ(Channels().Ops(0), c.ramps ? Ops{"stop"} : Ops{});
    EXPECT_EQ(g_BgmFade, c.ramps ? Fade::kNone : 1);
  }
}

TEST_F(SoundCommandTest, SkippingStartsAndStopsMusicWithoutFadesAndTheSameMusicOnlyTakesItsLoops) {
  g_ReadMode = 1;
  MusicPlays(5);
  Run(24);
  EXPECT_EQ(g_BgmParam, 0);
  EXPECT_EQ(g_BgmNoCopy, 0);
  EXPECT_EQ(g_BgmFade, Fade::kNone);

  // While skipping the music asked for is only recorded; another track is not stopped first.
  MusicPlays(5);
  Run(21, W({7, 255, 0}));
  EXPECT_TRUE(Channels().Ops(0).empty());
  EXPECT_EQ(g_BgmNoCopy, 7);

  Run(25, W({8, 255, 0, 30}));
  EXPECT_EQ(g_BgmNoCopy, 8);
  EXPECT_EQ(g_BgmFade, Fade::kNone);

  g_ReadMode = 0;
  MusicPlays(7, 1);
  Run(25, W({7, 4, 0, 30}));
  EXPECT_EQ(g_BgmLoops, 4);
  EXPECT_EQ(g_BgmParam, 4);
  EXPECT_TRUE(Channels().calls.empty());
}

TEST_F(SoundCommandTest, VoiceEffectFadesRampTimeOrGoAtOnceWhileAVoicePlays) {
  EffectPlays(3);
  Run(172, W({1}));
  EXPECT_EQ(Channels().Volumes(1), kEffectRampOut);
  EXPECT_EQ(Channels().Ops(1), Ops{"stop"});
  EXPECT_EQ(g_LoopVseNo, 0);

  EffectPlays(3);
  const uint32_t t0 = plat::NowMs();
  Run(172, W({2}));
  EXPECT_EQ(g_VseFade, Fade::kOut);
  ExpectTimedFade(g_VseFadeCtl, 4, -500, t0);

  // A voice plays: the effect stops at once.
  EffectPlays(3);
  g_VseFade = Fade::kNone;
  g_VoicePlaying = 1;
  Run(172, W({20}));
  EXPECT_EQ(Channels().Ops(1), Ops{"stop"});
  EXPECT_EQ(g_VseFade, Fade::kNone);

  // ... and a new one starts without a fade-in, silent under the voice.
  g_VseNo = g_LoopVseNo = g_LoopVseParam = 0;
  Run(171, W({4, 255, 0, 20}));
  ASSERT_NE(Channels().LastPlay(1), nullptr);
  EXPECT_EQ(Channels().LastPlay(1)->value, -10000);
  EXPECT_EQ(g_VseFade, Fade::kNone);

  g_VoicePlaying = 0;
  g_VseNo = g_LoopVseNo = g_LoopVseParam = 0;
  Run(171, W({4, 255, 0, 20}));
  EXPECT_EQ(Channels().LastPlay(1)->value, -3000);
  EXPECT_EQ(g_VseFade, Fade::kIn);
  EXPECT_EQ(g_ChannelVolume[1], -500);

  // The same effect only takes the loops.
  Run(171, W({4, 2, 0, 20}));
  EXPECT_TRUE(Channels().calls.empty());
  EXPECT_EQ(g_LoopVseParam, 2);
  EXPECT_EQ(g_VseLoops, 2);

  // The cross-fade never ramps at once: a short t still takes timed steps.
  EffectPlays(3);
  g_VseFade = Fade::kNone;
  Run(173, W({4, 255, 0, 1, 30}));
  EXPECT_TRUE(Channels().calls.empty());
  EXPECT_EQ(g_VseFade, Fade::kOutSwitch);
  EXPECT_EQ(g_VseFadeCtl.steps, 2);
  EXPECT_EQ(g_VseQueued.no, 4);
  EXPECT_EQ(g_VseQueued.time, 30);
}

TEST_F(SoundCommandTest, PushedSwitchesComeBackWholeAndARestoreWithNothingKeptChangesNothing) {
  g_EffectSpeed = 150;
  g_OptSe = 0;
  Run({{28, W({0})}, {144, W({1})}});
  EXPECT_EQ(g_EffectSpeed, 0);
  EXPECT_EQ(g_OptSe, 1);
  Run({{144, W({0xFF})}, {28, W({0xFF})}});
  EXPECT_EQ(g_EffectSpeed, 150);
  EXPECT_EQ(g_OptSe, 0);

  g_OptBgm = 1;
  Run({{88, W({2})}, {88, W({0xFF})}, {88, W({0xFF})}});
  EXPECT_EQ(g_OptBgm, 1);

  for (int32_t* option : {&g_OptVoice, &g_EffectSpeed, &g_OptSe}) *option = 1;
  Run({{169, W({0xFF})}, {28, W({0xFF})}, {144, W({0xFF})}});
  EXPECT_EQ(g_OptVoice, 1);
  EXPECT_EQ(g_EffectSpeed, 1);
  EXPECT_EQ(g_OptSe, 1);
}

TEST_F(SoundCommandTest, TheEffectQueueHoldsFourPlaysTheFirstWhateverSeSaysAndAPlayEmptiesIt) {
  Run({{179, W({1, 1})}, {179, W({2, 3})}, {179, W({3, 1})}, {179, W({4, 1})}, {179, W({5, 1})}});
  EXPECT_EQ(g_SeQueueCount, 4);
  EXPECT_NE(std::strstr(g_SeQueue[1], "W002"), nullptr);

  g_OptSe = 1;
  g_SeQueueIndex = 2;
  Run(180);
  const auto* play = Channels().LastPlay(2);
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->path, g_SeQueue[0]);
  EXPECT_EQ(play->plays, 1);
  EXPECT_EQ(play->value, -300);
  EXPECT_EQ(g_SeQueueIndex, 0);
  EXPECT_EQ(g_SeQueueCount, 4);

  // Without the effect channel nothing plays.
  Channels().channel[2] = false;
  Run(180);
  EXPECT_TRUE(Channels().calls.empty());
  EXPECT_TRUE(NextCommandRan());

  Channels().channel[2] = true;
  g_OptSe = 0;
  Run(178, W({6, 1, 0}));
  EXPECT_EQ(g_SeQueueCount, 0);
  EXPECT_EQ(g_SeQueue[0][0], '\0');
  ASSERT_NE(Channels().LastPlay(2), nullptr);
  EXPECT_NE(Channels().LastPlay(2)->path.find("W006"), std::string::npos);
}

}  // namespace
