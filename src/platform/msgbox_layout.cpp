// Layout, pixels and input of the drawn message box.
#include "platform/msgbox_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/codepage.h"
#include "platform/input.h"
#include "platform/msgbox.h"

namespace plat {
namespace {

constexpr int kCell = 16;             // text height
// 22 pixels a line. RenderMessageBox centres the 16 pixel text in it, with 3 above and 3 below.
constexpr int kLineHeight = kCell + 6;
constexpr int kMargin = 20;           // around the text and the icon
constexpr int kIconSide = 32;
constexpr int kIconCell = 22;
constexpr int kIconGap = 14;          // icon to text
constexpr int kMinWidth = 300;
constexpr int kBandHeight = 48;
constexpr int kBandPad = 14;          // right of the last button
constexpr int kButtonHeight = 28;
constexpr int kButtonMinWidth = 84;
constexpr int kButtonPad = 14;        // each side of a label
constexpr int kButtonGap = 10;

constexpr uint32_t kBody = 0xFFFFFFFF;
constexpr uint32_t kInk = 0xFF000000;
constexpr uint32_t kBand = 0xFFF0F0F0;
constexpr uint32_t kBandLine = 0xFFDFDFDF;
constexpr uint32_t kOuter = 0xFF8A8A8A;
constexpr uint32_t kFace = 0xFFE1E1E1;
constexpr uint32_t kBorder = 0xFFADADAD;
constexpr uint32_t kFocusFace = 0xFFE5F1FB;
constexpr uint32_t kFocusBorder = 0xFF0078D7;
constexpr uint32_t kPressedFace = 0xFFCCE4F7;

// "ＭＳ ゴシック": the Gothic face.
const char kFaceName[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
const char kEllipsis[] = "\x81\x63";  // "…"

const Font& TextFont() {
  static Font font;
  // The static makes this run once, at the first call. A failed creation is not tried again.
  static bool made = font.Create(kFaceName, kCell, 400);
  (void)made;
  return font;
}

const Font& IconFont() {
  static Font font;
  static bool made = font.Create(kFaceName, kIconCell, 700);
  (void)made;
  return font;
}

// Marks that never begin a line: they stay at the end of the line before them.
bool NoLineStart(uint16_t c) {
  switch (c) {
    case 0x8141: case 0x8142: case 0x8143: case 0x8144:  // 、。，．
    case 0x816A: case 0x8176: case 0x8178:               // ）」』
    case 0x8149: case 0x8148:                            // ！？
    case ',': case '.': case ')': case '!': case '?': case ':': case ';':
      return true;
    default:
      return false;
  }
}

// One character of the paragraph: where its bytes stand in the text, its code (lead byte in the
// high half) and its width in pixels.
struct Char {
  size_t pos, len;
  uint16_t code;
  int advance;
};

// A new line may begin at chars[k]: after a space, at a double-byte character, or at the end of a
// double-byte run; never at a closing mark.
bool BreakBefore(const std::vector<Char>& chars, size_t k) {
  if (k == 0 || NoLineStart(chars[k].code)) return false;
  return chars[k - 1].code == ' ' || chars[k].code > 0xFF || chars[k - 1].code > 0xFF;
}

// Fills lines greedily. It walks the characters, remembers the last place where a break is
// allowed, and on overflow cuts there and starts measuring again from that point.
void WrapParagraph(const Font& font, int cell, std::string_view text, int max_width, std::vector<std::string>* out) {
  std::vector<Char> chars;
  for (size_t i = 0; i < text.size();) {
    // A lead byte at the very end of the text counts as a single byte, so nothing past the end is
    // read.
    size_t len = IsLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
    uint16_t code = len == 2 ? static_cast<uint16_t>(static_cast<uint8_t>(text[i]) << 8 | static_cast<uint8_t>(text[i + 1]))
                             : static_cast<uint8_t>(text[i]);
    chars.push_back({i, len, code, CharacterAdvance(font, code, cell)});
    i += len;
  }
  auto emit = [&](size_t begin, size_t end) {  // chars [begin, end), trailing spaces dropped
    while (end > begin && chars[end - 1].code == ' ') --end;
    // A line of nothing but spaces still counts as a line, an empty one.
    if (begin >= end) {
      out->push_back({});
      return;
    }
    out->push_back(std::string(text.substr(chars[begin].pos, chars[end - 1].pos + chars[end - 1].len - chars[begin].pos)));
  };
  size_t begin = 0, last_break = 0;
  int width = 0;
  bool hung = false;
  size_t i = 0;
  while (i < chars.size()) {
    const Char& c = chars[i];
    // The first character of a line is taken even when it is wider than max_width; without that
    // the loop would never advance.
    if (width + c.advance <= max_width || i == begin) {
      if (i > begin && BreakBefore(chars, i)) last_break = i;
      width += c.advance;
      ++i;
      continue;
    }
    size_t next;
    // The space itself is the break; it is skipped below and shows on neither line.
    if (c.code == ' ') {
      next = i;
    } else if (NoLineStart(c.code) && !hung) {
      hung = true;  // the mark stays here, past the width
      width += c.advance;
      ++i;
      continue;
    } else if (BreakBefore(chars, i)) {
      next = i;
    } else if (last_break > begin) {
      // Goes back to the start of the current word: if "hello world" overflows at "r", the line is
      // "hello" and "world" is measured again.
      next = last_break;
    } else {
      next = i;  // one word longer than the line: cut it
    }
    emit(begin, next);
    while (next < chars.size() && chars[next].code == ' ') ++next;
    // next is always beyond the old begin, so each turn makes progress even when i moves back.
    begin = last_break = i = next;
    width = 0;
    hung = false;
  }
  // An empty paragraph gives one empty line. When the skipped spaces were the last characters, no
  // further line is added.
  if (begin < chars.size() || chars.empty()) emit(begin, chars.size());
}

void DrawIcon(PixelCanvas& c, const PixelRect& r, uint32_t type) {
  uint32_t colour;
  const char* mark;
  switch (type & kMbIconMask) {
    case kMbIconError:
      colour = 0xFFD32F2F, mark = "\x81\x7E";  // "×"
      break;
    case kMbIconWarning:
      colour = 0xFFE8A200, mark = "\x81\x49";  // "！"
      break;
    case kMbIconQuestion:
      colour = 0xFF1E6FD9, mark = "\x81\x48";  // "？"
      break;
    // LayoutMessageBox sets an icon rectangle only for the four known icons, so what arrives here
    // is the information one.
    default:
      colour = 0xFF1E6FD9, mark = "\x82\x89";  // "ｉ"
      break;
  }
  const float centre = (kIconSide - 1) / 2.0f, radius = kIconSide / 2.0f;
  for (int y = 0; y < r.h; ++y) {
    for (int x = 0; x < r.w; ++x) {
      float dx = x - centre, dy = y - centre;
      // How much of the pixel the disc covers, which smooths its edge: 1 inside, 0 outside, and
      // 0.5 at a distance of 15.5 from the centre with the radius of 16.
      float cover = std::clamp(radius - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      if (cover <= 0) continue;
      int px = r.x + x, py = r.y + y;
      // Pixels outside the canvas are skipped, as the index below would leave the buffer or land
      // in another row.
      if (px < 0 || py < 0 || px >= c.w || py >= c.h) continue;
      uint32_t d = c.px[py * c.w + px], outp = 0xFF000000u;
      for (int sh = 0; sh < 24; sh += 8) {
        // Mixes each channel by cover: 211 over a white 255 at 0.5 gives 233. The alpha is always
        // set to full.
        float s = static_cast<float>((colour >> sh) & 0xFF), dc = static_cast<float>((d >> sh) & 0xFF);
        outp |= static_cast<uint32_t>(s * cover + dc * (1 - cover) + 0.5f) << sh;
      }
      c.px[py * c.w + px] = outp;
    }
  }
  const Font& f = IconFont();
  int w = TextWidth(f, mark, kIconCell);
  c.Text(f, r.x + (r.w - w) / 2, r.y + (r.h - kIconCell) / 2, mark, 0xFFFFFFFF);
}

bool HasIcon(uint32_t type) {
  // Icon bits other than these four, such as 0x50, give a box without an icon.
  uint32_t icon = type & kMbIconMask;
  return icon == kMbIconError || icon == kMbIconQuestion || icon == kMbIconWarning || icon == kMbIconInformation;
}

}  // namespace

bool MessageBoxFontReady() { return TextFont().Valid(); }

// The labels are UTF-8 here; LayoutMessageBox converts them to CP932 for measuring and drawing.
const char* MessageBoxButtonLabel(int result) {
  switch (result) {
    case kIdOk:
      return "OK";
    case kIdCancel:
      return "キャンセル";
    case kIdYes:
      return "はい(Y)";
    case kIdNo:
      return "いいえ(N)";
    default:
      return "?";
  }
}

std::vector<std::string> WrapCp932Text(const Font& font, int cell, std::string_view text, int max_width) {
  std::string clean;  // line ends are "\n"; a tab is a space (neither byte is ever a trail byte)
  for (char ch : text)
    if (ch != '\r') clean += ch == '\t' ? ' ' : ch;
  std::vector<std::string> lines;
  std::string_view rest = clean;
  for (;;) {
    size_t nl = rest.find('\n');
    // Each paragraph is wrapped by itself, so "a", an empty line and "b" stay three lines, and a
    // text ending in a line end gets an empty last line.
    WrapParagraph(font, cell, rest.substr(0, nl), max_width, &lines);
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  return lines;
}

MessageBoxLayout LayoutMessageBox(std::string_view text, uint32_t type, int max_text_width, int max_text_height) {
  const Font& f = TextFont();
  MessageBoxLayout l;
  l.type = type;
  l.line_height = kLineHeight;
  l.lines = WrapCp932Text(f, kCell, text, std::max(max_text_width, kCell));
  // A height of 100 has room for 100 / 22 = 4 lines; at least one is kept even when the height is
  // too small.
  size_t max_lines = static_cast<size_t>(std::max(1, max_text_height / kLineHeight));
  if (l.lines.size() > max_lines) {
    l.lines.resize(max_lines);
    std::string& last = l.lines.back();
    // The last line shown is shortened until the ellipsis fits behind it within the width, to show
    // that text is missing.
    int room = std::max(max_text_width, kCell) - TextWidth(f, kEllipsis, kCell);
    while (!last.empty() && TextWidth(f, last, kCell) > room) TruncateCp932(&last, last.size() - 1);
    last += kEllipsis;
  }
  int text_w = 0;
  // Measured from the finished lines, because a hanging mark may stand past the width asked for.
  for (const std::string& line : l.lines) text_w = std::max(text_w, TextWidth(f, line, kCell));
  int text_h = static_cast<int>(l.lines.size()) * kLineHeight;

  l.text_x = kMargin;
  l.text_y = kMargin;
  int body_h = text_h;
  if (HasIcon(type)) {
    l.icon = {kMargin, kMargin, kIconSide, kIconSide};
    l.text_x = kMargin + kIconSide + kIconGap;
    // Text lower than the icon is centred beside it: one line of 22 beside 32 moves down by 5.
    if (text_h < kIconSide) l.text_y += (kIconSide - text_h) / 2;
    body_h = std::max(text_h, kIconSide);
  }

  int n = 0;
  const int* results = MessageBoxButtons(type, &n);
  int buttons_w = 0;
  std::vector<int> widths;
  for (int i = 0; i < n; ++i) {
    l.results.push_back(results[i]);
    l.labels.push_back(Utf8ToCp932(MessageBoxButtonLabel(results[i])));
    // A label 60 wide gives 60 + 28 = 88; a short one keeps the minimum of 84.
    widths.push_back(std::max(kButtonMinWidth, TextWidth(f, l.labels.back(), kCell) + 2 * kButtonPad));
    buttons_w += widths.back() + (i ? kButtonGap : 0);
  }

  // The widest of text, button row and minimum wins. A single 84 wide button needs 84 + 28 = 112,
  // so a short text gives a box of 300.
  l.width = std::max({l.text_x + text_w + kMargin, buttons_w + 2 * kBandPad, kMinWidth});
  // With the icon and one line of text the band starts at 20 + 32 + 20 = 72 and the box is 120
  // high.
  l.band = {0, kMargin + body_h + kMargin, l.width, kBandHeight};
  l.height = l.band.y + l.band.h;
  // The row is set against the right edge: in a box of 300 with one button of 84 it starts at 300
  // - 14 - 84 = 202.
  int x = l.width - kBandPad - buttons_w;
  for (int i = 0; i < n; ++i) {
    l.buttons.push_back({x, l.band.y + (kBandHeight - kButtonHeight) / 2, widths[i], kButtonHeight});
    x += widths[i] + kButtonGap;
  }
  return l;
}

void RenderMessageBox(const MessageBoxLayout& l, const MessageBoxState& state, std::vector<uint32_t>* pixels) {
  // The whole picture is filled again each time, so nothing of an earlier state stays; a layout
  // without area leaves pixels empty.
  pixels->assign(static_cast<size_t>(std::max(l.width, 0)) * std::max(l.height, 0), kBody);
  if (l.width <= 0 || l.height <= 0) return;
  PixelCanvas c{pixels->data(), l.width, l.height};
  const Font& f = TextFont();
  if (l.icon.w > 0) DrawIcon(c, l.icon, l.type);
  for (size_t i = 0; i < l.lines.size(); ++i)
    c.Text(f, l.text_x, l.text_y + static_cast<int>(i) * l.line_height + (l.line_height - kCell) / 2, l.lines[i], kInk);
  c.Fill(l.band, kBand);
  c.Fill(l.band.x, l.band.y, l.band.w, 1, kBandLine);
  for (size_t i = 0; i < l.buttons.size(); ++i) {
    const PixelRect& b = l.buttons[i];
    bool focused = state.focus == static_cast<int>(i), pressed = state.pressed == static_cast<int>(i);
    // Pressed wins over focus for the face, while the thicker border below still shows the focus.
    c.Fill(b, pressed ? kPressedFace : focused ? kFocusFace : kFace);
    c.Frame(b, focused ? 2 : 1, focused ? kFocusBorder : kBorder);
    int w = TextWidth(f, l.labels[i], kCell);
    c.Text(f, b.x + (b.w - w) / 2, b.y + (b.h - kCell) / 2, l.labels[i], kInk);
  }
  // Drawn last, since the band reaches to the edges and would cover the frame.
  c.Frame({0, 0, l.width, l.height}, 1, kOuter);
}

int MessageBoxButtonAt(const MessageBoxLayout& l, int x, int y) {
  for (size_t i = 0; i < l.buttons.size(); ++i)
    if (l.buttons[i].Contains(x, y)) return static_cast<int>(i);
  return -1;
}

// Returns the result that closes the box, or 0 while it stays open; no button has the result 0.
int MessageBoxKeyDown(const MessageBoxLayout& l, MessageBoxState* state, uint32_t vk) {
  int n = static_cast<int>(l.results.size());
  if (n == 0) return 0;
  auto has = [&](int result) { return std::find(l.results.begin(), l.results.end(), result) != l.results.end(); };
  switch (vk) {
    case kVkReturn:
    case kVkSpace:
      // The clamp keeps a focus outside the row from reading past the results.
      return l.results[std::clamp(state->focus, 0, n - 1)];
    case kVkEscape:
      return MessageBoxCloseAnswer(l.type);
    case kVkTab:
    case kVkRight:
      state->focus = (state->focus + 1) % n;
      return 0;
    case kVkLeft:
      // Adding n - 1 steps back without a negative remainder: from 0 with three buttons it goes to
      // 2.
      state->focus = (state->focus + n - 1) % n;
      return 0;
    case 'Y':
      // Works only where the box has such a button; in an OK box the key does nothing.
      return has(kIdYes) ? kIdYes : 0;
    case 'N':
      return has(kIdNo) ? kIdNo : 0;
    default:
      return 0;
  }
}

int MessageBoxMouseButton(const MessageBoxLayout& l, MessageBoxState* state, MessageBoxMouse kind, int x, int y) {
  int b = MessageBoxButtonAt(l, x, y);
  if (kind == MessageBoxMouse::LeftDown) {
    // Pressing moves the focus too but gives no answer yet. A press beside the buttons changes
    // nothing.
    if (b >= 0) state->focus = state->pressed = b;
    return 0;
  }
  // Kept before the reset, because the comparison below needs it. The reset happens wherever the
  // button is let go, so no button stays drawn as pressed.
  int held = state->pressed;
  state->pressed = -1;
  // A click counts only when press and release hit the same button; moving off it before letting
  // go cancels it.
  return held >= 0 && b == held ? l.results[held] : 0;
}

}  // namespace plat
