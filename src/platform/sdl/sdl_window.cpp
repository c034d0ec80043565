#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <cstdio>

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/sdl/gpu_present.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_x11_errors.h"

namespace plat::sdl {
namespace {

bool g_video = false;
SDL_Window* g_window = nullptr;

void QuitVideo() {
  if (!g_video) return;
  if (g_window) DestroyMainWindow();  // the model forgets the window too
  DestroyWindow();
  g_window = nullptr;
  SetNativePump(nullptr);
  SetNativeWake(nullptr);
  SetTextInputHook(nullptr);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  g_video = false;
}

void OnTextInput(bool active) {
  if (!g_video) return;
  if (active)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

int Bpp(uint32_t format) {
  int bits = SDL_BITSPERPIXEL(format);
  if (SDL_BYTESPERPIXEL(format) == 4 && bits == 24) return 32;
  return bits;
}

DisplayMode FromSdl(const SDL_DisplayMode& m) { return {m.w, m.h, Bpp(m.format), m.refresh_rate}; }

int DisplayIndex() {
  int i = g_window ? SDL_GetWindowDisplayIndex(g_window) : 0;
  return i < 0 ? 0 : i;
}

}  // namespace

bool EnsureVideo() {
  if (g_video) return true;
  // SDL would switch the screen saver off by default; the game decides that itself.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The close box becomes the close command only; the window procedure decides about quitting.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Long compositions arrive whole instead of cut at 32 bytes.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  // A click reaches the window it lands on however soon after the pointer came or the window was
  // activated (SDL would drop a press within 10 ms of that, so a quick click on a message box's
  // button could go unanswered, and whether the click that activates the game window arrives
  // would depend on timing; the window procedure swallows that click itself).
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  InstallX11ErrorFilter();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    fprintf(stderr, "video: %s\n", SDL_GetError());
    return false;
  }
  // Without a display SDL falls back to drivers that show nothing; a window there could never be
  // seen or closed, so that counts as no display unless the driver was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      !(asked && *asked)) {
    fprintf(stderr, "video: no display\n");
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  g_video = true;
  SDL_StopTextInput();  // on only while the game asks for it
  ResetTranslator();
  SetNativePump(&Pump);
  SetNativeWake(&Wake);
  SetTextInputHook(&OnTextInput);
  if (IsTextInputActive()) SDL_StartTextInput();
  AddShutdownHook(&QuitVideo);
  return true;
}

SDL_Window* MainSdlWindow() { return g_window; }

// The window's icon, drawn here: a deep blue disc with a pale crescent on a clear ground.
static void SetIcon(SDL_Window* window) {
  constexpr int kSide = 32;
  uint32_t pixels[kSide * kSide];
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const float dx = x - 15.5f, dy = y - 15.5f;
      const float cx = x - 20.0f, cy = y - 11.0f;
      uint32_t p = 0;
      if (dx * dx + dy * dy <= 15.0f * 15.0f) p = 0xFF1E2A6Eu;
      if (dx * dx + dy * dy <= 10.5f * 10.5f && cx * cx + cy * cy > 9.0f * 9.0f) p = 0xFFF2E6B8u;
      pixels[y * kSide + x] = p;
    }
  }
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, kSide, kSide, 32, kSide * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);  // SDL keeps its own copy
  SDL_FreeSurface(icon);
}

bool CreateWindow(const std::string& title_utf8, int w, int h, int* x, int* y) {
  if (!EnsureVideo() || g_window) return false;
  int px = *x == kWindowPosCentered ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : *x;
  int py = *y == kWindowPosCentered ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : *y;
  g_window = SDL_CreateWindow(title_utf8.c_str(), px, py, w, h, SDL_WINDOW_HIDDEN);
  if (!g_window) {
    fprintf(stderr, "window: %s\n", SDL_GetError());
    return false;
  }
  SetIcon(g_window);
  SDL_GetWindowPosition(g_window, x, y);
  GpuAttachWindow(g_window);  // the graphics device presents here from now on
  return true;
}

