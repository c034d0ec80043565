// The message dialog: its buttons by type and frame, the lines of its text (and texts too long
// for it), the wait timer and game mode around it, the modal loop driven by scripted clicks and
// ended by the program's end, and its rebuild after a device reset.
#include "screens_fixture.h"

#include <cstring>

#include "graphics/text_layer.h"
#include "script/picture_path.h"

namespace {

using screentest::At;
using screentest::Draws;

constexpr int32_t kFrameH = gamekit::kDialogFrameH;

// Gives the dialog's three-argument constructor the full path of a frame picture; the string is a
// copy, so it outlives the local buffer.
std::string FramePath(const char* name) {
  char path[kCgPathSize];
  MakeCgPath(path, sizeof path, name);
  return path;
}

class MsgDlgTest : public screentest::ScreenTest {};

TEST_F(MsgDlgTest, ButtonsSitByTypeAndFrameAndAnswerWithTheClassicCodes) {
  struct Case {
    int type;
    const char* frame;
    int32_t w;
    // A single button is centred. Several are packed to the right, 72 apart: 64 of button and 8 of
    // gap, so button i of n starts at w - (n - i) * 72 and the last one ends 8 short of the
    // frame's edge.
    std::vector<int32_t> offsets;  // from the frame's left edge
    // In button order: 1 is OK, 2 Cancel, 6 Yes and 7 No.
    std::vector<int> answers;
  };
  const int32_t kStd = gamekit::kDialogFrameW, kWide = gamekit::kDialogWideFrameW;
  const Case cases[] = {
      {0, "MSGDLG", kStd, {(kStd - 64) / 2}, {1}},
      {1, "MSGDLG", kStd, {kStd - 144, kStd - 72}, {1, 2}},
      {3, "MSGDLG", kStd, {kStd - 216, kStd - 144, kStd - 72}, {6, 7, 2}},
      {4, "MSGDLG", kStd, {kStd - 144, kStd - 72}, {6, 7}},
      {0, "MSGDLG512", kWide, {(kWide - 64) / 2}, {1}},
      {1, "MSGDLG512", kWide, {kWide - 144, kWide - 72}, {1, 2}},
      {3, "MSGDLG512", kWide, {kWide - 216, kWide - 144, kWide - 72}, {6, 7, 2}},
      {4, "MSGDLG512", kWide, {kWide - 144, kWide - 72}, {6, 7}},
      {7, "MSGDLG", kStd, {(kStd - 64) / 2}, {1}},  // unknown: OK, so it can be answered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " " << c.frame);
    // Building the dialog is enough to place its buttons, so Click can be asked directly without
    // running the modal loop.
    MsgDlg dlg(FramePath(c.frame).c_str(), "question", c.type);
    const int32_t x = (800 - c.w) / 2, y = (600 - kFrameH) / 2;
    EXPECT_EQ(dlg.X(), x);
    EXPECT_EQ(dlg.Y(), y);
    for (int i = 0; i < kMsgDlgButtons; ++i) {
      const ControlRect& r = dlg.ButtonRect(i);
      // A type with fewer buttons leaves the remaining rectangles with no width.
      if (i >= static_cast<int>(c.offsets.size())) {
        EXPECT_EQ(r.w, 0) << "button " << i << " is not placed";
        continue;
      }
      EXPECT_EQ(r.x, x + c.offsets[i]) << i;
      // 20 of button height and a margin of 8 below it.
      EXPECT_EQ(r.y, y + kFrameH - 28) << i;
      EXPECT_EQ(r.w, 64);
      EXPECT_EQ(r.h, 20);
      EXPECT_EQ(dlg.Click(r.x + 5, r.y + 5), c.answers[i]) << i;
    }
    EXPECT_EQ(dlg.Click(x + 4, y + 4), 0) << "beside the buttons";
  }
}

TEST_F(MsgDlgTest, TheFrameIsCentredInTheGameSize) {
  // Against 800 x 600 the frame has to move by 112 to the right and 84 down.
  g_ScreenWidth = 1024;
  g_ScreenHeight = 768;
  MsgDlg dlg("question", 0);
  EXPECT_EQ(dlg.X(), (1024 - gamekit::kDialogFrameW) / 2);
  EXPECT_EQ(dlg.Y(), (768 - kFrameH) / 2);
}

// Whether row band [y0, y1) of the text layer holds ink from column x0 on, and none before it.
bool InkStartsAt(TextLayer& layer, int32_t x0, int32_t y0, int32_t y1) {
  bool before = false, after = false;
  for (int32_t y = y0; y < y1; ++y) {
    for (int32_t x = 0; x < layer.Width(); ++x) {
      // The fourth byte is the pixel's alpha, and anything not fully transparent counts as ink.
      if (layer.PixelA(x, y)[3] == 0) continue;
      (x < x0 ? before : after) = true;
    }
  }
  // A band without ink fails too, because after stays false.
  return after && !before;
}

TEST_F(MsgDlgTest, LinesAreSplitAtBreaksWithoutTheirLeadingBlanksSixteenPixelsApart) {
  MsgDlg dlg("ABC\n  \tDEF\nGH", 0);
  ASSERT_EQ(dlg.LineCount(), 3);
  EXPECT_STREQ(dlg.Line(0), "ABC");
  EXPECT_STREQ(dlg.Line(1), "DEF");
  EXPECT_STREQ(dlg.Line(2), "GH");
  ASSERT_NE(dlg.m_textLayer, nullptr);
  TextLayer& layer = *dlg.m_textLayer;
  for (int i = 0; i < 3; ++i) {
    // The bands start at 8, 24 and 40 and are 14 high, which leaves two rows between lines
    // unchecked.
    EXPECT_TRUE(InkStartsAt(layer, 8, 8 + 16 * i, 8 + 16 * i + 14)) << "line " << i;
  }
  // From row 58 down the layer must be blank, so no fourth line was drawn.
  for (int32_t y = 8 + 16 * 3 + 2; y < layer.Height(); ++y) {
    for (int32_t x = 0; x < layer.Width(); ++x) ASSERT_EQ(layer.PixelA(x, y)[3], 0) << x << "," << y;
  }
  EXPECT_EQ(dlg.m_textLayer->Visible(), 1);

  // An empty text still makes one line, an empty one, rather than none.
  MsgDlg empty("", 0);
  ASSERT_EQ(empty.LineCount(), 1);
  EXPECT_STREQ(empty.Line(0), "");
}

TEST_F(MsgDlgTest, TextsBeyond255BytesOrSixteenLinesAreCutSafely) {
  // 150 double-byte characters: 255 bytes would end inside the 128th.
  std::string wide;
  for (int i = 0; i < 150; ++i) wide += "\x82\xa0";
  MsgDlg a(wide.c_str(), 0);
  ASSERT_EQ(a.LineCount(), 1);
  // Of the 300 bytes 127 whole characters stay; a 255th byte would be a lead byte without its
  // second half.
  EXPECT_EQ(std::strlen(a.Line(0)), 254u);

  std::string many;
  // These 20 lines come to 130 bytes, well under the byte limit, so only the limit on lines can
  // cut them: line0 to line15 stay and the last four go.
  for (int i = 0; i < 20; ++i) many += "line" + std::to_string(i) + "\n";
  MsgDlg b(many.c_str(), 0);
  ASSERT_EQ(b.LineCount(), kMsgDlgLines);
  for (int i = 0; i < kMsgDlgLines; ++i) {
    EXPECT_EQ(b.Line(i), "line" + std::to_string(i)) << i;
  }
}

TEST_F(MsgDlgTest, TheTimerStopsForTheDialogAndComesBackWithTheModeFromBeforeIt) {
  struct Case {
    int32_t reason;
    uint32_t interval;
  };
  for (const Case c : {Case{WaitReason::kRunScript, 50}, Case{WaitReason::kClickWait, 100},
                       Case{WaitReason::kNone, 0}}) {
    SCOPED_TRACE(c.reason);
    g_GameMode = GameMode::kReading;
    // A first argument of 1 stops the timer, so every case starts without one; the kNone case then
    // leaves it that way.
    SetWaitTimer(1, 0, 0);
    if (c.reason != WaitReason::kNone) SetWaitTimer(0, c.reason, c.interval);
    // On the heap, so that the test picks the moment of destruction: the constructor stops the
    // timer and the destructor starts it again with its old reason and interval.
    auto* dlg = new MsgDlg("question", 4);
    EXPECT_EQ(g_WaitReason, WaitReason::kNone) << "no tick runs inside the dialog";
    EXPECT_EQ(g_GameMode, GameMode::kMessageDialog);
    delete dlg;
    EXPECT_EQ(g_WaitReason, c.reason);
    if (c.reason != WaitReason::kNone) {
      EXPECT_EQ(g_WaitInterval, c.interval);
    }
    // The mode after the next kill is the one from before the timer, never the waiting mode.
    SetWaitTimer(1, 0, 0);
    EXPECT_EQ(g_GameMode, GameMode::kReading);
  }
}

// ---- The modal loop ----------------------------------------------------------------------------

struct Seen {
  // Start values that none of the checks expect, so a look that did not take place makes the test
  // fail.
  uint8_t mode = 0xFF, quit_asking = 0xFF, busy = 0xFF, blocked = 0xFF;
  plat::GamePoint pointer{-1, -1};
  bool modal = false;
};
Seen g_seen;

// RunModal does not return until the question is answered, so this runs from inside it at a set
// time and copies the globals for checking afterwards.
void LookInside() {
  g_seen.mode = g_GameMode;
  g_seen.quit_asking = g_QuitAsking;
  g_seen.busy = g_Busy;
  g_seen.blocked = g_InputBlocked;
  g_seen.pointer = plat::GetCursorPos();
  g_seen.modal = g_Gfx != nullptr && g_Gfx->m_modalPanel == g_MsgDlg;
}

TEST_F(MsgDlgTest, RunModalWaitsForTheClickedButtonAndPutsEverythingBack) {
  g_seen = Seen();
  plat::WarpCursor(10, 10);
  // These three start out as the opposite of what the loop sets, so both the change inside it and
  // the return to the old values can be seen.
  g_QuitAsking = 0;
  g_Busy = 1;
  g_InputBlocked = 1;  // asked from inside a click
  g_MsgDlg = new MsgDlg("question", 4);
  const ControlRect yes = g_MsgDlg->ButtonRect(0);
  const ControlRect no = g_MsgDlg->ButtonRect(1);
  // Both events are scheduled before the blocking call, the look 200 ms ahead of the click that
  // ends the loop.
  At(1500, &LookInside);
  screentest::hl::Click(1700, no.x + 10, no.y + 10);
  EXPECT_EQ(g_MsgDlg->RunModal(), 7);
  EXPECT_EQ(g_seen.mode, GameMode::kMessageDialog);
  EXPECT_EQ(g_seen.quit_asking, 1);
  EXPECT_EQ(g_seen.busy, 0);
  EXPECT_EQ(g_seen.blocked, 0);
  EXPECT_TRUE(g_seen.modal);
  EXPECT_EQ(g_seen.pointer.x, yes.x + 8) << "the pointer goes above the first button";
  EXPECT_EQ(g_seen.pointer.y, yes.y - 8);
  EXPECT_EQ(g_QuitAsking, 0);
  EXPECT_EQ(g_Busy, 1);
  EXPECT_EQ(g_InputBlocked, 1);
  EXPECT_EQ(g_Gfx->m_modalPanel, nullptr);
  EXPECT_EQ(g_Gfx->m_planePtr[0], g_Gfx->m_planeA);
  EXPECT_EQ(plat::GetCursorPos().x, 10) << "the pointer goes back";
  EXPECT_EQ(plat::GetCursorPos().y, 10);
  EXPECT_EQ(g_CursorDepth, 0);
  // RunModal leaves the dialog to its caller, and the game mode is checked only once the dialog is
  // deleted.
  delete g_MsgDlg;
  g_MsgDlg = nullptr;
  EXPECT_EQ(g_GameMode, GameMode::kReading);
}

TEST_F(MsgDlgTest, TheProgramsEndInsideTheLoopEndsItWithTheCloseAnswerAndReleasesOnce) {
  struct Case {
    int type;
    int answer;
  };
  // The close answer is No for Yes/No and Cancel for OK/Cancel; a box with OK alone can only give
  // OK.
  for (const Case c : {Case{4, 7}, Case{1, 2}, Case{0, 1}}) {
    SCOPED_TRACE(c.type);
    // The window destroyed from outside: the screens' release leaves the running dialog, the
    // engine goes, the quit message is posted.
    g_MsgDlg = new MsgDlg("question", c.type);
    // Relative to the current time, as the clock runs on from case to case.
    screentest::ScheduleMainMessage(plat::NowMs() + 300, plat::msg::kDestroy);
    EXPECT_EQ(g_MsgDlg->RunModal(), c.answer);
    EXPECT_EQ(g_Gfx, nullptr);
    plat::Message m;
    // Peeks without removing, so the message is still queued afterwards.
    EXPECT_TRUE(plat::PeekMessage(&m, 0, 0, false));
    EXPECT_EQ(m.id, plat::msg::kQuit) << "the quit stays posted for the main loop";
    // The engine is already gone here, so the destructor has to manage without it.
    delete g_MsgDlg;
    g_MsgDlg = nullptr;
    EXPECT_EQ(g_WaitReason, WaitReason::kNone) << "nothing starts again";
    // The next case on a fresh start.
    while (plat::PeekMessage(&m, 0, 0, true)) {
    }
    ResetShutdownState();
    g_Quitting = 0;
    g_Running = 1;
    // The next dialog needs an engine again, so a failure here stops the test.
    ASSERT_TRUE(CreateGfxEngine());
  }
}

TEST_F(MsgDlgTest, ARebuildAfterAResetDrawsWhatTheDialogDrewBefore) {
  MsgDlg dlg("first line\nsecond", 1);
  // Set by hand because RunModal is not used here; the engine then draws the dialog as part of its
  // frame.
  g_Gfx->m_modalPanel = &dlg;
  dlg.Show(1);
  Draws().clear();
  g_Gfx->RenderFrame();
  const std::vector<screentest::DrawCall> before = Draws();
  // Two empty lists would also compare equal and prove nothing.
  ASSERT_FALSE(before.empty());
  TextLayer& old_layer = *dlg.m_textLayer;
  // The bytes are copied before the release, and the old layer is not touched after it.
  std::vector<uint8_t> old_text(old_layer.PlaneA(), old_layer.PlaneA() + old_layer.PlaneBytes());

  dlg.ReleaseControls();  // what the reset does to every screen
  dlg.Recreate();
  Draws().clear();
  g_Gfx->RenderFrame();
  EXPECT_EQ(Draws(), before);
  ASSERT_NE(dlg.m_textLayer, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(dlg.m_textLayer->PlaneA(),
                                 dlg.m_textLayer->PlaneA() + dlg.m_textLayer->PlaneBytes()),
            old_text);
  // The dialog lives on the stack, so the engine must drop its pointer before the test returns.
  g_Gfx->m_modalPanel = nullptr;
}

}  // namespace
