// A whole battle as the game runs it: the real start-up, engine, interpreter and input routing
// on a gamekit data set, headless, with a player that hovers, misses, clicks and presses keys at
// the action panel and clicks the story on.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/real_run_reset.h"
#include "support/probe_window.h"
#include "battle/battle_rules.h"
#include "battle/battle_sel.h"
#include "battle/hp_bar.h"
#include "gamekit/assembler.h"
#include "gamekit/battle_art.h"
#include "gamekit/scene_art.h"
#include "gamekit/window_pictures.h"
#include "graphics/frame.h"
#include "graphics/gfx_engine.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/headless/headless.h"
#include "platform/headless/msgbox_headless.h"
#include "platform/headless/window_headless.h"
#include "platform/menu.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "platform/msgbox.h"
#include "script/message_window.h"
#include "script/command.h"
#include "shell/utilities.h"
#include "script/script_state.h"
#include "screens/msg_dlg.h"
#include "shell/game_state.h"
#include "shell/game_folder.h"
#include "shell/input_links.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "shell/wndproc.h"
#include "sound/sound_control.h"
#include "script/display_routines.h"
#include "script/rewind_ring.h"
#include "graphics/gfx_engine_pictures.h"

namespace {

namespace hl = plat::headless;
using gamekit::Arg;
using gamekit::Cmp;
using gamekit::Condition;
using gamekit::MessageItem;

constexpr uint16_t kVarAction = 22, kVarMove = 23, kVarResult = 24, kVarFrame = 25;

// The enemy's draws: move 5 (an evasion), move 1 (a heavy blow), move 5 again.
std::vector<int> g_draws;
int ScriptedDraw(int) {
  if (g_draws.empty()) return 0;
  const int r = g_draws.front();
  g_draws.erase(g_draws.begin());
  return r;
}

// What the player does at each panel: hover the second button, then (the first time) miss the
// buttons, then answer by a click on a button or by a key.
struct Answer {
  bool key;
  uint32_t vk;
  int button;
};
const Answer kAnswers[] = {{false, 0, 0}, {true, '3', 0}, {false, 0, 0}};

struct Seen {
  int panels = 0;
  int step = 0;              // within the open panel: 0 hover, 1 miss (first panel), 2 answer
  bool answered = false;
  std::vector<int> flag_while_hovered, flag_after_close;
  std::vector<int> cats0, cats1, percent0;
  int32_t rows_after_loss = -1;
  bool bar_during_battle = false;
  bool stayed_after_miss = false;
  int32_t result = -1;
  bool bar_after = true, sel_after = true;
};
Seen g_seen;

uint64_t Now() { return plat::NowMs64(); }

void Play() {
  if (g_HpBar != nullptr) {
    g_seen.bar_during_battle = true;
    if (g_BattleHp == 70) g_seen.rows_after_loss = g_HpBar->m_clearedRows;
  }
  if (g_GameMode == GameMode::kBattleSelect && g_BattleSel != nullptr) {
    const int turn = g_seen.panels;
    if (g_seen.step == 0) {
      g_seen.cats0.push_back(g_BattleMoveCats[0]);
      g_seen.cats1.push_back(g_BattleMoveCats[1]);
      g_seen.percent0.push_back(g_BattleMovePercents[0]);
      hl::MouseMove(Now() + 1, 400, 210);
      g_seen.step = turn == 0 ? 1 : 2;
      return;
    }
    if (g_seen.step == 1) {
      g_seen.flag_while_hovered.push_back(g_MsgWindowOpen);
      hl::Click(Now() + 1, 100, 500);  // beside the buttons
      g_seen.step = 3;
      return;
    }
    if (g_seen.step == 3) g_seen.stayed_after_miss = true;
    if (g_seen.step == 2) g_seen.flag_while_hovered.push_back(g_MsgWindowOpen);
    if (g_seen.answered) return;
    const Answer& a = kAnswers[turn < 3 ? turn : 2];
    if (a.key) {
      hl::KeyPress(Now() + 1, static_cast<int>(a.vk));
    } else {
      hl::Click(Now() + 1, 170 + 40 * a.button, 150 + 48 * a.button);
    }
    g_seen.answered = true;
    return;
  }
  if (g_seen.answered) {  // the panel has closed
    g_seen.flag_after_close.push_back(g_MsgWindowOpen);
    ++g_seen.panels;
    g_seen.step = 0;
    g_seen.answered = false;
  }
  // The story is clicked on until the battle is over; its last page stays.
  const bool over = g_seen.panels == 3 && g_BattleFlag == 0;
  if (!over && g_GameMode == GameMode::kReading && g_WaitReason == WaitReason::kClickWait) {
    hl::Click(Now() + 1, 400, 300);
  }
}

void LookAtTheEnd() {
  g_seen.result = ScriptGetVar(kVarResult);
  g_seen.bar_after = g_HpBar != nullptr;
  g_seen.sel_after = g_BattleSel != nullptr;
}

using testsupport::At;

// The quit question is answered by a click on the first button (Yes) of the game's dialog.
void ClickYes() {
  ASSERT_NE(g_MsgDlg, nullptr) << "the quit question is shown";
  const ControlRect& yes = g_MsgDlg->ButtonRect(0);
  hl::Click(plat::NowMs() + 50, yes.x + yes.w / 2, yes.y + yes.h / 2);
}


// A page of story, then a battle of one round with damage 30 from heavy blows, then a last page.
std::vector<uint8_t> BattleScenario() {
  gamekit::ScenarioBuilder b;
  b.Cmd(43, {Arg::S("BGHILL2"), Arg::D(0), Arg::D(0), Arg::W(800), Arg::W(600), Arg::W(0),
             Arg::W(0), Arg::Var(7)});
  b.Cmd(36, {Arg::W(0), Arg::W(24), Arg::W(400)});
  b.Message({MessageItem::Line(plat::Utf8ToCp932("「来るぞ。」")), MessageItem::PageEnd()});
  b.Cmd(235, {Arg::W(1), Arg::W(30), Arg::W(20), Arg::W(40)});
  b.Cmd(156, {Arg::Var(20), Arg::Lit(1)});
  b.Cmd(156, {Arg::Var(21), Arg::Lit(1)});
  b.Cmd(230, {Arg::Var(20), Arg::Var(21)});
  const int loop = b.NewLabel();
  b.Bind(loop);
  b.Cmd(231, {Arg::Var(kVarAction), Arg::Var(kVarMove), Arg::Var(kVarResult), Arg::Var(kVarFrame)});
  const int not_select = b.NewLabel();
  b.If(Condition().Term(kVarFrame).Compare(Cmp::kEqual, 4), not_select);
  b.Cmd(232);
  b.Bind(not_select);
  const int over = b.NewLabel();
  b.If(Condition().Term(kVarResult).Compare(Cmp::kEqual, 0), over);
  b.Jump(loop);
  b.Bind(over);
  b.Message({MessageItem::Line(plat::Utf8ToCp932("「勝負あり。」")), MessageItem::PageEnd()});
  b.End();
  return b.Build();
}

class BattleGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForARealRun();
    hl::ResetMessageBoxes();
    testsupport::StartProbe();
    g_seen = Seen();
    g_draws = {60, 0, 60};
    g_BattleRandom = ScriptedDraw;
  }
  void TearDown() override { g_BattleRandom = Random; }
  // The close box at `at` (the window activated just before), answered with Yes.
  static void CloseAt(uint64_t at) {
    hl::Activate(at - 200, plat::kWaActive, false);
    plat::Message close;
    close.window = plat::kMainWindow;
    close.id = plat::msg::kSysCommand;
    close.wparam = plat::kScClose;
    hl::ScheduleMessage(at, close);
    At(at + 300, &ClickYes);
  }
};

