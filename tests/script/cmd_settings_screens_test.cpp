// The script's quit question, menu bar switch and return to the title through the game's own
// window procedure (no engine: the question is the system box, answered from the test): the
// posted quit command, its answers and refusals, and the click that lets the script go on.
#include <gtest/gtest.h>

#include "platform/headless/msgbox_headless.h"
#include "platform/msgbox.h"
#include "screens/config_page1.h"
#include "screens/settings_links.h"
#include "script/cmd_settings.h"
#include "shell/input_links.h"
#include "script_fixture.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "shell/wndproc.h"

using gamekit::Arg;
using gamekit::ScenarioBuilder;

namespace {

namespace hl = plat::headless;

constexpr uint16_t kDoneVar = 5;

class ScreenSettingsCommandsTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    plat::SetWindowProc(plat::kMainWindow, &WndProc);
    g_MainWnd = plat::kMainWindow;
    hl::ResetMessageBoxes();
    ResetShutdownState();
    g_Running = 1;
    g_Quitting = 0;
    g_MenuBarEnabled = 1;
    g_ScriptQuitWait = 0;
    g_ReturnTarget = 0;
  }
  void TearDown() override {
    SetWaitTimer(1, 0, 0);
    plat::Message m;
    while (plat::PeekMessage(&m, 0, 0, true)) {
    }
    ResetShutdownState();
    g_Running = 1;
    g_Quitting = 0;
    g_MenuBarEnabled = 1;
    g_ScriptQuitWait = 0;
    g_ReturnTarget = 0;
    g_MainWnd = 0;
    ScriptTest::TearDown();
  }
  // The commands, then the variable kDoneVar := 1 (the script went on), then the end.
  void Start(const std::vector<std::pair<uint16_t, std::vector<Arg>>>& cmds) {
    ScenarioBuilder b;
    for (const auto& [code, args] : cmds) b.Cmd(code, args);
    b.Cmd(156, {Arg::Var(kDoneVar), Arg::Lit(1)});
    b.End();
    Load(b);
    g_StopFlag = 0;
    ScriptRun(0);
  }
  // Dispatches what the window is sent for ms of virtual time (the posted quit command, the
  // click or the tick that resumes the script, ...).
  static void RunFor(uint32_t ms) {
    plat::Message m;
    const uint32_t until = plat::NowMs() + ms;
    while (plat::TimeBefore(plat::NowMs(), until)) {
      plat::WaitForEventsOrMessage(nullptr, 0, 1);
      while (plat::PeekMessage(&m, 0, 0, true)) plat::DispatchMessage(m);
    }
  }
  static bool ClickQueued() {
    plat::Message m;
    return plat::PeekMessage(&m, plat::msg::kLButtonUp, plat::msg::kLButtonUp, false);
  }
};

TEST_F(ScreenSettingsCommandsTest, TheQuitQuestionWaitsForItsAnswer) {
  Start({{31, {}}});
  EXPECT_EQ(g_ResumeOp, kResumeQuitQuestion);
  EXPECT_EQ(g_GameMode, GameMode::kSuspended);
  EXPECT_EQ(g_ScriptQuitWait, 1);
  plat::Message m;
  ASSERT_TRUE(plat::PeekMessage(&m, plat::msg::kCommand, plat::msg::kCommand, true));
  EXPECT_EQ(m.wparam, kCmdQuit);
  // Taken out of the queue, the command is never answered: a click finds the question waiting.
  ScriptRun(0);
  EXPECT_EQ(g_ResumeOp, kResumeQuitQuestion);
  EXPECT_EQ(g_GameMode, GameMode::kSuspended);
  EXPECT_EQ(ScriptGetVar(kDoneVar), 0);
  g_ScriptQuitWait = 0;
  ScriptRun(0);
  EXPECT_EQ(g_ResumeOp, 0u);
  EXPECT_EQ(g_GameMode, GameMode::kReading);
  EXPECT_EQ(ScriptGetVar(kDoneVar), 1);
}

