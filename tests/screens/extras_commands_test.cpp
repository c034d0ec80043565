// The extras' screen commands as the scenario runs them: assembled scenarios on a headless
// engine, answered by scripted clicks through the window procedure. The gallery's cell shows its
// group's first seen picture and the viewer's next button steps through the group; the scene
// list gives the scene to replay and the page, and the return from the scene comes back to that
// page; the music room plays a track and gives back the music switch.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gamekit/assembler.h"
#include "gamekit/extras_art.h"
#include "gamekit/viewer_art.h"
#include "graphics/effects_test_support.h"
#include "graphics/scene_test_support.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "save/flags.h"
#include "save/options.h"
#include "screens/cg_next_wnd.h"
#include "screens/extra_menu.h"
#include "script/cmd_screens.h"
#include "script/command.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/menu_strings.h"
#include "shell/startup.h"
#include "shell/utilities.h"
#include "shell/wait_timer.h"
#include "shell/wndproc.h"
#include "sound/sound_control.h"
#include "support/run_messages.h"

namespace {

namespace hl = plat::headless;
using gamekit::Arg;

// The layout words: cells 120 x 90 from (40, 40), 150 and 110 apart.
constexpr int32_t kX0 = 40, kY0 = 40, kW = 120, kH = 90, kSx = 150, kSy = 110;
// Script variables: the page goes in through kPageVar, and the screen's answer comes back in
// kAnswer. kViewer takes the viewer's result, and kNext is 1 when another picture was shown and 0
// after the last.
constexpr uint16_t kPageVar = 12, kAnswer = 5, kViewer = 6, kNext = 7;
constexpr int kGroup = 3;  // page 1, row 0, column 3: the answer 4

// Backing store for g_ChkNameStr, which keeps pointers into it; eight bytes hold "EV", three
// digits and the ending zero.
char g_names[kGalleryPictureTotal][8];

// Runs short assembled scenarios until a screen waits, then answers with clicks or by resuming the
// script with a result set by hand.
class ExtrasCommandsTest : public ::testing::Test, public scenetest::SceneHarness {
 protected:
  void SetUp() override {
    hl::Reset(1000);
    ResetWindowState();
    // The window is made once and kept for later tests; TearDown only takes its procedure away.
    if (!plat::MainWindowExists()) plat::CreateMainWindow("test", 800, 600, 0, 0);
    plat::SetWindowProc(plat::kMainWindow, WndProc);
    g_MainWnd = plat::kMainWindow;
    g_Running = 1;
    g_Busy = 0;
    g_LastScriptTime = 0;
    InstallPanelLinks();
    StartScene();
    ASSERT_TRUE(gamekit::WriteExtrasPictures(folder_));
    ASSERT_TRUE(gamekit::WriteViewerPictures(folder_));
    // Has to follow the writing of the pictures, so that a folder listing read earlier does not
    // hide the new files.
    plat::ClearDirectoryCache();
    const int32_t words[kGalleryLayoutWords] = {kX0, kY0, kW, kH, kSx, kSy, 0, 0};
    std::memcpy(g_GalleryLayout, words, sizeof(words));
    BuildGalleryStart();
    std::memset(g_CgSeen, 0, sizeof(g_CgSeen));
    std::memset(g_ScenarioFlags, 0, sizeof(g_ScenarioFlags));
    g_ScenarioFlagCount = kScenarioFlagRoom;
    for (int i = 0; i < kGalleryPictureTotal; ++i) {
      // The remainder keeps the number to three digits; names repeat after a thousand pictures, so
      // the tests compare indices as well.
      std::snprintf(g_names[i], sizeof g_names[i], "EV%03d", i % 1000);
      g_ChkNameStr[i] = g_names[i];
    }
    g_ChkNameCount = kGalleryPictureTotal;
    for (auto& group : g_GalleryRowCounts) std::memset(group, 5, sizeof(group));
    // Row k starts after 20 * k scenes: page 2 has the count 20 before it, so its first cell is
    // scene 21.
    for (int k = 0; k < kListRows; ++k) g_GalleryCounts[k] = uint8_t(20 * k);
    g_EffectSpeed = 40;
    g_WindowActive = 1;
    g_EffectState = 0;
    g_GameMode = GameMode::kReading;
    g_Result = 0;
    g_ResumeOp = 0;
    g_ExtraMode = 0;
    g_CgViewerResult = kViewerNone;
    InstallExtrasLinks();
    InstallCgNextWndLinks();
    // Lets a screen that closes carry on the waiting script; the clicks in these tests depend on
    // it.
    g_ScriptResume = &ScriptRun;
  }
  void TearDown() override {
    DeleteExtrasMenus();
    DeleteCgNextWnd();
    // The names are test data, so the game's table must not keep pointing at them.
    for (auto& n : g_ChkNameStr) n = nullptr;
    g_ChkNameCount = 0;
    g_InputLinks = InputLinks{};
    g_EffectState = 0;
    g_GameMode = GameMode::kReading;
    g_ResumeOp = 0;
    g_ExtraMode = 0;
    SetWaitTimer(1, 0, 0);
    // The interpreter holds a pointer into image_, which dies with the fixture.
    ScriptSetImage(nullptr, 0);
    StopScene();
    plat::SetWindowProc(plat::kMainWindow, nullptr);
  }
  // Ends and builds the scenario, then runs it up to the first command that waits. The bytes are
  // kept in image_ because the script reads them again when it resumes, long after this call.
  void Run(gamekit::ScenarioBuilder& b, uint16_t page) {
    b.End();
    image_ = b.Build();
    ASSERT_TRUE(b.ok());
    ScriptSetImage(image_.data(), static_cast<uint32_t>(image_.size()));
    ScriptSetVar(kPageVar, page);
    g_StopFlag = 0;
    ScriptRun(0);
  }
  static void RunUntil(uint64_t t) { testsupport::RunMessagesUntil(t); }
  // The click is queued 100 ms ahead and messages run for 1500 ms, which leaves time for the
  // transition it starts to finish before the checks.
  static void ClickAt(int x, int y) {
    hl::Click(plat::NowMs64() + 100, x, y);
    RunUntil(plat::NowMs64() + 1500);
  }
  // Aims 10 pixels inside the cell: row 0, column 3 gives x = 40 + 3 * 150 + 10 = 500 and y = 50.
  static void ClickCell(int r, int c) { ClickAt(kX0 + c * kSx + 10, kY0 + r * kSy + 10); }
  // The picture shown last over the whole screen (by either display routine).
  std::string LastShown() const {
    // Searches from the newest call back. The viewer's pictures may come by crossfade, which a
    // search for SetBackground alone would miss; with neither call the result is empty.
    for (auto it = scenetest::Calls().rbegin(); it != scenetest::Calls().rend(); ++it) {
      if (it->method == "SetBackground" || it->method == "SetSceneCrossfade") return it->names[0];
    }
    return "";
  }
  // The place of the group's picture k in the list of all pictures; needs BuildGalleryStart to
  // have run.
  static int Item(int k) { return g_GalleryStart[kGroup] + k; }
  std::vector<uint8_t> image_;
};

TEST_F(ExtrasCommandsTest, ACellShowsItsGroupsSeenPicturesOneByOneThroughTheViewer) {
  effecttest::RecordedSound sound;
  for (int k : {1, 3, 6}) g_CgSeen[Item(k)] = 1;  // not the group's first picture
  gamekit::ScenarioBuilder b;
  b.Cmd(103, {Arg::Var(kPageVar), Arg::Var(kAnswer)});
  // Three rounds of viewer and next: two lead to the pictures 3 and 6, the third finds nothing
  // more and gives 0.
  for (int i = 0; i < 3; ++i) {
    b.Cmd(105, {Arg::Var(kViewer)});
    b.Cmd(104, {Arg::Var(kNext)});
  }
  Run(b, 1);
  ASSERT_NE(g_CgMenu, nullptr);
  EXPECT_EQ(g_GameMode, GameMode::kGallery);
  EXPECT_EQ(g_ExtraMode, 2);
  EXPECT_STREQ(g_BgName, "BLACK") << "the gallery opens over black";
  EXPECT_EQ(g_BgmNo, 17);

  // Forgets the black background of the opening, so that Last finds the picture the cell shows.
  scenetest::Calls().clear();
  ClickCell(0, 3);
  EXPECT_EQ(g_CgMenu, nullptr);
  EXPECT_EQ(ScriptGetVar(kAnswer), 4);
  EXPECT_EQ(g_ReplayScene, 1) << "the page the gallery showed";
  EXPECT_EQ(g_MenuItemIndex, Item(1)) << "the first seen picture";
  EXPECT_STREQ(g_GalleryPicName, g_names[Item(1)]);
  EXPECT_STREQ(g_BgName, g_names[Item(1)]);
  const SceneCall* shown = Last("SetBackground");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->names[0], scenetest::Path(g_names[Item(1)]));
  EXPECT_EQ(shown->record.time, 4) << "OVERLAP / 10";
  ASSERT_NE(g_CgNextWnd, nullptr) << "the viewer waits";

