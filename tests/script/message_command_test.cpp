// The message command on assembled scenarios, with the player's click as the mouse handler makes
// it: pages of four lines, page ends, skipping, voices on the three sound set-ups, the backlog
// entries byte by byte, the rewind snapshots, and the read marks of the message ids.
#include <cstring>

#include "message_fixture.h"
#include "platform/headless/headless.h"
#include "platform/headless/window_headless.h"
#include "shell/waits.h"

namespace {

using gamekit::Arg;
using gamekit::MessageItem;
using gamekit::ScenarioBuilder;
using msgtest::MessageTest;
using msgtest::Recorder;

// Plays message scenarios from the first ScriptRun through the player's clicks and checks what
// they leave in the line buffer, the backlog and rewind rings, the recorder and the clock. A page
// that has to wait leaves code 80 in g_ResumeOp. The click then starts the interpreter again
// without another ScriptRun, and it goes on from the items already done. Tests that must not be
// resumed this way set mode kSuspended, in which leaving the interpreter arms no click wait.
class MessageCommandTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    MakeEngine();
  }
  // A new scenario from its start (the stop flag of the last one's end cleared).
  void Load(ScenarioBuilder& b) {
    // The base only loads the scenario. The resume slot is emptied as well, because a test may
    // leave its last message waiting, and the next run would re-enter that one instead of starting
    // the new scenario.
    MessageTest::Load(b);
    g_StopFlag = 0;
    g_ResumeOp = 0;
  }
  // A message, then variable 5 set to 9 (the next command ran), then the end.
  uint32_t LoadMessage(std::vector<MessageItem> items) {
    // The returned offset is that of the message code. Its items begin 4 bytes later, after the
    // code and the item count, which is why tests expect at + 4 in the backlog.
    ScenarioBuilder b;
    const uint32_t at = b.Offset();
    b.Message(std::move(items));
    b.Cmd(156, {Arg::Var(5), Arg::Lit(9)});
    b.End();
    Load(b);
    return at;
  }
  bool NextCommandRan() const { return ScriptGetVar(5) == 9; }
  // The player's click, and the time it takes to be seen.
  void Click() {
    // The click lies 5 ms ahead, well within the 30 ms that Idle lets pass, so the run it starts
    // takes place before Click returns.
    plat::headless::Click(plat::NowMs() + 5, 100, 100);
    Idle(30);
  }
  // Serialises an entry so that a test can compare whole entries, including the bytes it does not
  // name.
  static std::vector<uint8_t> EntryBytes(int i) {
    std::vector<uint8_t> b(kBacklogEntrySize);
    WriteBacklogEntry(g_BacklogRing[i], b.data());
    return b;
  }
};

TEST_F(MessageCommandTest, FiveLinesShowFourWaitForTheClickThenTheFifthAndTheMessageEnds) {
  LoadMessage({MessageItem::Name(1), MessageItem::Line("a"), MessageItem::Line("b"),
               MessageItem::Line("c"), MessageItem::Line("d"), MessageItem::Line("e")});
  ScriptRun(0);
  EXPECT_EQ(g_ResumeOp, 80u);
  EXPECT_EQ(g_MsgItemCount, 6u);
  // The name counts as an item, so four lines shown make five items done of six.
  EXPECT_EQ(g_MsgItemsDone, 5u);
  EXPECT_EQ(g_MsgWindowOpen, 1);
  EXPECT_STREQ(g_MsgLines[3], "d");
  EXPECT_EQ(g_PendingNamePlate, 1);
  EXPECT_FALSE(NextCommandRan());
  Click();
  EXPECT_STREQ(g_MsgLines[0], "e");
  EXPECT_TRUE(g_MsgLines[1][0] == '\0');
  EXPECT_EQ(g_ResumeOp, 0u);
  EXPECT_EQ(g_MsgItemCount, 0u);
  EXPECT_TRUE(NextCommandRan());

  // Exactly four lines: the message ends with them, no wait.
  LoadMessage({MessageItem::Line("a"), MessageItem::Line("b"), MessageItem::Line("c"),
               MessageItem::Line("d")});
  // The first half left 9 in the variable, which would make the next check pass without the
  // command having run.
  ScriptSetVar(5, 0);
  ScriptRun(0);
  EXPECT_TRUE(NextCommandRan());
  EXPECT_EQ(g_ResumeOp, 0u);
}

