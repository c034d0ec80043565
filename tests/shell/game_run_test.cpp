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
#include "demo_data.h"
#include "game_folder.h"
#include "script/message_command.h"
#include "script/message_window.h"
#include "script/scene_layers.h"
#include "screens/msg_dlg.h"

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
  return {
      HOOK(g_ShellLinks, sound_tick, true),
      HOOK(g_ShellLinks, startup_stage2, true),
      HOOK(g_ShellLinks, return_to_title, true),
      HOOK(g_DeviceResetLinks, bar_release_controls, true),  // the button bar
      HOOK(g_DeviceResetLinks, bar_recreate, true),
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
      HOOK(g_InputLinks, close_load_screen, true),  // the save and load flow
      HOOK(g_InputLinks, close_save_screen, true),
      HOOK(g_InputLinks, save_load_clear_pending_slot, true),  // the save and load screens
      HOOK(g_InputLinks, save_load_commit_named_save, true),
      HOOK(g_InputLinks, check_save_file, true),  // the save file
      HOOK(g_InputLinks, music_room_click, true),  // the extras menus
      HOOK(g_InputLinks, music_room_hover, true),
      HOOK(g_InputLinks, music_room_restore_setting, false),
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
      HOOK(g_InputLinks, text_entry_press, false),  // the text-entry dialog
      HOOK(g_InputLinks, text_entry_release, false),
      HOOK(g_InputLinks, text_entry_hover, false),
      HOOK(g_InputLinks, text_entry_key_down, false),
      HOOK(g_InputLinks, text_entry_key_up, false),
      HOOK(g_InputLinks, text_entry_take_text, false),
      HOOK(g_InputLinks, text_entry_delete, false),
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

// ---- The demo ------------------------------------------------------------------------------

// The demo written into folder, which becomes the game folder, with its data and runtime folders
// set as ./run sets them.
void UseDemo(const GameFolder& folder) {
  ASSERT_TRUE(demo::WriteDemo(folder.path()));
  std::filesystem::create_directories(folder.path() + "/run");
  setenv("XDG_DATA_HOME", demo::AppDataFolder(folder.path()).c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (folder.path() + "/run").c_str(), 1);
  ASSERT_EQ(plat::SetCurrentFolder(folder.path()), plat::FileError::kNone);
  plat::ClearDirectoryCache();
}

// What the probes saw of the demo's page.
struct DemoPage {
  uint8_t window_open = 0;
  int32_t plate = -1, click_frame = -2, reason = -2;
  uint32_t resume = 0;
  std::string lines[kMsgLineCount];
  int32_t later_click_frame = -2;
  size_t loud_samples = 0, samples = 0;
};
DemoPage g_demo;

void StartHearing() { plat::StartAudioCapture(); }
void LookAtThePage() {
  g_demo.window_open = g_MsgWindowOpen;
  g_demo.plate = g_Gfx != nullptr ? g_Gfx->m_msgLayer.m_plateDrawn : -1;
  g_demo.click_frame = g_Gfx != nullptr ? g_Gfx->m_msgLayer.m_clickFrame : -2;
  g_demo.reason = g_WaitReason;
  g_demo.resume = g_ResumeOp;
  for (int i = 0; i < kMsgLineCount; ++i) g_demo.lines[i] = g_MsgLines[i];
  const std::vector<int16_t> heard = plat::TakeAudioCapture();
  g_demo.samples = heard.size();
  for (const int16_t v : heard) g_demo.loud_samples += v > 1500 || v < -1500;
  plat::StopAudioCapture();
}
void LookAtTheIconAgain() {
  g_demo.later_click_frame = g_Gfx != nullptr ? g_Gfx->m_msgLayer.m_clickFrame : -2;
}

TEST_F(GameRunTest, TheDemoShowsItsPageWithNamePlateLinesAndClickIconAndSpeaksItsVoice) {
  GameFolder folder;
  ASSERT_NO_FATAL_FAILURE(UseDemo(folder));
  g_demo = DemoPage();
  At(300, &StartHearing);
  At(21500, &LookAtThePage);  // after the movie, the scenes and their effects
  At(21850, &LookAtTheIconAgain);
  CloseAt(22500);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(g_demo.window_open, 1);
  EXPECT_EQ(g_demo.plate, 1) << "the speaker's name plate";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g_demo.lines[i].substr(0, 2), "\x81\x75") << i;  // "「"
  EXPECT_TRUE(g_demo.lines[3].empty());
  EXPECT_EQ(g_demo.resume, 80u) << "the page waits for the click";
  EXPECT_EQ(g_demo.reason, WaitReason::kClickWait);
  EXPECT_GE(g_demo.click_frame, 0);
  EXPECT_NE(g_demo.later_click_frame, g_demo.click_frame) << "the click icon cycles";
  // The device played for the clip's length (stereo samples), much of it well above silence.
  EXPECT_GE(g_demo.samples, size_t{2 * 44100} * demo::kVoiceMs / 1000);
  EXPECT_GT(g_demo.loud_samples, g_demo.samples / 10);
}

