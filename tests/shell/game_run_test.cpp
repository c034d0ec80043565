// The game as it runs: the real start-up with every hook its owners install, the real engine over
// the software device, the real sound layer over the null device, on a gamekit data set, headless:
// the state of a windowed and a full-screen start, the installed hooks, clicks during a busy
// poll and the end by a termination signal.
// Nothing here stands in for game code: the tests look at the state from a window of their own,
// whose scheduled messages the game's own pumps dispatch.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "shell/real_run_reset.h"
#include "support/probe_window.h"
#include "battle/battle_rules.h"
#include "gamekit/assembler.h"
#include "gamekit/startup_fixture.h"
#include "graphics/device_reset.h"
#include "graphics/frame.h"
#include "graphics/gfx_engine.h"
#include "graphics/gfx_engine_pictures.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/headless/msgbox_headless.h"
#include "platform/headless/window_headless.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/queue.h"
#include "platform/system.h"
#include "platform/window.h"
#include "save/flags.h"
#include "save/options.h"
#include "save/save_flow.h"
#include "script/command.h"
#include "script/display_routines.h"
#include "script/rewind_ring.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "shell/wndproc.h"
#include "sound/dir_snd.h"
#include "sound/dir_vsnd.h"
#include "sound/snd_device.h"
#include "sound/sound_control.h"
#include "game_folder.h"
#include "script/message_command.h"
#include "script/message_window.h"
#include "script/scene_layers.h"
#include "screens/msg_dlg.h"
#include "screens/save_load.h"

