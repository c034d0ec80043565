// The text-entry dialog: where it opens, the comment it starts with, typing and composing
// Japanese through the window procedure within its 24 bytes, Enter and Esc through the key
// routing, the device reset, and the window's input-method context around it.
#include <cstring>
#include <string>

#include "gamekit/edit_box_art.h"
#include "graphics/device_reset.h"
#include "platform/codepage.h"
#include "platform/input.h"
#include "save/save_file.h"
#include "save/save_flow.h"
#include "screens/screens.h"
#include "screens/text_entry.h"
#include "screens_fixture.h"
#include "shell/ime_context.h"
#include "shell/waits.h"

namespace screentest {
namespace {

std::string Sj(const char* utf8) { return plat::Utf8ToCp932(utf8); }

int g_commits = 0, g_forgets = 0;

class TextEntryTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(gamekit::WriteEditBoxPicture(folder_));
    InstallTextEntryLinks();
    g_commits = g_forgets = 0;
    g_InputLinks.save_load_commit_named_save = [] { ++g_commits; };
    g_InputLinks.save_load_clear_pending_slot = [] { ++g_forgets; };
    // As start-up leaves it: the program's own context made, the window without one, the
    // desktop's kept.
    ResetImeContext();
    g_ImeContext = kOwnImeContext;
    g_ImeSavedContext = kDesktopImeContext;
    std::memset(g_SlotSummary, 0, sizeof(g_SlotSummary));
    std::memset(g_PathBuf, 0, sizeof(g_PathBuf));
    g_GameMode = GameMode::kSaveScreen;
  }
  void TearDown() override {
    DeleteTextEntry();
    ResetImeContext();
    g_ImeContext = g_ImeSavedContext = 0;
    g_ScreenResets[static_cast<int>(ResetScreen::kTextEntry)] = {};
    ScreenTest::TearDown();
  }
  // Scripted input now, then every message it makes handled.
  static void Run() {
    plat::Sleep(1);
    PumpMessages();
  }
  static std::string Text() {
    char buf[64];
    g_EditDlg->GetEditText(0, buf, sizeof buf);
    return buf;
  }
};

TEST_F(TextEntryTest, TheBoxSitsOnTheSlotsTextLine) {
  const struct {
    int slot;
    int32_t x, y;
  } cases[] = {{7, 533, 305}, {4, 153, 497}, {0, 153, 113}, {-1, 153, 476}};
  for (const auto& c : cases) {
    OpenTextEntry(c.slot, 0);
    ASSERT_NE(g_FocusEdit, nullptr);
    EXPECT_EQ(g_FocusEdit->m_x, c.x) << c.slot;
    EXPECT_EQ(g_FocusEdit->m_y, c.y) << c.slot;
    DeleteTextEntry();
  }
}

TEST_F(TextEntryTest, OpensWithTheSlotsCommentAndGivesTheWindowsContextBackWhenDeleted) {
  std::strcpy(g_SlotSummary[3].label, "0123456789");
  OpenTextEntry(3, 3);
  EXPECT_TRUE(TextEntryOpen());
  EXPECT_EQ(g_GameMode, GameMode::kTextEntry);
  EXPECT_EQ(g_Gfx->m_modalPanel, g_EditDlg);
  EXPECT_EQ(Text(), "0123456789");
  EXPECT_EQ(g_FocusEdit->m_caret, 10);
  EXPECT_EQ(g_FocusEdit->m_byteLimit, 24);
  EXPECT_EQ(g_FocusEdit->m_compositionLimit, 28);
  EXPECT_EQ(ImeWindowContext(), kOwnImeContext);
  EXPECT_TRUE(plat::IsTextInputActive());
  EXPECT_EQ(g_WaitReason, WaitReason::kCaret);
  OpenTextEntry(4, 4);  // one at a time
  EXPECT_EQ(g_FocusEdit->m_y, 3 * 96 + 113);

  DeleteTextEntry();
  EXPECT_FALSE(TextEntryOpen());
  EXPECT_EQ(g_GameMode, GameMode::kSaveScreen);
  EXPECT_EQ(g_Gfx->m_modalPanel, nullptr);
  EXPECT_EQ(g_FocusEdit, nullptr);
  EXPECT_EQ(ImeWindowContext(), 0);
  EXPECT_EQ(g_ImeSavedContext, kDesktopImeContext);
  EXPECT_FALSE(plat::IsTextInputActive()) << "text input as start-up left it";
  EXPECT_EQ(g_WaitReason, WaitReason::kNone);
}