// What the demo sounded like: the mix from the start to after the music's fade-in, and the mix of
// the seconds around the opening of the message window.
std::vector<int16_t> g_music_start, g_window_opening;
void HearTheMusicStart() { g_music_start = plat::TakeAudioCapture(); }
void DropWhatWasHeard() { plat::TakeAudioCapture(); }
void HearTheWindowOpen() {
  g_window_opening = plat::TakeAudioCapture();
  plat::StopAudioCapture();
}

// Root mean square of the left channel over [from, from + frames) frames.
double LeftRms(const std::vector<int16_t>& stereo, size_t from, size_t frames) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = from; i < from + frames && 2 * i < stereo.size(); ++i, ++n) sum += double(stereo[2 * i]) * stereo[2 * i];
  return n != 0 ? std::sqrt(sum / double(n)) : 0;
}

// The largest power at hz of the left channel in any window of 2048 frames from `from` on.
double MostAt(const std::vector<int16_t>& stereo, size_t from, double hz) {
  const size_t frames = stereo.size() / 2, window = 2048;
  const double k = 2 * std::cos(2 * 3.14159265358979323846 * hz / 44100.0);
  double most = 0;
  for (size_t start = from; start + window <= frames; start += window / 2) {
    double s1 = 0, s2 = 0;
    for (size_t i = start; i < start + window; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2 * 3.14159265358979323846 * double(i - start) / window);
      const double s0 = hann * stereo[2 * i] + k * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    most = std::max(most, s1 * s1 + s2 * s2 - k * s1 * s2);
  }
  return most;
}

TEST_F(GameRunTest, TheDemoFadesItsMusicInAfterTheMovieAndChimesAsTheMessageWindowOpens) {
  GameFolder folder;
  ASSERT_NO_FATAL_FAILURE(UseDemo(folder));
  g_music_start.clear();
  g_window_opening.clear();
  At(100, &StartHearing);
  At(5000, &HearTheMusicStart);
  At(11000, &DropWhatWasHeard);
  At(15000, &HearTheWindowOpen);  // the window opens at about 12 s
  CloseAt(15500);
  EXPECT_EQ(Run(), 0);
  // Nothing plays before the music, so the mix starts with it: quiet, rising to its volume over
  // three seconds.
  constexpr size_t kRate = 44100;
  ASSERT_GE(g_music_start.size(), 2 * kRate * 4);
  const double early = LeftRms(g_music_start, 0, kRate * 4 / 10);
  const double full = LeftRms(g_music_start, kRate * 32 / 10, kRate * 4 / 10);
  EXPECT_GT(early, 0) << "the music starts at once";
  EXPECT_GT(full, 4 * early) << "and fades in";
  // The chime's first strike (2093 Hz) stands out of the music and the voice.
  const double music_at_chime = MostAt(g_music_start, kRate * 3, 2093);
  EXPECT_GT(MostAt(g_window_opening, 0, 2093), 20 * music_at_chime + 1);
}

// The pages the probes saw as the player reads on: the speaker, the first line, how many lines
// the page has and whether they are being typed; and the pointer over the picture and over the
// message window.
struct ReadPage {
  int32_t speaker = -1;
  std::string first;
  int lines = 0;
  bool typing = false;
};
std::vector<ReadPage> g_read;
bool g_pointer_over_picture = true, g_pointer_over_window = false;

void LookAtTheReadPage() {
  ReadPage p;
  p.speaker = g_Speaker;
  p.first = g_MsgLines[0];
  for (int i = 0; i < kMsgLineCount; ++i) p.lines += g_MsgLines[i][0] != '\0';
  p.typing = g_EffectState == 21;
  g_read.push_back(p);
}
uint8_t g_mode_after_wheel = 0;
void LookAtTheModeAfterTheWheel() { g_mode_after_wheel = g_GameMode; }
void LookAtThePointerOverThePicture() { g_pointer_over_picture = plat::IsCursorShown(); }
void LookAtThePointerOverTheWindow() { g_pointer_over_window = plat::IsCursorShown(); }

