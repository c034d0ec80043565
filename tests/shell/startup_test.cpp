// The whole start-up on a small data set, headless: both stages, the failure matrix, the single
// instance, the Shift key, the forced full screen, the sound situation across runs and the quit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gamekit/startup_fixture.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/headless/headless.h"
#include "platform/headless/msgbox_headless.h"
#include "platform/headless/window_headless.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/queue.h"
#include "platform/system.h"
#include "platform/window.h"
#include "save/options.h"
#include "screens/extras_pages.h"
#include "screens/pic_menu.h"
#include "script/cmd_choice.h"
#include "script/cmd_settings.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/play_control.h"
#include "script/rewind_ring.h"
#include "script/vars.h"
#include "shell/init_game.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"
#include "shell/menu_strings.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "shell/wait_timer.h"
#include "shell/wndproc.h"
#include "sound/wave_out.h"
#include "game_folder.h"
#include "startup_recorders.h"

namespace {

namespace hl = plat::headless;

uint32_t g_pc_at_first_command = 0;
int g_first_command_runs = 0;

CmdResult RecordFirstCommand() {
  g_pc_at_first_command = g_ScriptPc;
  ++g_first_command_runs;
  ScriptReadU16();
  ScriptReadValue();
  return CmdResult::Continue;
}

bool AllFaces(const char*) { return true; }
bool NoMincho(const char* face) { return plat::FamilyOfFace(face) != plat::FontFamily::Mincho; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The calls that belong to the sequence (activation, paint and input noise left out).
std::vector<std::string> Sequence() {
  std::vector<std::string> out;
  for (const std::string& c : rec::S().calls) {
    if (c.rfind("EnableMenuBar", 0) == 0 || c == "Repaint" || c == "GfxRenderFrame" ||
        c.rfind("GfxResetDevice", 0) == 0 || c.rfind("OnKey", 0) == 0) {
      continue;
    }
    out.push_back(c);
  }
  return out;
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rec::ResetShell();
    ResetCommandTable();
    g_CommandTable[156 - 1] = &RecordFirstCommand;
    g_pc_at_first_command = 0;
    g_first_command_runs = 0;
    g_FontFaceProbe = &AllFaces;
  }
  void TearDown() override {
    g_FontFaceProbe = &plat::FontFaceAvailable;
    ResetCommandTable();
  }

  void Write(const gamekit::StartupFixture& f) { ASSERT_TRUE(folder_.Write(f)); }
  // The close box at `at`, answered with Yes. The window is activated shortly before: the
  // activation at the show came while start-up was busy and left the menu bar disabled, and the
  // scenario here does nothing that enables it. Long after, a destruction from outside ends a run
  // that did not end.
  void CloseAt(uint64_t at) {
    hl::Activate(at - 500, plat::kWaActive, false);
    plat::Message d;
    d.window = plat::kMainWindow;
    d.id = plat::msg::kDestroy;
    hl::ScheduleMessage(at + 100000, d);
    plat::Message m;
    m.window = plat::kMainWindow;
    m.id = plat::msg::kSysCommand;
    m.wparam = plat::kScClose;
    hl::ScheduleMessage(at, m);
    hl::QueueMessageBoxAnswer(plat::kIdYes);
  }
  // A new start of the program in the same process (the data set stays).
  void Restart() {
    hl::Reset();
    hl::ResetWindow();
    hl::ResetMessageBoxes();
    plat::ResetMenus();
    ResetShutdownState();
    ResetWindowState();
    const int ds = rec::S().ds_state;
    rec::Reset();
    rec::S().ds_state = ds;
  }
  int Run() { return WinMain(0, 0, "", 1); }

  GameFolder folder_;
  const std::string& dir_ = folder_.path();
};

TEST_F(StartupTest, BothStagesRunInOrderAndTheScenarioStartsAtOffsetZero) {
  gamekit::StartupFixture f;
  Write(f);
  CloseAt(2000);
  EXPECT_EQ(Run(), 0);

  char base[kCgPathSize];
  MakeCgPath(base, sizeof(base), "BASE");
  const std::vector<std::string> want = {
      "GfxCreate", std::string("GfxResetScene:") + base, "ScreenLayerCreate", "ToggleFullScreen",
      "ScriptShowCg", "CreateSoundDevice",
      "CreateVoicePlayer",
      // the menu items follow the save file's check at the interpreter's exit
      "CloseSaveFile",
      // the quit confirmed with Yes
      "MsgBox", "CloseSaveFile", "GfxSetActivePanelNone", "GfxSetActivePanelNone",
      "DeleteOpenScreens", "GfxClearOverlay", "DeleteLateScreens", "ScreenLayerDelete", "GfxDelete",
      "DeleteSoundDevice"};
  EXPECT_EQ(Sequence(), want);
  // Windowed: the switch back from the covering geometry runs with busy 0, and the busy byte is 1
  // again for the rest of the stage.
  EXPECT_EQ(rec::S().busy_at_toggle, 0);
  EXPECT_EQ(rec::S().busy_at_show, 1);
  // Reason 1 was armed and its tick ran the interpreter from the first byte.
  EXPECT_EQ(g_first_command_runs, 1);
  EXPECT_EQ(g_pc_at_first_command, 2u);
  EXPECT_EQ(g_StopFlag, 1);
  EXPECT_EQ(g_Running, 0);
  EXPECT_FALSE(plat::MainWindowExists());

  // The quit question: a line break, the question naming the game, no caption.
  const auto boxes = hl::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption_raw, "");
  EXPECT_EQ(boxes[0].text_utf8, "\n　　テストを終了しますか？");
  // The single-instance name is free again.
  EXPECT_FALSE(plat::InstanceNameInUse("DemoGameMutex"));
}