TEST_F(TextEntryTest, TypingAndComposingJapaneseUpToTwentyFourBytesThenEnterSaves) {
  OpenTextEntry(0, 0);
  hl::TextInput(plat::NowMs(), "Save");
  hl::TextEditing(plat::NowMs(), "にっき", 3, 0);
  Run();
  EXPECT_EQ(Text(), "Save") << "a composition is shown, not yet in the text";
  hl::TextEditing(plat::NowMs(), "日記", 0, 2);
  // The input method takes the press of the Enter that commits; its release reaches the window
  // and is swallowed.
  hl::TextInput(plat::NowMs(), "日記");
  hl::KeyUp(plat::NowMs(), plat::kVkReturn);
  Run();
  EXPECT_EQ(Text(), "Save" + Sj("日記"));
  EXPECT_TRUE(TextEntryOpen());
  // Backspace takes the double-byte character whole.
  hl::KeyPress(plat::NowMs(), plat::kVkBack);
  Run();
  EXPECT_EQ(Text(), "Save" + Sj("日"));
  // Up to 24 bytes: 6 + 17 = 23, one byte left refuses the double-byte character.
  hl::TextInput(plat::NowMs(), "12345678901234567");
  hl::TextInput(plat::NowMs(), "あx");
  Run();
  const std::string full = "Save" + Sj("日") + "12345678901234567x";
  EXPECT_EQ(Text(), full);
  EXPECT_EQ(full.size(), 24u);

  hl::KeyPress(plat::NowMs(), plat::kVkReturn);
  Run();
  EXPECT_FALSE(TextEntryOpen());
  EXPECT_EQ(std::string(g_PathBuf), full);
  EXPECT_EQ(g_commits, 1);
  EXPECT_EQ(g_forgets, 0);
}

TEST_F(TextEntryTest, EscapeOrTheRightButtonEndsWithoutTheText) {
  for (bool by_button : {false, true}) {
    g_forgets = 0;
    OpenTextEntry(0, 0);
    hl::TextInput(plat::NowMs(), "abc");
    if (by_button) {
      hl::RightClick(plat::NowMs(), 400, 300);
    } else {
      hl::KeyPress(plat::NowMs(), plat::kVkEscape);
    }
    Run();
    EXPECT_FALSE(TextEntryOpen()) << by_button;
    EXPECT_EQ(g_PathBuf[0], '\0') << by_button;
    EXPECT_EQ(g_forgets, 1) << by_button;
    EXPECT_EQ(g_commits, 0) << by_button;
    EXPECT_FALSE(plat::IsTextInputActive()) << by_button;
  }
}

TEST_F(TextEntryTest, MouseActsOnlyInsideTheBox) {
  std::strcpy(g_SlotSummary[0].label, "abcdef");
  OpenTextEntry(0, 0);  // the box at (153, 113), 9 pixels a character
  g_EditDlg->OnLButtonDown(153 + 9 * 5, 115);
  g_EditDlg->OnMouseMove(153 + 9 * 2, 115);
  g_EditDlg->OnMouseMove(153, 200);  // leaving the box ends the drag as a selection
  EXPECT_EQ(g_FocusEdit->m_selStart, 5);
  EXPECT_EQ(g_FocusEdit->m_selLength, -3);
  EXPECT_EQ(g_FocusEdit->m_dragAnchor, -1);
  g_EditDlg->OnLButtonDown(100, 115);  // outside: the selection stays
  g_EditDlg->OnLButtonUp(100, 115);
  EXPECT_EQ(g_FocusEdit->m_selLength, -3);
  g_LetterboxX = 40;  // the box is drawn 40 pixels to the right: so is its hit area
  g_EditDlg->OnLButtonDown(153 + 5, 115);
  EXPECT_EQ(g_FocusEdit->m_selLength, -3);
  g_EditDlg->OnLButtonDown(153 + 40 + 9 * 1, 115);
  g_EditDlg->OnLButtonUp(153 + 40 + 9 * 1, 115);
  g_LetterboxX = 0;
  EXPECT_EQ(g_FocusEdit->m_selStart, -1);
  EXPECT_EQ(g_FocusEdit->m_caret, 1);
}

TEST_F(TextEntryTest, ADeviceResetKeepsTextCaretAndLimits) {
  OpenTextEntry(9, 0);
  hl::TextInput(plat::NowMs(), "日本語");
  hl::KeyPress(plat::NowMs(), plat::kVkLeft);
  hl::TextEditing(plat::NowMs(), "か", 1, 0);
  Run();
  ASSERT_EQ(g_FocusEdit->m_caret, 4);
  ScreenResetEntry& entry = g_ScreenResets[static_cast<int>(ResetScreen::kTextEntry)];
  ASSERT_EQ(entry.open(), g_EditDlg);
  entry.release();
  EXPECT_EQ(g_FocusEdit, nullptr);
  EXPECT_EQ(std::string(g_EditDlg->KeptText()), Sj("日本語"));
  entry.rebuild();
  ASSERT_NE(g_FocusEdit, nullptr);
  EXPECT_EQ(Text(), Sj("日本語"));
  EXPECT_EQ(g_FocusEdit->m_caret, 4);
  EXPECT_EQ(g_FocusEdit->m_compositionLimit, 28) << "as at opening";
  EXPECT_EQ(g_FocusEdit->m_x, 533);
  EXPECT_TRUE(plat::IsTextInputActive());
}

}  // namespace
}  // namespace screentest
