#include "platform/sdl/sdl_msgbox.h"

#include <SDL.h>

#include <cstdio>

#include "platform/msgbox.h"
#include "platform/sdl/sdl_window.h"

namespace plat::sdl {

const char* ButtonLabel(int result) {
  switch (result) {
    case kIdOk:
      return "OK";
    case kIdCancel:
      return "キャンセル";
    case kIdYes:
      return "はい(Y)";
    case kIdNo:
      return "いいえ(N)";
    default:
      return "?";
  }
}

int ShowMessageBox(const std::string& text_utf8, const std::string& caption_utf8, uint32_t type) {
  int n = 0;
  const int* results = MessageBoxButtons(type, &n);
  SDL_MessageBoxButtonData buttons[3] = {};
  for (int i = 0; i < n; ++i) {
    buttons[i].buttonid = results[i];
    buttons[i].text = ButtonLabel(results[i]);
    if (i == 0) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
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
  data.window = MainSdlWindow();
  data.title = caption_utf8.c_str();
  data.message = text_utf8.c_str();
  data.numbuttons = n;
  data.buttons = buttons;
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) {
    // No display: the box goes to stderr and its first button answers.
    fprintf(stderr, "[%s] %s\n", caption_utf8.c_str(), text_utf8.c_str());
    fflush(stderr);
    return results[0];
  }
  return pressed < 0 ? MessageBoxCloseAnswer(type) : pressed;
}

}  // namespace plat::sdl
