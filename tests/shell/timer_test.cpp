// The wait timer: start and kill by reason and mode, the ticks of each reason through the
// headless queue, and the idle timeout of the picture menu.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "script/script_fixture.h"

namespace {

// The hooks that count are lambdas without captures, so their counters have to live at namespace
// scope. They outlast a test, which is why SetUp zeroes them.
int g_hides = 0;
int g_renders = 0;
int g_titles = 0;
int g_ticks = 0;
int g_markers = 0;

intptr_t IdleWindowProc(plat::WindowHandle w, uint32_t id, uintptr_t wp, intptr_t lp) {
  // The left-button handler restarts the idle timeout in the picture menu; moves do not.
  if (id == plat::msg::kLButtonDown && g_GameMode == GameMode::kPictureMenu) StartIdleTimer();
  return ScriptTestWindowProc(w, id, wp, lp);
}

class TimerTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    g_hides = g_renders = g_titles = g_ticks = g_markers = 0;
    g_ShellLinks.hide_click_frame = [] { ++g_hides; };
    g_ShellLinks.render_frame = [] { ++g_renders; };
    g_ShellLinks.return_to_title = [] { ++g_titles; };
    g_ShellLinks.sound_tick = [] { ++g_ticks; };
  }
  // Lets the program wait ms of virtual time, dispatching what comes.
  void RunFor(uint32_t ms) {
    // The end is fixed once, and each wait is limited to what is left of it, so messages that
    // arrive early do not stretch the run. The queue is emptied after every wait because one
    // wake-up may bring several messages, and a handler may start or kill the timer while it is
    // dispatched.
    const uint32_t until = plat::NowMs() + ms;
    plat::Message m;
    while (plat::TimeBefore(plat::NowMs(), until)) {
      plat::WaitForEventsOrMessage(nullptr, 0, until - plat::NowMs());
      while (plat::PeekMessage(&m, 0, 0, true)) plat::DispatchMessage(m);
    }
  }
};

// Only the startup and run-script reasons switch the mode to 20 while they wait; the others leave
// it alone, yet the old mode is saved for all of them. With run-script in mode 8, the start saves
// 8 and sets 20, and the kill puts 8 back and clears the saved value. Only killing a click wait
// hides the click frame.
TEST_F(TimerTest, StartAndKillSaveAndRestoreTheModeByReason) {
  struct Case {
    int32_t reason;
    uint8_t mode;
    uint8_t mode_running;
    uint8_t mode_after_kill;
    int hides;
  };
  const Case cases[] = {
      {WaitReason::kStartup, 0, 20, 0, 0},   {WaitReason::kStartup, 8, 20, 8, 0},
      {WaitReason::kRunScript, 0, 20, 0, 0}, {WaitReason::kRunScript, 8, 20, 8, 0},
      {WaitReason::kClickWait, 0, 0, 0, 1},  {WaitReason::kClickWait, 8, 8, 8, 1},
      {WaitReason::kCaret, 0, 0, 0, 0},      {WaitReason::kCaret, 8, 8, 8, 0},
      {WaitReason::kIdle, 0, 0, 0, 0},       {WaitReason::kIdle, 8, 8, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "reason " << c.reason << " mode " << int(c.mode));
    g_hides = 0;
    g_GameMode = c.mode;
    SetWaitTimer(0, c.reason, 250);
    EXPECT_EQ(g_WaitReason, c.reason);
    EXPECT_EQ(g_WaitInterval, 250u);
    EXPECT_EQ(g_WaitTimer, kWaitTimerId);
    EXPECT_EQ(g_GameModeBeforeWait, c.mode);
    EXPECT_EQ(g_GameMode, c.mode_running);
    // A first argument of 1 kills the running timer; the reason and interval are then passed as
    // zeros. A first argument of 0 starts one.
    SetWaitTimer(1, 0, 0);
    EXPECT_EQ(g_WaitReason, WaitReason::kNone);
    EXPECT_EQ(g_GameMode, c.mode_after_kill);
    EXPECT_EQ(g_GameModeBeforeWait, 0);
    EXPECT_EQ(g_hides, c.hides);
  }
  // A kill with no timer running touches nothing but the saved mode.
  g_GameMode = 5;
  g_GameModeBeforeWait = 3;
  SetWaitTimer(1, 0, 0);
  EXPECT_EQ(g_GameMode, 5);
  EXPECT_EQ(g_GameModeBeforeWait, 0);
}

TEST_F(TimerTest, KillingTheIdleTimeoutPutsBackTheModeFromBeforeIt) {
  g_GameMode = GameMode::kReading;
  // StartIdleTimer itself changes to the picture menu, after the reading mode has been saved, so
  // the kill below has something to return to.
  StartIdleTimer();
  EXPECT_EQ(g_GameMode, GameMode::kPictureMenu);
  EXPECT_EQ(g_WaitReason, WaitReason::kIdle);
  SetWaitTimer(1, 0, 0);
  EXPECT_EQ(g_GameMode, GameMode::kReading);
}

