// The message box the layer draws: wrapping of CP932 text, where the text and the buttons go,
// the pixels drawn there, and the answers to keys and the mouse. All of it without a display.
#include "platform/msgbox_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/input.h"
#include "platform/msgbox.h"

namespace plat {
namespace {

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8); }

std::vector<std::string> Utf8Lines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) out.push_back(Cp932ToUtf8(l));
  return out;
}

class MsgBoxLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MessageBoxFontReady()) << "the Japanese Gothic face is not installed";
    ASSERT_TRUE(font_.Create(Sj("ＭＳ ゴシック").c_str(), 16, 400));
  }
  int Width(const char* utf8) { return TextWidth(font_, Sj(utf8), 16); }
  std::vector<std::string> Wrap(const char* utf8, int max_width) {
    return Utf8Lines(WrapCp932Text(font_, 16, Sj(utf8), max_width));
  }
  Font font_;
};

TEST_F(MsgBoxLayoutTest, WrapsAtTheWidthAtCharacterAndWordBoundaries) {
  struct Case {
    const char* text;
    const char* fits;  // the widest text a line may hold
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // Japanese breaks between any two characters; "表" and "ソ" end in 0x5C, "ー" and "ポ" in
      // bytes that are ASCII letters elsewhere: none of them is cut.
      {"表示ソフトのサーバーポート", "表示ソフト", {"表示ソフト", "のサーバー", "ポート"}},
      // A closing mark stays at the end of the line before it, past the width.
      {"音が出ません。設定を", "音が出ません", {"音が出ません。", "設定を"}},
      {"はい、いいえ", "はい", {"はい、", "いい", "え"}},
      // Single-byte words break after a space, and a word longer than a line is cut.
      {"the sound device is busy", "the sound", {"the sound", "device is", "busy"}},
      {"abcdefghij", "abcd", {"abcd", "efgh", "ij"}},
      // Between a Japanese run and a word, and not before a full stop.
      {"日本語text.", "日本語te", {"日本語", "text."}},
      // Line feeds, CR LF and empty lines are the caller's own lines.
      {"一行目\r\n\n三行目", "一行目", {"一行目", "", "三行目"}},
      {"", "a", {""}},
  };
  for (const Case& c : cases) {
    int max = Width(c.fits);
    EXPECT_EQ(Wrap(c.text, max), c.lines) << c.text;
  }
}

TEST_F(MsgBoxLayoutTest, ButtonsSitInTheBandInOrderAndTheBoxHoldsTheText) {
  struct Case {
    uint32_t type;
    std::vector<int> results;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {kMbOk, {kIdOk}, {"OK"}},
      {kMbOkCancel, {kIdOk, kIdCancel}, {"OK", "キャンセル"}},
      {kMbYesNo | kMbIconQuestion, {kIdYes, kIdNo}, {"はい(Y)", "いいえ(N)"}},
      {kMbYesNoCancel | kMbIconWarning, {kIdYes, kIdNo, kIdCancel}, {"はい(Y)", "いいえ(N)", "キャンセル"}},
  };
  const std::string text = Sj("サウンドデバイスが見つかりませんでした。音を出さずに起動します。");
  for (const Case& c : cases) {
    MessageBoxLayout l = LayoutMessageBox(text, c.type, 200, 400);
    SCOPED_TRACE(c.type);
    EXPECT_EQ(l.results, c.results);
    EXPECT_EQ(Utf8Lines(l.labels), c.labels);
    ASSERT_EQ(l.buttons.size(), c.results.size());
    EXPECT_EQ(l.band.y + l.band.h, l.height);
    EXPECT_EQ(l.band.w, l.width);
    for (size_t i = 0; i < l.buttons.size(); ++i) {
      const PixelRect& b = l.buttons[i];
      EXPECT_GE(b.y, l.band.y);
      EXPECT_LE(b.y + b.h, l.height);
      EXPECT_GE(b.w, TextWidth(font_, l.labels[i], 16));
      if (i > 0) {
        EXPECT_GT(b.x, l.buttons[i - 1].x + l.buttons[i - 1].w) << "in order, apart";
      }
    }
    EXPECT_GT(l.buttons.back().x + l.buttons.back().w, l.width * 3 / 4) << "at the right";
    EXPECT_LT(l.buttons.back().x + l.buttons.back().w, l.width);
    // The text wraps at 200 pixels and sits above the band, right of the icon when there is one.
    EXPECT_GE(l.lines.size(), 3u);
    std::string joined;
    for (const std::string& line : l.lines) {
      EXPECT_LE(TextWidth(font_, line, 16), 200 + 16) << "a closing mark may hang";
      joined += line;
    }
    EXPECT_EQ(joined, text);
    EXPECT_LE(l.text_y + static_cast<int>(l.lines.size()) * l.line_height, l.band.y);
    EXPECT_EQ(l.icon.w > 0, (c.type & kMbIconMask) != 0);
    if (l.icon.w > 0) {
      EXPECT_GE(l.text_x, l.icon.x + l.icon.w);
    }
  }

  // Lines past the height are dropped; the last one kept says there is more.
  std::string many;
  for (int i = 0; i < 40; ++i) many += Sj("行\n");
  MessageBoxLayout l = LayoutMessageBox(many, kMbOk, 200, 5 * 22);
  ASSERT_EQ(l.lines.size(), 5u);
  EXPECT_EQ(Cp932ToUtf8(l.lines.back()), "行…");
}

