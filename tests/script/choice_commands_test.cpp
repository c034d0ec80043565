// The choice commands on assembled scenarios with the real choice panel over the software device:
// an answer through the re-entry, a replay through the choice and one that meets another record,
// the read mode set aside while the panel is open, a select entered again after a load, the
// backlog entry of the setup, the styled select, the enables, and more texts than the panel holds.
#include <cstring>

#include "gamekit/dialog_pictures.h"
#include "message_fixture.h"
#include "screens/sel_panel.h"
#include "script/cmd_choice.h"
#include "script/image.h"
#include "shell/utilities.h"
#include "ui/label_tables.h"

namespace {

using gamekit::Arg;
using gamekit::ScenarioBuilder;
using msgtest::MessageTest;

constexpr uint32_t kAnswerVar = 10;

class ChoiceTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    MakeEngine();
    ASSERT_TRUE(gamekit::WriteDialogPictures(folder_, 800, 600));
    InstallPanelLinks();
    g_EffectSpeed = 0;  // the choices appear at once
    g_OptAutoMCur = 1;
    ClearCursorStack();
    std::memcpy(g_ChoiceLayout, kInitialChoiceLayout, sizeof g_ChoiceLayout);
    std::memset(g_ChoiceEnabled, 0, sizeof g_ChoiceEnabled);
    g_SavedReadMode = kNoChoicePanel;
    g_ChoiceCount = 0;
    g_ResumeOp = 0;
  }
  void TearDown() override {
    delete g_SelPanel;
    g_SelPanel = nullptr;
    MessageTest::TearDown();
  }
  // 81 with the texts, then the select (code, its words before the variable), then variable 5
  // set to 9 and the end. Returns the setup's offset.
  uint32_t LoadChoice(std::vector<std::string> texts, uint16_t code = 204,
                      std::vector<uint32_t> words = {}) {
    ScenarioBuilder b;
    const uint32_t at = b.Offset();
    b.Cmd(81, {Arg::Strings(std::move(texts))});
    select_at_ = b.Offset();
    std::vector<Arg> args;
    for (uint32_t w : words) args.push_back(Arg::W(w));
    args.push_back(Arg::Var(kAnswerVar));
    b.Cmd(code, args);
    b.Cmd(156, {Arg::Var(5), Arg::Lit(9)});
    b.End();
    Load(b);
    g_StopFlag = 0;
    return at;
  }
  // The player picks choice k (1-based) as the click handler does.
  static void Answer(int k) {
    g_Result = static_cast<uint8_t>(k);
    ScriptRun(0);
  }
  static int PendingRecords() {
    int n = 0;
    for (const RewindSnapshot& r : g_RewindRing) n += r.type == RewindType::kChoicePending;
    return n;
  }
  uint32_t select_at_ = 0;
};

TEST_F(ChoiceTest, AnAnswerGoesIntoTheVariableAndTheNewestRecordAndThePanelGoes) {
  const uint32_t setup = LoadChoice({"A", "B", "C"});
  plat::WarpCursor(5, 5);
  ScriptRun(0);
  ASSERT_NE(g_SelPanel, nullptr);
  EXPECT_EQ(g_SelPanel->ChoiceCount(), 3);
  EXPECT_EQ(g_Gfx->m_activePanel, g_SelPanel);
  EXPECT_EQ(g_GameMode, GameMode::kSelect);
  EXPECT_EQ(g_ResumeOp, 204u);
  EXPECT_EQ(g_ResumeOffset, setup) << "a save made now goes on at the choice texts";
  EXPECT_EQ(g_RewindRing[kRewindNewest].type, RewindType::kChoicePending);
  EXPECT_EQ(g_SavedReadMode, 200);
  EXPECT_EQ(plat::GetCursorPos().x, static_cast<int>(kInitialChoiceLayout[0]) + 4);
  EXPECT_FALSE(ScriptGetVar(5) == 9) << "the script waits";

  Answer(3);
  EXPECT_EQ(ScriptGetVar(kAnswerVar), 3);
  EXPECT_EQ(g_RewindRing[kRewindNewest].type, 3);
  EXPECT_EQ(g_SelPanel, nullptr);
  EXPECT_EQ(g_Gfx->m_activePanel, nullptr);
  EXPECT_EQ(g_CursorDepth, 0);
  EXPECT_EQ(plat::GetCursorPos().x, 5) << "the pointer goes back";
  EXPECT_EQ(g_GameMode, GameMode::kReading);
  EXPECT_EQ(g_ResumeOffset, 0u);
  EXPECT_EQ(g_SavedReadMode, kNoChoicePanel);
  EXPECT_EQ(g_ChoiceTexts[0][0], '\0') << "the texts are cleared";
  EXPECT_EQ(ScriptGetVar(5), 9) << "the script went on";
}

