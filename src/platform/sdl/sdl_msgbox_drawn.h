// The message box of msgbox_layout.h in an SDL window of its own, run modally on the window
// thread: the box window is modal for the game window when that exists and centred over it (else
// on the desktop), takes the keyboard focus when it shows, and has the caption as its title.
//
// While it is open, every key press answers the box (wherever the keyboard focus is), its mouse
// answers it, and the game window sees none of its own input (key and button releases still
// clear the async key state); the game window's other events (move, expose, focus) are posted as
// usual, and SDL_QUIT or a termination signal (system.h) closes the box with its close answer
// and then reaches the game as well.
// The cursor shows while the box is open. The game window gets the focus back afterwards.
#pragma once
#include <cstdint>
#include <string>

#include "platform/msgbox_layout.h"

namespace plat::sdl {

// The answer, or 0 when the box cannot be drawn (no font, no window): the caller falls back.
// Needs the video started (EnsureVideo) and the window thread.
int ShowDrawnMessageBox(const std::string& text_cp932, const std::string& caption_utf8, uint32_t type);

// The box open now (for tests that answer it from another thread): its window id, the desktop
// position of its top-left corner, its layout, and whether its loop has seen the keyboard focus
// come to it (input sent before may still go elsewhere). False while none is shown.
struct OpenBoxInfo {
  uint32_t window_id = 0;
  int x = 0, y = 0;
  MessageBoxLayout layout;
  bool focused = false;
};
bool OpenDrawnBox(OpenBoxInfo* out);

}  // namespace plat::sdl