TEST_F(StartupTest, WindowHasTheTitleTheTrimmedMenuAndTheOptionValues) {
  gamekit::StartupFixture f;
  Write(f);
  // Room for the window at FULLSZ (1024 x 768) below the strip where POSITION puts it.
  hl::SetDesktopMode({1280, 1024, 32, 60});
  // Look at the window while the program runs, when the scenario reaches its stop.
  struct Seen {
    std::string title;
    bool bar = false, bmp = true, params = true, back = true, hal = true, full_enabled = false;
    int x = 0, y = 0;
  };
  static Seen seen;
  seen = Seen();
  CloseAt(2000);
  struct Peek {
    static void At() {
      seen.title = plat::MainWindowTitle();
      seen.bar = plat::HasMenuBar();
      seen.bmp = plat::IsMenuItemPresent(kCmdSaveBmp);
      seen.params = plat::IsMenuItemPresent(kCmdShowParams);
      seen.back = plat::IsMenuItemPresent(kCmdHelpBackToMenu);
      seen.hal = plat::IsMenuItemPresent(kCmdToggleHal);
      seen.full_enabled = plat::IsMenuItemEnabled(kCmdFullScreen);
      seen.x = plat::GetMainWindowPosition().x;
      seen.y = plat::GetMainWindowPosition().y;
    }
  };
  // The stop at the end of the scenario is the moment: the interpreter has run once.
  g_CommandTable[2 - 1] = [] {
    Peek::At();
    return CmdResult::Stop;
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(seen.title, plat::Utf8ToCp932("テスト"));
  EXPECT_TRUE(seen.bar);
  EXPECT_FALSE(seen.bmp);
  EXPECT_FALSE(seen.params);
  EXPECT_FALSE(seen.back);
  EXPECT_FALSE(seen.hal);
  EXPECT_TRUE(seen.full_enabled);
  EXPECT_EQ(seen.x, 120);
  EXPECT_EQ(seen.y, 80);
  EXPECT_EQ(g_TextSpeed, 5);
  EXPECT_EQ(g_AutoSpeed, 4);
  EXPECT_EQ(g_EffectSpeed, 100);
}

TEST_F(StartupTest, InitGameStartsTheScenarioStateAfresh) {
  gamekit::StartupFixture f;
  Write(f);
  // What a game played before in the same process would have left.
  g_VisitCounters[5] = 3;
  g_RewindRing[kRewindNewest].script_offset = 40;
  g_LastRandom4 = 3;
  g_BgmFade = Fade::kOut;
  g_VseFade = Fade::kStartPending;
  g_BgmFadeCtl.target = 0;
  g_VseFadeCtl.next = 5;
  // ... and the script's settings of that game.
  g_FileAccessSwitch = 0;
  g_HideAllowed = 0;
  g_ScriptSwitch143 = 0;
  std::strcpy(g_SaveTitle, "old");
  g_PictItemCount = 2;
  g_PictOverlayName[0] = 'X';
  g_ChoiceLayout[0] = 1;
  g_InitParams[10] = 0;
  g_GalleryLayout[5] = 0;
  g_LayoutBlocks[2][3] = 0;
  struct Seen {
    uint32_t visits = 1, newest = 1;
    int32_t random4 = 1, bgm_fade = 1, vse_fade = 1, bgm_target = 0;
    uint32_t vse_next = 0;
    // 34, 75, 143; the save title; 133's count and overlay; a word of 131, 134, 135 and 138
    int32_t file_access = 0, hide = 0, skip = 0, title = 1, pict_count = 0, overlay = 1;
    uint32_t choice = 0;
    int32_t init = 0, gallery = 0, block = 0;
  };
  static Seen seen;
  seen = Seen();
  g_CommandTable[2 - 1] = [] {
    seen = {g_VisitCounters[5], g_RewindRing[kRewindNewest].script_offset, g_LastRandom4,
            g_BgmFade, g_VseFade, g_BgmFadeCtl.target, g_VseFadeCtl.next,
            g_FileAccessSwitch, g_HideAllowed, g_ScriptSwitch143, g_SaveTitle[0], g_PictItemCount,
            g_PictOverlayName[0], g_ChoiceLayout[0], g_InitParams[10], g_GalleryLayout[5],
            g_LayoutBlocks[2][3]};
    return CmdResult::Stop;
  };
  CloseAt(2000);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(seen.visits, 0u);
  EXPECT_EQ(seen.newest, 0u);
  EXPECT_EQ(seen.random4, 0);
  EXPECT_EQ(seen.bgm_fade, Fade::kNone);
  EXPECT_EQ(seen.vse_fade, Fade::kNone);
  EXPECT_EQ(seen.bgm_target, -10000);
  EXPECT_EQ(seen.vse_next, 0xFFFFFFFFu);
  EXPECT_EQ(seen.file_access, 1);
  EXPECT_EQ(seen.hide, 1);
  EXPECT_EQ(seen.skip, 1);
  EXPECT_EQ(seen.title, 0);
  EXPECT_EQ(seen.pict_count, 4);
  EXPECT_EQ(seen.overlay, 0);
  EXPECT_EQ(seen.choice, 8u);
  EXPECT_EQ(seen.init, 8);
  EXPECT_EQ(seen.gallery, 112);
  EXPECT_EQ(seen.block, 40);
}

TEST_F(StartupTest, FailuresShowTheirMessageAndEndWithoutAWindowAndAFailureCode) {
  enum class Damage { kNone, kMenuStrings, kOptions, kWindowTaken };
  struct Case {
    const char* name;
    bool menu, options, scenario, fonts;
    Damage damage;
    const char* text_part;  // UTF-8, "" when any text will do
  };
  const Case cases[] = {
      {"no ms.mhu", false, true, true, true, Damage::kNone, "メニューファイルのオープンに失敗しました。"},
      {"ms.mhu damaged", true, true, true, true, Damage::kMenuStrings, "メニューファイル"},
      {"no options", true, false, true, true, Damage::kNone, "インストールされていません"},
      {"options damaged", true, true, true, true, Damage::kOptions, "初期化ファイルが壊れています"},
      {"no scenario", true, true, false, true, Damage::kNone, "シナリオファイル"},
      {"no window", true, true, true, true, Damage::kWindowTaken, "RegisterClassEx Error"},
      {"fonts missing", true, true, true, false, Damage::kNone,
       "表示に必要なフォントデータが見つかりません。\nFont data required for a display is not found. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    Restart();
    gamekit::StartupFixture f;
    f.write_menu_strings = c.menu;
    f.write_options = c.options;
    f.write_scenario = c.scenario;
    Write(f);
    if (c.damage == Damage::kMenuStrings) std::ofstream(dir_ + "/ms.mhu", std::ios::binary) << "\x03garbage";
    if (c.damage == Damage::kOptions) {
      std::ofstream(gamekit::FixtureOptionPath(dir_, f), std::ios::binary) << "[OPTION]\r\nFOLDER=x\r\n";
    }
    // The one window of the process exists already, so the game's cannot be made.
    if (c.damage == Damage::kWindowTaken) {
      ASSERT_TRUE(plat::CreateMainWindow("other", 640, 480, 0, 0));
    }
    g_FontFaceProbe = c.fonts ? &AllFaces : &NoMincho;
    EXPECT_EQ(Run(), kExitStartFailed);
    const auto boxes = hl::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text_utf8.find(c.text_part), std::string::npos) << boxes[0].text_utf8;
    if (c.damage == Damage::kWindowTaken) {
      plat::DestroyMainWindow();
    } else {
      EXPECT_FALSE(plat::MainWindowExists());
    }
    EXPECT_EQ(rec::Count("GfxCreate"), 0);
    EXPECT_FALSE(plat::InstanceNameInUse("DemoGameMutex"));
    if (c.menu && c.options && c.damage != Damage::kMenuStrings) {
      EXPECT_EQ(boxes[0].caption_utf8, "テスト");
    }
  }
}

TEST_F(StartupTest, SecondInstanceByEitherNameEndsSilently) {
  gamekit::StartupFixture f;
  Write(f);
  for (const char* held : {"DemoGameMutex", "DemoGameSetup"}) {
    SCOPED_TRACE(held);
    Restart();
    ASSERT_TRUE(plat::TakeInstanceName(held));
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(hl::MessageBoxes().empty());
    EXPECT_FALSE(plat::MainWindowExists());
    EXPECT_TRUE(rec::S().calls.empty());
    plat::ReleaseInstanceName(held);
  }
}

TEST_F(StartupTest, EmptyInstanceNameStillProtects) {
  gamekit::StartupFixture f;
  f.menu.settings[4] = "";
  Write(f);
  // A first instance holds the name that stands for the game folder.
  ASSERT_TRUE(plat::TakeInstanceName("folder:" + plat::CurrentFolder()));
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(plat::MainWindowExists());
  EXPECT_EQ(rec::Count("GfxCreate"), 0);
  plat::ReleaseInstanceName("folder:" + plat::CurrentFolder());
}

TEST_F(StartupTest, ShiftHeldGivesReturnTargetOne) {
  gamekit::StartupFixture f;
  Write(f);
  hl::KeyDown(50, plat::kVkShift);
  CloseAt(2000);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(g_ReturnTarget, 1);
}

TEST_F(StartupTest, DesktopOfTheGameWidthForcesFullScreenAndGreysTheCommand) {
  gamekit::StartupFixture f;
  Write(f);
  hl::SetDesktopMode({800, 600, 32, 60});
  static bool full = false, enabled = true, saver = true;
  g_CommandTable[2 - 1] = [] {
    full = plat::IsFullScreen();
    saver = plat::IsScreenSaverEnabled();
    enabled = plat::IsMenuItemEnabled(kCmdFullScreen);
    return CmdResult::Stop;
  };
  CloseAt(2000);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(full);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(g_FullScreen, 1);
  EXPECT_EQ(rec::Count("ToggleFullScreen"), 0);
  // Off while full screen, back on at the exit.
  EXPECT_FALSE(saver);
  EXPECT_TRUE(plat::IsScreenSaverEnabled());
}

TEST_F(StartupTest, SoundNoticeAppearsOnceAcrossUsableNoneNone) {
  gamekit::StartupFixture f;
  f.options.values[kOptDsMessage][0] = 0;
  Write(f);
  const std::string path = gamekit::FixtureOptionPath(dir_, f);
  const int states[] = {1, 0, 0};
  int notices = 0;
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    Restart();
    rec::S().ds_state = states[run];
    CloseAt(2000);
    EXPECT_EQ(Run(), 0);
    notices += static_cast<int>(rec::S().msgbox_texts.size()) - 1;  // the quit question is the last
    const std::string file = ReadFile(path);
    if (run == 0) {
      EXPECT_NE(file.find("SOUNDOPT=3\r\n"), std::string::npos);
    } else {
      EXPECT_NE(file.find("SOUNDOPT=0\r\n"), std::string::npos);
      EXPECT_NE(file.find("DSMESSAGE=1\r\n"), std::string::npos);
      EXPECT_NE(file.find("VOICE=1\r\n"), std::string::npos);
      EXPECT_NE(file.find("SE=1\r\n"), std::string::npos);
      EXPECT_NE(file.find("BGM=2\r\n"), std::string::npos);
    }
  }
  EXPECT_EQ(notices, 1);
}

