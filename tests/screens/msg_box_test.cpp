// The game's message box: the frame by the longest line, the answer of the clicked button, the
// pointer hidden over the picture shown for the question, a question asked while one is shown,
// and the system box before the engine exists.
#include "screens_fixture.h"

#include "platform/msgbox.h"
#include "shell/msg_box.h"

namespace {

namespace hl = plat::headless;
using screentest::At;

struct Seen {
  int32_t x = -1;
  bool cursor = false;
  int nested = -1;
  MsgDlg* dialog = nullptr;
};
Seen g_seen;

void LookAtTheDialog() {
  g_seen.x = g_MsgDlg != nullptr ? g_MsgDlg->X() : -1;
  g_seen.cursor = plat::IsCursorShown();
  g_seen.dialog = g_MsgDlg;
}
void AskAgain() { g_seen.nested = MsgBox("again?", "", 4); }

class MsgBoxTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    g_seen = Seen();
  }
  // Clicks button i of the dialog that the question at `at` shows (type as given, standard or
  // wide frame) once it is up.
  static void AnswerWith(uint64_t at, int type, bool wide, int i) {
    const int32_t w = wide ? gamekit::kDialogWideFrameW : gamekit::kDialogFrameW;
    const int32_t x = (800 - w) / 2, y = (600 - gamekit::kDialogFrameH) / 2;
    const int n = type == 0 ? 1 : 2;
    const int32_t bx = n == 1 ? x + (w - 64) / 2 : x + w - (n - i) * 72;
    hl::Click(at, bx + 20, y + gamekit::kDialogFrameH - 20);
  }
};

TEST_F(MsgBoxTest, TheLongestLineChoosesTheFrameAndTheClickedButtonAnswers) {
  struct Case {
    std::string text;
    bool wide;
  };
  const std::string l33(33, 'x'), l34(34, 'x');
  const Case cases[] = {
      {l33, false},
      {l34, true},
      {"short\n" + l33 + "\nshort", false},
      {"short\n" + l34, true},
      {"  " + l33, false},  // the blanks a line starts with do not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    g_seen = Seen();
    const uint64_t now = plat::NowMs();
    At(now + 300, &LookAtTheDialog);
    AnswerWith(now + 500, 4, c.wide, 1);
    EXPECT_EQ(MsgBox(c.text.c_str(), "caption", 4 | plat::kMbIconQuestion), 7);
    const int32_t w = c.wide ? gamekit::kDialogWideFrameW : gamekit::kDialogFrameW;
    EXPECT_EQ(g_seen.x, (800 - w) / 2);
    EXPECT_EQ(g_MsgDlg, nullptr);
    EXPECT_EQ(g_GameMode, GameMode::kReading);
  }
  EXPECT_TRUE(hl::MessageBoxes().empty()) << "the system box is not asked";
}

TEST_F(MsgBoxTest, APointerHiddenOverThePictureShowsDuringTheQuestionOnly) {
  g_CursorHidden = 1;
  g_SavedCursor = kArrowCursor;
  plat::ShowCursor(false);
  At(1300, &LookAtTheDialog);
  AnswerWith(1500, 0, false, 0);
  EXPECT_EQ(MsgBox("notice", "", 0), 1);
  EXPECT_TRUE(g_seen.cursor);
  EXPECT_FALSE(plat::IsCursorShown());
  EXPECT_EQ(g_SavedCursor, kArrowCursor) << "the cursor to show again is remembered";
}

TEST_F(MsgBoxTest, AQuestionWhileOneIsShownIsRefusedAndTheFirstStaysAnswerable) {
  At(1300, &AskAgain);
  At(1400, &LookAtTheDialog);
  AnswerWith(1600, 4, false, 0);
  EXPECT_EQ(MsgBox("quit?", "", 4), 6);
  EXPECT_EQ(g_seen.nested, 7) << "refused with No";
  EXPECT_NE(g_seen.dialog, nullptr) << "the first dialog is still the one shown";
  EXPECT_TRUE(hl::MessageBoxes().empty());
}

TEST_F(MsgBoxTest, WithoutTheEngineTheSystemBoxAnswers) {
  DestroyGfxEngine();
  hl::QueueMessageBoxAnswer(plat::kIdNo);
  EXPECT_EQ(MsgBox("quit?", "caption", 4), 7);
  ASSERT_EQ(hl::MessageBoxes().size(), 1u);
  EXPECT_EQ(hl::MessageBoxes()[0].text_raw, "quit?");
  EXPECT_EQ(hl::MessageBoxes()[0].type, 4u);
}

}  // namespace
