// The edit box: typing and committing within its byte limit on character boundaries, the
// caret and selections by keys and mouse, and the composition drawn at the caret.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/codepage.h"
#include "platform/headless/headless.h"
#include "platform/headless/window_headless.h"
#include "platform/input.h"
#include "platform/window.h"
#include "shell/ime_context.h"
#include "shell/startup.h"
#include "shell/wait_timer.h"
#include "ui/edit_box.h"
#include "ui_fixture.h"

namespace {

namespace hl = plat::headless;
std::string Sj(const char* utf8) { return plat::Utf8ToCp932(utf8); }

class EditBoxTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    hl::Reset();
    hl::ResetWindow();
    ASSERT_TRUE(plat::CreateMainWindow("", 800, 600, 0, 0));
    UiTest::SetUp();
    g_ImeContext = kOwnImeContext;
    ResetImeContext();
    ImeAssociateContext(kOwnImeContext);
    Add(kEditBox, {100, 50, 236, 20}, uitest::Pic(0, 30, 20));
    panel_ = std::make_unique<Panel>();
    Build(*panel_);
    panel_->FocusEdit(0);
    box_ = g_FocusEdit;
    ASSERT_NE(box_, nullptr);
  }
  void TearDown() override {
    panel_.reset();
    ImeAssociateContext(0);
    ResetImeContext();
    g_ImeContext = 0;
    SetWaitTimer(1, 0, 0);
    UiTest::TearDown();
    plat::DestroyMainWindow();
  }
  std::string Text() const { return box_->m_text; }
  void Type(const std::string& bytes) {
    for (unsigned char c : bytes) box_->OnChar(c);
  }
  void Commit(const std::string& cp932) {
    plat::SetImeString(true, cp932.data(), cp932.size());
    last_cut_ = box_->OnImeResult();
  }
  void Compose(const std::string& cp932, plat::ImeCaret caret = {}) {
    plat::SetImeComposition(cp932.data(), cp932.size(), caret);
    box_->OnImeComposition();
  }
  static void Shift(bool down) { plat::SetKeyDown(plat::kVkShift, down); }

  std::unique_ptr<Panel> panel_;
  EditBox* box_ = nullptr;
  int last_cut_ = 0;
};

TEST_F(EditBoxTest, FocusOpensTheInputMethodAndDestructionClosesIt) {
  EXPECT_TRUE(plat::IsTextInputActive());
  EXPECT_EQ(g_WaitReason, WaitReason::kCaret);
  ASSERT_FALSE(hl::TextInputSpots().empty());
  EXPECT_EQ(hl::TextInputSpots().back(), (hl::TextInputSpot{100, 50, 16}));
  panel_.reset();
  EXPECT_EQ(g_FocusEdit, nullptr);
  EXPECT_FALSE(plat::IsTextInputActive());
  EXPECT_EQ(g_WaitReason, WaitReason::kNone);
}

TEST_F(EditBoxTest, TypedAndCommittedTextStaysWithinTheByteLimitOnCharacterBoundaries) {
  struct Case {
    const char* name;
    int32_t limit;
    std::string start, typed, text;
  };
  const Case cases[] = {
      {"ascii", 24, "", "Save 1", "Save 1"},
      {"japanese as lead and trail bytes", 24, "", Sj("日本a"), Sj("日本a")},
      {"at the limit nothing goes in", 4, "abcd", "e" + Sj("あ"), "abcd"},
      {"one byte of room refuses a double-byte character whole", 4, "abc", Sj("あ") + "d", "abcd"},
      {"a lead byte without its trail is dropped", 24, "", "\x82\x08z", "z"},
      {"tab is ignored, a NUL too", 24, "", std::string("a\tb\0c", 5), "abc"},
  };
  for (const Case& c : cases) {
    box_->SetLimits(c.limit, 28);
    box_->SetText(c.start.c_str(), static_cast<int32_t>(c.start.size()));
    Type(c.typed);
    EXPECT_EQ(Text(), c.text) << c.name;
    EXPECT_EQ(box_->m_caret, static_cast<int32_t>(c.text.size())) << c.name;
  }
  // Enter and Esc as characters change nothing and say so.
  EXPECT_EQ(box_->OnChar(13), -1);
  EXPECT_EQ(box_->OnChar(27), -1);

  // A commit is cut to the room left on a character boundary, and the cut is reported.
  box_->SetLimits(24, 28);
  box_->SetText("0123456789012345678901", 22);
  Commit(Sj("日本"));
  EXPECT_EQ(last_cut_, 1);
  EXPECT_EQ(Text(), "0123456789012345678901" + Sj("日"));
  Commit(Sj("語"));
  EXPECT_EQ(last_cut_, 1) << "at the limit a commit is cut to nothing";
  EXPECT_EQ(Text().size(), 24u);
  box_->SetText("", 0);
  Commit(Sj("こんにちは"));
  EXPECT_EQ(last_cut_, 0);
  EXPECT_EQ(box_->m_caret, 10);
  plat::SetImeString(true, "", 0);
  EXPECT_EQ(box_->OnImeResult(), -1);

  // Limits and copies are bounded by the buffer.
  box_->SetLimits(5000, 5000);
  EXPECT_EQ(box_->m_byteLimit, kEditBoxMaxBytes);
  EXPECT_EQ(box_->m_compositionLimit, kEditBoxMaxBytes);
  const std::string big(2000, 'x');
  box_->SetText(big.c_str(), 5000);
  EXPECT_EQ(Text().size(), static_cast<size_t>(kEditBoxMaxBytes));
  Type("y");
  EXPECT_EQ(Text().size(), static_cast<size_t>(kEditBoxMaxBytes));
  char small[6];
  EXPECT_EQ(panel_->GetEditText(0, small, sizeof small), kEditBoxMaxBytes);
  EXPECT_STREQ(small, "xxxxx");
  const std::string kana = Sj("あいう");
  box_->SetText(kana.c_str(), 3);  // a caret inside a character goes back to its start
  EXPECT_EQ(box_->m_caret, 2);
  EXPECT_EQ(panel_->GetEditText(0, small, 4), 2);
  EXPECT_EQ(std::string(small), Sj("あ")) << "no half character in a short buffer";
  EXPECT_EQ(panel_->GetEditText(1, small, 4), -1) << "no second box";
}

