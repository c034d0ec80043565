// SDL keys as virtual keys, the key-data word, and the double-click rule.
#include "platform/sdl/sdl_keymap.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/sdl/sdl_events.h"

namespace plat::sdl {
namespace {

// Checks the translation of SDL input into classic window-message terms with tables of inputs and
// expected results. MapKey turns a scancode, a keycode and the Num Lock state into a KeyInfo, and
// MakeKeyData packs such a KeyInfo with the key's state into one 32-bit word. DoubleClickTracker
// is separate and keeps state between presses, so its cases are whole sequences, while the key
// cases are independent of each other.
TEST(SdlKeyMap, KeysBecomeClassicVirtualKeys) {
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    bool num_lock;
    // vk and state_vk differ just for Shift, Ctrl and Alt: vk names the key without its side,
    // state_vk says left or right. scan follows the physical key, so the Q position keeps 0x10
    // even where the layout puts A there.
    int vk, state_vk, scan;
    // Tells apart keys that share a scan code: the arrow Up and keypad 8 both have 0x48, but only
    // the arrow is extended. The same holds for Return and keypad Enter at 0x1C.
    bool extended;
  };
  // A letter comes from the keycode if that is Latin and otherwise from the key's position, as
  // with 0x3B4 on the S key. Digits go by position, so an ampersand on the 1 key still gives '1'.
  // Num Lock decides whether keypad 1 is a number or End.
  const Case cases[] = {
      {SDL_SCANCODE_A, SDLK_a, false, 'A', 'A', 0x1E, false},
      {SDL_SCANCODE_Z, SDLK_z, false, 'Z', 'Z', 0x2C, false},
      {SDL_SCANCODE_Q, SDLK_a, false, 'A', 'A', 0x10, false},  // a layout with A where Q is
      {SDL_SCANCODE_S, 0x3B4, false, 'S', 'S', 0x1F, false},   // a layout without Latin letters
      {SDL_SCANCODE_1, SDLK_1, false, '1', '1', 0x02, false},
      {SDL_SCANCODE_0, SDLK_0, false, '0', '0', 0x0B, false},
      {SDL_SCANCODE_1, SDLK_AMPERSAND, false, '1', '1', 0x02, false},  // the digit row by position
      {SDL_SCANCODE_F1, SDLK_F1, false, kVkF1, kVkF1, 0x3B, false},
      {SDL_SCANCODE_F8, SDLK_F8, false, kVkF8, kVkF8, 0x42, false},
      {SDL_SCANCODE_F10, SDLK_F10, false, kVkF10, kVkF10, 0x44, false},
      {SDL_SCANCODE_F12, SDLK_F12, false, kVkF12, kVkF12, 0x58, false},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, false, kVkReturn, kVkReturn, 0x1C, false},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, false, kVkReturn, kVkReturn, 0x1C, true},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false, kVkEscape, kVkEscape, 0x01, false},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, false, kVkSpace, kVkSpace, 0x39, false},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, false, kVkBack, kVkBack, 0x0E, false},
      {SDL_SCANCODE_UP, SDLK_UP, false, kVkUp, kVkUp, 0x48, true},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, false, kVkLeft, kVkLeft, 0x4B, true},
      {SDL_SCANCODE_DELETE, SDLK_DELETE, false, kVkDelete, kVkDelete, 0x53, true},
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false, kVkShift, kVkLShift, 0x2A, false},
      {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, false, kVkShift, kVkRShift, 0x36, false},
      {SDL_SCANCODE_LCTRL, SDLK_LCTRL, false, kVkControl, kVkLControl, 0x1D, false},
      {SDL_SCANCODE_RCTRL, SDLK_RCTRL, false, kVkControl, kVkRControl, 0x1D, true},
      {SDL_SCANCODE_LALT, SDLK_LALT, false, kVkMenu, kVkLMenu, 0x38, false},
      {SDL_SCANCODE_RALT, SDLK_RALT, false, kVkMenu, kVkRMenu, 0x38, true},
      {SDL_SCANCODE_KP_1, SDLK_KP_1, true, kVkNumpad0 + 1, kVkNumpad0 + 1, 0x4F, false},
      {SDL_SCANCODE_KP_0, SDLK_KP_0, true, kVkNumpad0, kVkNumpad0, 0x52, false},
      {SDL_SCANCODE_KP_1, SDLK_KP_1, false, kVkEnd, kVkEnd, 0x4F, false},  // Num Lock off
      {SDL_SCANCODE_KP_8, SDLK_KP_8, false, kVkUp, kVkUp, 0x48, false},
      {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, true, kVkMultiply, kVkMultiply, 0x37, false},
      {SDL_SCANCODE_INTERNATIONAL4, 0, false, kVkConvert, kVkConvert, 0x79, false},
  };
  for (const Case& c : cases) {
    KeyInfo k = MapKey(c.scancode, c.keycode, c.num_lock);
    EXPECT_EQ(k.vk, c.vk) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(k.state_vk, c.state_vk) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(k.scan, c.scan) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(k.extended, c.extended) << SDL_GetScancodeName(c.scancode);
  }
  // A vk of 0 is the result for a key without a mapping.
  EXPECT_EQ(MapKey(SDL_SCANCODE_MUTE, SDLK_MUTE, false).vk, 0) << "not a game key";
}

