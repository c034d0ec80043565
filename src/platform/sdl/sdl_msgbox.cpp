/*
 * Shows a modal question and returns the id of the button that answers it, trying one way after
 * another until one gives a positive answer. The texts come in as CP932 and are turned into UTF-8
 * for SDL and stderr, while the drawn box takes its body text unconverted.
 */
#include "platform/sdl/sdl_msgbox.h"

#include <SDL.h>

#include <cstdio>

#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/msgbox_layout.h"
#include "platform/sdl/sdl_msgbox_drawn.h"
#include "platform/sdl/sdl_window.h"

namespace plat::sdl {
namespace {

// SDL's own box; -1 when it cannot be shown.
int ShowSdlBox(const std::string& text_utf8, const std::string& caption_utf8, uint32_t type) {
  int n = 0;
  const int* results = MessageBoxButtons(type, &n);
  SDL_MessageBoxButtonData buttons[3] = {};
  for (int i = 0; i < n; ++i) {
    buttons[i].buttonid = results[i];
    buttons[i].text = MessageBoxButtonLabel(results[i]);
    if (i == 0) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // Esc answers Cancel, or OK when that is the sole button; a box with neither gets no Esc
    // button.
    if (results[i] == kIdCancel || (n == 1 && results[i] == kIdOk))
      buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  }
  SDL_MessageBoxData data = {};
  switch (type & kMbIconMask) {
    case kMbIconError:
      data.flags = SDL_MESSAGEBOX_ERROR;
      break;
    case kMbIconWarning:
      data.flags = SDL_MESSAGEBOX_WARNING;
      break;
    default:
      data.flags = SDL_MESSAGEBOX_INFORMATION;
      break;
  }
  data.flags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.window = OnWindowThread() ? MainSdlWindow() : nullptr;
  data.title = caption_utf8.c_str();
  data.message = text_utf8.c_str();
  data.numbuttons = n;
  data.buttons = buttons;
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) return -1;
  // SDL leaves pressed at -1 when the box is closed without a button, so the close answer stands
  // in.
  return pressed < 0 ? MessageBoxCloseAnswer(type) : pressed;
}

}  // namespace

int ShowMessageBox(const std::string& text_cp932, const std::string& caption_cp932, uint32_t type) {
  std::string text = Cp932ToUtf8(text_cp932), caption = Cp932ToUtf8(caption_cp932);
  int answer = -1;
  // Off the window thread the video is not started from here; SDL's box is tried directly, without
  // a parent window.
  if (!OnWindowThread() || EnsureVideo()) {
    if (OnWindowThread()) answer = ShowDrawnMessageBox(text_cp932, caption, type);
    if (answer <= 0) answer = ShowSdlBox(text, caption, type);
  }
  if (answer > 0) return answer;
  // No display: the box goes to stderr and its first button answers.
  int n = 0;
  fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  fflush(stderr);
  return MessageBoxButtons(type, &n)[0];
}

}  // namespace plat::sdl