namespace {

namespace hl = plat::headless;

using testsupport::At;

// Every entry of the hook tables, and whether its owner is in the tree. When an owner lands, it
// installs its entry in start-up (shell/startup_links.cpp) and turns its mark here to true.
struct Hook {
  const char* name;
  bool owner_landed;
  bool set;
};
#define HOOK(table, entry, landed) Hook{#table "." #entry, landed, table.entry != nullptr}
std::vector<Hook> Hooks() {
  std::vector<Hook> hooks = {
      HOOK(g_ShellLinks, sound_tick, true),
      HOOK(g_ShellLinks, startup_stage2, true),
      HOOK(g_ShellLinks, return_to_title, true),
      HOOK(g_DeviceResetLinks, release_panel, true),  // the panels
      HOOK(g_DeviceResetLinks, bar_release_controls, true),  // the button bar
      HOOK(g_DeviceResetLinks, bar_recreate, true),
      HOOK(g_DeviceResetLinks, release_battle, true),  // the HP bar and the action panel
      HOOK(g_DeviceResetLinks, rebuild_battle, true),
      HOOK(g_ShellLinks, render_frame, true),
      HOOK(g_ShellLinks, hide_click_frame, true),
      HOOK(g_ScriptRunLinks, stop_pending_sounds, true),
      HOOK(g_ScriptRunLinks, get_text_colors, true),
      HOOK(g_ScriptRunLinks, set_text_colors, true),
      HOOK(g_ScriptRunLinks, reload_auto_speed, true),
      HOOK(g_ScriptRunLinks, reload_text_speed, true),
      HOOK(g_ScriptRunLinks, update_menu_items, true),
      HOOK(g_ScriptRunLinks, clear_message_text, true),
      HOOK(g_ScriptRunLinks, is_skipping, true),
      HOOK(g_RewindLinks, capture_pictures, true),
      HOOK(g_RewindLinks, capture_effects, true),
      HOOK(g_RewindLinks, capture_sounds, true),
      HOOK(g_DisplayRoutineLinks, close_message_window, true),
      HOOK(g_BattleLinks, create_hp_bar, true),  // the HP bar and the action panel
      HOOK(g_BattleLinks, delete_hp_bar, true),
      HOOK(g_BattleLinks, show_hp_bar, true),
      HOOK(g_BattleLinks, animate_hp_bar, true),
      HOOK(g_BattleLinks, remove_band_picture, true),
      HOOK(g_BattleLinks, upload_text_planes, true),
      HOOK(g_BattleLinks, render_frame, true),
      HOOK(g_BattleLinks, open_select_panel, true),
      HOOK(g_BattleLinks, close_select_panel, true),
      HOOK(g_BattleLinks, close_message_window, true),
      HOOK(g_BattleLinks, sync_sound_after_skip, true),
      HOOK(g_BattleLinks, clear_skip_key, true),
      HOOK(g_BattleLinks, silence_for_skip, true),
      HOOK(g_DimLinks, set_msg_layer_shown, true),
      HOOK(g_DimLinks, msg_window_open, true),
      HOOK(g_FrameLinks, panel_draw, true),     // the panels
      HOOK(g_FrameLinks, panel_rect, true),
      HOOK(g_FrameLinks, battle_sel_draw, true),
      HOOK(g_FrameLinks, screen_layer_draw, true),  // the screen-wide text layer
      HOOK(g_FrameLinks, drop_list_draw, true),
      HOOK(g_FrameLinks, hp_bar_draw, true),
      HOOK(g_FrameLinks, msg_layer_draw, true),
      HOOK(g_FrameLinks, msg_plate_drawn, true),
      HOOK(g_FrameLinks, show_speaker_name, true),
      HOOK(g_FrameLinks, next_click_frame, true),
      HOOK(g_InputLinks, save_load_click, true),  // the save and load screens
      HOOK(g_InputLinks, save_load_double_click, true),
      HOOK(g_InputLinks, save_load_hover, true),
      HOOK(g_InputLinks, save_load_key, true),
      HOOK(g_InputLinks, save_load_delete, true),
      HOOK(g_InputLinks, save_load_reopen, true),
      HOOK(g_InputLinks, save_load_opened_by_script, true),
      HOOK(g_SaveFlowLinks, create_screen, true),
      HOOK(g_SaveFlowLinks, delete_screen, true),
      HOOK(g_SaveFlowLinks, delete_picture_menu, true),  // the picture menu
      HOOK(g_SaveFlowLinks, recreate_picture_menu, true),
      HOOK(g_InputLinks, close_load_screen, true),  // the save and load flow
      HOOK(g_InputLinks, close_save_screen, true),
      HOOK(g_InputLinks, save_load_clear_pending_slot, true),  // the save and load screens
      HOOK(g_InputLinks, save_load_commit_named_save, true),
      HOOK(g_InputLinks, check_save_file, true),  // the save file
      HOOK(g_InputLinks, music_room_click, true),  // the extras menus
      HOOK(g_InputLinks, music_room_hover, true),
      HOOK(g_InputLinks, music_room_restore_setting, true),
      HOOK(g_InputLinks, music_room_open, true),
      HOOK(g_InputLinks, list_click, true),
      HOOK(g_InputLinks, list_hover, true),
      HOOK(g_InputLinks, list_page_index, true),
      HOOK(g_InputLinks, list_change_page, true),
      HOOK(g_InputLinks, picture_menu_click, true),  // the picture menu
      HOOK(g_InputLinks, picture_menu_begin_drag, true),
      HOOK(g_InputLinks, picture_menu_hover, true),
      HOOK(g_InputLinks, picture_menu_item_enabled, true),
      HOOK(g_InputLinks, choice_click, true),  // the choice panel
      HOOK(g_InputLinks, choice_hover, true),
      HOOK(g_InputLinks, choice_make_active, true),
      HOOK(g_InputLinks, choice_close, true),
      HOOK(g_InputLinks, text_entry_press, true),  // the text-entry dialog
      HOOK(g_InputLinks, text_entry_release, true),
      HOOK(g_InputLinks, text_entry_hover, true),
      HOOK(g_InputLinks, text_entry_key_down, true),
      HOOK(g_InputLinks, text_entry_key_up, true),
      HOOK(g_InputLinks, text_entry_take_text, true),
      HOOK(g_InputLinks, text_entry_delete, true),
      Hook{"g_OpenCommentEntry", true, g_OpenCommentEntry != nullptr},  // the save screen's entry
      HOOK(g_InputLinks, settings1_press, true),  // the settings screens
      HOOK(g_InputLinks, settings1_click, true),
      HOOK(g_InputLinks, settings1_hover, true),
      HOOK(g_InputLinks, settings1_apply, true),
      HOOK(g_InputLinks, settings1_full_screen_changed, true),
      HOOK(g_InputLinks, settings1_select_display_mode, true),
      HOOK(g_InputLinks, settings2_begin_drag, true),
      HOOK(g_InputLinks, settings2_click, true),
      HOOK(g_InputLinks, settings2_hover, true),
      HOOK(g_InputLinks, settings2_apply, true),
      HOOK(g_InputLinks, settings_close, true),
      HOOK(g_InputLinks, settings_open_other, true),
      HOOK(g_InputLinks, backlog_press, true),
      HOOK(g_InputLinks, backlog_release, true),
      HOOK(g_InputLinks, backlog_hover, true),
      HOOK(g_InputLinks, backlog_wheel, true),
      HOOK(g_InputLinks, backlog_key, true),
      HOOK(g_InputLinks, backlog_exit, true),
      HOOK(g_InputLinks, message_dialog_click, true),  // the message dialog
      HOOK(g_InputLinks, modal_panel_hover, true),
      HOOK(g_InputLinks, viewer_click, true),  // the picture-viewer buttons
      HOOK(g_InputLinks, viewer_hover, true),
      HOOK(g_InputLinks, drop_list_click, true),  // the drop-down list
      HOOK(g_InputLinks, drop_list_hover, true),
      HOOK(g_InputLinks, drop_list_close, true),
      HOOK(g_InputLinks, battle_click, true),  // the battle panel
      HOOK(g_InputLinks, battle_hover, true),
      HOOK(g_InputLinks, battle_key, true),
  };
  // Every screen a device reset rebuilds, in the order of ResetScreen.
  static const char* const kResetScreens[] = {
      "settings screen 1", "settings screen 2", "save/load list", "save/load grid", "choice panel",
      "picture menu", "gallery", "scene replay", "music room", "backlog", "viewer buttons",
      "message dialog", "text entry", "drop-down list"};
  static_assert(std::size(kResetScreens) == kResetScreenCount);
  for (int i = 0; i < kResetScreenCount; ++i) {
    const ScreenResetEntry& e = g_ScreenResets[i];
    hooks.push_back(Hook{kResetScreens[i], true, e.open != nullptr && e.rebuild != nullptr});
  }
  return hooks;
}
#undef HOOK

// The state of the window and of the game as the probe saw it.
struct Seen {
  int32_t full_screen = -1;
  bool platform_full = false, menu_bar = false, saver = false, engine = false;
  int x = 0, y = 0;
  uint8_t busy = 0xFF, mode = 0xFF;
  int32_t reason = -2, running = -1;
  std::vector<Hook> hooks;
};
Seen g_seen;

void Look() {
  g_seen.full_screen = g_FullScreen;
  g_seen.platform_full = plat::IsFullScreen();
  g_seen.menu_bar = plat::HasMenuBar();
  g_seen.saver = plat::IsScreenSaverEnabled();
  g_seen.engine = g_Gfx != nullptr;
  g_seen.x = plat::GetMainWindowPosition().x;
  g_seen.y = plat::GetMainWindowPosition().y;
  g_seen.busy = g_Busy;
  g_seen.mode = g_GameMode;
  g_seen.reason = g_WaitReason;
  g_seen.running = g_Running;
  g_seen.hooks = Hooks();
}

class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetGame(); }
  // The platform and the game's state as a new process has them.
  static void ResetGame() {
    // Nothing installed by an earlier run may stand for this run's start-up.
    ResetForARealRun();
    hl::ResetMessageBoxes();
    testsupport::StartProbe();
    g_seen = Seen();
  }
  // The close box at `at`, answered with a click on Yes of the game's own dialog (the window is
  // activated first, which enables the menu bar that the busy start-up left disabled).
  static void CloseAt(uint64_t at) {
    hl::Activate(at - 200, plat::kWaActive, false);
    plat::Message m;
    m.window = plat::kMainWindow;
    m.id = plat::msg::kSysCommand;
    m.wparam = plat::kScClose;
    hl::ScheduleMessage(at, m);
    At(at + 300, &ClickYes);
  }
  // A click on the first button of the dialog shown, where the dialog put it.
  static void ClickYes() {
    ASSERT_NE(g_MsgDlg, nullptr) << "the quit question is shown";
    const ControlRect& yes = g_MsgDlg->ButtonRect(0);
    hl::Click(plat::NowMs() + 50, yes.x + yes.w / 2, yes.y + yes.h / 2);
  }
  static int Run() { return WinMain(0, 0, "", 1); }
};