TEST_F(EditBoxTest, CaretAndSelectionByKeysOverDoubleByteCharacters) {
  const std::string text = Sj("あいう") + "ab";  // bytes: あ 0-1, い 2-3, う 4-5, a 6, b 7
  box_->SetText(text.c_str(), 4);

  // Shift+Home from the middle: a negative selection to the start, the caret at 0; releasing
  // Shift keeps it.
  Shift(true);
  EXPECT_EQ(box_->OnKeyUp(plat::kVkHome), 0);
  EXPECT_EQ(box_->m_selStart, 4);
  EXPECT_EQ(box_->m_selLength, -4);
  EXPECT_EQ(box_->m_caret, 0);
  Shift(false);
  box_->OnKeyUp(plat::kVkShift);
  EXPECT_EQ(box_->m_selLength, -4);
  // Delete over the negative selection removes its bytes, the caret at its start.
  box_->OnKeyDown(plat::kVkDelete);
  EXPECT_EQ(Text(), Sj("う") + "ab");
  EXPECT_EQ(box_->m_caret, 0);
  EXPECT_EQ(box_->m_selStart, -1);

  // Shift+Right over a double-byte character grows by 2, then by 1 over a single one.
  Shift(true);
  box_->OnKeyDown(plat::kVkRight);
  EXPECT_EQ(box_->m_selLength, 2);
  box_->OnKeyDown(plat::kVkRight);
  EXPECT_EQ(box_->m_selLength, 3);
  box_->OnKeyDown(plat::kVkLeft);
  EXPECT_EQ(box_->m_selLength, 2);
  box_->OnKeyDown(plat::kVkLeft);
  EXPECT_EQ(box_->m_selLength, 0) << "back over the double-byte character in one step";
  Shift(false);
  box_->OnKeyUp(plat::kVkShift);
  EXPECT_EQ(box_->m_selStart, -1) << "an empty selection ends with Shift";

  // Plain arrows step whole characters; Backspace after a double-byte one removes both bytes.
  box_->OnKeyDown(plat::kVkRight);
  EXPECT_EQ(box_->m_caret, 2);
  box_->OnKeyDown(plat::kVkRight);
  box_->OnKeyDown(plat::kVkLeft);
  EXPECT_EQ(box_->m_caret, 2);
  box_->OnChar(8);
  EXPECT_EQ(Text(), "ab");
  EXPECT_EQ(box_->m_caret, 0);
  box_->OnChar(8);  // at the start nothing goes
  EXPECT_EQ(Text(), "ab");
  box_->OnKeyUp(plat::kVkEnd);
  EXPECT_EQ(box_->m_caret, 2);
  EXPECT_EQ(box_->OnKeyUp(plat::kVkReturn), -2);
  EXPECT_EQ(box_->OnKeyUp(plat::kVkEscape), -1);
}

