// The interpreter run headless on assembled scenarios: entry guards, yield and re-entry through
// the wait timer's run reason, stop and bad codes, the frame commands and the exit work.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "script/cmd_frame.h"
#include "script_fixture.h"
#include "shell/startup.h"
#include "shell/input_state.h"

using gamekit::Arg;
using gamekit::ScenarioBuilder;

namespace {

// The tests lay out a small scenario with the builder, replace handlers in g_CommandTable with
// probes, start the interpreter with ScriptRun or through the wait timer, and then read the
// interpreter's globals. This counter is the main evidence: Marker takes no operands and goes on,
// so the count tells how far a run got. The globals outlive a test and a loop pass, so state one
// case changes has to be reset before the next case relies on it.
int g_markers = 0;
CmdResult Marker() {
  ++g_markers;
  return CmdResult::Continue;
}

// Waits like a sub-screen command: the first entry yields with its code, the re-entry reads its
// variable operand and stores 7 in it.
constexpr uint16_t kWaiter = 102;
int g_waiter_entries = 0;
// The resume slot tells the two entries apart. The first entry yields before it reads its operand,
// so g_ScriptPc still points at the operand when the second entry comes. The second entry empties
// the slot before going on, since a code left there would be taken up again by the next run.
CmdResult Waiter() {
  ++g_waiter_entries;
  if (g_ResumeOp == 0) {
    g_ResumeOp = kWaiter;
    return CmdResult::Yield;
  }
  g_ResumeOp = 0;
  ScriptSetVar(ScriptReadU16(), 7);
  return CmdResult::Continue;
}

constexpr uint16_t kMarkerCode = 95;  // a "nothing" code, replaced by the marker

class InterpreterTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    g_markers = 0;
    g_waiter_entries = 0;
    // The table is indexed from code 1, so code 95 sits in slot 94.
    g_CommandTable[kMarkerCode - 1] = Marker;
    g_CommandTable[kWaiter - 1] = Waiter;
  }
};

TEST_F(InterpreterTest, RunReasonTickRunsUntilYieldAndTheNextCallResumesWithTheRemainingOperands) {
  ScenarioBuilder b;
  b.Cmd(kMarkerCode);
  b.Cmd(kWaiter, {Arg::Var(5)});
  b.Cmd(kMarkerCode);
  b.End();
  Load(b);

  SetWaitTimer(0, WaitReason::kRunScript, 100);
  EXPECT_EQ(g_GameMode, GameMode::kWaiting);
  Tick();

  EXPECT_EQ(g_markers, 1);
  EXPECT_EQ(g_ResumeOp, kWaiter);
  // The marker's code takes bytes 0 and 1 and the waiter's code bytes 2 and 3, so 4 is the
  // position of the operand.
  EXPECT_EQ(g_ScriptPc, 4u) << "the variable operand stays unread while the command waits";
  EXPECT_EQ(g_Busy, 0);
  EXPECT_EQ(g_GameMode, GameMode::kReading);
  EXPECT_EQ(g_WaitReason, WaitReason::kClickWait) << "leaving in mode 0 arms the click wait";
  EXPECT_EQ(g_WaitInterval, 100u);
  // The run has stamped its own time here. A run that is refused leaves 0x7FFFFFFF in place, as
  // the lock test checks.
  EXPECT_FALSE(plat::TimeBefore(plat::NowMs(), g_LastScriptTime));

  // Called directly this time, without the timer. The filled resume slot sends the run into Waiter
  // again, which reads operand 5, and the second marker and the end code follow in the same call.
  ScriptRun(9);
  EXPECT_EQ(g_waiter_entries, 2);
  EXPECT_EQ(ScriptGetVar(5), 7);
  EXPECT_EQ(g_markers, 2);
  EXPECT_EQ(g_ResumeOp, 0u);
  EXPECT_EQ(g_StopFlag, 1);
  EXPECT_EQ(g_ScriptPc, b.Offset());
}

