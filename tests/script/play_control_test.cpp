// Play control over a recording sound back-end on the virtual clock: the read-skip decision, the
// sound sync when fast reading ends, the auto wait, the stop command, the message test and the
// silencing after a choice; the voice waits with the real players on the null device.
#include <functional>

#include "message_fixture.h"
#include "platform/headless/headless.h"
#include "script/voice_wait.h"
#include "shell/waits.h"

namespace {

using msgtest::MessageTest;
using msgtest::Recorder;

// Puts the play control functions into known states through their shared globals, calls them
// directly and checks the globals left behind and the calls the recording back-end took. The
// fixture starts with track 5 playing and track 7 wanted, so a result shows which of the two won.
// Fast reading leaves the wanted track unplayed, and the sync at its end starts it. Table tests
// run SetUp() again before a row's values go in, because the functions change the same globals
// they read. The waits are measured on the virtual clock, the voice ones with a real clip.
class PlayControlTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    g_BgmNo = 5;       // playing
    g_BgmLoops = 1;
    g_BgmNoCopy = 7;   // wanted
    g_BgmParam = 3;
    g_MessageId = 12;
  }
  static int Music() { return Recorder().Count("play0"); }
  // The recorder names a call by its channel, so "play1" is a start on channel 1, where the
  // looping voice effect runs, and "play0" one on the music channel.
  static int VoiceEffect() { return Recorder().Count("play1"); }
};