TEST_F(StartupTest, WaveOutSetUpFollowsDsNoUseAndTheDeviceState) {
  struct Case {
    int dsnouse, ds_state;
    int se, bgm, voice;  // the type each player was set up with, -1 none
    int deletes;         // device deletions before the quit
  };
  const Case cases[] = {
      {1, 1, 2, 0, 3, 0},
      {0, 1, -1, -1, -1, 0},
      {0, 0, 0, -1, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dsnouse * 10 + c.ds_state);
    Restart();
    rec::S().ds_state = c.ds_state;
    gamekit::StartupFixture f;
    f.options.values[kOptDsNoUse][0] = c.dsnouse;
    Write(f);
    hl::QueueMessageBoxAnswer(plat::kIdOk);  // a sound notice, when one comes
    for (WaveOut* p : {&g_WaveSe, &g_WaveBgm, &g_WaveVoice}) p->m_type = -1;
    CloseAt(2000);
    Run();
    EXPECT_EQ(g_WaveSe.m_type, c.se);
    EXPECT_EQ(g_WaveBgm.m_type, c.bgm);
    EXPECT_EQ(g_WaveVoice.m_type, c.voice);
    // The device goes at the set-up only without a usable one, and once more at the quit.
    EXPECT_EQ(rec::Count("DeleteSoundDevice"), c.deletes + 1);
    if (c.deletes != 0) {
      EXPECT_LT(rec::IndexOf("DeleteSoundDevice"), rec::IndexOf("CloseSaveFile"));
    }
  }
}

