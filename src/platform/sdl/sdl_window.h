// The sdl backend's window: video start (lazily, on first use), the SDL window and the desktop
// queries. window.cpp calls these while the sdl backend is selected; the gpu's present reaches the
// SDL window through MainSdlWindow.
#pragma once
#include <string>
#include <vector>

#include "platform/window.h"

struct SDL_Window;

namespace plat::sdl {

// Starts SDL video and events once (hints, event pump, wake, text-input hook, shutdown hook).
bool EnsureVideo();
SDL_Window* MainSdlWindow();  // nullptr without a window

// x, y: the client area's desktop position (kWindowPosCentered allowed); the real one comes back.
bool CreateWindow(const std::string& title_utf8, int w, int h, int* x, int* y);
void DestroyWindow();
void SetTitle(const std::string& title_utf8);
void Show();
void Hide();
void Minimize();
void Restore();
bool Move(int x, int y);
// w, h: the drawable size afterwards.
void SetFullScreen(bool on, int* w, int* h);
void ResizeClient(int w, int h);
// The desktop rectangle windows may take on the window's display, and the frame the window
// manager puts around the client area (0 where it does not tell).
struct UsableArea {
  int x = 0, y = 0, w = 0, h = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
};
UsableArea Usable();

std::vector<DisplayMode> DisplayModes();
DisplayMode DesktopMode();
bool ScreenSaverEnabled();
void SetScreenSaver(bool enabled);

void ShowCursor(bool show);
void WarpCursor(int window_x, int window_y);
// The cursor's position relative to the window's client area, wherever it is.
bool CursorInWindow(int* window_x, int* window_y);
void Capture(bool on);
void SetTextInputRect(int window_x, int window_y, int h);
// Text input stopped and started again when it is on (the input method drops its composition).
void RestartTextInput();

}  // namespace plat::sdl
