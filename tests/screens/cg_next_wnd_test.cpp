// The picture viewer's command and buttons on a headless engine over the software device: the
// script's command 105 assembled and run, clicks through the window procedure, the automatic
// advance on the virtual clock and the back button's return to the title.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gamekit/assembler.h"
#include "gamekit/viewer_art.h"
#include "graphics/sprite_base.h"
#include "screens/cg_next_wnd.h"
#include "screens/screens_fixture.h"
#include "script/cmd_screens.h"
#include "script/command.h"
#include "script/image.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "shell/menu_commands.h"
#include "support/run_messages.h"

namespace {

using gamekit::Arg;
using screentest::At;
using screentest::hl::ButtonDown;
using screentest::hl::Click;

// The variable named in command 105, where the script finds the player's answer.
constexpr uint16_t kVar = 7;
constexpr uint16_t kPageVar = 12;

// Runs a script of two commands, 105 and the end. The viewer's state lives in globals that outlast
// a test, so both SetUp and TearDown put them back.
class CgNextWndTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(gamekit::WriteViewerPictures(folder_));
    InstallCgNextWndLinks();
    g_ScriptResume = &ScriptRun;
    g_CgViewerResult = kViewerNone;
    g_EffectSpeed = 0;
    g_LetterboxX = g_LetterboxY = 0;
    gamekit::ScenarioBuilder b;
    b.Cmd(105, {Arg::Var(kVar)});
    b.End();
    image_ = b.Build();
    ASSERT_TRUE(b.ok());
    ScriptSetImage(image_.data(), static_cast<uint32_t>(image_.size()));
    // 0x55 is none of the viewer's results, so finding it later proves that the command has not
    // answered yet.
    ScriptSetVar(kVar, 0x55);
  }
  void TearDown() override {
    DeleteCgNextWnd();
    g_LetterboxX = g_LetterboxY = 0;
    g_CgViewerResult = kViewerNone;
    g_ExtraMode = 0;
    g_ResumeOp = 0;
    // The script is given a pointer into image_, so it must let go before the fixture is
    // destroyed.
    ScriptSetImage(nullptr, 0);
    ScreenTest::TearDown();
  }
  static void RunUntil(uint64_t t) { testsupport::RunMessagesUntil(t); }
  // The command's first entry: the buttons stand and the script waits in mode 27.
  void StartViewer() {
    // Starting from offset 0 again lets one test open the viewer several times.
    ScriptJump(0);
    g_StopFlag = 0;
    ScriptRun(0);
    // A fatal assertion leaves just this helper and not the test that called it, so a test that
    // uses the window afterwards checks the pointer again.
    ASSERT_NE(g_CgNextWnd, nullptr);
    ASSERT_EQ(g_GameMode, GameMode::kViewerButtons);
    ASSERT_TRUE(g_Gfx->IsActivePanel(g_CgNextWnd));
  }
  std::vector<uint8_t> image_;
};

// The command is entered twice. The first entry shows the buttons and waits; the click records a
// result and resumes the script, and the second entry stores it in the variable and deletes the
// buttons.
TEST_F(CgNextWndTest, AClickGivesNextOrAutomaticAdvanceAndTheReEntryDeletesTheButtons) {
  struct Case {
    int lx, ly;  // the letterbox offset
    int x, y;
    int hovered;
    uint16_t result;
  };
  // The buttons move with the letterbox: at offset (100, 40) the point (110, 90) is (10, 50) in
  // the picture, the automatic button. A hover of -1 means no button, and a click there counts as
  // next.
  const Case cases[] = {
      {0, 0, 10, 50, kViewerAutoButton, kViewerAuto},
      {0, 0, 10, 70, kViewerNextButton, kViewerNext},
      {0, 0, 400, 300, -1, kViewerNext},  // on the picture: next
      {100, 40, 110, 90, kViewerAutoButton, kViewerAuto},
      {100, 40, 10, 50, -1, kViewerNext},  // where the button was before the offset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") offset " +
                 std::to_string(c.lx));
    g_LetterboxX = c.lx;
    g_LetterboxY = c.ly;
    g_CgViewerResult = kViewerNone;
    StartViewer();
    // The pointer moves first and the hover is read before the click, because the click deletes
    // the window that holds it.
    screentest::hl::MouseMove(plat::NowMs64() + 50, c.x, c.y);
    RunUntil(plat::NowMs64() + 100);
    ASSERT_NE(g_CgNextWnd, nullptr);
    EXPECT_EQ(g_CgNextWnd->m_hovered, c.hovered);
    Click(plat::NowMs64() + 100, c.x, c.y);
    RunUntil(plat::NowMs64() + 300);
    EXPECT_EQ(ScriptGetVar(kVar), c.result);
    EXPECT_EQ(g_CgNextWnd, nullptr);
    EXPECT_EQ(g_GameMode, GameMode::kReading);
    EXPECT_EQ(g_ResumeOp, 0u);
    // Automatic advance is remembered for the next picture, while next is used up by this one.
    EXPECT_EQ(g_CgViewerResult, c.result == kViewerAuto ? kViewerAuto : kViewerNone);
  }
}