TEST_F(GameRunTest, WindowedAndFullScreenStartsLeaveTheStateOfTheirKind) {
  struct Case {
    int32_t option;  // FULLSCREEN
    bool full;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(c.option);
    ResetGame();
    // A desktop with room for the window at the chosen size (FULLSZ 1024 x 768) where POSITION
    // puts it.
    hl::SetDesktopMode({1280, 1024, 32, 60});
    hl::SetDisplayModes({{1280, 1024, 32, 60}, {1024, 768, 32, 60}});
    GameFolder folder;
    gamekit::StartupFixture f;
    f.options.values[kOptFullScreen][0] = c.option;
    ASSERT_TRUE(folder.Write(f));
    At(1000, &Look);
    CloseAt(2000);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(g_seen.full_screen, c.full ? 1 : 0);
    EXPECT_EQ(g_seen.platform_full, c.full);
    EXPECT_EQ(g_seen.menu_bar, !c.full);
    EXPECT_EQ(g_seen.saver, !c.full) << "full screen turns the screen saver off";
    if (!c.full) {
      EXPECT_EQ(g_seen.x, 120);  // POSITION
      EXPECT_EQ(g_seen.y, 80);
    }
    // The scenario ran and stopped; the game waits for a click.
    EXPECT_TRUE(g_seen.engine);
    EXPECT_EQ(g_seen.busy, 0);
    EXPECT_EQ(g_seen.mode, GameMode::kReading);
    EXPECT_EQ(g_seen.reason, WaitReason::kClickWait);
    EXPECT_EQ(g_seen.running, 1);
    EXPECT_TRUE(plat::IsScreenSaverEnabled()) << "back on at the exit";
  }
}