// A handler is placed by hand first, so the test shows that the reset overwrites entries in use
// and does not only fill empty ones.
TEST_F(InterpreterTest, TheResetTableHasAHandlerForEveryCodeAndDropsATestsOwn) {
  g_CommandTable[kMarkerCode - 1] = Marker;
  ResetCommandTable();
  for (uint32_t code = 1; code <= kCommandCount; ++code) {
    EXPECT_NE(g_CommandTable[code - 1], nullptr) << "code " << code << " has no handler";
  }
  EXPECT_EQ(g_CommandTable[kMarkerCode - 1], &CmdNothing);
}

// With g_StopFlag at 1 the interpreter still runs a command per call but does not loop. Three
// markers follow the stop code and only two are run, so the last call is not stopped by the end of
// the image instead.
TEST_F(InterpreterTest, AfterEveryStopCodeEachCallRunsExactlyOneCommand) {
  for (uint32_t code = 1; code <= kCommandCount; ++code) {
    if (!IsStopCode(code)) continue;
    SCOPED_TRACE(code);
    ResetScriptGlobals();
    g_CommandTable[kMarkerCode - 1] = Marker;
    g_markers = 0;
    ScenarioBuilder b;
    b.Cmd(static_cast<uint16_t>(code));
    for (int i = 0; i < 3; ++i) b.Cmd(kMarkerCode);
    Load(b);
    g_GameMode = GameMode::kSelect;  // no click wait armed, so nothing but the calls run

    ScriptRun(9);
    EXPECT_EQ(g_StopFlag, 1);
    EXPECT_EQ(g_markers, 0);
    EXPECT_EQ(g_ScriptPc, 2u);
    ScriptRun(9);
    EXPECT_EQ(g_markers, 1);
    ScriptRun(9);
    EXPECT_EQ(g_markers, 2);
  }
}

// Codes are little-endian words, so 5F 00 is code 95, the marker. It runs once and leaves the
// position at 2. A whole but bad code keeps the position at its own start. A read cut short by the
// end leaves it at the image size: 3 for half a code, and 5 for code 9 with one operand byte.
TEST_F(InterpreterTest, BadCodesAndTheImageEndStopWithoutMovingSoLaterCallsStopAtOnce) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint32_t stays_at;
  };
  const Case cases[] = {
      {"code 0", {0x5F, 0x00, 0x00, 0x00, 0x5F, 0x00}, 2},
      {"code 238", {0x5F, 0x00, 0xEE, 0x00, 0x5F, 0x00}, 2},
      {"code 0xFFFF", {0x5F, 0x00, 0xFF, 0xFF, 0x5F, 0x00}, 2},
      {"half a code at the end", {0x5F, 0x00, 0x5F}, 3},
      {"the end of the image", {0x5F, 0x00}, 2},
      {"an operand past the end", {0x5F, 0x00, 0x09, 0x00, 0x01}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetScriptGlobals();
    g_CommandTable[kMarkerCode - 1] = Marker;
    g_markers = 0;
    g_GameMode = GameMode::kSelect;
    LoadBytes(c.bytes);
    ScriptRun(9);
    EXPECT_EQ(g_StopFlag, 1);
    EXPECT_EQ(g_markers, 1);
    EXPECT_EQ(g_ScriptPc, c.stays_at);
    EXPECT_FALSE(g_ScriptFault);
    // In the first three cases another marker follows the bad code. Had the position moved past
    // that code, one of these calls would run it and the count would reach 2.
    ScriptRun(9);
    ScriptRun(9);
    EXPECT_EQ(g_markers, 1) << "nothing after the bad spot runs";
    EXPECT_EQ(g_ScriptPc, c.stays_at);
  }
}

// A window of the test's own: its message, scheduled at a virtual time, runs an action on the
// window thread from inside whatever pumps then.
constexpr plat::WindowHandle kProbeWindow = 77;
void (*g_probe_action)() = nullptr;
// A window procedure is a plain function pointer and can't carry state, so the action to run is
// passed through the global. With no action set the message does nothing.
intptr_t ProbeProc(plat::WindowHandle, uint32_t, uintptr_t, intptr_t) {
  if (g_probe_action != nullptr) g_probe_action();
  return 0;
}

