// The key handlers of the window procedure. Accelerators (Ctrl+S, F5, Alt+Enter ...) are turned
// into menu commands only by the main message loop; inside the interpreter's waits the same keys
// come here as plain keys, so OnKeyDown takes the skip and auto shortcuts while a page is typed.
// OnKeyDown also runs the skip key (SKIPKEY: g_SkipKeyHeld 0 -> 2 -> 1); OnKeyUp does the rest:
// Enter and Space advance through a synthetic click, Esc asks to quit, the arrows and Backspace
// give rewind, hide, auto and the replay step, the digits pick choices, picture-menu items and
// battle actions, and the screens get their keys.
#pragma once
#include <cstdint>

void OnKeyDown(uint32_t vk, uint32_t repeat, uint32_t key_data_high);
void OnKeyUp(uint32_t vk, uint32_t repeat, uint32_t key_data_high);

// Posts the synthetic left release (-1, -1) with the keyboard marker: the story goes on.
void PostClick();

// The digit of a key: '1'..'9' and the keypad's 1..9 are 1..9; '0', the keypad's 0 and its
// multiply key are 10; other keys 0.
int DigitOfKey(uint32_t vk);