// The message read before matters as much as the new one. Skip mode ends on the step from read to
// unread text (prev_state 1, now unread: mode 2 becomes 0 and track 7 starts), while from unread
// to unread it stays 2 and no music starts. The held key stops at unread text even when prev_state
// is 0.
TEST_F(PlayControlTest, ReadSkipDecisionFollowsTheReadStateTheModesAndTheOptions) {
  constexpr int kSkip = 2, kAuto = -2;
  struct Case {
    const char* what;
    bool read;
    uint8_t prev_state, prev_skip;
    int32_t mode;
    int32_t kidoku, midoku, autostop, key;
    bool replay;
    // results
    int32_t want_mode;
    // In these rows want_143 is 1 when the message is read or MIDOKU is on, whatever the mode, and
    // 0 otherwise.
    uint8_t want_skip, want_state, want_143;
    int want_music;       // PlayBgm calls
    // 5 means the decision silenced the sound and made the playing track the wanted one; 7 means
    // the wanted track was left alone. Auto mode over read text gives 5 on entering, but 7 when
    // prev_skip was already 1.
    int32_t want_wanted;  // g_BgmNoCopy afterwards
    int32_t want_key;
  };
  const Case cases[] = {
      {"read, normal", true, 0, 0, 0, 1, 0, 0, 0, false, 0, 1, 1, 1, 0, 7, 0},
      {"auto enters read text with KIDOKU: silenced, the music kept", true, 0, 0, kAuto, 1, 0, 0, 0,
       false, kAuto, 1, 1, 1, 0, 5, 0},
      {"auto already over read text", true, 1, 1, kAuto, 1, 0, 0, 0, false, kAuto, 1, 1, 1, 0, 7, 0},
      {"read without KIDOKU", true, 0, 1, kAuto, 0, 0, 0, 0, false, kAuto, 0, 1, 1, 0, 7, 0},
      {"skip reaches unread text", false, 1, 0, kSkip, 0, 0, 0, 0, false, 0, 0, 0, 0, 1, 7, 0},
      {"skip with MIDOKU runs on", false, 1, 0, kSkip, 0, 1, 0, 0, false, kSkip, 0, 0, 1, 0, 7, 0},
      {"skip from unread to unread", false, 0, 0, kSkip, 0, 0, 0, 0, false, kSkip, 0, 0, 0, 0, 7, 0},
      {"skip ends not while a replay runs", false, 1, 0, kSkip, 0, 0, 0, 0, true, kSkip, 0, 0, 0, 1, 7, 0},
      {"auto over read text reaches unread text: auto stays", false, 1, 1, kAuto, 1, 0, 0, 0, false,
       kAuto, 0, 0, 0, 1, 7, 0},
      {"the same with AUTOSTOP ends auto", false, 1, 1, kAuto, 1, 0, 1, 0, false, 0, 0, 0, 0, 1, 7, 0},
      {"auto over unread text with AUTOSTOP", false, 0, 0, kAuto, 1, 0, 1, 0, false, 0, 0, 0, 0, 0, 7, 0},
      {"the held key stops at unread text", false, 0, 0, 0, 0, 0, 0, 1, false, 0, 0, 0, 0, 1, 7, 0},
      {"the held key with MIDOKU goes on", false, 0, 0, 0, 0, 1, 0, 1, false, 0, 0, 0, 1, 0, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Has to come before the row's values, which it would overwrite, and gives the music count a
    // fresh start.
    SetUp();
    // 12 is the g_MessageId set by SetUp(), so the mark applies to the message being decided on.
    if (c.read) MarkMessageRead(12);
    g_MsgReadState = c.prev_state;
    g_ReadSkip = c.prev_skip;
    g_ReadMode = c.mode;
    g_OptKidoku = c.kidoku;
    g_OptMidoku = c.midoku;
    g_OptAutoStop = c.autostop;
    g_SkipKeyHeld = c.key;
    g_RewindIndex = c.replay ? 5 : -2;
    ReadSkipDecision();
    EXPECT_EQ(g_ReadMode, c.want_mode);
    EXPECT_EQ(g_ReadSkip, c.want_skip);
    EXPECT_EQ(g_MsgReadState, c.want_state);
    EXPECT_EQ(g_ScriptSwitch143, c.want_143);
    EXPECT_EQ(Music(), c.want_music);
    EXPECT_EQ(g_BgmNoCopy, c.want_wanted);
    EXPECT_EQ(g_SkipKeyHeld, c.want_key);
  }
}

TEST_F(PlayControlTest, SyncStartsTheWantedMusicByTheBgmSwitchAndEndsSkipBySkipStop) {
  struct Case {
    int32_t skipstop, bgm, playing;
    int32_t want_mode;
    int want_music;
    int32_t want_no, want_loops;
  };
  // In the first row track 5 plays and 7 is wanted, so one start follows, g_BgmNo becomes 7 and
  // g_BgmLoops takes the 3 from g_BgmParam. In the third row 7 plays already: there is no restart
  // and the loops stay 1.
  const Case cases[] = {
      {0, 1, 5, 2, 1, 7, 3},  // skip mode stays; the wanted track starts
      {1, 1, 5, 0, 1, 7, 3},  // SKIPSTOP ends skip mode
      {0, 1, 7, 2, 0, 7, 1},  // the wanted track plays already
      {0, 0, 5, 2, 0, 5, 1},  // CD audio: nothing
      {0, 2, 5, 2, 0, 7, 3},  // music off: the wanted one becomes the current one, unplayed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.skipstop << " " << c.bgm << " " << c.playing);
    SetUp();
    g_OptSkipStop = c.skipstop;
    g_OptBgm = c.bgm;
    g_BgmNo = c.playing;
    // Without a fast reading mode or the held key the sync does nothing, as the check after the
    // loop shows.
    g_ReadMode = 2;
    SyncSoundAfterSkip();
    EXPECT_EQ(g_ReadMode, c.want_mode);
    EXPECT_EQ(Music(), c.want_music);
    EXPECT_EQ(g_BgmNo, c.want_no);
    EXPECT_EQ(g_BgmLoops, c.want_loops);
  }
  // Not fast reading: no sound, the mode as it was.
  SetUp();
  SyncSoundAfterSkip();
  EXPECT_EQ(Music(), 0);
  EXPECT_EQ(g_BgmNo, 5);
}

TEST_F(PlayControlTest, TheLoopingVoiceEffectStartsOnlyWhenVoiceEffectsPlay) {
  for (const int32_t flag : {0, 1}) {
    SCOPED_TRACE(flag);
    SetUp();
    g_LoopVseNo = 3;
    g_LoopVseParam = 1;
    // The flag works in reverse: 0 lets the effect start, 1 holds it back.
    g_VseVolumeFlag = flag;
    // The held key alone counts as fast reading here, and the sync clears it whether or not the
    // effect starts.
    g_SkipKeyHeld = 1;
    SyncSoundAfterSkip();
    EXPECT_EQ(VoiceEffect(), flag == 0 ? 1 : 0);
    EXPECT_EQ(g_SkipKeyHeld, 0);
  }
}

TEST_F(PlayControlTest, ANestedSyncDoesNotStartTheMusicAgain) {
  // A handler inside the music's start (the skip key pressed again) syncs once more.
  struct Nesting final : msgtest::SoundRecorder {
    int Play(int c, const char* p, int plays, int32_t v) override {
      const int r = msgtest::SoundRecorder::Play(c, p, plays, v);
      // The flag is set before the inner sync, so a sync that wrongly started the music again
      // would show as a count of 2 instead of recursing without end.
      if (c == 0 && !nested) {
        nested = true;
        g_SkipKeyHeld = 1;
        SyncSoundAfterSkip();
      }
      return r;
    }
    bool nested = false;
  } nesting;
  g_SoundBackend = &nesting;
  g_ReadMode = 2;
  SyncSoundAfterSkip();
  EXPECT_TRUE(nesting.nested);
  EXPECT_EQ(nesting.Count("play0"), 1);
  EXPECT_EQ(g_ReadMode, 2);
  EXPECT_EQ(g_BgmNo, 7);
}

TEST_F(PlayControlTest, AutoWaitPausesBySpeedAndLengthAndAClickEndsIt) {
  struct Case {
    int32_t speed, length;
    uint32_t want_ms;
  };
  // 3 × 300 gives 900 ms. 3 × 40 would give 120 ms, but the pause expected is 300, so short texts
  // have a lower bound. Speed 0 does not pause at all, even for length 300.
  for (const Case c : {Case{3, 40, 300}, Case{3, 300, 900}, Case{0, 300, 0}}) {
    SCOPED_TRACE(c.length);
    g_ReadMode = -2;
    g_AutoSpeed = c.speed;
    g_OptVoice = 1;
    const uint32_t t0 = plat::NowMs();
    EXPECT_EQ(AutoWait(c.length), 1);
    EXPECT_GE(plat::NowMs() - t0, c.want_ms);
    EXPECT_LE(plat::NowMs() - t0, c.want_ms + 20);
  }
  g_ReadMode = -2;
  g_AutoSpeed = 10;
  // Speed 10 and length 100 would pause for 1000 ms, so a click after 200 ms falls inside the
  // wait. The result is then 0 and auto mode ends, against 1 for a pause that ran out.
  plat::headless::Click(plat::NowMs() + 200, 100, 100);
  g_Busy = 2;  // the interpreter runs: the click only ends the wait
  EXPECT_EQ(AutoWait(100), 0);
  EXPECT_EQ(g_ReadMode, 0);
  // Auto mode ended meanwhile: -1.
  g_ReadMode = 0;
  EXPECT_EQ(AutoWait(100), -1);
}

TEST_F(PlayControlTest, AutoWaitWaitsForTheVoiceToItsEnd) {
  const uint32_t clip = WriteVoice();
  OpenSound(1);
  g_MsgBuf[2] = '0';
  g_MsgBuf[3] = '1';
  g_MsgVoiceNo = 0;
  g_MsgVoiceId = static_cast<int32_t>(clip);
  PlayVoice(0, static_cast<int32_t>(clip));
  // Follows PlayVoice(), since it notes the start from which the wait on this message's voice is
  // measured.
  NoteMessageVoiceStart();
  ASSERT_EQ(g_VoicePlaying, 1);
  g_ReadMode = -2;
  // By length the pause would be 100 × 1000 = 100000 ms. The clip lasts about one second, so the
  // upper limit of 1500 ms proves that the voice decided.
  g_AutoSpeed = 100;
  const uint32_t t0 = plat::NowMs();
  EXPECT_EQ(AutoWait(1000), 1);
  EXPECT_GE(plat::NowMs() - t0, 950u);
  EXPECT_LE(plat::NowMs() - t0, 1500u) << "the voice, not the length, set the pause";
  // The end notice was handled during the wait itself, with no further message loop in the test.
  EXPECT_EQ(g_VoicePlaying, 0);
}

TEST_F(PlayControlTest, VoiceWaitsEndWithoutTheEndNoticeAndAtTheClipsLengthAndASecond) {
  const uint32_t clip = WriteVoice();
  OpenSound(1);
  g_MsgVoiceNo = 0;
  g_MsgVoiceId = static_cast<int32_t>(clip);
  EXPECT_NEAR(VoiceClipMs(0, clip), 1000, 30);
  // The player has stopped but the notice never came: g_VoicePlaying stays 1.
  g_VoicePlaying = 1;
  NoteMessageVoiceStart();
  g_ReadMode = -2;
  uint32_t t0 = plat::NowMs();
  // The wait asks the player as well as the flag; trusting g_VoicePlaying alone would hold it up
  // here.
  EXPECT_EQ(AutoWait(100), 1);
  EXPECT_LE(plat::NowMs() - t0, 10u);
  // A player that keeps playing (the clip looped) is cut one second after the clip's length.
  g_WaveVoice.OpenVoice(0, clip);
  g_WaveVoice.Play(plat::kMainWindow, kPlaysEndless, 0);
  ASSERT_TRUE(g_WaveVoice.IsPlaying()) << g_WaveVoice.Error();
  // Noted again so that the limit counts from this second start. A clip of 1000 ms plus one second
  // gives 2000 ms, inside the 1900 to 2300 checked below.
  NoteMessageVoiceStart();
  t0 = plat::NowMs();
  EXPECT_EQ(AutoWait(100), 1);
  EXPECT_GE(plat::NowMs() - t0, 1900u);
  EXPECT_LE(plat::NowMs() - t0, 2300u);
}

TEST_F(PlayControlTest, StopSkipEndsTheModesTheOperandNames) {
  struct Case {
    uint16_t w;
    int32_t mode, want_mode;
    int want_music;
  };
  // Operand 0 ends skip and auto mode, 1 ends skip mode but leaves auto mode, and 2 leaves both.
  // Where a mode ends, the wanted music starts once, as in the sync.
  const Case cases[] = {{0, 2, 0, 1}, {1, 2, 0, 1}, {2, 2, 2, 0},
                        {0, -2, 0, 1}, {1, -2, -2, 0}, {2, -2, -2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " " << c.mode);
    SetUp();
    gamekit::ScenarioBuilder b;
    b.Cmd(142, {gamekit::Arg::W(c.w)});
    b.End();
    Load(b);
    // Set after Load() and just before the run, so that the command finds the row's mode.
    g_ReadMode = c.mode;
    g_GameMode = GameMode::kSuspended;  // the exit in the reading mode would end auto mode
    ScriptRun(0);
    EXPECT_EQ(g_ReadMode, c.want_mode);
    EXPECT_EQ(Music(), c.want_music);
  }
}

TEST_F(PlayControlTest, TheScriptStandsAtAMessage) {
  struct Case {
    uint32_t pc, resume;
    uint8_t mode;
    int want;
  };
  // At pc 0 the answer is no. Resume codes 0 and 80 count in mode 0, whereas 111 counts in mode 25
  // but not in mode 0.
  const Case cases[] = {{0, 0, 0, 0},   {10, 0, 0, 1},   {10, 80, 0, 1},  {10, 111, 25, 1},
                        {10, 204, 25, 1}, {10, 111, 0, 0}, {10, 102, 0, 0}};
  for (const Case& c : cases) {
    g_ScriptPc = c.pc;
    g_ResumeOp = c.resume;
    g_GameMode = c.mode;
    EXPECT_EQ(IsScriptAtMessage(), c.want) << c.pc << " " << c.resume << " " << int(c.mode);
  }
  // The global outlives the test, and the last row left 102 in it.
  g_ResumeOp = 0;
}

TEST_F(PlayControlTest, SilenceKeepsThePlayingMusicWantedWhenFastReadingGoesOn) {
  struct Case {
    int32_t mode, skipstop, key, midoku;
    uint8_t read_skip;
    bool silenced;
  };
  // What lets fast reading go on depends on its kind: skip mode needs SKIPSTOP off, auto mode
  // needs g_ReadSkip set, and the held key needs MIDOKU. The fifth row is silenced in spite of
  // SKIPSTOP, and the last is not although SKIPSTOP is off.
  const Case cases[] = {{2, 0, 0, 0, 0, true},  {2, 1, 0, 0, 0, false}, {-2, 0, 0, 0, 1, true},
                        {-2, 0, 0, 0, 0, false}, {0, 1, 1, 1, 0, true},  {0, 0, 1, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.skipstop << " " << c.key);
    SetUp();
    g_ReadMode = c.mode;
    g_OptSkipStop = c.skipstop;
    g_SkipKeyHeld = c.key;
    g_OptMidoku = c.midoku;
    g_ReadSkip = c.read_skip;
    SilenceForSkip();
    EXPECT_EQ(g_BgmNoCopy, c.silenced ? 5 : 7);
    // The playing track's loop count, 1, goes along with its number 5, so a later sync can start
    // it as it was.
    EXPECT_EQ(g_BgmParam, c.silenced ? 1 : 3);
  }
}

TEST_F(PlayControlTest, TheSkippingTestCountsAutoOverReadTextAndTheKey) {
  // IsSkipping() reaches the play control's own test through this link, which the rows for auto
  // mode and the key depend on.
  g_ScriptRunLinks.is_skipping = &FastReadingBeyondSkip;
  struct Case {
    int32_t mode, key;
    uint8_t read_skip;
    bool want;
  };
  // g_ReadSkip counts together with auto mode: -1 with it set is skipping, -2 without it is not,
  // and in mode 0 it has no effect.
  for (const Case c : {Case{1, 0, 0, true}, Case{-1, 0, 1, true}, Case{-2, 0, 0, false},
                       Case{0, 1, 0, true}, Case{0, 0, 1, false}}) {
    g_ReadMode = c.mode;
    g_SkipKeyHeld = c.key;
    g_ReadSkip = c.read_skip;
    EXPECT_EQ(IsSkipping(), c.want) << c.mode << " " << c.key;
  }
}

}  // namespace