// Whether any pixel of r is darker than the ground: text or a drawing is there.
bool HasInk(const std::vector<uint32_t>& px, int width, const PixelRect& r) {
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x)
      if ((px[y * width + x] & 0xFF) < 0x80) return true;
  return false;
}

TEST_F(MsgBoxLayoutTest, RenderedBoxShowsTheTextAndTheButtonsWhereTheLayoutSays) {
  MessageBoxLayout l = LayoutMessageBox(Sj("画面の色数が少ないため、正しく表示できない場合があります。\n続けますか？"),
                                        kMbYesNoCancel | kMbIconQuestion, 240, 400);
  ASSERT_GE(l.lines.size(), 3u);
  MessageBoxState state;
  std::vector<uint32_t> px;
  RenderMessageBox(l, state, &px);
  ASSERT_EQ(px.size(), static_cast<size_t>(l.width) * l.height);
  auto at = [&](int x, int y) { return px[y * l.width + x]; };

  // Each line has ink in its own row and the text column; the body beside it is blank.
  int text_right = 0;
  for (const std::string& line : l.lines) text_right = std::max(text_right, l.text_x + TextWidth(font_, line, 16));
  for (size_t i = 0; i < l.lines.size(); ++i) {
    PixelRect row{l.text_x, l.text_y + static_cast<int>(i) * l.line_height, text_right - l.text_x, l.line_height};
    EXPECT_TRUE(HasInk(px, l.width, row)) << "line " << i;
  }
  EXPECT_FALSE(HasInk(px, l.width, {text_right + 2, 2, l.width - text_right - 4, l.band.y - 4}));
  EXPECT_FALSE(HasInk(px, l.width, {l.icon.x, l.icon.y + l.icon.h + 2, l.icon.w, l.band.y - l.icon.y - l.icon.h - 4}));
  // The icon: a coloured disc, not the white ground.
  EXPECT_NE(at(l.icon.x + l.icon.w / 2, l.icon.y + 4), 0xFFFFFFFFu);
  EXPECT_EQ(at(l.icon.x, l.icon.y), 0xFFFFFFFFu) << "outside the disc";

  // Buttons: a label inside each, the focused one framed in the accent colour, the band between.
  auto frame = [&](int i) { return at(l.buttons[i].x, l.buttons[i].y + l.buttons[i].h / 2); };
  for (size_t i = 0; i < l.buttons.size(); ++i) {
    const PixelRect& b = l.buttons[i];
    EXPECT_TRUE(HasInk(px, l.width, {b.x + 3, b.y + 3, b.w - 6, b.h - 6})) << "label " << i;
  }
  EXPECT_EQ(frame(0), 0xFF0078D7u);
  EXPECT_NE(frame(1), frame(0));
  uint32_t band = at(l.buttons[0].x - 2, l.buttons[0].y + 2);
  EXPECT_EQ(at(l.buttons[1].x - 2, l.buttons[1].y + 2), band);
  EXPECT_FALSE(HasInk(px, l.width, {2, l.band.y + 2, l.buttons[0].x - 4, l.band.h - 4})) << "left of the buttons";

  // Focus moved to the last button: its frame takes the accent.
  state.focus = 2;
  RenderMessageBox(l, state, &px);
  EXPECT_EQ(frame(2), 0xFF0078D7u);
  EXPECT_NE(frame(0), 0xFF0078D7u);
}