TEST_F(MessageCommandTest, APageEndBeforeAnyLineDoesNotEndThePageAndTheLastReEntryRecordsNoLines) {
  g_BacklogOn = 1;
  const uint32_t at = LoadMessage({MessageItem::PageEnd(), MessageItem::Line("a"), MessageItem::PageEnd()});
  ScriptRun(0);
  EXPECT_EQ(g_ResumeOp, 80u);
  EXPECT_EQ(g_MsgItemsDone, 3u);
  EXPECT_STREQ(g_MsgLines[0], "a");
  EXPECT_EQ(g_BacklogRing[0].offset, at + 4);
  EXPECT_EQ(g_BacklogRing[0].lines, 1);
  EXPECT_EQ(g_BacklogWrite, 1);
  // All items are done, so the position is already behind the message although the page still
  // waits for its click.
  const uint32_t after = g_ScriptPc;
  Click();
  EXPECT_TRUE(NextCommandRan());
  // The re-entry found no items left: an entry of no lines at the offset after the message.
  EXPECT_EQ(g_BacklogRing[1].offset, after);
  EXPECT_EQ(g_BacklogRing[1].lines, 0);
  EXPECT_EQ(g_BacklogWrite, 2);
}

TEST_F(MessageCommandTest, SkippingRunsThroughPagesWithoutVoicesOrLongWaits) {
  struct Case {
    const char* what;
    int32_t mode;
    uint8_t read_skip;
    int32_t key;
  };
  const Case cases[] = {{"skip mode", 2, 0, 0}, {"auto over read text", -2, 1, 0}, {"the key", 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Variable 5 still holds 9 from the case before.
    ScriptSetVar(5, 0);
    LoadMessage({MessageItem::Name(1), MessageItem::Voice("01", 0, 16), MessageItem::Line("a"),
                 MessageItem::Wait(5), MessageItem::PageEnd(), MessageItem::Line("b"),
                 MessageItem::PageEnd()});
    g_ReadMode = c.mode;
    g_ReadSkip = c.read_skip;
    g_MsgReadState = c.read_skip;
    g_SkipKeyHeld = c.key;
    // The key itself has to be down as well as the flag. A flag set while the key is up is cleared
    // at the next item, and the skipping would end.
    plat::SetKeyDown(plat::kVkControl, c.key != 0);
    g_GameMode = GameMode::kSuspended;
    Recorder().calls.clear();
    const uint32_t t0 = plat::NowMs();
    ScriptRun(0);
    EXPECT_TRUE(NextCommandRan());
    EXPECT_EQ(Recorder().Count("voice"), 0);
    EXPECT_LT(plat::NowMs() - t0, 200u) << "W5 is not waited";
    plat::SetKeyDown(plat::kVkControl, false);
  }
}

TEST_F(MessageCommandTest, W1StillWaitsForAPlayingVoiceWhileSkipping) {
  const uint32_t clip = WriteVoice();
  OpenSound(1);
  LoadMessage({MessageItem::Name(1), MessageItem::Voice("01", 0, clip), MessageItem::Line("a"),
               MessageItem::PageEnd()});
  ScriptRun(0);
  ASSERT_EQ(g_VoicePlaying, 1);
  // Skipping is switched on only now, because a message that is skipped does not start its voice.
  g_ReadMode = 2;
  g_GameMode = GameMode::kSuspended;
  g_ResumeOp = 0;
  ScenarioBuilder b;
  b.Message({MessageItem::Wait(1), MessageItem::Line("b")});
  b.End();
  Load(b);
  const uint32_t t0 = plat::NowMs();
  ScriptRun(0);
  EXPECT_GE(plat::NowMs() - t0, 800u);
  EXPECT_EQ(g_VoicePlaying, 0);
}

TEST_F(MessageCommandTest, ReleasingTheSkipKeySyncsAtTheNextItem) {
  g_BgmNoCopy = 4;
  g_BgmParam = 1;
  // Only the flag says held, and the key itself is not pressed. The first item finds the
  // difference, clears the flag and brings the music up to date.
  g_SkipKeyHeld = 1;  // held when the message began, up now
  LoadMessage({MessageItem::Line("a"), MessageItem::PageEnd()});
  ScriptRun(0);
  EXPECT_EQ(g_SkipKeyHeld, 0);
  EXPECT_EQ(Recorder().Count("play0"), 1) << "the wanted music starts";
  EXPECT_EQ(g_ResumeOp, 80u) << "no longer skipping: the page waits";
}

TEST_F(MessageCommandTest, VoiceItemsRecordTheirVoiceAndPlayOnlyAPlayableOne) {
  g_BacklogOn = 1;
  struct Case {
    const char* what;
    MessageItem voice;
    int want_group;
    int want_plays;
    const char* want_code;
  };
  // Voice code 03 gives group 2 and 01 gives group 0, so the group is the number less one, and 4
  // stands for no group. The clip 0xFFFFFFFF is not played, but the archive and the code are still
  // recorded and the page still counts as having a voice.
  const Case cases[] = {
      {"group 2", MessageItem::Voice("03", 2, 0x1234), 2, 1, "03"},
      {"no clip", MessageItem::Voice("01", 2, 0xFFFFFFFF), 0, 0, "01"},
      {"a code of no group", MessageItem::Voice("77", 2, 0x1234), 4, 1, "77"},
      {"an item shorter than its code", MessageItem::Raw("V", 2, 0x1234), 4, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sends the entry of every case to slot 0, where the checks look.
    g_BacklogWrite = 0;
    Recorder().calls.clear();
    LoadMessage({MessageItem::Name(1), c.voice, MessageItem::Line("x"), MessageItem::PageEnd()});
    ScriptRun(0);
    EXPECT_EQ(g_MsgVoiceGroup, c.want_group);
    EXPECT_EQ(g_MsgVoiceNo, 2);
    EXPECT_EQ(Recorder().Count("voice"), c.want_plays);
    EXPECT_EQ(g_BacklogRing[0].archive, 2);
    EXPECT_STREQ(g_BacklogRing[0].code, c.want_code);
    EXPECT_EQ(g_PageVoice, 1);
    g_ResumeOp = 0;
    g_VoicePlaying = 0;
  }
  // The speaker group's voice switched off plays nothing.
  g_VoiceGroupOff[1] = 1;
  Recorder().calls.clear();
  LoadMessage({MessageItem::Voice("02", 2, 0x10), MessageItem::Line("x")});
  ScriptRun(0);
  EXPECT_EQ(Recorder().Count("voice"), 0);
  EXPECT_EQ(g_OptVoice, 1);
}

TEST_F(MessageCommandTest, EachSoundSetUpPlaysTheVoiceAndW1WaitsForItsEnd) {
  for (const int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    const uint32_t clip = WriteVoice();
    OpenSound(kind);
    g_MasterVolume = 100;
    g_ChannelVolume[3] = 100;
    // The clip must be heard with these at 0, so 0 does not mean silence here.
    for (int32_t& v : g_VoiceGroupVolume) v = 0;
    LoadMessage({MessageItem::Name(1), MessageItem::Voice("01", 0, clip), MessageItem::Wait(1),
                 MessageItem::Line("x")});
    ScriptSetVar(5, 0);
    const uint32_t t0 = plat::NowMs();
    ScriptRun(0);
    EXPECT_TRUE(NextCommandRan());
    EXPECT_GE(plat::NowMs() - t0, 900u);
    EXPECT_EQ(g_VoicePlaying, 0);
    const auto out = plat::TakeAudioCapture();
    size_t loud = 0;
    // Counts samples clearly above silence, since a capture that merely has the right length would
    // prove nothing.
    for (const int16_t s : out) loud += s > 1000 || s < -1000;
    EXPECT_GT(loud, 10000u) << "the clip was heard";
    CloseSound();
  }
}

TEST_F(MessageCommandTest, BacklogEntriesAreWrittenByteForByteAndWrapAt200) {
  g_BacklogOn = 1;
  g_SpeakerState[2] = 2;  // name index 127
  const uint32_t at = LoadMessage({MessageItem::Name(2), MessageItem::Voice("02", 3, 0x1234),
                                   MessageItem::Line("a"), MessageItem::Line("b"),
                                   MessageItem::PageEnd(), MessageItem::Backlog(), MessageItem::Line("c")});
  ScriptRun(0);
  const uint32_t first = at + 4;
  // The entry is 20 bytes, little-endian: the offset in bytes 0 to 3, the clip 0x1234 in 4 to 7,
  // the code padded with zeros in 8 to 11, the archive 3 in byte 12, the line count 2 in byte 13
  // and the name index 127 from byte 16.
  const std::vector<uint8_t> want = {uint8_t(first), uint8_t(first >> 8), 0, 0, 0x34, 0x12, 0, 0,
                                     '0', '2', 0, 0, 3, 2, 0, 0, 127, 0, 0, 0};
  EXPECT_EQ(EntryBytes(0), want);
  const uint32_t second = g_ScriptPc;
  Click();
  EXPECT_EQ(g_BacklogRing[1].offset, second);
  EXPECT_EQ(g_BacklogRing[1].lines, 1);
  EXPECT_EQ(g_BacklogRing[1].first_item, 5) << "the backlog marker notes the page's first item";
  // The voice belongs to the first page only, while the name index below carries over to the
  // second.
  EXPECT_EQ(g_BacklogRing[1].archive, kBacklogNoVoice);
  EXPECT_EQ(g_BacklogRing[1].name_index, 127);
  EXPECT_EQ(g_BacklogWrite, 2);

  // At 199 the page end wraps the index to 0 and clears entry 0.
  g_BacklogWrite = 199;
  LoadMessage({MessageItem::Line("a"), MessageItem::PageEnd(), MessageItem::Line("b")});
  ScriptRun(0);
  EXPECT_EQ(g_BacklogRing[199].lines, 1);
  EXPECT_EQ(g_BacklogWrite, 0);
  EXPECT_EQ(g_BacklogWrapped, 1);
  EXPECT_EQ(g_BacklogRing[0].offset, 0u);
  EXPECT_EQ(g_BacklogRing[0].archive, kBacklogNoVoice);
  Click();
  // After the wrap the second page fills entry 0, which had just been cleared for it, and moves
  // the index on to 1.
  EXPECT_EQ(g_BacklogRing[0].lines, 1);
  EXPECT_EQ(g_BacklogWrite, 1);
}

TEST_F(MessageCommandTest, APageEnteredAgainUsesItsEntryAgainButNothingBeforeAnUnwrappedRingsStart) {
  g_BacklogOn = 1;
  const uint32_t at = LoadMessage({MessageItem::Line("a"), MessageItem::PageEnd(), MessageItem::Line("b")});
  ScriptRun(0);
  EXPECT_EQ(g_BacklogWrite, 1);
  // A load or rewind enters the same page again.
  g_ResumeOp = 0;
  // The position goes back to the message code and the slot is empty, so the page starts from its
  // first item. The entry before the write index has the same offset and is taken again instead of
  // a new one being added.
  g_ScriptPc = at;
  ScriptRun(0);
  EXPECT_EQ(g_BacklogWrite, 1) << "entry 0 was used again";
  EXPECT_EQ(g_BacklogRing[0].offset, at + 4);
  EXPECT_EQ(g_BacklogRing[1].offset, 0u);

  // Index 0 of a ring that has not wrapped has no entry before it; after a wrap it is 199.
  for (const int32_t wrapped : {0, 1}) {
    SCOPED_TRACE(wrapped);
    for (BacklogEntry& e : g_BacklogRing) e = BacklogEntry{};
    g_BacklogWrite = 0;
    g_BacklogWrapped = wrapped;
    // Entry 199 is given the offset of this page. In a wrapped ring it precedes index 0 and is
    // used again, and the index goes from 199 back to 0. In an unwrapped ring it is passed over,
    // entry 0 is written and the index becomes 1.
    g_BacklogRing[199].offset = at + 4;
    g_ResumeOp = 0;
    g_ScriptPc = at;
    ScriptRun(0);
    EXPECT_EQ(g_BacklogRing[wrapped ? 199 : 0].offset, at + 4);
    EXPECT_EQ(g_BacklogWrite, wrapped ? 0 : 1);
  }
}

TEST_F(MessageCommandTest, NothingIsWrittenToTheBacklogInAReplayOrWithRecordingOff) {
  for (const bool replay : {false, true}) {
    SCOPED_TRACE(replay);
    // Recording stays on in the replay case, so there it is the replay alone that keeps the
    // backlog empty.
    g_BacklogOn = replay ? 1 : 0;
    g_RewindIndex = replay ? 10 : -2;
    LoadMessage({MessageItem::Name(2), MessageItem::Voice("02", 3, 0x1234), MessageItem::Backlog(),
                 MessageItem::Line("a"), MessageItem::PageEnd()});
    ScriptRun(0);
    // Entry 100 is not near the write index and serves as the pattern of an unused entry.
    for (int i : {0, 1}) EXPECT_EQ(EntryBytes(i), EntryBytes(100)) << i;
    EXPECT_EQ(g_BacklogWrite, 0);
    g_ResumeOp = 0;
    g_RewindIndex = -2;
  }
}

TEST_F(MessageCommandTest, EveryEntryRecordsOneSnapshotAndThePageEndItsVoiceFlagInBit16) {
  // Gives the captured effect count a known value, so the flag added later can be told from it: 3
  // with bit 16 set is 0x10003.
  g_RewindLinks.capture_effects = [](RewindSnapshot* rec) { rec->effect_count = 3; };
  const uint32_t at = LoadMessage({MessageItem::Name(2), MessageItem::Voice("02", 0, 0xFFFFFFFF),
                                   MessageItem::Line("a"), MessageItem::PageEnd(), MessageItem::Line("b"),
                                   MessageItem::Line("c"), MessageItem::Line("d"), MessageItem::Line("e"),
                                   MessageItem::Line("f")});
  g_SpeakerState[2] = 6;
  ScriptRun(0);
  const RewindSnapshot& first = g_RewindRing[kRewindNewest];
  EXPECT_EQ(first.type, RewindType::kMessage);
  EXPECT_EQ(first.script_offset, at);
  EXPECT_EQ(first.resume_code, 0u);
  EXPECT_EQ(first.speaker, 2u) << "the page's speaker";
  EXPECT_EQ(first.speaker_state, 6u);
  EXPECT_EQ(first.effect_count, 0x10003u) << "voice flag in bit 16, the count kept";
  EXPECT_EQ(g_RewindRing[kRewindNewest - 1].script_offset, 0u) << "one record for the entry";
  const uint32_t page2 = g_ScriptPc;
  Click();  // a full page of four lines: no page end
  EXPECT_EQ(g_RewindRing[kRewindNewest].script_offset, page2);
  EXPECT_EQ(g_RewindRing[kRewindNewest].resume_code, 80u);
  // The first page took the name, the voice, one line and the page end, which makes 4 of the 9
  // items.
  EXPECT_EQ(g_RewindRing[kRewindNewest].items_done, 4u);
  EXPECT_EQ(g_RewindRing[kRewindNewest].item_count, 9u);
  EXPECT_EQ(g_RewindRing[kRewindNewest].effect_count, 3u);
  EXPECT_EQ(g_RewindRing[kRewindNewest - 1].script_offset, at);
  // A page end command on a page without a voice clears the flag and keeps the count.
  g_RewindRing[kRewindNewest].effect_count = 0x10007;
  g_PageVoice = 0;
  ScenarioBuilder b;
  b.Cmd(90);
  b.End();
  Load(b);
  g_ResumeOp = 0;
  g_GameMode = GameMode::kSuspended;
  g_ReadMode = 2;
  ScriptRun(0);
  EXPECT_EQ(g_RewindRing[kRewindNewest].effect_count, 7u);
  // The links are global, and the capture function would otherwise go on filling records in later
  // tests.
  g_RewindLinks = RewindLinks{};
}

// Message 5 is marked read only when the next message command comes, so the first command writes
// no file and the second does. The third finds the bit set and leaves the file alone. The last
// runs in a replay, where the visit to 7 is counted but 6 is not marked.
TEST_F(MessageCommandTest, MessageIdsMarkReadOnceWriteTheFileOnceCountInReplaysAndDecideAtDepthZero) {
  const std::string flags = folder_ + "/SAVE/f_mess.flg";
  ScenarioBuilder b;
  b.Cmd(38, {Arg::W(5)});
  b.Cmd(38, {Arg::W(5)});
  b.Cmd(38, {Arg::W(6)});
  b.Cmd(67, {Arg::W(7)});
  b.End();
  Load(b);
  g_StopFlag = 1;  // one command per call
  ScriptRun(0);
  EXPECT_EQ(g_MessageId, 5);
  EXPECT_FALSE(std::filesystem::exists(flags));
  ScriptRun(0);
  EXPECT_TRUE(MessageRead(5));
  ASSERT_TRUE(std::filesystem::exists(flags));
  // With the file removed, a needless second write would show by bringing it back.
  std::filesystem::remove(flags);
  ScriptRun(0);
  EXPECT_FALSE(std::filesystem::exists(flags)) << "bit 5 was set already";
  EXPECT_EQ(g_MessageId, 6);
  g_RewindIndex = 3;
  ScriptRun(0);
  EXPECT_EQ(VisitCount(7), 1u);
  EXPECT_FALSE(MessageRead(6)) << "no read mark in a replay";
  g_RewindIndex = -2;

  // Below call depth 0 no decision is taken; in a battle the read state is cleared.
  for (const uint8_t depth : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(int(depth));
    ScenarioBuilder c;
    c.Cmd(38, {Arg::W(9)});
    c.End();
    Load(c);
    g_StopFlag = 0;
    g_CallDepth = depth;
    g_ReadMode = 2;
    g_MsgReadState = 1;
    g_BattleFlag = 1;
    g_OptKidoku = 1;
    g_GameMode = GameMode::kSuspended;
    ScriptRun(0);
    EXPECT_EQ(g_ReadMode, depth == 0 ? 0 : 2);
    EXPECT_EQ(g_MsgReadState, 0);
    EXPECT_EQ(g_ReadSkip, depth == 0 ? 0 : 1);
  }
  g_CallDepth = 0;
  g_BattleFlag = 0;
}

TEST_F(MessageCommandTest, TextCommandsSetStyleColoursSpeakerStatesAndTheFreeLine) {
  ScenarioBuilder b;
  // Each colour part keeps only its low byte: 0x122 becomes 0x22, which gives 0x112233.
  b.Cmd(13, {Arg::W(0x11), Arg::W(0x122), Arg::W(0x33), Arg::W(1), Arg::W(2), Arg::W(3)});
  // The weight of 1200 is limited to 900.
  b.Cmd(36, {Arg::W(1), Arg::W(24), Arg::W(1200)});
  b.Cmd(94, {Arg::W(2), Arg::W(9)});
  b.Cmd(94, {Arg::W(4), Arg::W(9)});
  b.Cmd(94, {Arg::W(0xFFFF), Arg::W(9)});
  // The text of 120 characters is longer than a message line holds, and 95 of them are kept.
  b.Cmd(97, {Arg::W(0), Arg::W(300), Arg::W(40), Arg::S(std::string(120, 'q'), 512)});
  b.End();
  Load(b);
  g_GameMode = GameMode::kSuspended;
  ScriptRun(0);
  EXPECT_EQ(g_PinnedTextColor, 0x112233u);
  EXPECT_EQ(g_PinnedShadowColor, 0x010203u);
  EXPECT_EQ(g_FontSize, 24);
  EXPECT_EQ(g_FontWeight, 900);
  EXPECT_EQ(g_ClickOffsetX, 661);
  EXPECT_EQ(g_ClickOffsetY, 116);
  EXPECT_EQ(engine_->m_textStyle.size, 24);
  EXPECT_EQ(g_SpeakerState[2], 9u);
  // No command names speaker 3, so a 0 here shows that the number is used as the index without a
  // shift.
  EXPECT_EQ(g_SpeakerState[3], 0u);
  EXPECT_EQ(std::strlen(g_MsgLines[0]), 95u);
  EXPECT_EQ(g_FreeLineX, 300);
  EXPECT_EQ(g_FreeLineY, 40);
  // The text speed set aside by the free line comes back with 77; 76 empties the lines; 176
  // closes the window.
  EXPECT_NE(g_PendingTextSpeed, -1);
  ScenarioBuilder c;
  c.Cmd(77);
  c.Cmd(76);
  c.Cmd(176);
  c.End();
  Load(c);
  // The window is opened and the effect state set by hand, so that the commands have something to
  // close and clear.
  OpenMessageWindow(1);
  g_EffectState = 5;
  ScriptRun(0);
  EXPECT_EQ(g_PendingTextSpeed, -1);
  EXPECT_EQ(g_EffectState, 0);
  EXPECT_TRUE(MsgLinesEmpty());
  EXPECT_EQ(g_MsgWindowOpen, 0);
}

TEST_F(MessageCommandTest, TheAlternateFrameBacksUpOnceSoThatOffBringsBackTheFirstLayout) {
  g_WakuButton[5][1] = 550;
  g_WakuButton[1][0] = 653;
  ScenarioBuilder b;
  b.Cmd(177, {Arg::W(1)});
  b.Cmd(177, {Arg::W(1)});
  b.Cmd(177, {Arg::W(0)});
  b.End();
  Load(b);
  // With the flag set a call runs one command, so the layout can be checked after the first, the
  // second and the third.
  g_StopFlag = 1;
  ScriptRun(0);
  EXPECT_EQ(g_MsgFrameAlt, 1);
  EXPECT_EQ(g_MsgWindowGeom[3], 410);
  ScriptRun(0);
  EXPECT_EQ(g_MsgWindowGeom[3], 410) << "lowered once";
  // The values are disturbed before the frame is switched off. Getting 430 and 550 back shows that
  // they come from the backup taken by the first command and are not worked out from the current
  // ones.
  g_MsgWindowY = 999;  // moved meanwhile
  g_WakuButton[5][1] = 1;
  ScriptRun(0);
  EXPECT_EQ(g_MsgFrameAlt, 0);
  EXPECT_EQ(g_MsgWindowGeom[3], 450);
  EXPECT_EQ(g_MsgWindowY, 430);
  EXPECT_EQ(g_WakuButton[5][1], 550);
  EXPECT_EQ(g_WakuButton[1][0], 653);
  // -1 in the first slot marks the backup as empty, so the next switch to the alternate frame
  // takes a new one.
  EXPECT_EQ(g_MsgFrameBackup[0], -1);
  for (auto& row : g_WakuButton) for (int32_t& w : row) w = 0;
}

// The time operand counts tenths of a second, so 5 gives 500 ms. The first 164 only sets the
// deadline and the second waits for it, and so the time is measured from before the arming.
TEST_F(MessageCommandTest, TimedWaitsEndAtTheirTimeByAClickOrTheQuitAndParkTheCursor) {
  g_GameMode = GameMode::kSuspended;
  // 164: armed for 0.5 s, then the wait for it passes time in steps and ends at the deadline.
  ScenarioBuilder b;
  b.Cmd(164, {Arg::W(1), Arg::W(5), Arg::W(0)});
  b.Cmd(164, {Arg::W(0), Arg::W(10), Arg::W(0)});
  b.Cmd(175, {Arg::W(1), Arg::W(5), Arg::Var(6)});
  b.Cmd(175, {Arg::W(1), Arg::W(5), Arg::Var(7)});
  b.End();
  Load(b);
  g_StopFlag = 1;
  uint32_t t0 = plat::NowMs();
  ScriptRun(0);
  ScriptRun(0);
  EXPECT_GE(plat::NowMs() - t0, 500u);
  EXPECT_LE(plat::NowMs() - t0, 540u);
  EXPECT_EQ(g_EffectState, 0);
  EXPECT_EQ(g_ScriptWaiting, 0);
  // 175: a click ends it early (1); otherwise it runs its time (0), also while skipping.
  plat::headless::Click(plat::NowMs() + 100, 10, 10);
  g_Busy = 0;
  t0 = plat::NowMs();
  ScriptRun(0);
  EXPECT_EQ(ScriptGetVar(6), 1);
  EXPECT_LT(plat::NowMs() - t0, 200u);
  g_ReadMode = 2;
  t0 = plat::NowMs();
  ScriptRun(0);
  EXPECT_EQ(ScriptGetVar(7), 0);
  EXPECT_GE(plat::NowMs() - t0, 500u);

  // The quit message ends the timed input wait.
  ScenarioBuilder q;
  // Armed for 5 seconds, so ending within 300 ms is due to the quit message.
  q.Cmd(164, {Arg::W(1), Arg::W(50), Arg::W(0)});
  q.Cmd(164, {Arg::W(0), Arg::W(10), Arg::W(0)});
  q.End();
  Load(q);
  g_StopFlag = 1;
  ScriptRun(0);
  plat::Message quit;
  quit.id = plat::msg::kQuit;
  plat::headless::ScheduleMessage(plat::NowMs() + 100, quit);
  t0 = plat::NowMs();
  ScriptRun(0);
  EXPECT_LT(plat::NowMs() - t0, 300u);
}

TEST_F(MessageCommandTest, TheCursorIsParkedAndBroughtBackInFullScreenOnly) {
  ScenarioBuilder b;
  b.Cmd(174, {Arg::W(0)});
  b.Cmd(174, {Arg::W(99)});
  b.Cmd(174, {Arg::W(0)});
  b.End();
  Load(b);
  // One command per call lets the test leave full screen between the second command and the third.
  g_StopFlag = 1;
  g_FullScreen = 1;
  plat::WarpCursor(120, 80);
  // Counted after the test's own warp, so the difference holds only the warps made by the
  // commands.
  const size_t before = plat::headless::CursorWarps().size();
  ScriptRun(0);
  ScriptRun(0);
  auto warps = plat::headless::CursorWarps();
  ASSERT_EQ(warps.size(), before + 2);
  EXPECT_EQ(warps[before].x, 799);
  EXPECT_EQ(warps[before].y, 599);
  EXPECT_EQ(warps[before + 1].x, 120);
  g_FullScreen = 0;
  ScriptRun(0);
  // The third command would park the cursor again in full screen, and in a window it adds no warp.
  EXPECT_EQ(plat::headless::CursorWarps().size(), before + 2);
}

}  // namespace