TEST_F(BattleGameTest, ABattleRunsWholeThroughThePanelsClicksAndKeys) {
  GameFolder folder;
  gamekit::StartupFixture f;
  f.scenario = BattleScenario();
  ASSERT_TRUE(folder.Write(f));
  std::filesystem::create_directories(folder.path() + "/CG");
  ASSERT_TRUE(gamekit::WriteScenePictures(folder.path()));
  ASSERT_TRUE(gamekit::WriteBattlePictures(folder.path()));
  for (int wallpaper = 0; wallpaper < 4; ++wallpaper) {
    ASSERT_TRUE(gamekit::WriteWindowPictures(folder.path(), wallpaper, 800, 160));
  }
  for (uint64_t t = 1000; t < 29000; t += 50) At(t, &Play);
  At(29500, &LookAtTheEnd);
  CloseAt(30000);
  EXPECT_EQ(WinMain(0, 0, "", 1), 0);

  EXPECT_EQ(g_seen.panels, 3);
  EXPECT_TRUE(g_seen.stayed_after_miss) << "a release beside the buttons chooses nothing";
  EXPECT_EQ(g_seen.flag_while_hovered, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(g_seen.flag_after_close, (std::vector<int>{0, 0, 0}));
  // The third panel shows the pair of move 5 with move 5 seen once, its partner never.
  EXPECT_EQ(g_seen.cats0, (std::vector<int>{5, 5, 3}));
  EXPECT_EQ(g_seen.cats1, (std::vector<int>{5, 5, 5}));
  EXPECT_EQ(g_seen.percent0.back(), 100);
  // The key '3' against the heavy blow lost 30 HP: 114 rows of the bar.
  EXPECT_TRUE(g_seen.bar_during_battle);
  EXPECT_EQ(g_seen.rows_after_loss, 114);
  EXPECT_EQ(g_BattleCounters[0][2][0], 2);
  EXPECT_EQ(g_BattleCounters[0][0][0], 1);
  // Two won turns of the first action clear the round: the battle is won.
  EXPECT_EQ(g_seen.result, 1);
  EXPECT_FALSE(g_seen.bar_after);
  EXPECT_FALSE(g_seen.sel_after);
}

}  // namespace
