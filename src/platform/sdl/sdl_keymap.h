// SDL keys as the game's virtual keys, and the key-data word of key messages (message.h).
#pragma once
#include <cstdint>

namespace plat::sdl {

struct KeyInfo {
  int vk = 0;        // the code of the key messages (kVkShift for either Shift ...); 0: not a game key
  int state_vk = 0;  // the code whose async state changes (kVkLShift, kVkRShift ... or vk)
  int scan = 0;      // the keyboard's classic scan code
  bool extended = false;
};

// scancode and keycode are SDL's; num_lock chooses the keypad's digits or its cursor keys.
// Letters follow the keyboard layout (keycode), every other key its position (scancode).
KeyInfo MapKey(int scancode, int keycode, bool num_lock);

// Key data: repeat count 1, scan code, extended, Alt held, previous state, transition.
uint32_t MakeKeyData(const KeyInfo& key, bool down, bool was_down, bool alt_held);

// Whether the key message is a system one: Alt held, F10, or Alt itself.
bool IsSystemKey(int vk, bool alt_held);

}  // namespace plat::sdl
