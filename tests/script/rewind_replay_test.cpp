// Rewind and replay end to end on an assembled scenario with the real message command, choice
// panel and rewind command over the software device: played to the last page, rewound page by
// page into a long message, replayed by clicks to where the player was. And the sounds a rewind
// puts back, channel by channel.
#include <cstring>
#include <string>
#include <vector>

#include "gamekit/dialog_pictures.h"
#include "message_fixture.h"
#include "screens/sel_panel.h"
#include "script/cmd_choice.h"
#include "script/rewind_check.h"
#include "script/rewind_scene.h"
#include "script/scene_layers.h"
#include "shell/menu_commands.h"
#include "shell/utilities.h"
#include "sound/sound_rewind.h"

namespace {

using gamekit::Arg;
using gamekit::Condition;
using gamekit::MessageItem;
using gamekit::ScenarioBuilder;
using msgtest::MessageTest;
using msgtest::Recorder;

// Variables that commands after the long message write from a replayed outcome: random, visit
// count, if, switch, answer.
constexpr uint16_t kOutcomeVars[] = {10, 30, 31, 32, 50, 51};
constexpr uint16_t kChanceVar = 41;
constexpr uint32_t kReadColour = 0x00A0C0E0;

class RewindReplayTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    MakeEngine();
    ASSERT_TRUE(gamekit::WriteDialogPictures(folder_, 800, 600));
    InstallPanelLinks();
    g_EffectSpeed = 0;
    g_OptAutoMCur = 1;
    ClearCursorStack();
    std::memcpy(g_ChoiceLayout, kInitialChoiceLayout, sizeof g_ChoiceLayout);
    g_SavedReadMode = kNoChoicePanel;
    g_ScreenHeight = 600;
    g_ReadTextColor = static_cast<int32_t>(kReadColour);
    g_BacklogOn = 1;
  }
  void TearDown() override {
    delete g_SelPanel;
    g_SelPanel = nullptr;
    MessageTest::TearDown();
  }

  // Five pages. Page 2 is one message of five lines (a page of four, then one); after it a random
  // number, a visit count, an if, a switch, a chance and a choice of three.
  void Build() {
    ScenarioBuilder b;
    const auto page = [&](const char* text) {
      pages_.push_back(b.Offset());
      b.Message({MessageItem::Name(1), MessageItem::Line(text), MessageItem::PageEnd()});
    };
    page("p1");
    b.Cmd(156, {Arg::Var(20), Arg::Lit(3)});
    b.Cmd(156, {Arg::Var(23), Arg::Lit(2)});
    b.Message({MessageItem::Name(2), MessageItem::Line("a"), MessageItem::Line("b"), MessageItem::Line("c"),
               MessageItem::Line("d"), MessageItem::Line("e"), MessageItem::PageEnd()});
    b.Cmd(98, {Arg::W(6), Arg::Var(30)});
    b.Cmd(68, {Arg::W(5), Arg::Var(31)});
    const int other = b.NewLabel(), joined = b.NewLabel();
    b.If(Condition().Term(22), other);  // 0 now, 1 later
    b.Cmd(156, {Arg::Var(50), Arg::Lit(1)});
    b.Jump(joined);
    b.Bind(other);
    b.Cmd(156, {Arg::Var(50), Arg::Lit(2)});
    b.Bind(joined);
    int t[4];
    for (int& l : t) l = b.NewLabel();
    const int after = b.NewLabel();
    b.Cmd(160, {Arg::Var(23), Arg::Targets({t[0], t[1], t[2], t[3]})});  // 2 now, 3 later
    for (int k = 0; k < 4; ++k) {
      b.Bind(t[k]);
      b.Cmd(156, {Arg::Var(51), Arg::Lit(static_cast<uint32_t>(k + 1))});
      b.Jump(after);
    }
    b.Bind(after);
    b.Cmd(157, {Arg::Var(40), Arg::Var(kChanceVar)});
    b.Cmd(81, {Arg::Strings({"A", "B", "C"})});
    b.Cmd(62, {Arg::W(1)});  // steps a replay onto the choice's record
    b.Cmd(204, {Arg::Var(10)});
    page("p3");
    b.Cmd(156, {Arg::Var(22), Arg::Lit(1)});
    b.Cmd(156, {Arg::Var(23), Arg::Lit(3)});
    b.Cmd(98, {Arg::W(1000), Arg::Var(32)});
    page("p4");
    page("p5");
    b.End();
    Load(b);
    g_StopFlag = 0;
    g_ResumeOp = 0;
  }
  void Click() {
    plat::headless::Click(plat::NowMs() + 5, 100, 100);
    Idle(30);
  }
  static std::vector<uint8_t> Ring() {
    std::vector<uint8_t> r(kRewindRingBytes);
    WriteRewindRing(r.data());
    return r;
  }
  static std::vector<uint8_t> Backlog() {
    std::vector<uint8_t> r(kBacklogEntries * kBacklogEntrySize);
    for (int i = 0; i < kBacklogEntries; ++i) WriteBacklogEntry(g_BacklogRing[i], r.data() + i * kBacklogEntrySize);
    r.push_back(static_cast<uint8_t>(g_BacklogWrite));
    return r;
  }
  // The rewind command, then the posted release it starts the replay with.
  void Rewind() {
    RewindScene();
    EXPECT_EQ(g_ClickMarker, 2);
    Idle(30);
  }

  std::vector<uint32_t> pages_;  // p1, p3, p4, p5
};

