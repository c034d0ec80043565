/*
 * Translates an SDL key into the codes that key messages and the async key state need, then packs
 * the message's key-data word. MapKey tries its rules in a fixed order: modifiers, letters,
 * digits, F1 to F10, the keypad, then the table of remaining keys, and the first match ends the
 * search. Its KeyInfo feeds MakeKeyData, while IsSystemKey needs just the message code and the Alt
 * state. Nothing here keeps state, so Num Lock, Alt and the previous key state come in as
 * arguments.
 */
#include "platform/sdl/sdl_keymap.h"

#include <SDL.h>

#include "platform/input.h"

namespace plat::sdl {
namespace {

struct Entry {
  SDL_Scancode sdl;
  int vk;
  int scan;
  // Separates keys that share a scan code: 0x1C is Return when this is false and keypad Enter when
  // it is true.
  bool extended;
};

constexpr int kVkApps = 0x5D;
constexpr int kVkLWin = 0x5B;
constexpr int kVkRWin = 0x5C;
// The kVkOem codes are tied to key positions, so a key keeps its code whatever sign the layout
// puts on it, unless that is a Latin letter, which MapKey catches earlier.
constexpr int kVkOemSemicolon = 0xBA;
constexpr int kVkOemPlus = 0xBB;
constexpr int kVkOemComma = 0xBC;
constexpr int kVkOemMinus = 0xBD;
constexpr int kVkOemPeriod = 0xBE;
constexpr int kVkOemSlash = 0xBF;
constexpr int kVkOemGrave = 0xC0;
constexpr int kVkOemOpen = 0xDB;
constexpr int kVkOemBackslash = 0xDC;
constexpr int kVkOemClose = 0xDD;
constexpr int kVkOemQuote = 0xDE;

// Keys other than letters, digits and the keypad.
constexpr Entry kKeys[] = {
    {SDL_SCANCODE_RETURN, kVkReturn, 0x1C, false},
    {SDL_SCANCODE_ESCAPE, kVkEscape, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, kVkBack, 0x0E, false},
    {SDL_SCANCODE_TAB, kVkTab, 0x0F, false},
    {SDL_SCANCODE_SPACE, kVkSpace, 0x39, false},
    {SDL_SCANCODE_MINUS, kVkOemMinus, 0x0C, false},
    {SDL_SCANCODE_EQUALS, kVkOemPlus, 0x0D, false},
    {SDL_SCANCODE_LEFTBRACKET, kVkOemOpen, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, kVkOemClose, 0x1B, false},
    {SDL_SCANCODE_BACKSLASH, kVkOemBackslash, 0x2B, false},
    {SDL_SCANCODE_SEMICOLON, kVkOemSemicolon, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, kVkOemQuote, 0x28, false},
    {SDL_SCANCODE_GRAVE, kVkOemGrave, 0x29, false},
    {SDL_SCANCODE_COMMA, kVkOemComma, 0x33, false},
    {SDL_SCANCODE_PERIOD, kVkOemPeriod, 0x34, false},
    {SDL_SCANCODE_SLASH, kVkOemSlash, 0x35, false},
    {SDL_SCANCODE_CAPSLOCK, kVkCapital, 0x3A, false},
    {SDL_SCANCODE_F11, kVkF11, 0x57, false},
    {SDL_SCANCODE_F12, kVkF12, 0x58, false},
    {SDL_SCANCODE_PRINTSCREEN, kVkSnapshot, 0x37, true},
    {SDL_SCANCODE_SCROLLLOCK, kVkScroll, 0x46, false},
    {SDL_SCANCODE_PAUSE, kVkPause, 0x45, false},
    {SDL_SCANCODE_INSERT, kVkInsert, 0x52, true},
    {SDL_SCANCODE_HOME, kVkHome, 0x47, true},
    {SDL_SCANCODE_PAGEUP, kVkPrior, 0x49, true},
    {SDL_SCANCODE_DELETE, kVkDelete, 0x53, true},
    {SDL_SCANCODE_END, kVkEnd, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, kVkNext, 0x51, true},
    {SDL_SCANCODE_RIGHT, kVkRight, 0x4D, true},
    {SDL_SCANCODE_LEFT, kVkLeft, 0x4B, true},
    {SDL_SCANCODE_DOWN, kVkDown, 0x50, true},
    {SDL_SCANCODE_UP, kVkUp, 0x48, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, kVkNumLock, 0x45, true},
    {SDL_SCANCODE_KP_DIVIDE, kVkDivide, 0x35, true},
    {SDL_SCANCODE_KP_MULTIPLY, kVkMultiply, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, kVkSubtract, 0x4A, false},
    {SDL_SCANCODE_KP_PLUS, kVkAdd, 0x4E, false},
    {SDL_SCANCODE_KP_ENTER, kVkReturn, 0x1C, true},
    {SDL_SCANCODE_APPLICATION, kVkApps, 0x5D, true},
    {SDL_SCANCODE_LGUI, kVkLWin, 0x5B, true},
    {SDL_SCANCODE_RGUI, kVkRWin, 0x5C, true},
    {SDL_SCANCODE_INTERNATIONAL4, kVkConvert, 0x79, false},
    {SDL_SCANCODE_INTERNATIONAL5, kVkNonConvert, 0x7B, false},
};

// Scan codes of A..Z and of 1..9, 0 (the main row).
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The keypad from 1 to 9, then 0 and the decimal point: scan code and the key it is without
// Num Lock.
struct Pad {
  SDL_Scancode sdl;
  int digit_vk;
  int cursor_vk;
  int scan;
};
constexpr Pad kPad[] = {
    {SDL_SCANCODE_KP_1, kVkNumpad0 + 1, kVkEnd, 0x4F},   {SDL_SCANCODE_KP_2, kVkNumpad0 + 2, kVkDown, 0x50},
    {SDL_SCANCODE_KP_3, kVkNumpad0 + 3, kVkNext, 0x51},  {SDL_SCANCODE_KP_4, kVkNumpad0 + 4, kVkLeft, 0x4B},
    {SDL_SCANCODE_KP_5, kVkNumpad0 + 5, kVkClear, 0x4C}, {SDL_SCANCODE_KP_6, kVkNumpad0 + 6, kVkRight, 0x4D},
    {SDL_SCANCODE_KP_7, kVkNumpad0 + 7, kVkHome, 0x47},  {SDL_SCANCODE_KP_8, kVkNumpad0 + 8, kVkUp, 0x48},
    {SDL_SCANCODE_KP_9, kVkNumpad0 + 9, kVkPrior, 0x49}, {SDL_SCANCODE_KP_0, kVkNumpad0, kVkInsert, 0x52},
    {SDL_SCANCODE_KP_PERIOD, kVkDecimal, kVkDelete, 0x53},
};

KeyInfo Plain(int vk, int scan, bool extended) { return {vk, vk, scan, extended}; }

}  // namespace

KeyInfo MapKey(int scancode, int keycode, bool num_lock) {
  // Modifiers: the messages carry the plain code, the key state the side.
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT: return {kVkShift, kVkLShift, 0x2A, false};
    case SDL_SCANCODE_RSHIFT: return {kVkShift, kVkRShift, 0x36, false};
    case SDL_SCANCODE_LCTRL: return {kVkControl, kVkLControl, 0x1D, false};
    // Right Ctrl and right Alt share their scan code with the left key and differ by the extended
    // flag; the two Shifts differ by scan code instead.
    case SDL_SCANCODE_RCTRL: return {kVkControl, kVkRControl, 0x1D, true};
    case SDL_SCANCODE_LALT: return {kVkMenu, kVkLMenu, 0x38, false};
    case SDL_SCANCODE_RALT: return {kVkMenu, kVkRMenu, 0x38, true};
    default: break;
  }
  // SDL keycodes ignore Shift, so the lower-case range is enough. On a French layout the key at
  // the Q position has keycode 'a': it gives kVkA with scan 0x10, the scan of its place. A letter
  // outside the letter block, such as 'm' at the semicolon position, gets its own scan from the
  // table, 0x32.
  if (keycode >= 'a' && keycode <= 'z') {
    int pos = scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z ? scancode - SDL_SCANCODE_A
                                                                        : keycode - 'a';
    return Plain(kVkA + (keycode - 'a'), kLetterScan[pos], false);
  }
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {  // a layout without Latin letters
    int i = scancode - SDL_SCANCODE_A;
    return Plain(kVkA + i, kLetterScan[i], false);
  }
  // Relies on SDL numbering 1 to 9 and then 0 in a row: key 1 gives i = 0 and scan 0x02, key 0
  // gives i = 9 and scan 0x0B.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
    int i = scancode - SDL_SCANCODE_1;  // 1..9, then 0
    return Plain(i == 9 ? kVk0 : kVk0 + 1 + i, 0x02 + i, false);
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    int i = scancode - SDL_SCANCODE_F1;
    return Plain(kVkF1 + i, 0x3B + i, false);
  }
  // Not extended: without Num Lock, keypad 7 gives kVkHome and scan 0x47 just as the Home key
  // does, and that flag alone tells them apart.
  for (const Pad& p : kPad)
    if (p.sdl == scancode) return Plain(num_lock ? p.digit_vk : p.cursor_vk, p.scan, false);
  for (const Entry& e : kKeys)
    if (e.sdl == scancode) return Plain(e.vk, e.scan, e.extended);
  return {};
}

// Pressing A (scan 0x1E) from rest gives 0x001E0001, a repeat while it is held 0x401E0001, and its
// release 0xC01E0001.
uint32_t MakeKeyData(const KeyInfo& key, bool down, bool was_down, bool alt_held) {
  uint32_t data = 1;  // repeat count: one message per native event
  data |= static_cast<uint32_t>(key.scan & 0xFF) << 16;
  if (key.extended) data |= 1u << 24;
  if (alt_held) data |= 1u << 29;
  if (!down || was_down) data |= 1u << 30;  // a release always follows a down state
  if (!down) data |= 1u << 31;
  return data;
}

// vk must be the message code, not state_vk, as kVkLMenu would not match. Testing kVkMenu itself
// keeps the release of Alt a system key even when alt_held is already false.
bool IsSystemKey(int vk, bool alt_held) { return alt_held || vk == kVkF10 || vk == kVkMenu; }

}  // namespace plat::sdl
