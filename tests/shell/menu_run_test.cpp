// The menu commands in the running game: the real start-up, engine, sound and message loop over a
// gamekit data set, headless. The probes run from messages of a window of the test's own, which
// the game's pumps dispatch, and send the game its commands as the menu would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/real_run_reset.h"
#include "support/probe_window.h"
#include "gamekit/assembler.h"
#include "gamekit/startup_fixture.h"
#include "graphics/frame.h"
#include "graphics/gfx_engine.h"
#include "graphics/gfx_engine_pictures.h"
#include "platform/headless/headless.h"
#include "platform/headless/window_headless.h"
#include "platform/menu.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "save/options.h"
#include "script/command.h"
#include "script/display_routines.h"
#include "script/interpreter.h"
#include "script/rewind_ring.h"
#include "script/script_state.h"
#include "script/sound_commands.h"
#include "script/vars.h"
#include "shell/game_state.h"
#include "shell/init_game.h"
#include "shell/input_links.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"
#include "shell/menu_strings.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "shell/wndproc.h"
#include "sound/sound_control.h"
#include "battle/battle_rules.h"
#include "game_folder.h"

namespace {

namespace hl = plat::headless;

using testsupport::At;

// Runs the whole game through WinMain and checks what the full-screen and back-to-menu commands do
// to it. Each test writes a game folder, blanks its snapshots, schedules probes with At and a quit
// with CloseAt, and only then calls Run. During the run the probes send commands and copy the
// game's globals into Look or Restart snapshots. The expectations come after Run has returned, so
// they compare those copies and not the live state.
void Command(uint32_t id) { plat::SendMessage(plat::kMainWindow, plat::msg::kCommand, id, 0); }

// The FULLSCREEN line as the options file holds it now.
int FullScreenInFile() {
  std::ifstream in(std::string(std::getenv("XDG_DATA_HOME")) + "/" + g_OptionFileName, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = text.find("FULLSCREEN=");
  // -1 covers a missing file as well as a missing line, because a file that did not open leaves
  // the text empty. The 11 skips "FULLSCREEN=", so "FULLSCREEN=1" gives 1.
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 11);
}

// The defaults mark a look that was never taken: file is -2, while a real look gives -1 when the
// line is missing, and full is -1 where the test expects 0 or 1.
struct Look {
  int32_t full = -1;
  bool platform_full = false, bar = false, saver = false;
  bool items[4] = {};  // 32815, 32818, 32825, 32846 present
  bool full_item = false;
  int file = -2;
  uint8_t busy = 0xFF;
  int32_t reason = -2;
  int x = 0, y = 0;
  int client_w = 0, client_h = 0, area_w = 0, area_h = 0;
};
Look g_first, g_start, g_full, g_back;

Look TakeLook() {
  Look l;
  l.full = g_FullScreen;
  l.platform_full = plat::IsFullScreen();
  l.bar = plat::HasMenuBar();
  l.saver = plat::IsScreenSaverEnabled();
  const uint32_t ids[4] = {kCmdSaveBmp, kCmdShowParams, kCmdHelpBackToMenu, kCmdToggleHal};
  for (int i = 0; i < 4; ++i) l.items[i] = plat::IsMenuItemPresent(ids[i]);
  l.full_item = plat::IsMenuItemPresent(kCmdFullScreen);
  l.file = FullScreenInFile();
  l.busy = g_Busy;
  l.reason = g_WaitReason;
  l.x = plat::GetMainWindowPosition().x;
  l.y = plat::GetMainWindowPosition().y;
  plat::GetClientSize(&l.client_w, &l.client_h);
  plat::GetWindowGameArea(&l.area_w, &l.area_h);
  return l;
}

class MenuRunTest : public ::testing::Test {
 protected:
  // The game keeps its state in process-wide globals, so they are reset before each run. The probe
  // is started here because the test bodies call At before they call Run.
  void SetUp() override {
    ResetForARealRun();
    testsupport::StartProbe();
  }
  // The program ends at `at` as a confirmed quit ends it (the question itself is not the point).
  static void CloseAt(uint64_t at) { At(at, [] { QuitApp(); }); }
  static int Run() { return WinMain(0, 0, "", 1); }
};

TEST_F(MenuRunTest, WindowedToFullScreenAndBackTrimsTheMenuWritesTheChoiceAndKeepsTheClickWait) {
  GameFolder folder;
  gamekit::StartupFixture f;
  // Starting windowed makes the first kCmdFullScreen switch to full screen and the second one
  // switch back.
  f.options.values[kOptFullScreen][0] = 0;
  ASSERT_TRUE(folder.Write(f));
  // FULLSZ 1024 x 768 is one of the desktop's sizes: the window shows the game area at it.
  hl::SetDesktopMode({1280, 1024, 32, 60});
  hl::SetDisplayModes({{1280, 1024, 32, 60}, {1024, 768, 32, 60}});
  g_first = g_start = g_full = g_back = Look();
  At(50, [] { g_first = TakeLook(); });  // before the second stage
  At(900, [] { g_start = TakeLook(); });
  At(1000, [] {
    // SendMessage returns after the window procedure has handled the command, so the look on the
    // next line requires the switch, the options file and the click wait to be finished by then.
    Command(kCmdFullScreen);
    g_full = TakeLook();
  });
  At(1500, [] {
    Command(kCmdFullScreen);
    g_back = TakeLook();
  });
  CloseAt(2500);
  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(g_full.full, 1);
  EXPECT_TRUE(g_full.platform_full);
  EXPECT_FALSE(g_full.bar) << "full screen has no menu bar";
  EXPECT_FALSE(g_full.saver);
  EXPECT_EQ(g_full.file, 1);
  EXPECT_EQ(g_full.busy, 0);
  EXPECT_EQ(g_full.reason, WaitReason::kClickWait) << "the click wait is armed again";
  EXPECT_EQ(g_first.client_w, 1024) << "the window is shown at FULLSZ from the first paint";
  EXPECT_EQ(g_first.client_h, 768 + plat::kMenuStripHeight);
  EXPECT_EQ(g_start.client_w, 1024) << "start-up opens the window at FULLSZ";
  EXPECT_EQ(g_start.client_h, 768 + plat::kMenuStripHeight);
  EXPECT_EQ(g_full.client_w, 1280);
  EXPECT_EQ(g_full.area_w, 1024) << "kept for the return";

  EXPECT_EQ(g_back.full, 0);
  EXPECT_FALSE(g_back.platform_full);
  EXPECT_TRUE(g_back.bar);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(g_back.items[i]) << "item " << i << " is trimmed";
  EXPECT_TRUE(g_back.full_item);
  EXPECT_TRUE(g_back.saver);
  EXPECT_EQ(g_back.file, 0);
  EXPECT_EQ(g_back.busy, 0);
  EXPECT_EQ(g_back.reason, WaitReason::kClickWait);
  EXPECT_EQ(g_back.x, 120);  // POSITION
  EXPECT_EQ(g_back.y, 80);
  EXPECT_EQ(g_back.client_w, 1024);
  EXPECT_EQ(g_back.client_h, 768 + plat::kMenuStripHeight);
}

// v20 = the return target (cleared once read); v21 = 1; stop.
std::vector<uint8_t> TargetScenario(int marker) {
  using gamekit::Arg;
  // The marker is the number of the variable that the second command sets to 1. Two scenarios
  // built with 21 and 22 can therefore be told apart by which variable holds 1.
  gamekit::ScenarioBuilder b;
  b.Cmd(73, {Arg::W(1), Arg::Var(20)});
  b.Cmd(156, {Arg::Var(marker), Arg::Lit(1)});
  b.End();
  return b.Build();
}

// The defaults differ from what a finished return leaves, such as visits and ring at 1 instead of
// 0, so a probe that never ran cannot pass for a cleared state.
struct Restart {
  uint8_t target = 0xFF, lock = 0xFF, pending = 0xFF, busy = 0xFF, mode = 0xFF;
  uint16_t v30 = 0xFFFF;
  uint32_t visits = 1, ring = 1, interval = 0;
  int32_t reason = -2;
  uint16_t v20 = 0xFFFF, v21 = 0xFFFF, v22 = 0xFFFF;
  bool bgm_kept = true, voice_kept = true;
};
Restart g_at_return, g_after;

// Plants values that a return must clear, so a 0 found later proves the clearing. The lock test
// also reads them the other way round: 9 and 77 still in place show that the return has not run.
void Mark() {
  ScriptSetVar(30, 9);
  g_VisitCounters[3] = 5;
  g_RewindRing[kRewindNewest].script_offset = 77;
  g_SavedBgmMode = SavedSwitch{true, 1};  // as the push commands keep the switches
  g_SavedVoiceMode = SavedSwitch{true, 0};
}

Restart TakeRestart() {
  Restart r;
  r.target = g_ReturnTarget;
  r.lock = g_ScriptLock;
  r.pending = g_ReturnPending;
  r.busy = g_Busy;
  r.mode = g_GameModeBeforeWait;  // the waiting mode runs the timer; reading comes back after it
  r.v30 = ScriptGetVar(30);
  r.visits = g_VisitCounters[3];
  r.ring = g_RewindRing[kRewindNewest].script_offset;
  r.reason = g_WaitReason;
  r.interval = g_WaitInterval;
  r.v20 = ScriptGetVar(20);
  r.v21 = ScriptGetVar(21);
  r.v22 = ScriptGetVar(22);
  r.bgm_kept = g_SavedBgmMode.held;
  r.voice_kept = g_SavedVoiceMode.held;
  return r;
}

TEST_F(MenuRunTest, BackToTheMenuReadsTheScenarioAgainFromAClearStateAndTheScenarioReadsTarget1) {
  GameFolder folder;
  gamekit::StartupFixture f;
  f.scenario = TargetScenario(21);
  ASSERT_TRUE(folder.Write(f));
  g_at_return = g_after = Restart();
  At(1000, [] {
    Mark();
    // A new scenario of another size takes the old one's place: the return reads it.
    std::vector<uint8_t> next = TargetScenario(22);
    // The two builds differ only in the marker, so the padding makes sure that the sizes differ.
    // The eight zero bytes come after the script's end.
    next.resize(next.size() + 8, 0);
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the command below makes the game read it.
    std::ofstream(std::string(g_InstallDir) + g_ScenarioName, std::ios::binary)
        .write(reinterpret_cast<const char*>(next.data()), static_cast<std::streamsize>(next.size()));
    Command(kCmdBackToMenu);
    g_at_return = TakeRestart();
  });
  At(1500, [] { g_after = TakeRestart(); });
  CloseAt(2000);
  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(g_at_return.target, 1);
  EXPECT_EQ(g_at_return.v30, 0) << "variables cleared";
  EXPECT_EQ(g_at_return.visits, 0u) << "visit counters cleared";
  EXPECT_EQ(g_at_return.ring, 0u) << "rewind ring cleared";
  EXPECT_FALSE(g_at_return.bgm_kept) << "no music switch kept by a push";
  EXPECT_FALSE(g_at_return.voice_kept) << "no voice switch kept by a push";
  EXPECT_EQ(g_at_return.reason, WaitReason::kRunScript);
  EXPECT_EQ(g_at_return.interval, 100u);
  EXPECT_EQ(g_at_return.lock, 0);
  EXPECT_EQ(g_at_return.mode, GameMode::kReading);
  EXPECT_EQ(g_after.v20, 1) << "the scenario read the target";
  EXPECT_EQ(g_after.v22, 1) << "the new scenario ran";
  // The first scenario set v21 to 1 at start-up. The return cleared it and the new scenario sets
  // v22 instead, so 0 here shows that the old script did not run again.
  EXPECT_EQ(g_after.v21, 0);
}

TEST_F(MenuRunTest, AReturnUnderTheScriptLockWaitsAndRunsOnceWhenTheLockIsFree) {
  GameFolder folder;
  gamekit::StartupFixture f;
  f.scenario = TargetScenario(21);
  ASSERT_TRUE(folder.Write(f));
  g_at_return = g_after = Restart();
  // Static so that the callbacks can use it without a capture; the assignment below blanks it
  // again if the test is repeated in one process.
  static Restart released;
  released = Restart();
  At(1000, [] {
    Mark();
    g_ScriptLock = 1;  // a device reset or a load holds it
    Command(kCmdBackToMenu);
    g_at_return = TakeRestart();
    // Freed in the same callback, after the look: the command meets a held lock, and the waiting
    // return is left for the running game to carry out before the look at 1400.
    g_ScriptLock = 0;
  });
  At(1400, [] {
    released = TakeRestart();
    Mark();  // the return ran once: nothing clears this again
  });
  At(1900, [] { g_after = TakeRestart(); });
  CloseAt(2300);
  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(g_at_return.pending, 1);
  EXPECT_EQ(g_at_return.v30, 9) << "nothing was touched under the lock";
  EXPECT_EQ(g_at_return.ring, 77u);
  EXPECT_TRUE(g_at_return.bgm_kept);
  EXPECT_EQ(released.pending, 0);
  EXPECT_FALSE(released.bgm_kept);
  EXPECT_EQ(released.v30, 0);
  EXPECT_EQ(released.visits, 0u);
  EXPECT_EQ(released.v20, 1) << "the scenario ran again with target 1";
  // 9 and 77 are the values planted at 1400; a second return before 1900 would have left 0 in
  // both.
  EXPECT_EQ(g_after.v30, 9);
  EXPECT_EQ(g_after.ring, 77u);
}

}  // namespace