TEST_F(RewindReplayTest, RewoundIntoALongMessageTheReplayReachesTheNewestPageWithTheSameVariables) {
  Build();
  g_ScriptVars[40] = 50;
  g_VisitCounters[5] = 3;
  SeedRandom(99);
  ScriptRun(0);
  Click();             // p1 → the first four lines of page 2
  const uint32_t second_page = g_ScriptPc;
  Click();             // → "e"
  Click();             // the choice opens
  ASSERT_NE(g_SelPanel, nullptr);
  g_Result = 2;
  ScriptRun(0);
  ASSERT_EQ(g_SelPanel, nullptr);
  Click();             // p3 → p4
  Click();             // → p5, the last page
  ASSERT_STREQ(g_MsgLines[0], "p5");
  ASSERT_EQ(g_WaitReason, WaitReason::kClickWait);
  ASSERT_EQ(g_ScriptVars[50], 2) << "the if went to its else part";
  ASSERT_EQ(g_ScriptVars[51], 2) << "the switch took its target for 2";
  ASSERT_EQ(g_ScriptVars[10], 2);
  uint16_t live[kScriptVarCount];
  std::memcpy(live, g_ScriptVars, sizeof live);
  const std::vector<uint8_t> ring = Ring();
  const std::vector<uint8_t> backlog = Backlog();

  // Back page by page: p4, p3, then past the choice into the second page of the long message.
  Rewind();
  EXPECT_EQ(g_RewindIndex, kRewindNewest - 2) << "p4 took its record";
  EXPECT_STREQ(g_MsgLines[0], "p4");
  Rewind();
  EXPECT_STREQ(g_MsgLines[0], "p3");
  RewindScene();
  EXPECT_EQ(g_ScriptPc, second_page);
  EXPECT_EQ(g_ResumeOp, kResumeMessage);
  EXPECT_EQ(g_MsgItemsDone, 5u) << "name and four lines were done";
  EXPECT_EQ(g_MsgItemCount, 7u);
  EXPECT_EQ(g_Speaker, 2);
  Idle(30);
  EXPECT_STREQ(g_MsgLines[0], "e");
  EXPECT_EQ(g_Gfx->m_textStyle.colour, kReadColour) << "a replay draws in the read colour";
  EXPECT_EQ(g_WaitReason, WaitReason::kClickWait);
  EXPECT_TRUE(RewindReplaying());

  // The outcomes wiped and the inputs changed: the replay must bring the recorded ones back.
  for (uint16_t v : kOutcomeVars) g_ScriptVars[v] = 0;
  g_VisitCounters[5] = 9;
  SeedRandom(12345);
  Click();
  EXPECT_EQ(g_SelPanel, nullptr) << "the choice is answered from its record";
  EXPECT_STREQ(g_MsgLines[0], "p3");
  Click();             // p4
  EXPECT_TRUE(RewindReplaying());
  Click();             // p5 takes the newest record: live play again
  EXPECT_STREQ(g_MsgLines[0], "p5");
  EXPECT_FALSE(RewindReplaying());
  EXPECT_EQ(g_WaitReason, WaitReason::kClickWait);
  g_ScriptVars[kChanceVar] = live[kChanceVar];  // the chance command draws anew
  for (int v = 0; v < kScriptVarCount; ++v) ASSERT_EQ(g_ScriptVars[v], live[v]) << "variable " << v;
  EXPECT_EQ(Ring(), ring) << "a replay records nothing";
  EXPECT_EQ(Backlog(), backlog) << "nor writes the backlog";
}