TEST_F(GameRunTest, EveryHookWhoseOwnerIsInTheTreeIsInstalled) {
  GameFolder folder;
  ASSERT_TRUE(folder.Write(gamekit::StartupFixture()));
  At(1000, &Look);
  CloseAt(2000);
  EXPECT_EQ(Run(), 0);
  ASSERT_FALSE(g_seen.hooks.empty()) << "the probe ran";
  for (const Hook& h : g_seen.hooks) {
    if (h.owner_landed) {
      EXPECT_TRUE(h.set) << h.name << " is not installed";
    }
  }
}

// ---- A termination signal ---------------------------------------------------------------

// What the probes saw at each step of the run below.
struct Step {
  uint8_t busy = 0xFF, mode = 0xFF;
  int32_t reason = -2, running = -1;
  uint8_t quitting = 0xFF;
  bool cursor_shown = true, captured = false;
  uint16_t started = 0, passes = 0, answer = 0, first_loop_done = 0, second_passes = 0;
};
Step g_in_first_loop, g_in_second_loop, g_at_signal;
uint32_t g_signal_time = 0;

Step TakeStep() {
  Step s;
  s.busy = g_Busy;
  s.mode = g_GameMode;
  s.reason = g_WaitReason;
  s.running = g_Running;
  s.quitting = g_Quitting;
  s.cursor_shown = plat::IsCursorShown();
  s.captured = plat::HasMouseCapture();
  s.started = ScriptGetVar(10);
  s.passes = ScriptGetVar(11);
  s.answer = ScriptGetVar(12);
  s.first_loop_done = ScriptGetVar(13);
  s.second_passes = ScriptGetVar(14);
  return s;
}

// v10 = 1; then poll (89) until a click comes, counting the passes in v11 (500 passes end it as
// well, so a poll that never answers fails instead of hanging); set flag 7 (its file is written at
// once) and v13 = 1; then poll for ever, counting in v14, and never look at the answer.
std::vector<uint8_t> PollingScenario() {
  using gamekit::Arg;
  gamekit::ScenarioBuilder b;
  b.Cmd(156, {Arg::Var(10), Arg::Lit(1)});
  const int first = b.NewLabel();
  b.Bind(first);
  b.Cmd(150, {Arg::Var(11), Arg::Lit(1)});
  b.Cmd(89, {Arg::Var(12)});
  b.If(gamekit::Condition().Term(12).Or().Term(11).Compare(gamekit::Cmp::kGreaterEq, 500), first);
  b.Cmd(64, {Arg::W(7)});
  b.Cmd(156, {Arg::Var(13), Arg::Lit(1)});
  const int second = b.NewLabel();
  b.Bind(second);
  b.Cmd(150, {Arg::Var(14), Arg::Lit(1)});
  b.Cmd(89, {Arg::Var(15)});
  b.Jump(second);
  return b.Build();
}

class GameSignalTest : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    plat::InstallQuitSignals(0);
    g_in_first_loop = g_in_second_loop = g_at_signal = Step();
  }
  void TearDown() override {
    plat::RemoveQuitSignals();
    GameRunTest::TearDown();
  }
};

