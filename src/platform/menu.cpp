// The menu bar model, the menu loop and accelerator translation. Window thread only.
#include "platform/menu.h"

#include "platform/input.h"
#include "platform/queue.h"
#include "platform/window.h"

namespace plat {
namespace {

struct MenuState {
  std::vector<Menu> menus;
  // Keys whose key-down an accelerator took: their next key-up is dropped too.
  bool accelerated[256] = {};
  bool has_bar = false;
  bool strip_visible = true;
  uint32_t revision = 0;
  // Index into menus, -1 while no menu is open. highlight indexes the items of that open menu and
  // is -1 when none is highlighted.
  int open = -1;
  int highlight = -1;
};

MenuState& State() {
  static MenuState s;
  return s;
}

// The first item with the id wins when several share it. The pointer goes stale once the menus are
// replaced or items are erased, so callers use it at once and do not keep it.
MenuItem* FindItem(uint32_t id) {
  if (id == 0) return nullptr;
  for (Menu& m : State().menus)
    for (MenuItem& it : m.items)
      if (it.id == id) return &it;
  return nullptr;
}

void Changed() { ++State().revision; }

bool Selectable(const MenuItem& it) { return it.id != 0 && !it.grayed; }

// Sends the menu-select notice for the highlighted item (or the menu itself when none).
void NotifySelect() {
  // Needs an open menu, since s.open is used as an index unchecked. A checked, enabled item with
  // id 100 sends low word 100 and high word 8.
  MenuState& s = State();
  const Menu& m = s.menus[s.open];
  uint32_t flags = m.grayed ? 0x0001u : 0u;
  uint32_t low = static_cast<uint32_t>(s.open);
  if (s.highlight >= 0) {
    const MenuItem& it = m.items[s.highlight];
    low = it.id;
    flags = it.grayed ? 0x0001u : 0u;
    if (it.checked) flags |= 0x0008u;
  } else {
    flags |= 0x0010u;  // a popup
  }
  SendMessage(kMainWindow, msg::kMenuSelect, (low & 0xFFFF) | (flags << 16), 0);
}

// Walks the items in a circle and tries from itself last, so a lone selectable item is found
// again. -1 means there is none. Starting at -1 with step 1 tries item 0 first; starting at 0 with
// step -1 tries the last.
int NextSelectable(const Menu& m, int from, int step) {
  int n = static_cast<int>(m.items.size());
  if (n == 0) return -1;
  int i = from;
  for (int k = 0; k < n; ++k) {
    i = (i + step + n) % n;
    if (Selectable(m.items[i])) return i;
  }
  return -1;
}

void PopupOpen(int position) {
  MenuState& s = State();
  // The state is set before the messages go out, so their handlers already see this menu as open.
  // The highlight is picked before kInitMenuPopup; if the handler greys that item,
  // ChooseHighlighted still refuses it.
  s.open = position;
  s.highlight = NextSelectable(s.menus[position], -1, 1);
  SendMessage(kMainWindow, msg::kInitMenuPopup, static_cast<uintptr_t>(position), position);
  NotifySelect();
  Changed();
}

void PopupClose() {
  MenuState& s = State();
  // Sent before the reset because the message carries the position of the closing menu. The loop
  // itself is not ended here, which lets OpenMenu and MenuKey switch menus without leaving it.
  SendMessage(kMainWindow, msg::kUninitMenuPopup, static_cast<uintptr_t>(s.open), 0);
  s.open = -1;
  s.highlight = -1;
  Changed();
}

}  // namespace

void SetMenuBar(const std::vector<Menu>& menus) {
  MenuState& s = State();
  // The old menu is closed while its menus still exist; otherwise s.open and s.highlight would
  // index into the new list, which may be shorter.
  if (s.open >= 0) CloseMenu();
  s.menus = menus;
  s.has_bar = true;
  Changed();
  UpdateMenuStrip();
}

void RemoveMenuBar() {
  MenuState& s = State();
  if (s.open >= 0) CloseMenu();
  s.menus.clear();
  s.has_bar = false;
  Changed();
  UpdateMenuStrip();
}

bool HasMenuBar() { return State().has_bar; }
int MenuBarCount() { return static_cast<int>(State().menus.size()); }

bool DeleteMenuItem(uint32_t id) {
  if (id == 0) return false;
  MenuState& s = State();
  for (size_t mi = 0; mi < s.menus.size(); ++mi) {
    auto& items = s.menus[mi].items;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].id != id) continue;
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      // Erasing shifts the later items, so the old highlight could name another item or lie past
      // the end. It restarts at the first selectable one, or -1 if none is left.
      if (s.open == static_cast<int>(mi)) s.highlight = NextSelectable(s.menus[mi], -1, 1);
      Changed();
      return true;
    }
  }
  return false;
}

