// The drawn message box's window and modal loop.
#include "platform/sdl/sdl_msgbox_drawn.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_keymap.h"
#include "platform/sdl/sdl_window.h"
#include "platform/system.h"

namespace plat::sdl {
namespace {

// Guards g_open, which the window thread writes and OpenDrawnBox may read from another thread. A
// window_id of 0 means that no box is open.
std::mutex g_open_mutex;
OpenBoxInfo g_open;

void Publish(const OpenBoxInfo& info) {
  std::lock_guard<std::mutex> lock(g_open_mutex);
  g_open = info;
}

struct Box {
  SDL_Window* window = nullptr;
  uint32_t id = 0;
  MessageBoxLayout layout;
  MessageBoxState state;
  // The loop's own copy, changed without the lock; other threads see a change after Publish.
  OpenBoxInfo info;
};

void Draw(const Box& box) {
  std::vector<uint32_t> pixels;
  RenderMessageBox(box.layout, box.state, &pixels);
  // The window's own pixels (X shared memory), not a GPU renderer behind the surface: a box needs
  // no driver of its own.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* dst = SDL_GetWindowSurface(box.window);
  // src borrows the memory of pixels instead of copying it, so it must be freed before pixels goes
  // out of scope. dst belongs to the window and is not freed here.
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), box.layout.width, box.layout.height, 32,
                                                        box.layout.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (dst && src) {
    // A surface with alpha blends by default; here the pixels replace what the window held.
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(src, nullptr, dst, nullptr);
    SDL_UpdateWindowSurface(box.window);
  }
  if (src) SDL_FreeSurface(src);
}

// Where the box goes: centred over the shown game window, else on the desktop.
void Place(const MessageBoxLayout& l, int* x, int* y) {
  SDL_Window* main = MainSdlWindow();
  *x = *y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  if (!main || !(SDL_GetWindowFlags(main) & SDL_WINDOW_SHOWN) || (SDL_GetWindowFlags(main) & SDL_WINDOW_MINIMIZED)) {
    int display = main ? std::max(0, SDL_GetWindowDisplayIndex(main)) : 0;
    *x = *y = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    return;
  }
  int mx = 0, my = 0, mw = 0, mh = 0;
  // A box 400 wide over a window 800 wide at x = 100 goes to 100 + (800 - 400) / 2 = 300; a box
  // wider than the window sticks out evenly on both sides.
  SDL_GetWindowPosition(main, &mx, &my);
  SDL_GetWindowSize(main, &mw, &mh);
  *x = mx + (mw - l.width) / 2;
  *y = my + (mh - l.height) / 2;
}

// One event while the box is open; the answer, or 0.
int Handle(Box& box, SDL_Event& e) {
  // Kept to find out whether the input moved the focus or changed the pressed button, the two
  // changes that call for a redraw below.
  MessageBoxState before = box.state;
  int answer = 0;
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.windowID != box.id) {
        TranslateEvent(e);
        break;
      }
      if (e.window.event == SDL_WINDOWEVENT_SHOWN) SDL_SetWindowInputFocus(box.window);
      // Set once and not cleared when the focus leaves, as it records that the focus has arrived.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !box.info.focused) {
        box.info.focused = true;
        Publish(box.info);
      }
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN) Draw(box);
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) answer = MessageBoxCloseAnswer(box.layout.type);
      break;
    case SDL_KEYDOWN: {
      KeyInfo key = MapKey(e.key.keysym.scancode, e.key.keysym.sym, (e.key.keysym.mod & KMOD_NUM) != 0);
      if (key.vk != 0) answer = MessageBoxKeyDown(box.layout, &box.state, static_cast<uint32_t>(key.vk));
      break;
    }
    case SDL_KEYUP: {
      KeyInfo key = MapKey(e.key.keysym.scancode, e.key.keysym.sym, (e.key.keysym.mod & KMOD_NUM) != 0);
      // The release clears the side's code, such as kVkLShift. A key held when the box opened
      // would otherwise still count as down after it closes.
      if (key.state_vk != 0) SetKeyDown(key.state_vk, false);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = e.button.state == SDL_PRESSED;
      // Releases count from any window, for the same reason as key releases; presses leave the
      // async state alone.
      if (!down) {
        int vk = e.button.button == SDL_BUTTON_LEFT ? kVkLButton
                 : e.button.button == SDL_BUTTON_RIGHT ? kVkRButton
                 : e.button.button == SDL_BUTTON_MIDDLE ? kVkMButton : 0;
        if (vk) SetKeyDown(vk, false);
      }
      if (e.button.windowID == box.id && e.button.button == SDL_BUTTON_LEFT)
        answer = MessageBoxMouseButton(box.layout, &box.state, down ? MessageBoxMouse::LeftDown : MessageBoxMouse::LeftUp,
                                       e.button.x, e.button.y);
      break;
    }
    // Dropped here, as the default branch would hand them to TranslateEvent.
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      break;
    case SDL_TEXTEDITING_EXT:
      SDL_free(e.editExt.text);  // this event owns its text
      break;
    case SDL_QUIT:
      TranslateEvent(e);
      answer = MessageBoxCloseAnswer(box.layout.type);
      break;
    default:
      TranslateEvent(e);
      break;
  }
  if (answer == 0 && (before.focus != box.state.focus || before.pressed != box.state.pressed)) Draw(box);
  return answer;
}

}  // namespace