TEST_F(ChoiceTest, AReplayTakesTheRecordedAnswerAndAnotherRecordEndsTheReplay) {
  LoadChoice({"A", "B", "C"});
  ScriptRun(0);
  Answer(3);
  // Rewound onto the answered choice's record: no panel, the answer again.
  ScriptSetVar(kAnswerVar, 0);
  ScriptSetVar(5, 0);
  g_RewindIndex = kRewindNewest;
  ASSERT_TRUE(ScriptJump(0));
  g_StopFlag = 0;
  ScriptRun(0);
  EXPECT_EQ(g_SelPanel, nullptr);
  EXPECT_EQ(ScriptGetVar(kAnswerVar), 3);
  EXPECT_EQ(ScriptGetVar(5), 9);

  // A replay standing on a message record has left the recorded path: live play, the panel opens.
  RewindRecordScene(RewindType::kMessage, 0);
  g_RewindIndex = kRewindNewest;
  ScriptSetVar(kAnswerVar, 0);
  ASSERT_TRUE(ScriptJump(select_at_));
  g_StopFlag = 0;
  ScriptRun(0);
  EXPECT_EQ(g_RewindIndex, kRewindLive);
  EXPECT_NE(g_SelPanel, nullptr);
  EXPECT_EQ(g_RewindRing[kRewindNewest].type, RewindType::kChoicePending);
  EXPECT_EQ(ScriptGetVar(kAnswerVar), 0);
}

TEST_F(ChoiceTest, TheReadModeIsKeptAsideWhileThePanelIsOpen) {
  struct Case {
    int32_t skip_stop;
    int32_t after;
  };
  for (const Case c : {Case{0, 1}, Case{1, 0}}) {
    SCOPED_TRACE(c.skip_stop);
    LoadChoice({"A", "B"});
    g_OptSkipStop = c.skip_stop;
    g_ReadMode = 1;
    ScriptRun(0);
    EXPECT_EQ(g_ReadMode, 0) << "no skipping while the panel is open";
    EXPECT_EQ(g_SavedReadMode, 200 + c.after);
    Answer(1);
    EXPECT_EQ(g_ReadMode, c.after);
    EXPECT_EQ(g_SavedReadMode, kNoChoicePanel);
    g_ReadMode = 0;
  }
}

TEST_F(ChoiceTest, EnteringTheChoiceAgainAfterALoadRecordsNoSecondChoice) {
  LoadChoice({"A", "B"});
  ScriptRun(0);
  ASSERT_EQ(PendingRecords(), 1);
  // A load of a save made while the panel was open: the script goes on at the choice texts.
  const uint32_t resume = g_ResumeOffset;
  delete g_SelPanel;
  g_SelPanel = nullptr;
  g_Gfx->SetActivePanel(nullptr);
  g_ResumeOp = 0;
  g_GameMode = GameMode::kReading;
  PopCursor();
  ASSERT_TRUE(ScriptJump(resume));
  ScriptRun(0);
  ASSERT_NE(g_SelPanel, nullptr);
  EXPECT_EQ(PendingRecords(), 1);
  EXPECT_NE(g_RewindRing[kRewindNewest - 1].type, RewindType::kChoicePending);
  Answer(2);
  EXPECT_EQ(ScriptGetVar(kAnswerVar), 2);
  EXPECT_EQ(PendingRecords(), 0);
}