TEST_F(CgNextWndTest, TheSaveButtonSavesAndLeavesTheButtonsWaiting) {
  std::strcpy(g_BgName, "..");  // a name that may not become a file: the player is told
  StartViewer();
  // Static because the scheduled function is a plain lambda without captures.
  static bool told;
  told = false;
  // The test body is held inside RunUntil while the message stands, so its OK button has to be
  // pressed by a call scheduled 300 ms after the save click.
  At(plat::NowMs64() + 400, [] {
    told = g_MsgDlg != nullptr;
    if (told) {
      const ControlRect& ok = g_MsgDlg->ButtonRect(0);
      Click(plat::NowMs64() + 50, ok.x + ok.w / 2, ok.y + ok.h / 2);
    }
  });
  // The column at x = 10 has its buttons 20 pixels apart: back at 10, save at 30, automatic at 50
  // and next at 70.
  Click(plat::NowMs64() + 100, 10, 30);
  RunUntil(plat::NowMs64() + 1500);
  EXPECT_TRUE(told) << "SaveBmp told its outcome";
  EXPECT_EQ(g_MsgDlg, nullptr);
  EXPECT_NE(g_CgNextWnd, nullptr);
  EXPECT_EQ(g_GameMode, GameMode::kViewerButtons);
  EXPECT_EQ(g_ResumeOp, kResumeViewer) << "nothing resumed";
  EXPECT_EQ(ScriptGetVar(kVar), 0x55);
}

TEST_F(CgNextWndTest, AutomaticAdvanceWaitsWithoutButtonsAndAPressEndsIt) {
  // 50 x 20 ms on top of 1000 ms gives the 2000 ms expected below.
  g_EffectSpeed = 50;
  g_CgViewerResult = kViewerAuto;
  uint64_t t0 = plat::NowMs64();
  g_StopFlag = 0;
  ScriptRun(0);
  EXPECT_GE(plat::NowMs64() - t0, 2000u) << "1000 + OVERLAP x 20 ms";
  EXPECT_LT(plat::NowMs64() - t0, 2100u);
  EXPECT_EQ(ScriptGetVar(kVar), kViewerAuto);
  EXPECT_EQ(g_CgNextWnd, nullptr);
  EXPECT_EQ(g_CgViewerResult, kViewerAuto) << "the advance stays automatic";
  EXPECT_EQ(g_GameMode, GameMode::kReading);

  ScriptJump(0);
  g_StopFlag = 0;
  t0 = plat::NowMs64();
  // Queued before the script runs, since ScriptRun does not return until the wait is over.
  ButtonDown(t0 + 700, screentest::hl::Button::Left, 400, 300);
  ScriptRun(0);
  EXPECT_GE(plat::NowMs64() - t0, 700u);
  EXPECT_LT(plat::NowMs64() - t0, 800u);
  EXPECT_EQ(ScriptGetVar(kVar), kViewerNone);
  EXPECT_EQ(g_CgViewerResult, kViewerNone) << "the automatic advance ends";
  EXPECT_EQ(g_ResumeOp, 0u);
}

TEST_F(CgNextWndTest, BackReturnsToTheGalleryPageWithoutTouchingTheDeletedButtons) {
  g_ExtraMode = 2;  // the gallery's pictures are shown
  // The page is read through this index: variable 12 holds 3, which comes back as g_ReplayScene.
  g_MenuVarIndex = kPageVar;
  ScriptSetVar(kPageVar, 3);
  StartViewer();
  struct After {
    bool deleted;
    uint8_t mode, target;
    int32_t replay;
    uint32_t resume;
  };
  static After after;
  after = {};
  const uint64_t t = plat::NowMs64() + 100;
  Click(t, 10, 10);
  // Before the restarted scenario's first command (100 ms later) runs the viewer again.
  At(t + 20, [] {
    after = {g_CgNextWnd == nullptr, g_GameMode, g_ReturnTarget, g_ReplayScene, g_ResumeOp};
  });
  RunUntil(t + 50);
  EXPECT_TRUE(after.deleted) << "the return released the buttons";
  EXPECT_EQ(after.target, 2);
  EXPECT_EQ(after.replay, 3) << "the gallery's page";
  EXPECT_EQ(after.mode, GameMode::kWaiting) << "the restart's timer holds the input";
  EXPECT_EQ(after.resume, 0u);
  EXPECT_EQ(g_WaitReason, WaitReason::kRunScript) << "the scenario starts again";
}

}  // namespace