// The low half of the word holds a repeat count of 1 and the scan code sits from bit 16 up. For
// Up, 0x48 gives 0x00480000, the extended bit adds 0x01000000 and the count adds 1, which makes
// 0x01480001. Alt adds 0x20000000, a key that was already down 0x40000000 and a release
// 0x80000000.
TEST(SdlKeyMap, KeyDataBits) {
  KeyInfo enter{kVkReturn, kVkReturn, 0x1C, false};
  KeyInfo up{kVkUp, kVkUp, 0x48, true};
  struct Case {
    KeyInfo key;
    bool down, was_down, alt;
    uint32_t data;
  };
  const Case cases[] = {
      {enter, true, false, false, 0x001C0001u},           // first press
      {enter, true, true, false, 0x401C0001u},            // auto-repeat: previous state
      {enter, false, true, false, 0xC01C0001u},           // release: previous state and transition
      {enter, false, false, false, 0xC01C0001u},          // a release always had the key down
      {enter, true, false, true, 0x201C0001u},            // Alt+Enter
      {up, true, false, false, 0x01480001u},              // extended key
  };
  for (const Case& c : cases)
    EXPECT_EQ(MakeKeyData(c.key, c.down, c.was_down, c.alt), c.data)
        << std::hex << c.data;
  // The second argument says whether Alt is held. F10 and Alt itself count as system keys without
  // it, Return only with it.
  EXPECT_TRUE(IsSystemKey(kVkF10, false));
  EXPECT_TRUE(IsSystemKey(kVkMenu, false));
  EXPECT_TRUE(IsSystemKey(kVkReturn, true));
  EXPECT_FALSE(IsSystemKey(kVkReturn, false));
  EXPECT_FALSE(IsSystemKey(kVkF9, false));
}

TEST(SdlDoubleClick, ClassicTimeAndDistance) {
  // One press and the answer expected for it; t is in milliseconds and dbl is true where this
  // press completes a double click.
  struct Press {
    int button;
    uint32_t t;
    int x, y;
    bool dbl;
  };
  // Both limits are inclusive: 500 ms and 2 px still count. A completed double click is forgotten,
  // so a third press 100 ms later is a first press again. In the last row the unsigned difference
  // 0x10 - 0xFFFFFF00 is 0x110, or 272 ms, although the second time looks smaller.
  const std::vector<std::vector<Press>> sequences = {
      {{1, 1000, 10, 10, false}, {1, 1500, 10, 10, true}},                            // 500 ms: still double
      {{1, 1000, 10, 10, false}, {1, 1501, 10, 10, false}},                           // too slow
      {{1, 1000, 10, 10, false}, {1, 1100, 12, 8, true}},                             // 2 px either way
      {{1, 1000, 10, 10, false}, {1, 1100, 13, 10, false}},                           // 3 px: two clicks
      {{1, 1000, 10, 10, false}, {3, 1100, 10, 10, false}},                           // another button
      {{1, 1000, 10, 10, false}, {1, 1100, 10, 10, true}, {1, 1200, 10, 10, false}},  // third press starts over
      {{1, 1000, 10, 10, false}, {1, 1600, 10, 10, false}, {1, 1700, 10, 10, true}},  // slow one re-arms
      {{1, 0xFFFFFF00u, 0, 0, false}, {1, 0x00000010u, 0, 0, true}},                  // across the wrap
  };
  for (size_t s = 0; s < sequences.size(); ++s) {
    // Each sequence needs a new tracker, or the last press of one could pair with the first of the
    // next.
    DoubleClickTracker tracker;
    for (size_t i = 0; i < sequences[s].size(); ++i) {
      const Press& p = sequences[s][i];
      EXPECT_EQ(tracker.Press(p.button, p.t, p.x, p.y), p.dbl) << "sequence " << s << " press " << i;
    }
  }
}

}  // namespace
}  // namespace plat::sdl