// What a rewind does to each sound channel, against what is playing now.
TEST_F(RewindReplayTest, SoundsAreRestartedOnlyWhereTheRecordDiffers) {
  struct Case {
    const char* what;
    uint32_t bgm_now, bgm_rec;        // music track playing / recorded
    uint32_t se_now, se_loops_now;    // sound effect playing and its loops
    uint32_t se_rec, se_loops_rec;
    std::vector<std::string> calls;
  } cases[] = {
      {"all the same, an endless effect", 4, 4, 7, 0xFF, 7, 0xFF, {}},
      {"other music", 4, 5, 0, 0, 0, 0, {"play0"}},
      {"music stopped since", 0, 5, 0, 0, 0, 0, {"play0"}},
      {"no music at the page", 4, 0, 0, 0, 0, 0, {}},
      {"other endless effect", 4, 4, 7, 0xFF, 8, 0xFF, {"stop2", "play2"}},
      {"endless effect not playing now", 4, 4, 0, 0, 8, 0xFF, {"play2"}},
      {"a limited effect is not restarted", 4, 4, 7, 0xFF, 7, 1, {"stop2"}},
      {"no effect recorded", 4, 4, 7, 0xFF, 0, 0, {"stop2"}},
  };
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RewindClearRing();
    g_RewindIndex = kRewindLive;
    g_ResumeOp = 0;
    g_WaitReason = WaitReason::kNone;
    for (int i = 0; i < 3; ++i) {
      RewindSnapshot* r = RewindRecordScene(RewindType::kMessage, pages_[1]);
      CopySceneName(r->bg_name, g_BgName);
      for (int k = 0; k < 3; ++k) {
        CopySceneName(r->slot_name[k], g_SceneLayers[k].name);
        r->slot_pos[k] = g_SceneLayers[k].position;
      }
      r->full_pic_param1 = -1;
      r->bgm_track = c.bgm_rec;
      r->bgm_param = 0xFF;
      r->se_no = c.se_rec;
      r->se_loops = c.se_loops_rec;
    }
    g_BgmNoCopy = static_cast<int32_t>(c.bgm_now);
    g_BgmNo = static_cast<int32_t>(c.bgm_now);
    g_BgmParam = 0xFF;
    g_SeNo = static_cast<int32_t>(c.se_now);
    g_SeLoops = static_cast<int32_t>(c.se_loops_now);
    Recorder().calls.clear();
    RewindScene();
    ASSERT_EQ(g_RewindIndex, kRewindNewest - 2) << "the rewind ran";
    std::vector<std::string> sounds;
    for (const std::string& s : Recorder().calls) {
      if (s == "play0" || s == "play2" || s == "stop2") sounds.push_back(s);
    }
    EXPECT_EQ(sounds, c.calls);
    EXPECT_EQ(static_cast<uint32_t>(g_BgmNo), c.bgm_rec);
    EXPECT_EQ(static_cast<uint32_t>(g_SeNo), c.se_loops_rec == 0xFF ? c.se_rec : 0u);
    plat::Message m;
    while (plat::PeekMessage(&m, 0, 0, true)) {
    }
  }
}

}  // namespace
