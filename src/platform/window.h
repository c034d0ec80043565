// The one game window: its client area is the game area with the menu strip above it in windowed
// mode (menu.h, menu_strip.h: the strip's height while a bar is installed, none in full screen),
// title, position, visibility, activation, desktop full screen, the display facts of the desktop,
// the screen saver and the cursor.
//
// Coordinates:
//  - Window positions (CreateMainWindow, MoveMainWindow, GetMainWindowPosition, kMove) are the
//    desktop position of the client area's top-left corner.
//  - Mouse messages and cursor functions use game coordinates. The present transform is the
//    rectangle, in window pixels, that the game area is drawn into: the gpu's present sets it
//    (windowed: the windowed game area below the strip, full screen: stretch or letterbox). Until
//    then the window keeps a centred, aspect-keeping fit of the game area into its drawable.
//
// Windowed game area: in a window the game area is shown at a size of its own (SetWindowGameArea;
// the game size until set), scaled uniformly into it with black bars where the aspects differ.
//
// Full screen never changes the real display mode: it is the desktop-sized borderless window
// (SDL_WINDOW_FULLSCREEN_DESKTOP) with the game area scaled at present. The display-mode list
// is the real one of the window's display; it is never empty (the desktop mode at least).
// Bits per pixel: a 4-byte pixel format counts as 32, as desktops of that kind are reported.
//
// Both backends serve the same functions: sdl with a real window, headless with a model whose
// facts tests set (headless/window_headless.h). Without a display the sdl window cannot be made
// (SDL's offscreen and dummy drivers count as none unless SDL_VIDEODRIVER asks for them), so
// start-up reports the failure instead of running unseen.
#pragma once
#include <cstdint>
#include <vector>

namespace plat {

// Height the menu strip takes above the game area now (0 in full screen or without a bar).
int MenuStripReserve();
// The bar came or went: the windowed client area grows or shrinks by the strip's height.
void UpdateMenuStrip();
constexpr int kWindowPosCentered = -0x7FFF;  // x or y for CreateMainWindow: centred on the desktop

struct DisplayMode {
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0;
  int refresh_hz = 0;  // 0: unknown
};

struct GamePoint {
  int x = 0;
  int y = 0;
};

struct PresentRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// Creates the window hidden, client area game_width x game_height. False when it cannot be made
// (or exists already).
bool CreateMainWindow(const char* title_cp932, int game_width, int game_height, int x, int y);
void DestroyMainWindow();
bool MainWindowExists();

void SetMainWindowTitle(const char* title_cp932);
const char* MainWindowTitle();  // CP932, as last set

// Shows (and restores a minimised window) and raises it. Headless, the shown window takes the
// focus at once and kActivate (kWaActive) is posted, as the desktop's focus change does for sdl.
void ShowMainWindow();
void HideMainWindow();
void MinimizeMainWindow();
void RestoreMainWindow();
bool IsMainWindowVisible();     // shown and not minimised
bool IsMainWindowMinimized();
bool IsMainWindowActive();      // has the input focus

bool MoveMainWindow(int x, int y);
GamePoint GetMainWindowPosition();

int GameWidth();
int GameHeight();
// The window's drawable size in pixels (the game size windowed, the desktop in full screen).
void GetClientSize(int* w, int* h);

void SetFullScreen(bool on);
bool IsFullScreen();

// The size the game area is shown at in a window: the client area becomes w x h below the strip.
// A size the desktop's usable area cannot hold (with the strip and the window's frame) becomes
// the largest of the same shape that fits, and the window is moved where needed to lie inside
// it. In full screen the size is only kept, for the return to the window. Ignored without a
// window or for sizes not above 0.
void SetWindowGameArea(int w, int h);
// The windowed game-area size in effect (kept while in full screen).
void GetWindowGameArea(int* w, int* h);
// The largest area of w x h's shape within max_w x max_h (w x h itself when it fits).
void FitAreaWithin(int w, int h, int max_w, int max_h, int* out_w, int* out_h);

std::vector<DisplayMode> GetDisplayModes();
DisplayMode GetDesktopMode();

bool IsScreenSaverEnabled();
void SetScreenSaverEnabled(bool enabled);

void ShowCursor(bool show);
bool IsCursorShown();
// Cursor position in game coordinates (the last one the window saw).
GamePoint GetCursorPos();
// Moves the real cursor to a game position. A warp the desktop refuses is ignored.
void WarpCursor(int x, int y);
// Where the input method shows its own candidate and composition windows: the text cell at a
// game position, h pixels high (the edit box's caret).
void SetTextInputPosition(int x, int y, int h);
// The input method drops the composition being typed: text input is stopped and started again
// (the desktop offers no other way), and an open composition ends as a cancelled one: its string
// is emptied and kImeComposition with 0, then kImeEndComposition, are posted. A composition
// cannot be replaced by another text from here.
void CancelComposition();
// While captured, mouse messages keep coming when the cursor leaves the window.
void SetMouseCapture(bool on);
bool HasMouseCapture();

// The present transform (window pixels of the game area), and the mapping through it.
void SetPresentTransform(const PresentRect& rect);
PresentRect GetPresentTransform();
GamePoint WindowToGame(int x, int y);
GamePoint GameToWindow(int x, int y);
// The centred, aspect-keeping fit of the game area into a drawable of the given size.
PresentRect FitGameArea(int game_w, int game_h, int drawable_w, int drawable_h);

// Backends: what the native window reported (kept in the window's model; no messages).
void NoteWindowVisible(bool visible);
void NoteWindowMinimized(bool minimized);
void NoteWindowActive(bool active);
void NoteWindowPosition(int x, int y);
void NoteClientSize(int w, int h);  // also resets the present transform to the default fit

}  // namespace plat