bool EnableMenuItem(uint32_t id, bool enabled) {
  MenuItem* it = FindItem(id);
  if (!it) return false;
  it->grayed = !enabled;
  Changed();
  return true;
}

bool CheckMenuItem(uint32_t id, bool checked) {
  MenuItem* it = FindItem(id);
  if (!it) return false;
  it->checked = checked;
  Changed();
  return true;
}

bool IsMenuItemPresent(uint32_t id) { return FindItem(id) != nullptr; }
bool IsMenuItemEnabled(uint32_t id) {
  const MenuItem* it = FindItem(id);
  return it && !it->grayed;
}
bool IsMenuItemChecked(uint32_t id) {
  const MenuItem* it = FindItem(id);
  return it && it->checked;
}

bool EnableMenu(int position, bool enabled) {
  MenuState& s = State();
  if (position < 0 || position >= static_cast<int>(s.menus.size())) return false;
  s.menus[position].grayed = !enabled;
  Changed();
  return true;
}

bool IsMenuEnabled(int position) {
  const Menu* m = GetMenuAt(position);
  return m && !m->grayed;
}

// The pointer leads into the live list and is good until the bar is replaced or removed. Position
// -1 gives null, so OpenMenuPosition can be passed straight in when no menu is open.
const Menu* GetMenuAt(int position) {
  MenuState& s = State();
  if (position < 0 || position >= static_cast<int>(s.menus.size())) return nullptr;
  return &s.menus[position];
}

void DrawMenuBar() { Changed(); }
uint32_t MenuBarRevision() { return State().revision; }

int MenuBarHeight() {
  const MenuState& s = State();
  return (s.has_bar && s.strip_visible) ? kMenuStripHeight : 0;
}

void SetMenuStripVisible(bool visible) {
  State().strip_visible = visible;
  Changed();
  UpdateMenuStrip();
}

bool IsMenuOpen() { return State().open >= 0; }
int OpenMenuPosition() { return State().open; }
int HighlightedItem() { return State().highlight; }

bool OpenMenu(int position) {
  MenuState& s = State();
  if (!s.has_bar || position < 0 || position >= static_cast<int>(s.menus.size())) return false;
  // Refused before anything is closed, so trying a greyed menu leaves the one now open as it is.
  if (s.menus[position].grayed) return false;
  if (s.open >= 0) {
    if (s.open == position) return true;
    PopupClose();
  } else {
    // Sent only when coming from the closed state; going from one menu to another stays inside the
    // same loop.
    SendMessage(kMainWindow, msg::kEnterMenuLoop, 0, 0);
  }
  PopupOpen(position);
  return true;
}

bool MenuKey(uint32_t vk) {
  MenuState& s = State();
  if (s.open < 0) return false;
  int n = static_cast<int>(s.menus.size());
  switch (vk) {
    case kVkLeft:
    case kVkRight: {
      int step = vk == kVkLeft ? -1 : 1;
      // Looks at the other menus in turn, wrapping round and skipping greyed ones. With 3 menus
      // and menu 0 open, left tries 2, then 1. If all the others are greyed the open menu stays.
      for (int k = 1; k < n; ++k) {
        int p = ((s.open + step * k) % n + n) % n;
        if (!s.menus[p].grayed) {
          PopupClose();
          PopupOpen(p);
          break;
        }
      }
      return true;
    }
    case kVkUp:
    case kVkDown: {
      // With nothing highlighted, up starts from 0 and so reaches the last item first, while down
      // starts from -1 and reaches item 0.
      int next = NextSelectable(s.menus[s.open], s.highlight < 0 ? (vk == kVkUp ? 0 : -1) : s.highlight,
                                vk == kVkUp ? -1 : 1);
      if (next >= 0) {
        s.highlight = next;
        NotifySelect();
        Changed();
      }
      return true;
    }
    case kVkReturn:
      ChooseHighlighted();
      return true;
    case kVkEscape:
    case kVkMenu:
    case kVkF10:
      CloseMenu();
      return true;
    default:
      return true;  // the open menu takes every key
  }
}