TEST_F(ScreenSettingsCommandsTest, TheQuitQuestionGoesOnAfterANoOrARefusalAndEndsAfterAYes) {
  struct Case {
    const char* name;
    int answer;      // queued for the question, 0: none
    int32_t bar;     // the menu bar's state when the command comes (off refuses in mode 2)
    bool rerun;      // the interpreter runs again first: the command comes while it is busy
    bool goes_on;
    size_t boxes;
  };
  // The refusals come within the millisecond of the script's run; the answers later.
  const Case cases[] = {
      {"no", plat::kIdNo, 1, false, true, 1},
      {"yes", plat::kIdYes, 1, false, false, 1},
      {"refused with the bar off", 0, 0, false, true, 0},
      {"refused while the interpreter runs", 0, 1, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    g_MenuBarEnabled = c.bar;
    if (c.answer != 0) hl::QueueMessageBoxAnswer(c.answer);
    Start({{31, {}}});
    EXPECT_EQ(ScriptGetVar(kDoneVar), 0);
    if (c.rerun) ScriptRun(0);
    if (c.answer != 0) plat::Sleep(500);  // the question's click comes after the script's run
    RunFor(300);
    EXPECT_EQ(hl::MessageBoxes().size(), c.boxes);
    EXPECT_EQ(ScriptGetVar(kDoneVar), c.goes_on ? 1 : 0);
    EXPECT_EQ(g_Running, c.goes_on ? 1 : 0);
    if (c.goes_on) {
      EXPECT_EQ(g_ScriptQuitWait, 0);
      EXPECT_EQ(g_ResumeOp, 0u);
      EXPECT_EQ(g_GameMode, GameMode::kReading);
    }
    TearDown();
  }
}

TEST_F(ScreenSettingsCommandsTest, TheMenuBarSwitchMarksAQuitWaitThatOnlyANoAnswers) {
  Start({{74, {Arg::W(0)}}});
  EXPECT_EQ(g_MenuBarEnabled, 0);
  EXPECT_EQ(g_ScriptQuitWait, 1);
  EXPECT_EQ(ScriptGetVar(kDoneVar), 1);
  // The player's own quit, refused while the bar is off, does not take the mark for the script's
  // and sends no click into the story.
  const int32_t reason = g_WaitReason;
  plat::PostMessage(plat::kMainWindow, plat::msg::kCommand, kCmdQuit, 0);
  plat::Message m;
  ASSERT_TRUE(plat::PeekMessage(&m, plat::msg::kCommand, plat::msg::kCommand, true));
  plat::DispatchMessage(m);
  EXPECT_EQ(g_ScriptQuitWait, 1);
  EXPECT_FALSE(ClickQueued());
  EXPECT_EQ(g_WaitReason, reason) << "no tick to run the script";
  EXPECT_TRUE(hl::MessageBoxes().empty());

  Start({{74, {Arg::W(1)}}});
  EXPECT_EQ(g_MenuBarEnabled, 1);
  EXPECT_EQ(g_ScriptQuitWait, 0);
}

TEST_F(ScreenSettingsCommandsTest, TheReturnToTheTitleStartsTheScenarioAgainWithItsTarget) {
  Start({{156, {Arg::Var(7), Arg::Lit(9)}}, {40, {Arg::W(0x102)}}});
  EXPECT_EQ(g_ReturnTarget, 2) << "the low byte";
  EXPECT_EQ(g_ScriptPc, 0u);
  EXPECT_EQ(ScriptGetVar(7), 0) << "the variables start afresh";
  EXPECT_EQ(ScriptGetVar(kDoneVar), 0);
  EXPECT_EQ(g_WaitReason, WaitReason::kRunScript);
}

TEST_F(ScreenSettingsCommandsTest, SettingsScreenOneResumesTheScriptWhenItClosesOrGoesOnWhenItCannotOpen) {
  InstallSettingsLinks();
  // Opened by the script: the script waits until the screen is left (here by the right button).
  Start({{14, {}}});
  ASSERT_NE(g_ConfigPage1, nullptr);
  EXPECT_EQ(g_GameMode, GameMode::kSettings1);
  EXPECT_EQ(g_ResumeOp, kResumeScriptScreen);
  EXPECT_EQ(g_Busy, 0);
  EXPECT_EQ(ScriptGetVar(kDoneVar), 0);
  plat::Sleep(50);
  plat::PostMessage(plat::kMainWindow, plat::msg::kRButtonUp, 0, plat::MakeXY(400, 300));
  RunFor(50);
  EXPECT_EQ(g_ConfigPage1, nullptr);
  EXPECT_EQ(g_ResumeOp, 0u);
  EXPECT_EQ(ScriptGetVar(kDoneVar), 1);

  // Already open (the player's own): the command cannot open it and does not wait for its close.
  OpenConfigPage1Screen();
  ConfigPage1* const players = g_ConfigPage1;
  ASSERT_NE(players, nullptr);
  Start({{14, {}}});
  EXPECT_EQ(g_ResumeOp, 0u);
  EXPECT_EQ(ScriptGetVar(kDoneVar), 1);
  EXPECT_EQ(g_ConfigPage1, players);
  DeleteSettingsScreens();
  g_InputLinks = InputLinks{};
}

}  // namespace
