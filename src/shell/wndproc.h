// The window procedure of the one window: every window message reaches its handler here (the
// timer tick, input, menu commands, paint, size, activation, moves, the input-method messages of
// the text-entry dialog and the two end-of-sound messages of the sound back-ends).
//
// On this system the layer's mouse wheel message carries client coordinates, like the other mouse
// messages, and a move arrives as one kMove when it has finished (there is no modal move loop;
// kMoving and kExitSizeMove are still handled when they come).
#pragma once
#include <cstdint>

#include "platform/message.h"

extern int32_t g_WindowActive;   // 1 while the window is active
extern int32_t g_RepaintState;   // 0 none, 1 after activation, 2 after the display came back
extern uint8_t g_QuitAsking;     // set while the quit question is shown
extern int32_t g_InMenuLoop;     // a menu of the menu bar is open
extern int32_t g_MenuPopupOpen;
// 2 after the focused edit box took an input-method result or a cancelled composition: the
// key-up of Enter or Esc that follows is ignored. Cleared by that key-up, and by the next key-down
// or button press (input methods here often swallow the committing key, so no key-up may come).
extern uint8_t g_ImeKeyGuard;
extern int32_t g_PaintDepth;     // paint nesting counter

// The first parameter of the end-of-stream message of a DirectSound channel or the voice player.
constexpr uintptr_t kSoundEndTag = 0xFFFA;
// Message 0x04C8: nothing, returns 0.
constexpr uint32_t kMsgIgnored04C8 = 0x04C8;

// The rectangle that kMoving points to (lparam).
struct MovingRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

intptr_t WndProc(plat::WindowHandle window, uint32_t id, uintptr_t wparam, intptr_t lparam);

// Resets the window procedure's state (a new start in the same process).
void ResetWindowState();
