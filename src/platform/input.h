// Input state shared by the backends and the game: virtual-key codes, the async key state, the
// last cursor position, the input-method strings and the text-input switch.
//
// Virtual-key codes keep the classic numbers, because the options file stores them (SKIPKEY):
// digits and letters are their ASCII codes ('0'..'9', 'A'..'Z').
//
// Key state is set by the backends (sdl: from native key and button events; headless: when a
// scripted key or button message is retrieved) and read by the game at any time. SetKeyDown on a
// left/right modifier (kVkLShift...) also updates the plain one (kVkShift...): it is down while
// either side is down.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

constexpr int kVkLButton = 0x01;
constexpr int kVkRButton = 0x02;
constexpr int kVkCancel = 0x03;
constexpr int kVkMButton = 0x04;
constexpr int kVkBack = 0x08;
constexpr int kVkTab = 0x09;
constexpr int kVkClear = 0x0C;
constexpr int kVkReturn = 0x0D;
constexpr int kVkShift = 0x10;
constexpr int kVkControl = 0x11;
constexpr int kVkMenu = 0x12;  // Alt
constexpr int kVkPause = 0x13;
constexpr int kVkCapital = 0x14;
constexpr int kVkKana = 0x15;
constexpr int kVkKanji = 0x19;
constexpr int kVkEscape = 0x1B;
constexpr int kVkConvert = 0x1C;
constexpr int kVkNonConvert = 0x1D;
constexpr int kVkSpace = 0x20;
constexpr int kVkPrior = 0x21;  // Page Up
constexpr int kVkNext = 0x22;   // Page Down
constexpr int kVkEnd = 0x23;
constexpr int kVkHome = 0x24;
constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;
constexpr int kVkRight = 0x27;
constexpr int kVkDown = 0x28;
constexpr int kVkSnapshot = 0x2C;
constexpr int kVkInsert = 0x2D;
constexpr int kVkDelete = 0x2E;
constexpr int kVk0 = 0x30;  // '0'..'9' = 0x30..0x39
constexpr int kVkA = 'A';  // 'A'..'Z' = 0x41..0x5A
constexpr int kVkNumpad0 = 0x60;  // kVkNumpad0 + n for 0..9
constexpr int kVkMultiply = 0x6A;
constexpr int kVkAdd = 0x6B;
constexpr int kVkSubtract = 0x6D;
constexpr int kVkDecimal = 0x6E;
constexpr int kVkDivide = 0x6F;
constexpr int kVkF1 = 0x70;  // kVkF1 + n - 1 for F1..F24
constexpr int kVkF2 = 0x71;
constexpr int kVkF3 = 0x72;
constexpr int kVkF4 = 0x73;
constexpr int kVkF5 = 0x74;
constexpr int kVkF6 = 0x75;
constexpr int kVkF7 = 0x76;
constexpr int kVkF8 = 0x77;
constexpr int kVkF9 = 0x78;
constexpr int kVkF10 = 0x79;
constexpr int kVkF11 = 0x7A;
constexpr int kVkF12 = 0x7B;
constexpr int kVkNumLock = 0x90;
constexpr int kVkScroll = 0x91;
constexpr int kVkLShift = 0xA0;
constexpr int kVkRShift = 0xA1;
constexpr int kVkLControl = 0xA2;
constexpr int kVkRControl = 0xA3;
constexpr int kVkLMenu = 0xA4;
constexpr int kVkRMenu = 0xA5;
constexpr int kVkCount = 256;  // codes are 0..255

// High bit (0x8000) set while the key or button is down now.
int16_t GetAsyncKeyState(int vkey);
// High bit: down; low bit (1): toggled (flips at every press; Caps Lock style).
int16_t GetKeyState(int vkey);
void SetKeyDown(int vkey, bool down);  // backends
void ClearKeyState();                  // every key up, toggles off

// The button-state word of mouse messages (kMk*, message.h) from the current key state.
uint32_t MouseButtonWord();

// Last cursor position in client (game) coordinates, as the backends saw it.
void GetCursorClientPos(int* x, int* y);
void SetCursorClientPos(int x, int y);  // backends: records only, never moves the real cursor

// Input-method strings in CP932. result = false: the current composition; true: the last result.
// Copies at most cap - 1 bytes and a terminating zero (nothing when cap is 0); returns the full
// length of the string in bytes.
size_t GetImeString(bool result, char* buf, size_t cap);
// Backends. Setting the composition this way puts its cursor at its end, with no clause.
void SetImeString(bool result, const char* cp932, size_t len);

// The composition's cursor and the clause being converted, as byte offsets into the composition
// string (GetImeString(false, ...)); clause_length 0: no clause. Always within the string.
struct ImeCaret {
  int cursor = 0;
  int clause_start = 0;
  int clause_length = 0;
};
ImeCaret GetImeCaret();
// Backends: the composition with its cursor and clause (clamped into the string).
void SetImeComposition(const char* cp932, size_t len, ImeCaret caret);

// Whether the game wants text input (the input method) now. The sdl backend installs a hook
// that turns the change into the native start/stop calls; it is called with the new state.
void StartTextInput();
void StopTextInput();
bool IsTextInputActive();
using TextInputHook = void (*)(bool active);
void SetTextInputHook(TextInputHook hook);

// Back to the start state: keys up, cursor (0, 0), strings empty, text input off (hook kept).
void ResetInputState();

}  // namespace plat
