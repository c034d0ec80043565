// The menu bar drawn as a strip above the game area in a window, and its open menu drawn over
// the game area; mouse and keyboard on them. The sdl backend's present shows both, its event
// translation hands mouse and keys here first. Window coordinates: the strip spans y 0 to
// StripHeight() - 1, the game area starts below it (scaled to the windowed game area).
#pragma once
#include <cstdint>
#include <vector>

namespace plat {

struct MenuBox {
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct MenuLayout {
  std::vector<MenuBox> titles;  // one per menu, in the strip
  MenuBox popup;                // the open menu (w 0 when none is open)
  std::vector<MenuBox> items;   // the open menu's items, window coordinates
};

// Height of the strip now: the bar's height in a window, 0 in full screen or without a bar.
int StripHeight();
MenuLayout ComputeMenuLayout();

// Pixels (ARGB, rows `width` apart) of the strip, width x StripHeight(), and of the open menu,
// layout.popup.w x layout.popup.h (empty when none is open).
void RenderMenuStrip(int width, std::vector<uint32_t>* pixels);
void RenderMenuPopup(const MenuLayout& layout, std::vector<uint32_t>* pixels);

enum class MenuMouseKind { Move, LeftDown, LeftUp };
// Mouse in window coordinates. True when the strip or the open menu took the event (the game
// then does not see it): anything over the strip, anything while a menu is open.
bool MenuMouse(MenuMouseKind kind, int x, int y);
// A key while a menu is open (true: taken); and Alt pressed and released alone, which opens
// the first menu that can be opened.
bool MenuKeyDown(uint32_t vk);
void MenuAltTapped();

}  // namespace plat