int ShowDrawnMessageBox(const std::string& text_cp932, const std::string& caption_utf8, uint32_t type) {
  if (!MessageBoxFontReady()) return 0;
  SDL_Rect desk{0, 0, 1024, 768};
  SDL_Window* main = MainSdlWindow();
  SDL_GetDisplayUsableBounds(main ? std::max(0, SDL_GetWindowDisplayIndex(main)) : 0, &desk);
  Box box;
  // The width limit is 560 on a desktop 1920 wide, 480 on one 640 wide and 200 on one narrower
  // than 360.
  box.layout = LayoutMessageBox(text_cp932, type, std::clamp(desk.w - 160, 200, 560), desk.h - 200);
  int x = 0, y = 0;
  Place(box.layout, &x, &y);
  // Made hidden so that it is tied to the game window before it first appears.
  box.window = SDL_CreateWindow(caption_utf8.c_str(), x, y, box.layout.width, box.layout.height, SDL_WINDOW_HIDDEN);
  if (!box.window) {
    fprintf(stderr, "message box: %s\n", SDL_GetError());
    return 0;
  }
  box.id = SDL_GetWindowID(box.window);
  if (main) SDL_SetWindowModalFor(box.window, main);
  int cursor = SDL_ShowCursor(SDL_QUERY);
  SDL_ShowCursor(SDL_ENABLE);
  SDL_ShowWindow(box.window);
  SDL_RaiseWindow(box.window);
  SDL_SetWindowInputFocus(box.window);
  Draw(box);
  // Published after the window is placed and drawn, so another thread that finds the box can use
  // its position and layout at once.
  box.info.window_id = box.id;
  SDL_GetWindowPosition(box.window, &box.info.x, &box.info.y);
  box.info.layout = box.layout;
  Publish(box.info);

  int answer = 0;
  while (answer == 0) {
    SDL_Event e;
    // The timeout lets the loop look at QuitSignal about four times a second even when no event
    // comes.
    if (SDL_WaitEventTimeout(&e, 250)) answer = Handle(box, e);
    // A termination signal closes the box as its close box would; the game then ends.
    if (answer == 0 && QuitSignal() != 0) answer = MessageBoxCloseAnswer(box.layout.type);
  }

  // Withdrawn before the window goes, so that OpenDrawnBox does not report a destroyed window.
  Publish(OpenBoxInfo{});
  SDL_DestroyWindow(box.window);
  SDL_ShowCursor(cursor);
  if (main && (SDL_GetWindowFlags(main) & SDL_WINDOW_SHOWN) && !(SDL_GetWindowFlags(main) & SDL_WINDOW_MINIMIZED)) {
    SDL_RaiseWindow(main);
    SDL_SetWindowInputFocus(main);
  }
  return answer;
}

bool OpenDrawnBox(OpenBoxInfo* out) {
  std::lock_guard<std::mutex> lock(g_open_mutex);
  // *out is left untouched when no box is open.
  if (g_open.window_id == 0) return false;
  *out = g_open;
  return true;
}

}  // namespace plat::sdl