// Both ways for a program to end are delivered by a message 300 ms into the run, so it is the
// pumping inside the interpreter's own loop that has to notice them.
TEST_F(InterpreterTest, AnEndlessLoopStopsDispatchingOnceTheProgramEnds) {
  struct Case {
    const char* what;
    bool quit_message;  // else a handler marks the program as quitting
  };
  for (const Case& c : {Case{"the quit message", true}, Case{"a quit under way", false}}) {
    SCOPED_TRACE(c.what);
    ResetScriptGlobals();
    g_CommandTable[kMarkerCode - 1] = Marker;
    g_markers = 0;
    ScenarioBuilder b;
    const int top = b.NewLabel();
    b.Bind(top);
    b.Cmd(kMarkerCode);
    // 1000 passes end it anyway, so an interpreter that goes on fails instead of hanging.
    b.Cmd(150, {Arg::Var(5), Arg::Lit(1)});
    // If runs its jump when the condition is false, so the scenario goes back to the top while
    // variable 5 is below 1000.
    b.If(gamekit::Condition().Term(5).Compare(gamekit::Cmp::kGreaterEq, 1000), top);
    b.End();
    Load(b);
    plat::Message m;
    if (c.quit_message) {
      m.id = plat::msg::kQuit;
    } else {
      plat::SetWindowProc(kProbeWindow, ProbeProc);
      g_probe_action = [] { g_Quitting = 1; };
      m.window = kProbeWindow;
      m.id = plat::msg::kUser;
    }
    const uint32_t start = plat::NowMs();
    plat::headless::ScheduleMessage(start + 300, m);
    ScriptRun(9);
    EXPECT_GE(g_markers, 7);
    EXPECT_LE(g_markers, 10) << "four commands of 10 ms each per pass, for 300 ms";
    // The run left the loop because of the ending program. An end code or a bad code would have
    // set the flag to 1.
    EXPECT_EQ(g_StopFlag, 0);
    EXPECT_EQ(g_Busy, 0);
    if (c.quit_message) {
      // The last argument, false, looks at the message without removing it. ResetQueues below
      // takes it away, so that it does not end the next case at once.
      EXPECT_TRUE(plat::PeekMessage(&m, plat::msg::kQuit, plat::msg::kQuit, false))
          << "the quit message stays for the main loop";
    } else {
      EXPECT_EQ(g_WaitReason, WaitReason::kNone) << "no click wait while the program ends";
    }
    // The quitting flag and the window procedure are global, and a later run would end early if
    // they stayed set.
    g_Quitting = 0;
    g_probe_action = nullptr;
    plat::SetWindowProc(kProbeWindow, nullptr);
    plat::ResetQueues();
  }
}

TEST_F(InterpreterTest, ScriptLockLeavesEverythingAlone) {
  ScenarioBuilder b;
  b.Cmd(kMarkerCode);
  b.End();
  Load(b);
  g_ScriptLock = 1;
  // Busy starts at 1 because a completed run leaves it at 0, so a run that slipped past the lock
  // would show.
  g_Busy = 1;
  ScriptRun(9);
  EXPECT_EQ(g_markers, 0);
  EXPECT_EQ(g_ScriptPc, 0u);
  EXPECT_EQ(g_Busy, 1);
  EXPECT_EQ(g_WaitReason, WaitReason::kNone);
  EXPECT_TRUE(plat::IsCursorShown());
  EXPECT_EQ(g_LastScriptTime, 0x7FFFFFFFu);
}

// The starting values are the opposite of what the test expects, so an Observer that never ran
// fails the checks instead of passing them.
struct SeenInside {
  bool cursor_shown = true;
  bool captured = false;
  uint8_t busy = 0;
  int nested_markers = -1;
} g_inside;

// The operand has to be read first, or the interpreter would take it for the next code. After that
// the position is at the marker, so a nested run that was let in would raise g_markers by 1.
CmdResult Observer() {
  ScriptReadU16();
  g_inside.cursor_shown = plat::IsCursorShown();
  g_inside.captured = plat::HasMouseCapture();
  g_inside.busy = g_Busy;
  const int before = g_markers;
  ScriptRun(9);  // refused: it is running already
  g_inside.nested_markers = g_markers - before;
  g_inside.busy = g_Busy;
  return CmdResult::Continue;
}