TEST_F(StartupTest, QuitDuringClickWaitEndsTheLoopAndReleasesOnce) {
  gamekit::StartupFixture f;
  Write(f);
  // The interpreter has stopped; the activation before the close starts the click wait, whose
  // ticks render frames (start-up installs the frame as the reason-8 tick).
  CloseAt(2000);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(rec::S().reason_at_render, WaitReason::kClickWait);
  for (const char* once : {"ScreenLayerDelete", "GfxDelete", "DeleteSoundDevice", "DeleteOpenScreens"}) {
    EXPECT_EQ(rec::Count(once), 1) << once;
  }
  EXPECT_LT(rec::IndexOf("GfxDelete"), rec::IndexOf("DeleteSoundDevice"));
  EXPECT_EQ(g_WaitReason, WaitReason::kNone);
  EXPECT_EQ(g_Quitting, 1);
}

TEST_F(StartupTest, ScenarioRereadKeepsAZeroPadAndFollowsTheSize) {
  gamekit::StartupFixture f;
  Write(f);
  ASSERT_EQ(ReadMenuStrings(), 1);
  ASSERT_EQ(ReadOptionFile(), 1);
  const std::string scenario = dir_ + "/scenario.dat";
  for (size_t size : {size_t{4}, size_t{4}, size_t{40}, size_t{0}}) {
    SCOPED_TRACE(size);
    std::ofstream(scenario, std::ios::binary | std::ios::trunc) << std::string(size, '\x07');
    plat::ClearDirectoryCache();
    ASSERT_TRUE(ReadScenarioFile());
    EXPECT_EQ(g_ScenarioSize, size);
    EXPECT_EQ(g_ScriptSize, size);
    for (size_t i = 0; i < kScenarioPad; ++i) EXPECT_EQ(g_ScenarioBuf[size + i], 0);
  }
  FreeScenarioBuffer();
  EXPECT_EQ(g_ScenarioBuf, nullptr);
}

}  // namespace