TEST_F(GameRunTest, TheDemoReadsOnByAClickEnterSpaceAndTheWheelAndAPressFinishesAPageBeingTyped) {
  GameFolder folder;
  ASSERT_NO_FATAL_FAILURE(UseDemo(folder));
  g_read.clear();
  g_mode_after_wheel = 0;
  // The first page waits for its click from about 21 s on (see the test above).
  At(21500, &LookAtTheReadPage);
  hl::MouseMove(21600, 400, 200);  // over the picture: CURSORCLEAR hides the pointer
  At(21700, &LookAtThePointerOverThePicture);
  hl::MouseMove(21800, 400, 500);  // over the message window: it is back
  At(21900, &LookAtThePointerOverTheWindow);
  hl::Click(22000, 400, 200);
  At(24000, &LookAtTheReadPage);
  hl::KeyPress(24100, plat::kVkReturn);
  At(26000, &LookAtTheReadPage);
  hl::KeyPress(26100, plat::kVkSpace);
  At(26200, &LookAtTheReadPage);  // the last page is being typed
  hl::Click(26300, 400, 200);     // a press while it is typed shows it whole
  At(26350, &LookAtTheReadPage);
  At(27500, &LookAtTheReadPage);  // the press did not read on: the page stays
  hl::Wheel(27600, -1, 400, 200);  // toward the player: the story goes on to the staff roll
  At(28000, &LookAtTheModeAfterTheWheel);
  hl::Click(31600, 400, 200);  // ends the roll (see the staff roll's test)
  CloseAt(33100);
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(g_read.size(), 6u);
  const int32_t speakers[] = {1, 2, 1, 2, 2, 2};
  for (size_t i = 0; i < g_read.size(); ++i) EXPECT_EQ(g_read[i].speaker, speakers[i]) << "look " << i;
  EXPECT_EQ(g_read[0].lines, 3);
  EXPECT_EQ(g_read[1].lines, 2) << "the second page, after the click";
  EXPECT_NE(g_read[1].first, g_read[0].first);
  EXPECT_EQ(g_read[2].lines, 2) << "the third page, after Enter";
  EXPECT_NE(g_read[2].first, g_read[1].first);
  EXPECT_TRUE(g_read[3].typing) << "the fourth page, after Space, is being typed";
  EXPECT_NE(g_read[3].first, g_read[2].first);
  EXPECT_FALSE(g_read[4].typing) << "the press finished the page at once";
  EXPECT_EQ(g_read[4].lines, 2);
  EXPECT_EQ(g_read[5].first, g_read[4].first) << "the press did not read on";
  EXPECT_EQ(g_mode_after_wheel, GameMode::kStaffRoll) << "the wheel read on";
  EXPECT_FALSE(g_pointer_over_picture);
  EXPECT_TRUE(g_pointer_over_window);
}

// What the probes saw of the staff roll at the story's end.
struct Ending {
  uint8_t mode = 0xFF, mode_after = 0xFF;
  int32_t state = -1, bgm = -1, bgm_after = -1;
  uint32_t colour = 0;
  bool flag = false;
};
Ending g_end;
void LookAtTheRoll() {
  g_end.mode = g_GameMode;
  g_end.state = g_EffectState;
  g_end.bgm = g_BgmNo;
  g_end.colour = g_Gfx != nullptr ? g_Gfx->m_sceneB.bg->m_colour : 0;
}
void LookAfterTheRoll() {
  g_end.mode_after = g_GameMode;
  g_end.bgm_after = g_BgmNo;
  g_end.flag = ScenarioFlagSet(86);
}

TEST_F(GameRunTest, TheStoryEndsWithTheStaffRollOverAFadingPictureWithItsMusicUntilAClick) {
  GameFolder folder;
  ASSERT_NO_FATAL_FAILURE(UseDemo(folder));
  g_end = Ending();
  // Four pages from about 21 s on, each read on by a click; the fourth click starts the roll,
  // whose first picture fades in from 1 s to 3.4 s after it.
  for (uint64_t t : {22000, 24000, 26000, 28000}) hl::Click(t, 400, 200);
  At(30500, &LookAtTheRoll);
  hl::Click(32000, 400, 200);
  At(33000, &LookAfterTheRoll);
  CloseAt(33500);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(g_end.mode, GameMode::kStaffRoll);
  EXPECT_EQ(g_end.state, 1);
  EXPECT_EQ(g_end.bgm, 18) << "the ending music";
  EXPECT_GT(g_end.colour >> 24, 0u) << "the picture is fading in";
  EXPECT_LT(g_end.colour >> 24, 255u);
  EXPECT_NE(g_end.mode_after, GameMode::kStaffRoll) << "the click ended it";
  EXPECT_EQ(g_end.bgm_after, 18) << "the music goes on";
  EXPECT_TRUE(g_end.flag);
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