  for (int k : {3, 6}) {
    ClickAt(10, 70);  // next
    EXPECT_EQ(ScriptGetVar(kViewer), kViewerNext);
    EXPECT_EQ(ScriptGetVar(kNext), 1);
    EXPECT_EQ(g_MenuItemIndex, Item(k));
    EXPECT_EQ(LastShown(), scenetest::Path(g_names[Item(k)]));
    EXPECT_STREQ(g_BgName, g_names[Item(k)]);
  }
  ClickAt(10, 70);
  EXPECT_EQ(ScriptGetVar(kNext), 0) << "after the last seen picture";
  // The answers were taken into script variables and no result is left over for the next screen.
  EXPECT_EQ(g_Result, 0);
  EXPECT_EQ(g_GameMode, GameMode::kReading);
  EXPECT_EQ(g_ExtraMode, 2) << "still in the gallery's pictures until the script leaves";
}

TEST_F(ExtrasCommandsTest, AnAnswerWithoutAGroupLeavesTheGallery) {
  // Only the group behind answer 4 has a seen picture, which makes answer 3 a locked cell.
  g_CgSeen[Item(0)] = 1;
  g_GalleryRowCounts[0][3] = 2;  // row 3 holds two groups: the answers 19 and 20 are empty
  struct Row {
    const char* what;
    uint8_t result;
    bool shown;
  } rows[] = {
      {"a cell with a seen picture", 4, true},
      {"the return button", 28, false},
      {"no answer", 0, false},
      {"a locked cell", 3, false},
      {"an empty cell", 20, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A leftover name, to show that an answer without a group empties it instead of leaving it.
    std::strcpy(g_GalleryPicName, "OLD");
    scenetest::Calls().clear();
    gamekit::ScenarioBuilder b;
    b.Cmd(103, {Arg::Var(kPageVar), Arg::Var(kAnswer)});
    Run(b, 1);
    ASSERT_NE(g_CgMenu, nullptr);
    // Does by hand what a closing screen does: leaves the result and resumes the script at the tag
    // it waits on.
    g_Result = r.result;
    ScriptRun(ResumeTag::kListItem);
    EXPECT_EQ(ScriptGetVar(kAnswer), r.result);
    EXPECT_EQ(g_CgMenu, nullptr);
    EXPECT_EQ(g_ResumeOp, 0u);
    EXPECT_EQ(g_ExtraMode, r.shown ? 2 : 0);
    EXPECT_STREQ(g_GalleryPicName, r.shown ? g_names[Item(0)] : "");
    // Opening the gallery shows BLACK through the same routine, so a call alone proves nothing;
    // the last picture must be another one.
    EXPECT_EQ(Last("SetBackground") != nullptr && LastShown() != scenetest::Path("BLACK"), r.shown);
  }
}

TEST_F(ExtrasCommandsTest, TheSceneListGivesTheSceneAndThePageAndTheReplayComesBackThere) {
  // Set so that the check below can see the command clear it.
  g_CgViewerResult = kViewerAuto;
  // Flags count from 0 and scenes from 1, so scene 21 is flag 20.
  for (int scene : {21, 27}) g_ScenarioFlags[scene - 1] = 1;
  // A scene answers 100 plus its number. With 20 scenes before page 2 and five cells in a row,
  // cell (1, 1) is 20 + 5 + 1 + 1 = 27 and the answer 127. Other answers come back unchanged and
  // leave extra at 0. The row that asks for page 9 ends on 5, the last page.
  struct Row {
    const char* what;
    uint16_t page;
    bool click;
    int r, c;         // the cell clicked, or
    uint8_t result;   // the answer given directly
    uint16_t answer;
    int32_t extra;
    uint16_t pageAfter;
  } rows[] = {
      {"scene 21 on page 2", 2, true, 0, 0, 0, 101 + 20, 3, 2},
      {"scene 27 on page 2", 2, true, 1, 1, 0, 101 + 26, 3, 2},
      {"the return button", 9, false, 0, 0, 28, 28, 0, 5},
      {"the third list's button", 1, false, 0, 0, 23, 23, 0, 1},
      {"an empty place on page 5", 5, false, 0, 0, 3, 3, 0, 5},
      {"no answer", 1, false, 0, 0, 0, 0, 0, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    gamekit::ScenarioBuilder b;
    b.Cmd(108, {Arg::Var(kPageVar), Arg::Var(kAnswer)});
    Run(b, r.page);
    ASSERT_NE(g_SceneMenu, nullptr);
    EXPECT_EQ(g_GameMode, GameMode::kSceneReplay);
    EXPECT_EQ(g_CgViewerResult, kViewerNone) << "the automatic advance ends";
    // Rows without a click set the result directly, which also reaches answers that no cell of the
    // list gives.
    if (r.click) {
      ClickCell(r.r, r.c);
    } else {
      g_Result = r.result;
      ScriptRun(ResumeTag::kListItem);
    }
    EXPECT_EQ(g_SceneMenu, nullptr);
    EXPECT_EQ(ScriptGetVar(kAnswer), r.answer);
    EXPECT_EQ(g_ExtraMode, r.extra);
    EXPECT_EQ(ScriptGetVar(kPageVar), r.pageAfter);
    EXPECT_EQ(g_Result, 0);
    EXPECT_EQ(g_EffectState, 0);
  }

  // The replayed scene ends in a return to the title: back to the list, at the page shown.
  gamekit::ScenarioBuilder b;
  b.Cmd(108, {Arg::Var(kPageVar), Arg::Var(kAnswer)});
  Run(b, 2);
  ClickCell(0, 0);
  ASSERT_EQ(g_ExtraMode, 3);
  // Asks for the title, but a replay is running (g_ExtraMode 3), so ReturnToTitle turns the target
  // into 3 and keeps page 2 in g_ReplayScene.
  g_ReturnTarget = 1;
  ReturnToTitle();
  EXPECT_EQ(g_ReturnTarget, 3);
  EXPECT_EQ(g_ReplayScene, 2);
}

TEST_F(ExtrasCommandsTest, TheMusicRoomPlaysATrackAndGivesTheMusicSwitchBack) {
  effecttest::RecordedSound sound;
  // Started before the switch goes off, so there is music for the room to stop.
  PlayBgm(5, 1, 0);
  g_OptBgm = 2;  // music off: the room plays anyway
  gamekit::ScenarioBuilder b;
  b.Cmd(102, {Arg::Var(kAnswer)});
  Run(b, 0);
  ASSERT_NE(g_BgmMenu, nullptr);
  EXPECT_EQ(g_GameMode, GameMode::kMusicRoom);
  EXPECT_EQ(g_OptBgm, 1) << "music on while the room is open";
  EXPECT_EQ(g_BgmNo, 0) << "the music before it stopped";
  // Track rows are 28 high from y = 60, so the third is clicked at 60 + 56 + 5 = 121.
  ClickAt(200, 60 + 2 * 28 + 5);  // track 3
  EXPECT_EQ(g_BgmNo, 3);
  // Choosing a track leaves the room open and the script waiting; only the return button gives the
  // answer.
  EXPECT_NE(g_BgmMenu, nullptr);
  ClickAt(600, 560);  // return
  EXPECT_EQ(ScriptGetVar(kAnswer), 28);
  EXPECT_EQ(g_BgmMenu, nullptr);
  // The player's own setting is back, although the room had put it to 1.
  EXPECT_EQ(g_OptBgm, 2);
  EXPECT_EQ(g_GameMode, GameMode::kReading);
  EXPECT_EQ(g_EffectState, 0) << "the closing transition ends at rest";
  EXPECT_STREQ(g_BgName, "BLACK");
}

}  // namespace