TEST_F(GameSignalTest, ClicksEndABusyPollLoopAndATerminationSignalEndsTheGameInOrder) {
  GameFolder folder;
  gamekit::StartupFixture f;
  f.scenario = PollingScenario();
  ASSERT_TRUE(folder.Write(f));
  // Start-up runs the second stage at 100 ms and the interpreter from 200 ms on: 40 ms a pass.
  At(1000, [] { g_in_first_loop = TakeStep(); });
  // One click a command's time apart: one of them comes while the poll runs.
  for (int i = 0; i < 4; ++i) hl::Click(1500 + 5 + 10 * i, 400, 300);
  At(2500, [] { g_in_second_loop = TakeStep(); });
  At(3000, [] {
    g_at_signal = TakeStep();
    g_signal_time = plat::NowMs();
    raise(SIGTERM);
  });

  EXPECT_EQ(Run(), 0);
  const uint32_t ended = plat::NowMs();

  // Polling: the interpreter runs (busy 2, the pointer hidden and captured, no timer reason), in
  // mode 0, and no click has come.
  EXPECT_EQ(g_in_first_loop.busy, 2);
  EXPECT_EQ(g_in_first_loop.mode, GameMode::kReading);
  EXPECT_EQ(g_in_first_loop.reason, WaitReason::kNone);
  EXPECT_EQ(g_in_first_loop.running, 1);
  EXPECT_FALSE(g_in_first_loop.cursor_shown);
  EXPECT_TRUE(g_in_first_loop.captured);
  EXPECT_EQ(g_in_first_loop.started, 1);
  EXPECT_GT(g_in_first_loop.passes, 0);
  EXPECT_EQ(g_in_first_loop.answer, 0);
  EXPECT_EQ(g_in_first_loop.first_loop_done, 0);
  // The clicks answered the poll with 1 and ended the first loop well before its 500 passes.
  EXPECT_EQ(g_in_second_loop.answer, 1);
  EXPECT_EQ(g_in_second_loop.first_loop_done, 1);
  EXPECT_LT(g_in_second_loop.passes, 40);
  EXPECT_GT(g_in_second_loop.second_passes, 0);
  EXPECT_EQ(g_in_second_loop.busy, 2);
  EXPECT_EQ(g_at_signal.quitting, 0);

  // The signal: the loop stopped at once, no question was asked, everything was released in
  // order and the loop of the window ended; the flag set before is in its file.
  EXPECT_LE(static_cast<int32_t>(ended - g_signal_time), 100) << "a bounded end";
  EXPECT_LE(ScriptGetVar(14) - g_at_signal.second_passes, 2);
  for (const auto& box : hl::MessageBoxes()) {
    EXPECT_EQ(box.text_utf8.find("終了しますか"), std::string::npos) << "no quit question";
  }
  EXPECT_EQ(g_Running, 0);
  EXPECT_EQ(g_Quitting, 1);
  EXPECT_EQ(g_Busy, 0);
  EXPECT_EQ(g_Gfx, nullptr);
  EXPECT_EQ(g_SndDevice, nullptr);
  EXPECT_EQ(g_VoicePlayer, nullptr);
  for (DirSnd* channel : g_SndChannel) EXPECT_EQ(channel, nullptr);
  EXPECT_FALSE(plat::MainWindowExists());
  EXPECT_FALSE(plat::InstanceNameInUse("DemoGameMutex"));
  EXPECT_GT(std::filesystem::file_size(folder.path() + "/SAVE/f_data.flg"), 0u);
}

TEST_F(GameSignalTest, ASignalWhileTheGameWaitsForAClickEndsItToo) {
  GameFolder folder;
  ASSERT_TRUE(folder.Write(gamekit::StartupFixture()));
  At(1000, [] {
    g_at_signal = TakeStep();
    g_signal_time = plat::NowMs();
    raise(SIGINT);
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(g_at_signal.busy, 0);
  EXPECT_EQ(g_at_signal.reason, WaitReason::kClickWait);
  EXPECT_LE(static_cast<int32_t>(plat::NowMs() - g_signal_time), 100);
  EXPECT_EQ(g_Running, 0);
  EXPECT_EQ(g_Gfx, nullptr);
  EXPECT_FALSE(plat::MainWindowExists());
  EXPECT_TRUE(hl::MessageBoxes().empty() || hl::MessageBoxes().back().text_utf8.find("終了しますか") ==
                                                 std::string::npos);
}

}  // namespace