bool HighlightItem(int index) {
  MenuState& s = State();
  if (s.open < 0 || index < 0 || index >= static_cast<int>(s.menus[s.open].items.size())) return false;
  if (!Selectable(s.menus[s.open].items[index])) return false;
  // Moving within the same item sends no second notice, yet the result is still true, which
  // MenuMouse relies on when the button is released.
  if (s.highlight != index) {
    s.highlight = index;
    NotifySelect();
    Changed();
  }
  return true;
}

bool ChooseHighlighted() {
  MenuState& s = State();
  if (s.open < 0 || s.highlight < 0) return false;
  // A copy, because CloseMenu clears the highlight and the handlers of its messages may edit the
  // menus.
  const MenuItem it = s.menus[s.open].items[s.highlight];
  CloseMenu();
  if (!Selectable(it)) return false;
  // Posted, not sent, so the command is handled from the queue after the menu loop has ended.
  PostMessage(kMainWindow, msg::kCommand, it.id & 0xFFFF, 0);
  return true;
}

void CloseMenu() {
  MenuState& s = State();
  if (s.open < 0) return;
  SendMessage(kMainWindow, msg::kMenuSelect, 0xFFFF0000u | 0xFFFFu, 0);
  PopupClose();
  SendMessage(kMainWindow, msg::kExitMenuLoop, 0, 0);
}

bool DropAcceleratedKeyUp(const Message& m) {
  if (m.window != kMainWindow || (m.id != msg::kKeyUp && m.id != msg::kSysKeyUp)) return false;
  bool& taken = State().accelerated[m.wparam & 0xFF];
  if (!taken) return false;
  taken = false;
  return true;
}

bool TranslateAccelerator(const Message& m, const Accelerator* table, int count) {
  // Comes before the table check, so a key-up owed to an earlier shortcut is taken even when table
  // is null.
  if (DropAcceleratedKeyUp(m)) return true;
  if (m.window != kMainWindow || !table) return false;
  if (m.id != msg::kKeyDown && m.id != msg::kSysKeyDown) return false;
  uint8_t held = 0;
  if (GetAsyncKeyState(kVkControl) & 0x8000) held |= kAccelCtrl;
  // Bit 29 of a key message's lparam is the Alt context flag, so Alt counts if either source
  // reports it.
  if ((GetAsyncKeyState(kVkMenu) & 0x8000) || (static_cast<uint32_t>(m.lparam) & (1u << 29))) held |= kAccelAlt;
  if (GetAsyncKeyState(kVkShift) & 0x8000) held |= kAccelShift;
  for (int i = 0; i < count; ++i) {
    const Accelerator& a = table[i];
    if (a.vk != m.wparam) continue;
    uint8_t need = a.modifiers;
    // Ctrl and Alt must match exactly; Shift only when the entry asks for it.
    if ((held & (kAccelCtrl | kAccelAlt)) != (need & (kAccelCtrl | kAccelAlt))) continue;
    // Extra Shift does not prevent a match: with Ctrl+Shift held, a Ctrl-only entry for the key
    // matches too. The first match wins, so the entry with Shift has to stand earlier in the
    // table.
    if ((need & kAccelShift) && !(held & kAccelShift)) continue;
    // Marked before the send, because the command's handler may pump messages and meet the key-up
    // there.
    State().accelerated[m.wparam & 0xFF] = true;
    SendMessage(kMainWindow, msg::kCommand, (a.command & 0xFFFF) | (1u << 16), 0);
    return true;
  }
  return false;
}

// Sends no closing messages even if a menu is open, and the revision restarts at 0.
void ResetMenus() { State() = MenuState{}; }

}  // namespace plat
