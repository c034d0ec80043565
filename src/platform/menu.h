// The window's menu bar as a model the game code edits, and the accelerator table.
//
// A bar holds menus by position; each menu holds items by command id (id 0 is a separator).
// The game enables, greys, checks and deletes items and greys whole menus; the layer draws the
// bar as a strip above the game area in windowed mode (there is none in full screen) and opens
// it with the mouse or the keyboard. While a menu is open the layer produces the messages a
// native menu would: kEnterMenuLoop, kInitMenuPopup (wparam = menu position), kMenuSelect
// (wparam low word = item id or menu position, high word = flags; 0xFFFF with lparam 0 when the
// menu closes), kUninitMenuPopup, kExitMenuLoop and finally kCommand with the chosen id.
//
// Accelerators are a table of (virtual key, modifiers) -> command id, translated only where the
// main message loop asks (TranslateAccelerator): a match sends kCommand with high word 1.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/message.h"

namespace plat {

struct MenuItem {
  uint32_t id = 0;          // 0: separator
  std::string text;         // CP932
  bool grayed = false;
  bool checked = false;
};

struct Menu {
  std::string title;        // CP932
  bool grayed = false;
  std::vector<MenuItem> items;
};

// Installs a bar (a copy of the given menus) on the main window, replacing any other.
void SetMenuBar(const std::vector<Menu>& menus);
// Takes the bar off the window (full screen); the strip disappears.
void RemoveMenuBar();
bool HasMenuBar();
int MenuBarCount();  // number of menus, 0 without a bar

// Item operations by command id, in any menu. False when no item has the id.
bool DeleteMenuItem(uint32_t id);
bool EnableMenuItem(uint32_t id, bool enabled);
bool CheckMenuItem(uint32_t id, bool checked);
bool IsMenuItemPresent(uint32_t id);
bool IsMenuItemEnabled(uint32_t id);
bool IsMenuItemChecked(uint32_t id);
// Whole menus by position. False for a position outside the bar.
bool EnableMenu(int position, bool enabled);
bool IsMenuEnabled(int position);
const Menu* GetMenuAt(int position);

// Marks the strip for redrawing (the game calls it after changing items).
void DrawMenuBar();
uint32_t MenuBarRevision();  // grows with every change or redraw request

// Height of the strip in pixels: kMenuStripHeight with a bar in windowed mode, else 0.
constexpr int kMenuStripHeight = 20;
int MenuBarHeight();
void SetMenuStripVisible(bool visible);  // the window hides the strip in full screen

// --- The open menu (the menu loop). Driven by the window backend's input, or by tests. ---
bool IsMenuOpen();
int OpenMenuPosition();      // -1 when closed
int HighlightedItem();       // index in the open menu, -1 for none
// Highlights item `index` of the open menu (kMenuSelect) when it is an enabled item.
bool HighlightItem(int index);
// Opens menu `position` (kEnterMenuLoop, kInitMenuPopup, kMenuSelect) unless it is greyed.
bool OpenMenu(int position);
// Keyboard navigation inside the loop: left/right change menus, up/down move over enabled items,
// Return chooses, Escape closes. Returns true when the key was used by the menu.
bool MenuKey(uint32_t vk);
// Chooses the highlighted item: closes the loop and posts kCommand (low word id) when enabled.
bool ChooseHighlighted();
// Closes without a choice (kMenuSelect 0xFFFF, kUninitMenuPopup, kExitMenuLoop).
void CloseMenu();

// --- Accelerators. ---
constexpr uint8_t kAccelCtrl = 1;
constexpr uint8_t kAccelAlt = 2;
constexpr uint8_t kAccelShift = 4;

struct Accelerator {
  uint32_t vk;
  uint8_t modifiers;  // kAccel* bits that must be held (and no others of Ctrl/Alt)
  uint32_t command;
};

// For a key-down (or system key-down) message of the main window that matches an entry whose
// modifiers are held (from the async key state), sends kCommand (command | 1 << 16) to the
// window's procedure and returns true. The key-up of a key whose key-down it took is taken too
// (true), whichever modifier was released first, so the window never sees half of a shortcut.
// Anything else: false.
bool TranslateAccelerator(const Message& m, const Accelerator* table, int count);
// True (and forgotten) for the first key-up of a key whose key-down an accelerator took: a
// nested message pump, which translates no accelerators, drops it as well (DispatchMessage).
bool DropAcceleratedKeyUp(const Message& m);

void ResetMenus();  // tests and re-initialisation

}  // namespace plat