TEST_F(MsgBoxLayoutTest, KeysAndTheMouseAnswerLikeTheClassicBox) {
  struct Case {
    uint32_t type;
    std::vector<uint32_t> keys;
    int answer;  // after the last key (0: still open)
  };
  const Case cases[] = {
      {kMbOk, {kVkReturn}, kIdOk},
      {kMbOk, {kVkEscape}, kIdOk},
      {kMbOkCancel, {kVkEscape}, kIdCancel},
      {kMbOkCancel, {kVkTab, kVkReturn}, kIdCancel},
      {kMbOkCancel, {'Y'}, 0},
      {kMbYesNo, {kVkReturn}, kIdYes},
      {kMbYesNo, {'N'}, kIdNo},
      {kMbYesNo, {kVkEscape}, kIdNo},
      {kMbYesNoCancel, {'Y'}, kIdYes},
      {kMbYesNoCancel, {kVkLeft, kVkSpace}, kIdCancel},
      {kMbYesNoCancel, {kVkRight, kVkRight, kVkRight, kVkReturn}, kIdYes},
      {kMbYesNoCancel, {kVkEscape}, kIdCancel},
      {kMbYesNoCancel, {kVkF1, 'A'}, 0},
  };
  for (const Case& c : cases) {
    MessageBoxLayout l = LayoutMessageBox("q", c.type, 300, 300);
    MessageBoxState s;
    int answer = 0;
    for (uint32_t k : c.keys) answer = MessageBoxKeyDown(l, &s, k);
    EXPECT_EQ(answer, c.answer) << "type " << c.type << " first key " << c.keys[0];
  }

  MessageBoxLayout l = LayoutMessageBox("q", kMbYesNoCancel, 300, 300);
  auto centre = [&](int i, int* x, int* y) {
    *x = l.buttons[i].x + l.buttons[i].w / 2;
    *y = l.buttons[i].y + l.buttons[i].h / 2;
  };
  MessageBoxState s;
  int x0, y0, x1, y1;
  centre(0, &x0, &y0);
  centre(1, &x1, &y1);
  // Pressed on one button and released on another: no answer, the press is let go.
  EXPECT_EQ(MessageBoxMouseButton(l, &s, MessageBoxMouse::LeftDown, x0, y0), 0);
  EXPECT_EQ(s.pressed, 0);
  EXPECT_EQ(MessageBoxMouseButton(l, &s, MessageBoxMouse::LeftUp, x1, y1), 0);
  EXPECT_EQ(s.pressed, -1);
  // Outside every button nothing happens; press and release on No answers No and focuses it.
  EXPECT_EQ(MessageBoxMouseButton(l, &s, MessageBoxMouse::LeftDown, 1, 1), 0);
  EXPECT_EQ(MessageBoxMouseButton(l, &s, MessageBoxMouse::LeftUp, 1, 1), 0);
  EXPECT_EQ(MessageBoxMouseButton(l, &s, MessageBoxMouse::LeftDown, x1, y1), 0);
  EXPECT_EQ(s.focus, 1);
  EXPECT_EQ(MessageBoxMouseButton(l, &s, MessageBoxMouse::LeftUp, x1 + 3, y1 - 3), kIdNo);
  EXPECT_EQ(MessageBoxButtonAt(l, l.buttons[2].x, l.buttons[2].y), 2);
  EXPECT_EQ(MessageBoxButtonAt(l, l.buttons[2].x - 1, l.buttons[2].y), -1);
}

}  // namespace
}  // namespace plat