TEST_F(ChoiceTest, TheSetupWritesOneBacklogEntryOfItsChoicesAndUsesItAgainAtTheSameTexts) {
  g_BacklogOn = 1;
  g_BacklogWrite = 0;
  const uint32_t setup = LoadChoice({"A", "B", "C"});
  ScriptRun(0);
  const BacklogEntry& e = g_BacklogRing[0];
  EXPECT_EQ(e.kind, kBacklogChoices);
  EXPECT_EQ(e.lines, 3);
  EXPECT_EQ(e.offset, setup + 4) << "the first text";
  EXPECT_EQ(e.first_item, 0);
  EXPECT_EQ(g_BacklogWrite, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g_ChoiceEnabled[i], 1) << i;
  EXPECT_EQ(g_ChoiceEnabled[3], 0);
  // The same setup again (a load into the choice): its entry is used again.
  delete g_SelPanel;
  g_SelPanel = nullptr;
  g_ResumeOp = 0;
  ASSERT_TRUE(ScriptJump(setup));
  ScriptRun(0);
  EXPECT_EQ(g_BacklogWrite, 1);
  EXPECT_EQ(g_BacklogRing[0].lines, 3);
  EXPECT_EQ(g_BacklogRing[1].offset, 0u);

  // 82: the texts without an entry, and no enables.
  ScenarioBuilder b;
  b.Cmd(82, {Arg::Strings({"X", "Y"})});
  b.End();
  Load(b);
  g_StopFlag = 0;
  g_ResumeOp = 0;
  ScriptRun(0);
  EXPECT_EQ(g_BacklogWrite, 1);
  EXPECT_STREQ(g_ChoiceTexts[1], "Y");
  for (uint8_t en : g_ChoiceEnabled) EXPECT_EQ(en, 0);
}

TEST_F(ChoiceTest, SelectEnablesAreChoicesOneToSixAndTheModeIsTenFor111) {
  LoadChoice({"1", "2", "3", "4", "5", "6", "7", "8"}, 111, {1, 0, 1, 0, 1, 0});
  ScriptRun(0);
  EXPECT_EQ(g_GameMode, GameMode::kSelectWait);
  const uint8_t want[kChoiceSlots] = {1, 0, 1, 0, 1, 0, 1, 1, 0, 0};
  for (int i = 0; i < kChoiceSlots; ++i) EXPECT_EQ(g_ChoiceEnabled[i], want[i]) << i;
  Answer(5);
  EXPECT_EQ(ScriptGetVar(kAnswerVar), 5);
  EXPECT_EQ(ScriptGetVar(5), 9);
}

TEST_F(ChoiceTest, TheStyledSelectPutsTheStyleBackAndClearsTheLinesAtItsEnd) {
  LoadChoice({"A", "B"}, 205, {0});
  g_TextColor = 0x123456;
  g_ShadowColor = 0x654321;
  g_FontSize = 20;
  g_Gfx->SetTextStyle(1, 20, 400, 0x123456, 0x654321);
  std::strcpy(g_MsgLines[0], "line");
  ScriptRun(0);
  ASSERT_NE(g_SelPanel, nullptr);
  EXPECT_EQ(g_SelPanel->NormalText().colour, 0xFFFFFFu);
  EXPECT_EQ(g_SelPanel->HoverText().colour, 0x010101u);
  EXPECT_EQ(g_SelPanel->NormalText().fontSize, static_cast<int32_t>(kInitialChoiceLayout[6]));
  EXPECT_EQ(g_TextColor, 0x123456);
  EXPECT_EQ(g_ShadowColor, 0x654321);
  EXPECT_EQ(g_FontSize, 20);
  Answer(2);
  EXPECT_EQ(ScriptGetVar(kAnswerVar), 2);
  EXPECT_EQ(g_MsgLines[0][0], '\0');
  EXPECT_STREQ(g_ChoiceTexts[1], "B") << "205 leaves the texts";
}

TEST_F(ChoiceTest, MoreTextsThanTheSlotsAndLongTextsKeepTheStreamAligned) {
  std::vector<uint8_t> image;
  auto u16 = [&](uint16_t v) {
    image.push_back(static_cast<uint8_t>(v));
    image.push_back(static_cast<uint8_t>(v >> 8));
  };
  u16(81);
  u16(12);
  std::string wide;
  for (int i = 0; i < 100; ++i) wide += "\x82\xa0";  // 200 bytes of double-byte text
  for (int i = 0; i < 12; ++i) {
    const std::string t = i == 0 ? wide : "t" + std::to_string(i);
    image.insert(image.end(), t.begin(), t.end());
    image.push_back(0);
  }
  u16(156);
  u16(5);
  u16(7);
  u16(2);
  LoadBytes(image);
  g_StopFlag = 0;
  ScriptRun(0);
  EXPECT_EQ(ScriptGetVar(5), 7) << "the command after the texts ran";
  EXPECT_EQ(g_ChoiceCount, kChoiceSlots);
  EXPECT_EQ(std::strlen(g_ChoiceTexts[0]), 94u) << "cut on a character boundary";
  EXPECT_STREQ(g_ChoiceTexts[9], "t9");
}

}  // namespace