void DestroyWindow() {
  if (!g_window) return;
  GpuAttachWindow(nullptr);
  SDL_DestroyWindow(g_window);
  g_window = nullptr;
}

void SetTitle(const std::string& title_utf8) {
  if (g_window) SDL_SetWindowTitle(g_window, title_utf8.c_str());
}

void Show() {
  if (!g_window) return;
  if (SDL_GetWindowFlags(g_window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(g_window);
  SDL_ShowWindow(g_window);
  SDL_RaiseWindow(g_window);
}

void Hide() {
  if (g_window) SDL_HideWindow(g_window);
}

void Minimize() {
  if (g_window) SDL_MinimizeWindow(g_window);
}

void Restore() {
  if (g_window) SDL_RestoreWindow(g_window);
}

bool Move(int x, int y) {
  if (!g_window) return false;
  SDL_SetWindowPosition(g_window, x, y);
  return true;
}

void SetFullScreen(bool on, int* w, int* h) {
  if (!g_window) return;
  if (SDL_SetWindowFullscreen(g_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    fprintf(stderr, "full screen: %s\n", SDL_GetError());
  SDL_GetWindowSize(g_window, w, h);
}

void ResizeClient(int w, int h) {
  if (g_window) SDL_SetWindowSize(g_window, w, h);
}

UsableArea Usable() {
  UsableArea u;
  SDL_Rect r;
  if (!EnsureVideo() || SDL_GetDisplayUsableBounds(DisplayIndex(), &r) != 0) return u;
  u.x = r.x;
  u.y = r.y;
  u.w = r.w;
  u.h = r.h;
  int top = 0, left = 0, bottom = 0, right = 0;
  // Without a window manager (or before it framed the window) there is no frame to tell of.
  if (g_window && SDL_GetWindowBordersSize(g_window, &top, &left, &bottom, &right) == 0) {
    u.left = left;
    u.top = top;
    u.right = right;
    u.bottom = bottom;
  }
  return u;
}

std::vector<DisplayMode> DisplayModes() {
  std::vector<DisplayMode> modes;
  if (!EnsureVideo()) return modes;
  int index = DisplayIndex();
  int n = SDL_GetNumDisplayModes(index);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(index, i, &m) == 0) modes.push_back(FromSdl(m));
  }
  return modes;
}

DisplayMode DesktopMode() {
  SDL_DisplayMode m;
  if (!EnsureVideo() || SDL_GetDesktopDisplayMode(DisplayIndex(), &m) != 0) return {0, 0, 0, 0};
  return FromSdl(m);
}

bool ScreenSaverEnabled() { return EnsureVideo() && SDL_IsScreenSaverEnabled(); }

void SetScreenSaver(bool enabled) {
  if (!EnsureVideo()) return;
  if (enabled)
    SDL_EnableScreenSaver();
  else
    SDL_DisableScreenSaver();
}

void ShowCursor(bool show) {
  if (EnsureVideo()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void WarpCursor(int window_x, int window_y) {
  if (g_window) SDL_WarpMouseInWindow(g_window, window_x, window_y);
}

bool CursorInWindow(int* window_x, int* window_y) {
  if (!g_window) return false;
  int gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(g_window, &wx, &wy);
  *window_x = gx - wx;
  *window_y = gy - wy;
  return true;
}

void Capture(bool on) {
  if (g_window) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);  // unsupported: ignored
}

void SetTextInputRect(int window_x, int window_y, int h) {
  if (!g_window) return;
  SDL_Rect r{window_x, window_y, 1, h > 0 ? h : 1};
  SDL_SetTextInputRect(&r);
}

void RestartTextInput() {
  if (!g_window || !SDL_IsTextInputActive()) return;
  SDL_StopTextInput();
  SDL_StartTextInput();
}

}  // namespace plat::sdl