TEST_F(EditBoxTest, PointerPlacesTheCaretByThePixelMetric) {
  const std::string text = "a" + Sj("あ") + "b";  // font 16: a [0, 9), あ [9, 27), b [27, 36)
  box_->SetText(text.c_str(), 0);
  const struct {
    int32_t x;
    int32_t index;
  } cases[] = {{100, 0}, {108, 0}, {109, 1}, {126, 1}, {127, 3}, {135, 3}, {136, 4}, {400, 4}, {50, 4}};
  for (const auto& c : cases) EXPECT_EQ(box_->CharIndexAt(c.x), c.index) << c.x;
  g_LetterboxX = 20;  // the box is drawn 20 pixels to the right
  EXPECT_EQ(box_->CharIndexAt(129), 1);
  g_LetterboxX = 0;

  // A drag makes a selection with the caret at its left end; a click right of the text puts the
  // caret at the end.
  box_->OnLButtonDown(130, 55);
  box_->OnMouseMove(105, 55);
  box_->OnLButtonUp(105, 55);
  EXPECT_EQ(box_->m_selStart, 3);
  EXPECT_EQ(box_->m_selLength, -3);
  EXPECT_EQ(box_->m_caret, 0);
  box_->OnLButtonDown(300, 55);
  EXPECT_EQ(box_->m_selStart, -1) << "a press ends the selection";
  box_->OnLButtonUp(300, 55);
  EXPECT_EQ(box_->m_caret, 4);
  // Leaving the box during a drag turns the dragged span into a selection.
  box_->OnLButtonDown(100, 55);
  box_->OnMouseMove(128, 55);
  box_->EndDrag();
  EXPECT_EQ(box_->m_selStart, 0);
  EXPECT_EQ(box_->m_selLength, 3);
  EXPECT_EQ(box_->m_dragAnchor, -1);
  // Keys go on during a drag: a span dragged over text that was deleted meanwhile leaves the
  // caret inside what is left.
  box_->SetText("abcdef", 0);
  box_->OnLButtonDown(100 + 9 * 6, 55);
  box_->OnMouseMove(100 + 9 * 5, 55);
  for (int i = 0; i < 6; ++i) box_->OnKeyDown(plat::kVkDelete);
  box_->EndDrag();
  EXPECT_EQ(box_->m_caret, 0);
  Type("z");
  EXPECT_EQ(Text(), "z");
}

TEST_F(EditBoxTest, WhileComposingMouseAndKeysAreIgnored) {
  box_->SetText("abc", 3);
  plat::SetImeString(false, Sj("か").data(), 2);
  box_->OnLButtonDown(100, 55);
  box_->OnLButtonUp(100, 55);
  box_->OnKeyDown(plat::kVkLeft);
  EXPECT_EQ(box_->OnKeyUp(plat::kVkReturn), 0);
  box_->OnChar('x');
  box_->OnChar(8);
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(box_->m_caret, 3);
  EXPECT_EQ(box_->m_dragAnchor, -1);
}

TEST_F(EditBoxTest, CompositionIsDrawnAtTheCaretAndCutToWhatFits) {
  // Font 0 draws "あ" as a block; the composition's clauses in the third colour (red here), its
  // target clause in the fourth (blue).
  const TextStyle saved = engine_->m_textStyle;
  engine_->m_textStyle.size = 16;
  GlyphCache& cache = engine_->m_glyphCaches[0];
  engine_->GlyphCacheAdd(0, gfxtest::kGlyphA, 2);
  std::memset(cache.bitmaps[cache.count], 255, kGlyphPageSize);
  ++cache.count;
  engine_->m_textStyle = saved;
  const uint32_t colours[4] = {0xFFFFFF, 0, 0x0000FF, 0xFF0000};
  box_->SetFont(16, colours);
  box_->SetLimits(24, 28);
  box_->SetText("ab", 1);

  const std::string aa = Sj("ああ");
  Compose(aa, plat::ImeCaret{4, 2, 2});
  TextLayer& layer = *box_->m_layer;
  const int32_t start = 9;  // the caret's pixel x: after "a"
  const uint8_t* ordinary = layer.PixelA(start + 8, 8);
  const uint8_t* target = layer.PixelA(start + 18 + 8, 8);
  EXPECT_GT(ordinary[2], 200);  // red
  EXPECT_LT(ordinary[0], 50);
  EXPECT_GT(target[0], 200);  // blue
  EXPECT_LT(target[2], 50);
  EXPECT_EQ(hl::CompositionCancels(), 0);

  // Over the limit: shown cut to whole characters; nothing fitting asks the input method to drop it.
  box_->SetLimits(24, 6);  // text 2 bytes: room 4, two characters of the three
  const std::string three = Sj("あああ");
  Compose(three, plat::ImeCaret{6, 0, 0});
  EXPECT_NE(layer.PixelA(start + 36 + 8, 8)[3], 255) << "the third character is not drawn";
  EXPECT_EQ(hl::CompositionCancels(), 0);
  box_->SetLimits(24, 3);  // room 1: not one character
  Compose(three);
  EXPECT_EQ(hl::CompositionCancels(), 1);
  box_->SetLimits(24, 1);  // the text alone is already past it
  Compose(three);
  EXPECT_EQ(hl::CompositionCancels(), 2);
  plat::SetImeString(false, "", 0);
  EXPECT_EQ(box_->OnImeComposition(), -1);
}

}  // namespace