TEST_F(InterpreterTest, RunHidesTheCursorCapturesAndRefusesReentry) {
  g_CommandTable[10 - 1] = Observer;
  // Only a pointer the automatic hiding had hidden is set again (to the one found at the entry);
  // any other stays hidden until it moves over the window (the window procedure's part).
  struct Case {
    bool shown;
    uint8_t auto_hidden;
    bool shown_after;
  };
  const Case cases[] = {{true, 0, false}, {true, 1, true}, {false, 1, false}, {false, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shown << " " << int{c.auto_hidden});
    g_inside = SeenInside{};
    g_markers = 0;
    ScenarioBuilder b;
    b.Cmd(10, {Arg::W(0)});
    b.Cmd(kMarkerCode);
    b.End();
    Load(b);
    // The end code of the previous case left the flag at 1. With it set, the call would run
    // Observer alone and the marker would not be reached.
    g_StopFlag = 0;
    plat::ShowCursor(c.shown);
    g_CursorHidden = c.auto_hidden;
    ScriptRun(9);
    EXPECT_FALSE(g_inside.cursor_shown);
    EXPECT_TRUE(g_inside.captured);
    EXPECT_EQ(g_inside.busy, 2) << "a refused nested call leaves busy alone";
    EXPECT_EQ(g_inside.nested_markers, 0);
    EXPECT_EQ(g_markers, 1);
    EXPECT_EQ(plat::IsCursorShown(), c.shown_after);
    if (c.auto_hidden != 0) {
      EXPECT_EQ(g_SavedCursor, 0);
    } else {
      EXPECT_EQ(g_SavedCursor, c.shown ? kArrowCursor : 0) << "remembered at the entry";
    }
    EXPECT_FALSE(plat::HasMouseCapture());
    EXPECT_EQ(g_Busy, 0);
  }
  // The test wrote these globals itself and puts them back for the tests that follow.
  g_CursorHidden = 0;
  g_SavedCursor = 0;
}

int g_auto_reloads = 0;
int g_text_reloads = 0;
int g_menu_updates = 0;

