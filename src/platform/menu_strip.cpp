// Layout, drawing and input of the menu strip and its open menu.
#include "platform/menu_strip.h"

#include <algorithm>
#include <string>

#include "platform/fonts.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/pixel_text.h"
#include "platform/window.h"

namespace plat {
namespace {

constexpr int kTextHeight = 14;
constexpr int kTitlePad = 8;       // each side of a title
constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 7;
constexpr int kItemPadLeft = 22;   // room for the check mark
constexpr int kAccelGap = 24;
constexpr int kItemPadRight = 12;

constexpr uint32_t kBarColour = 0xFFEFEFEF;
constexpr uint32_t kTextColour = 0xFF000000;
constexpr uint32_t kGreyText = 0xFF8C8C8C;
constexpr uint32_t kHighlight = 0xFF3366CC;
constexpr uint32_t kHighlightText = 0xFFFFFFFF;
constexpr uint32_t kPopupColour = 0xFFFAFAFA;
constexpr uint32_t kBorderColour = 0xFF808080;
constexpr uint32_t kSeparatorColour = 0xFFC8C8C8;

// "ＭＳ ゴシック": the Gothic face.
const char kFace[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

const Font& MenuFont() {
  static Font font;
  static bool made = false;
  if (!made) {
    // Set before Create, so the font is created once whatever the outcome.
    made = true;
    font.Create(kFace, kTextHeight, 400);
  }
  return font;
}

int TextWidth(const std::string& text) { return TextWidth(MenuFont(), text, kTextHeight); }

void Split(const std::string& text, std::string* label, std::string* keys) {
  // The text after a tab is the shortcut column: "Open\tCtrl+O" splits into "Open" and "Ctrl+O".
  // Without a tab the whole text is the label. A byte search is enough, as a tab is not a trail
  // byte in CP932.
  size_t tab = text.find('\t');
  *label = text.substr(0, tab);
  *keys = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

int TextTop(int box_y, int box_h) { return box_y + (box_h - kTextHeight) / 2; }

}  // namespace

int StripHeight() { return IsFullScreen() ? 0 : MenuBarHeight(); }

// Boxes are in coordinates whose origin is the strip's top left corner, with the popup directly
// below the strip. Without a strip the layout is empty; with no menu open only the titles are
// filled in. It is computed afresh from the model at each call.
MenuLayout ComputeMenuLayout() {
  MenuLayout layout;
  int strip = StripHeight();
  if (strip == 0) return layout;
  int x = 2;
  for (int i = 0; i < MenuBarCount(); ++i) {
    int w = TextWidth(GetMenuAt(i)->title) + 2 * kTitlePad;
    layout.titles.push_back({x, 0, w, strip});
    x += w;
  }
  int open = OpenMenuPosition();
  const Menu* m = GetMenuAt(open);
  if (!m) return layout;
  // h begins with the 2 pixels above the first row, and 2 more are added below the last. Two items
  // and a separator give 2 + 20 + 7 + 20 + 2 = 51.
  int label_w = 0, keys_w = 0, h = 2;
  for (const MenuItem& it : m->items) {
    std::string label, keys;
    Split(it.text, &label, &keys);
    label_w = std::max(label_w, TextWidth(label));
    keys_w = std::max(keys_w, TextWidth(keys));
    h += it.id == 0 ? kSeparatorHeight : kItemHeight;
  }
  // The gap and shortcut column take room only if some item has a shortcut: a label width of 50
  // and keys of 40 give 22 + 50 + 24 + 40 + 12 = 148.
  int w = kItemPadLeft + label_w + (keys_w ? kAccelGap + keys_w : 0) + kItemPadRight;
  layout.popup = {layout.titles[open].x, strip, w, h + 2};
  int y = strip + 2;
  for (const MenuItem& it : m->items) {
    int ih = it.id == 0 ? kSeparatorHeight : kItemHeight;
    layout.items.push_back({layout.popup.x + 1, y, w - 2, ih});
    y += ih;
  }
  return layout;
}

void RenderMenuStrip(int width, std::vector<uint32_t>* pixels) {
  int h = StripHeight();
  // A negative width counts as 0 here; cast to size_t it would ask for a huge buffer.
  pixels->assign(static_cast<size_t>(std::max(width, 0)) * h, kBarColour);
  if (h == 0 || width <= 0) return;
  PixelCanvas c{pixels->data(), width, h};
  c.Fill(0, h - 1, width, 1, kSeparatorColour);
  MenuLayout layout = ComputeMenuLayout();
  for (size_t i = 0; i < layout.titles.size(); ++i) {
    const MenuBox& b = layout.titles[i];
    const Menu* m = GetMenuAt(static_cast<int>(i));
    bool open = OpenMenuPosition() == static_cast<int>(i);
    // One row short of the box, so the line along the strip's bottom stays visible.
    if (open) c.Fill(b.x, b.y, b.w, b.h - 1, kHighlight);
    uint32_t colour = open ? kHighlightText : (m->grayed ? kGreyText : kTextColour);
    c.Text(MenuFont(), b.x + kTitlePad, TextTop(b.y, b.h), m->title, colour);
  }
}

void RenderMenuPopup(const MenuLayout& layout, std::vector<uint32_t>* pixels) {
  const MenuBox& p = layout.popup;
  const Menu* m = GetMenuAt(OpenMenuPosition());
  if (p.w <= 0 || p.h <= 0 || !m) {
    pixels->clear();
    return;
  }
  pixels->assign(static_cast<size_t>(p.w) * p.h, kPopupColour);
  PixelCanvas c{pixels->data(), p.w, p.h};
  c.Fill(0, 0, p.w, 1, kBorderColour);
  c.Fill(0, p.h - 1, p.w, 1, kBorderColour);
  c.Fill(0, 0, 1, p.h, kBorderColour);
  c.Fill(p.w - 1, 0, 1, p.h, kBorderColour);
  // Bounded by both lists, since the layout is passed in and the menu may have gained or lost
  // items after it was computed.
  for (size_t i = 0; i < m->items.size() && i < layout.items.size(); ++i) {
    const MenuItem& it = m->items[i];
    MenuBox b = layout.items[i];
    // The layout places rows relative to the strip, but this buffer holds the popup alone, so its
    // corner is taken off.
    b.x -= p.x;
    b.y -= p.y;
    if (it.id == 0) {
      c.Fill(b.x + 4, b.y + b.h / 2, b.w - 8, 1, kSeparatorColour);
      continue;
    }
    bool lit = HighlightedItem() == static_cast<int>(i);
    if (lit) c.Fill(b.x, b.y, b.w, b.h, kHighlight);
    uint32_t colour = lit ? kHighlightText : (it.grayed ? kGreyText : kTextColour);
    std::string label, keys;
    Split(it.text, &label, &keys);
    int ty = TextTop(b.y, b.h);
    if (it.checked) {  // a small tick
      // The short stroke runs down and right for 4 steps, then the long one climbs for 7 from
      // where it ended.
      for (int k = 0; k < 4; ++k) c.Fill(b.x + 6 + k, ty + 7 + k, 2, 2, colour);
      for (int k = 0; k < 7; ++k) c.Fill(b.x + 10 + k, ty + 10 - k, 2, 2, colour);
    }
    c.Text(MenuFont(), b.x + kItemPadLeft - 1, ty, label, colour);
    if (!keys.empty()) c.Text(MenuFont(), b.x + b.w - kItemPadRight - TextWidth(keys), ty, keys, colour);
  }
}

// True means the menu used the event. While a menu is open that holds for every position, so
// clicks outside it do not reach the game.
bool MenuMouse(MenuMouseKind kind, int x, int y) {
  int strip = StripHeight();
  if (strip == 0) return false;
  MenuLayout layout = ComputeMenuLayout();
  int title = -1;
  for (size_t i = 0; i < layout.titles.size(); ++i)
    if (layout.titles[i].Contains(x, y)) title = static_cast<int>(i);
  if (!IsMenuOpen()) {
    // With no menu open the strip still takes events beside the titles; those above or below it
    // are left to the caller.
    if (y >= strip || y < 0) return false;
    if (kind == MenuMouseKind::LeftDown && title >= 0) OpenMenu(title);
    return true;
  }
  int item = -1;
  for (size_t i = 0; i < layout.items.size(); ++i)
    if (layout.items[i].Contains(x, y)) item = static_cast<int>(i);
  switch (kind) {
    case MenuMouseKind::Move:
      // A greyed title is refused by OpenMenu, so passing over it keeps the current menu open.
      if (title >= 0 && title != OpenMenuPosition()) OpenMenu(title);
      else if (item >= 0) HighlightItem(item);
      break;
    case MenuMouseKind::LeftDown:
      // A second press on the open title closes it. Presses on a separator, a greyed item or the
      // popup's border do nothing; outside the popup they close the menu.
      if (title == OpenMenuPosition()) CloseMenu();
      else if (title >= 0) OpenMenu(title);
      else if (item < 0 && !layout.popup.Contains(x, y)) CloseMenu();
      break;
    case MenuMouseKind::LeftUp:
      // Choosing on release allows press, drag and release in one motion. HighlightItem refuses
      // separators and greyed items, and the menu then stays open.
      if (item >= 0 && HighlightItem(item)) ChooseHighlighted();
      break;
  }
  return true;
}

bool MenuKeyDown(uint32_t vk) { return IsMenuOpen() && MenuKey(vk); }

void MenuAltTapped() {
  if (StripHeight() == 0) return;
  if (IsMenuOpen()) {
    CloseMenu();
    return;
  }
  // OpenMenu refuses greyed menus, so the first enabled one opens; if all are greyed nothing
  // happens.
  for (int i = 0; i < MenuBarCount(); ++i)
    if (OpenMenu(i)) return;
}

}  // namespace plat