TEST_F(TimerTest, NothingHappensWithoutTheMainWindow) {
  plat::DestroyMainWindow();
  g_GameMode = 0;
  // Without a window the start has to give up before it touches the mode; otherwise the mode would
  // stay at 20 with no tick to end it.
  SetWaitTimer(0, WaitReason::kRunScript, 100);
  EXPECT_EQ(g_WaitReason, WaitReason::kNone);
  EXPECT_EQ(g_GameMode, 0);
  plat::CreateMainWindow("test", 800, 600, 0, 0);
  plat::SetWindowProc(plat::kMainWindow, ScriptTestWindowProc);
}

TEST_F(TimerTest, TicksComeEveryIntervalAndDoWhatTheirReasonSays) {
  SetWaitTimer(0, WaitReason::kCaret, 100);
  RunFor(1000);
  // Ten intervals of 100 ms fit into 1000 ms, but the tenth tick falls right on the end of the
  // run, so nine are accepted too.
  EXPECT_GE(g_ticks, 9);
  EXPECT_LE(g_ticks, 10);
  EXPECT_EQ(g_WaitReason, WaitReason::kCaret);
  EXPECT_EQ(g_renders, 0);

  SetWaitTimer(1, 0, 0);
  SetWaitTimer(0, WaitReason::kClickWait, 100);
  RunFor(500);
  EXPECT_GE(g_renders, 4);
  g_GameMode = GameMode::kBacklog;
  // Rendering is compared with the count at this moment, since the frames drawn before the backlog
  // opened stay in the counter.
  const int renders = g_renders;
  RunFor(500);
  EXPECT_EQ(g_renders, renders) << "no click-icon frames under the backlog";
  SetWaitTimer(1, 0, 0);

  int stage2 = 0;
  static int* stage = &stage2;
  g_ShellLinks.startup_stage2 = [] {
    ++*stage;
    // The hook kills its own timer, so a run with room for about five ticks calls it once.
    SetWaitTimer(1, 0, 0);
  };
  SetWaitTimer(0, WaitReason::kStartup, 100);
  RunFor(500);
  EXPECT_EQ(stage2, 1);
}

TEST_F(TimerTest, RunReasonTickWhileTheInterpreterRunsOnlyKillsTheTimer) {
  // Handlers sit at the command number minus one, so this replaces command 95, the only one before
  // the end of the scenario built below.
  g_CommandTable[95 - 1] = [] {
    ++g_markers;
    return CmdResult::Continue;
  };
  gamekit::ScenarioBuilder b;
  b.Cmd(95);
  b.End();
  Load(b);
  g_Busy = 2;
  SetWaitTimer(0, WaitReason::kRunScript, 100);
  // 150 ms holds one tick of the 100 ms timer and ends before a second could come at 200 ms.
  RunFor(150);
  EXPECT_EQ(g_WaitReason, WaitReason::kNone);
  EXPECT_EQ(g_markers, 0);
  EXPECT_EQ(g_ScriptPc, 0u);
  EXPECT_EQ(g_Busy, 2);
  // The tick's kill also puts back mode 0, which the start had changed to 20.
  EXPECT_EQ(g_GameMode, 0);

  // With the interpreter free, the same tick runs the script: the marker command executes once,
  // and the timer running afterwards is a new click wait instead of the run-script one.
  g_Busy = 0;
  SetWaitTimer(0, WaitReason::kRunScript, 100);
  RunFor(150);
  EXPECT_EQ(g_markers, 1);
  EXPECT_EQ(g_StopFlag, 1);
  EXPECT_EQ(g_WaitReason, WaitReason::kClickWait) << "the run left in mode 0";
}

TEST_F(TimerTest, IdleTimeoutReturnsToTheTitleAfterFiveMinutesOfNoClick) {
  struct Case {
    const char* what;
    int input;  // 0 none, 1 click, 2 move
    uint32_t fires_after;
    uint8_t mode_after;
  };
  // A restart in mode 8 saves 8 as the mode to put back, so the timeout then leaves the mode at 8.
  const Case cases[] = {
      {"no input", 0, 300000, GameMode::kReading},
      {"a click at 299,999 restarts the count", 1, 599999, GameMode::kPictureMenu},
      {"moves do not", 2, 300000, GameMode::kReading},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::headless::Reset();
    plat::SetWindowProc(plat::kMainWindow, IdleWindowProc);
    ResetScriptGlobals();
    g_titles = 0;
    g_ShellLinks.return_to_title = [] { ++g_titles; };
    // No time is waited between queueing the input and starting the timer, so the input lands one
    // millisecond before the 300,000 ms timeout. A click there starts a new count, which ends at
    // 299,999 + 300,000 = 599,999.
    if (c.input == 1) plat::headless::Click(299999, 10, 10);
    if (c.input == 2) plat::headless::MouseMove(299999, 10, 10);
    StartIdleTimer();
    // Stopping one millisecond short shows that the timeout does not come early; the next 201 ms
    // cross the limit and leave 200 ms of slack for the tick to be handled.
    RunFor(c.fires_after - 1);
    EXPECT_EQ(g_titles, 0);
    EXPECT_EQ(g_WaitReason, WaitReason::kIdle);
    RunFor(201);
    EXPECT_EQ(g_titles, 1);
    EXPECT_EQ(g_WaitReason, WaitReason::kNone);
    EXPECT_EQ(g_GameMode, c.mode_after);
  }
}

}  // namespace