// The links are replaced by counters. In reading mode the text speed is reloaded on leaving,
// whatever the read mode. The auto speed is reloaded only when read mode -1 is turned back to 0,
// while read mode 1 is kept. The menu update is expected once in the other modes too.
TEST_F(InterpreterTest, ExitInModeZeroArmsTheClickWaitAndEndsAutoModeOtherModesArmNothing) {
  g_ScriptRunLinks.reload_auto_speed = [] { ++g_auto_reloads; };
  g_ScriptRunLinks.reload_text_speed = [] { ++g_text_reloads; };
  g_ScriptRunLinks.update_menu_items = [] { ++g_menu_updates; };
  struct Case {
    uint8_t mode;
    int32_t read_mode;
    int32_t reason_after;
    int32_t read_mode_after;
    int auto_reloads;
    int text_reloads;
  };
  const Case cases[] = {
      {GameMode::kReading, -1, WaitReason::kClickWait, 0, 1, 1},
      {GameMode::kReading, 0, WaitReason::kClickWait, 0, 0, 1},
      {GameMode::kReading, 1, WaitReason::kClickWait, 1, 0, 1},
      {GameMode::kSelect, -1, WaitReason::kNone, -1, 0, 0},
      {GameMode::kSuspended, 0, WaitReason::kNone, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    g_auto_reloads = g_text_reloads = g_menu_updates = 0;
    // The reading cases leave a click wait armed. Without clearing the reason here the select case
    // would find the old one and fail.
    SetWaitTimer(1, 0, 0);
    g_GameMode = c.mode;
    g_ReadMode = c.read_mode;
    ScenarioBuilder b;
    b.End();
    Load(b);
    ScriptRun(9);
    EXPECT_EQ(g_WaitReason, c.reason_after);
    EXPECT_EQ(g_ReadMode, c.read_mode_after);
    EXPECT_EQ(g_auto_reloads, c.auto_reloads);
    EXPECT_EQ(g_text_reloads, c.text_reloads);
    EXPECT_EQ(g_menu_updates, 1);
    EXPECT_EQ(g_GameMode, c.mode);
  }
}

TEST_F(InterpreterTest, ClearResumeEmptiesTheResumeSlotAndGoesOn) {
  // The handler is called directly because a run that starts with a filled slot re-enters that
  // command and would not read code 71 first.
  g_ResumeOp = 80;
  EXPECT_EQ(CmdClearResume(), CmdResult::Continue);
  EXPECT_EQ(g_ResumeOp, 0u);

  ScenarioBuilder b;
  b.Cmd(71);
  b.Cmd(kMarkerCode);
  b.End();
  Load(b);
  ScriptRun(9);
  EXPECT_EQ(g_markers, 1);
  EXPECT_EQ(g_ResumeOp, 0u);
  EXPECT_EQ(g_StopFlag, 1);
}

TEST_F(InterpreterTest, IgnoredAndEmptyCodesReadTheirOperandsAndGoOn) {
  ScenarioBuilder b;
  b.Cmd(7, {Arg::W(1), Arg::W(2), Arg::W(3)});
  b.Cmd(9, {Arg::W(0x0200)});  // would read as code 2 if it were not consumed
  b.Cmd(20, {Arg::W(0x0200)});
  b.Cmd(35, {Arg::W(1), Arg::W(2), Arg::W(3), Arg::W(4), Arg::W(5), Arg::W(0x0200)});
  for (uint16_t code : {91, 99, 107, 110, 113, 115, 116, 117, 148, 152}) b.Cmd(code);
  b.Cmd(kMarkerCode);
  b.End();
  Load(b);
  ScriptRun(9);
  EXPECT_EQ(g_markers, 1);
  EXPECT_EQ(g_StopFlag, 1);
  // The position checks the operand widths. Codes 7, 9, 20 and 35 take 8, 4, 4 and 14 bytes with
  // their operands, the ten empty codes 20, and the marker and the end code 4, so the run ends at
  // 54.
  EXPECT_EQ(g_ScriptPc, b.Offset());
}

int g_clears = 0;

TEST_F(InterpreterTest, RestingPointSuspendsInModeTwoAndItsReentryGoesOn) {
  // The comparison adds 1 only for a call with mode 1, so clearing in another mode does not count.
  g_ScriptRunLinks.clear_message_text = [](int mode) { g_clears += mode == 1; };
  g_clears = 0;
  ScenarioBuilder b;
  b.Cmd(kMarkerCode);
  const uint32_t at = b.Cmd(92);
  b.Cmd(kMarkerCode);
  b.End();
  Load(b);
  // Both switches start at 1 so that the drop to 0 while suspended and the return to 1 on re-entry
  // can both be seen.
  g_ScriptSwitch100 = g_ScriptSwitch70 = 1;

  ScriptRun(9);
  EXPECT_EQ(g_ResumeOp, 92u);
  EXPECT_EQ(g_GameMode, GameMode::kSuspended);
  EXPECT_EQ(g_ResumeOffset, at);
  EXPECT_EQ(g_ScriptSwitch100, 0);
  EXPECT_EQ(g_ScriptSwitch70, 0);
  EXPECT_EQ(g_clears, 1);
  EXPECT_EQ(g_WaitReason, WaitReason::kNone) << "mode 2 arms no click wait";
  EXPECT_EQ(g_markers, 1);

  // The re-entry puts back the mode and both switches, empties the slot and the offset, and then
  // goes on to the second marker in the same call.
  ScriptRun(9);
  EXPECT_EQ(g_GameMode, GameMode::kReading);
  EXPECT_EQ(g_ResumeOp, 0u);
  EXPECT_EQ(g_ResumeOffset, 0u);
  EXPECT_EQ(g_ScriptSwitch100, 1);
  EXPECT_EQ(g_ScriptSwitch70, 1);
  EXPECT_EQ(g_markers, 2);
  EXPECT_EQ(g_StopFlag, 1);
}

TEST_F(InterpreterTest, RestingPointVariants) {
  {
    SCOPED_TRACE("skipping passes through");
    ScenarioBuilder b;
    b.Cmd(92);
    b.Cmd(kMarkerCode);
    b.End();
    Load(b);
    g_ReadMode = 1;
    g_GameMode = GameMode::kSelect;
    ScriptRun(9);
    EXPECT_EQ(g_ResumeOp, 0u);
    EXPECT_EQ(g_markers, 1);
  }
  {
    SCOPED_TRACE("extras playback keeps the switches");
    ResetScriptGlobals();
    ScenarioBuilder b;
    b.Cmd(92);
    b.End();
    Load(b);
    g_NoReadSkip = 1;
    // The switches get different values. Clearing them on suspension would change the first, and
    // setting them to 1 on re-entry would change the second.
    g_ScriptSwitch100 = 1;
    g_ScriptSwitch70 = 0;
    ScriptRun(9);
    EXPECT_EQ(g_ResumeOp, 92u);
    EXPECT_EQ(g_ScriptSwitch100, 1);
    ScriptRun(9);
    EXPECT_EQ(g_ScriptSwitch70, 0);
    EXPECT_EQ(g_GameMode, GameMode::kReading);
  }
}

uint32_t g_text = 0;
uint32_t g_shadow = 0;

TEST_F(InterpreterTest, DuringAReplayEveryCommandEndsWithThePinnedColours) {
  g_ScriptRunLinks.get_text_colors = [](uint32_t* t, uint32_t* s) {
    *t = g_text;
    *s = g_shadow;
  };
  g_ScriptRunLinks.set_text_colors = [](uint32_t t, uint32_t s) {
    g_text = t;
    g_shadow = s;
  };
  int seen_at_marker = 0;
  // A lambda converted to a handler pointer can't capture a local, so the marker reaches the
  // result through a static pointer.
  static int* seen = nullptr;
  seen = &seen_at_marker;
  g_CommandTable[10 - 1] = [] {  // changes the colours
    ScriptReadU16();
    g_text = 0x123456;
    g_shadow = 0x654321;
    return CmdResult::Continue;
  };
  g_CommandTable[kMarkerCode - 1] = [] {
    *seen = g_text == 0xFFFFFF && g_shadow == 0x000000;
    return CmdResult::Continue;
  };
  ScenarioBuilder b;
  b.Cmd(10, {Arg::W(0)});
  b.Cmd(kMarkerCode);
  // The colours are changed once more as the last thing before the end code, so the checks after
  // the run also cover a command that no marker follows.
  b.Cmd(10, {Arg::W(0)});
  b.End();
  Load(b);
  g_text = 0xFFFFFF;
  g_shadow = 0;
  g_RewindIndex = 3;
  ScriptRun(9);
  EXPECT_EQ(seen_at_marker, 1);
  EXPECT_EQ(g_text, 0xFFFFFFu);
  EXPECT_EQ(g_shadow, 0u);

  g_RewindIndex = -2;  // live play changes them for good
  // Setting the same image again starts it from the beginning, and the stop flag left by its end
  // code is cleared for a full run.
  ScriptSetImage(image_.data(), static_cast<uint32_t>(image_.size()));
  g_StopFlag = 0;
  ScriptRun(9);
  EXPECT_EQ(g_text, 0x123456u);
}

// The range goes on to 299 so that codes past the end of the command table are checked as well. A
// code that is not listed becomes 0, which means nothing to resume.
TEST_F(InterpreterTest, ResumeCodesFromSavedDataAreCheckedAgainstTheList) {
  for (uint32_t code = 0; code < 300; ++code) {
    const bool listed = code == 0 || code == 4 || code == 14 || code == 31 || code == 69 || code == 80 ||
                        code == 92 || code == 102 || code == 103 || code == 105 || code == 108 ||
                        code == 109 || code == 111 || code == 112 || code == 204 || code == 205 || code == 232;
    EXPECT_EQ(IsResumeCode(code), listed) << code;
    EXPECT_EQ(SanitizeResumeCode(code), listed ? code : 0u) << code;
  }
  // A resume code outside the table stops without dispatching.
  ScenarioBuilder b;
  b.Cmd(kMarkerCode);
  Load(b);
  g_ResumeOp = 500;
  g_GameMode = GameMode::kSelect;
  ScriptRun(9);
  EXPECT_EQ(g_StopFlag, 1);
  EXPECT_EQ(g_markers, 0);
}

}  // namespace
