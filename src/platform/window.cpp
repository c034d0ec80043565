// The window's model, shared by both backends, and the dispatch to the sdl window.
#include "platform/window.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "platform/backend.h"
#include "platform/headless/internal.h"
#include "platform/headless/window_headless.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/queue.h"
#include "platform/codepage.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_window.h"

namespace plat {
namespace {

// Keeps one record of the main window, g_model, behind one lock, and has the public functions
// change it. On the SDL backend they also forward to the native window, while headless the record
// itself is the window, along with scripted facts about its desktop. Sizes flow one way: the
// wanted game area is fitted to the usable desktop, that gives the client size, and that gives the
// present rectangle through which cursor positions are converted. CreateMainWindow has to succeed
// before the calls that change the window take effect. The Note functions write state into the
// record without calling the backend.
struct Model {
  bool exists = false;
  bool visible = false;
  bool minimized = false;
  bool active = false;
  bool full_screen = false;
  bool cursor_shown = true;
  bool capture = false;
  bool screen_saver = true;
  std::string title;
  // The game's own resolution, fixed at creation. Resizing changes area_w and client_w but not
  // this, and the coordinate maps scale between it and present.
  int game_w = 0;
  int game_h = 0;
  int x = 0;
  int y = 0;
  // The client size includes the menu strip; the game area below does not.
  int client_w = 0;
  int client_h = 0;
  // The windowed game area: as asked for, and as the window shows it (the largest fit).
  int want_w = 0;
  int want_h = 0;
  int area_w = 0;
  int area_h = 0;
  // Where the game is drawn, in client pixels, so y already includes the strip.
  PresentRect present;
  // Headless facts.
  DisplayMode desktop{1024, 768, 32, 60};
  sdl::UsableArea usable;  // w 0: the whole desktop
  // May be empty; GetDisplayModes then offers the desktop mode alone.
  std::vector<DisplayMode> modes;
  bool warp_refused = false;
  std::vector<GamePoint> warps;
  std::vector<headless::TextInputSpot> text_input_spots;
  int composition_cancels = 0;
};

// Recursive because functions call each other with the lock held, as WarpCursor does with
// GameToWindow.
std::recursive_mutex g_mutex;  // the model is read from any thread (e.g. the gpu's present)
Model g_model;

bool Sdl() { return CurrentBackend() == Backend::Sdl; }

// After kDestroy was handled (DefaultWindowProc's kClose), the native window goes.
void OnDestroyed(WindowHandle window) {
  if (window == kMainWindow) DestroyMainWindow();
}

int StripOf(const Model& m) { return m.full_screen ? 0 : MenuBarHeight(); }

// Fits the game into the client area without the strip, then moves it down by the strip. With a
// 640x480 game, a 20-pixel strip and a 640x500 client, the result is 640x480 at (0, 20). Any
// rectangle set through SetPresentTransform is replaced.
void DefaultPresent(Model& m) {
  const int strip = StripOf(m);
  m.present = FitGameArea(m.game_w, m.game_h, m.client_w, m.client_h - strip);
  m.present.y += strip;
}

sdl::UsableArea UsableOf(const Model& m) {
  if (Sdl()) return sdl::Usable();
  // Both sides must be positive for the scripted area to count; otherwise the desktop size is
  // used.
  if (m.usable.w > 0 && m.usable.h > 0) return m.usable;
  sdl::UsableArea u;
  u.w = m.desktop.width;
  u.h = m.desktop.height;
  return u;
}

// The window takes the windowed game area as asked for, or the largest of its shape the usable
// area holds below the strip; keep_inside also moves the window into that area.
void ApplyArea(Model& m, bool keep_inside) {
  // want_w and want_h are kept, so a size asked for in full screen is applied when
  // SetFullScreen(false) calls this again.
  if (m.full_screen) return;
  const int strip = StripOf(m);
  const sdl::UsableArea u = UsableOf(m);
  // The insets come off both directions, the strip off the height alone. A usable height of 768
  // with insets of 30 and 10 and a 20-pixel strip leaves 708 rows for the game.
  const int room_w = u.w - u.left - u.right, room_h = u.h - u.top - u.bottom - strip;
  int w = m.want_w, h = m.want_h;
  // With no room at all the size stays as asked for.
  if (room_w > 0 && room_h > 0) FitAreaWithin(m.want_w, m.want_h, room_w, room_h, &w, &h);
  m.area_w = w;
  m.area_h = h;
  if (keep_inside && u.w > 0 && u.h > 0) {
    const int min_x = u.x + u.left, min_y = u.y + u.top;
    // A window larger than the room would give a maximum below the minimum, which std::clamp does
    // not allow. Raising the maximum pins such a window to the top left of the area.
    const int max_x = std::max(min_x, u.x + u.w - u.right - w);
    const int max_y = std::max(min_y, u.y + u.h - u.bottom - (h + strip));
    const int x = std::clamp(m.x, min_x, max_x), y = std::clamp(m.y, min_y, max_y);
    // On SDL the new position is recorded only if the move succeeded, so the model does not claim
    // a place the window never took.
    if ((x != m.x || y != m.y) && (!Sdl() || sdl::Move(x, y))) {
      m.x = x;
      m.y = y;
    }
  }
  // With the client size unchanged, present is left alone, including one set through
  // SetPresentTransform.
  if (m.client_w == w && m.client_h == h + strip) return;
  if (Sdl()) sdl::ResizeClient(w, h + strip);
  m.client_w = w;
  m.client_h = h + strip;
  DefaultPresent(m);
}

}  // namespace

// Shrinks but never enlarges, keeping the shape. Sizes that already fit, or that are not positive,
// come back unchanged.
void FitAreaWithin(int w, int h, int max_w, int max_h, int* out_w, int* out_h) {
  *out_w = w;
  *out_h = h;
  if (w <= 0 || h <= 0 || max_w <= 0 || max_h <= 0 || (w <= max_w && h <= max_h)) return;
  // Compares w/h with max_w/max_h by cross-multiplying in 64 bits, which avoids rounding and
  // overflow. For 1280x960 in 1000x600, 768000 <= 960000, so the height is the tighter limit and
  // the result is 800x600. The floor of 1 keeps a very long, thin shape from losing a side.
  if (static_cast<int64_t>(w) * max_h <= static_cast<int64_t>(h) * max_w) {
    *out_h = max_h;
    *out_w = static_cast<int>(std::max<int64_t>(1, static_cast<int64_t>(w) * max_h / h));
  } else {
    *out_w = max_w;
    *out_h = static_cast<int>(std::max<int64_t>(1, static_cast<int64_t>(h) * max_w / w));
  }
}

// Unlike FitAreaWithin this also scales up, and it centres the result. A 640x480 game in 1920x1080
// first tries the full width, which needs a height of 1440; that is too tall, so it takes 1080
// rows and 1440 columns, starting at x = 240.
PresentRect FitGameArea(int game_w, int game_h, int drawable_w, int drawable_h) {
  if (game_w <= 0 || game_h <= 0 || drawable_w <= 0 || drawable_h <= 0) return {0, 0, game_w, game_h};
  // The largest scale that fits both ways, by cross-multiplication (no rounding drift).
  int64_t w = drawable_w, h = static_cast<int64_t>(drawable_w) * game_h / game_w;
  if (h > drawable_h) {
    h = drawable_h;
    w = static_cast<int64_t>(drawable_h) * game_w / game_h;
  }
  return {static_cast<int>((drawable_w - w) / 2), static_cast<int>((drawable_h - h) / 2),
          static_cast<int>(w), static_cast<int>(h)};
}

bool CreateMainWindow(const char* title_cp932, int game_width, int game_height, int x, int y) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Model& m = g_model;
  // There is one main window; a second create fails until the first is destroyed.
  if (m.exists || game_width <= 0 || game_height <= 0) return false;
  std::string title = title_cp932 ? title_cp932 : "";
  int client_h = game_height + (MenuBarHeight());
  if (Sdl()) {
    // Passed by pointer so that the backend can report the position it chose, which the model then
    // records.
    int px = x, py = y;
    if (!sdl::CreateWindow(Cp932ToUtf8(title), game_width, client_h, &px, &py)) return false;
    x = px;
    y = py;
  } else {
    // Headless centring counts the strip as part of the height. On a 1024x768 desktop, a 640x480
    // game with a 20-pixel strip lands at (192, 134).
    if (x == kWindowPosCentered) x = (m.desktop.width - game_width) / 2;
    if (y == kWindowPosCentered) y = (m.desktop.height - client_h) / 2;
  }
  // Installed after the native window exists, so a failed create leaves no hook behind.
  SetDestroyHook(&OnDestroyed);
  // Fields are set one by one instead of replacing the model, so headless facts scripted before
  // creation, such as the desktop mode, survive.
  m.exists = true;
  m.visible = m.minimized = m.active = m.full_screen = m.capture = false;
  m.title = title;
  m.game_w = game_width;
  m.game_h = game_height;
  m.x = x;
  m.y = y;
  m.client_w = game_width;
  m.client_h = client_h;
  // The first size is taken as given, without a fit to the usable area; ApplyArea does that on
  // later changes.
  m.want_w = m.area_w = game_width;
  m.want_h = m.area_h = game_height;
  DefaultPresent(m);
  return true;
}

void DestroyMainWindow() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  // Makes a repeated destroy do nothing, for instance when the destroy hook runs after a direct
  // call.
  if (!g_model.exists) return;
  if (Sdl()) sdl::DestroyWindow();
  g_model.exists = g_model.visible = g_model.active = g_model.minimized = false;
  g_model.full_screen = g_model.capture = false;
}

bool MainWindowExists() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g_model.exists;
}

void SetMainWindowTitle(const char* title_cp932) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  g_model.title = title_cp932 ? title_cp932 : "";
  // The model keeps the CP932 text; just the native window gets UTF-8.
  if (g_model.exists && Sdl()) sdl::SetTitle(Cp932ToUtf8(g_model.title));
}

const char* MainWindowTitle() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g_model.title.c_str();
}

void ShowMainWindow() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (!g_model.exists) return;
  if (Sdl()) {
    sdl::Show();
  } else if (!g_model.active) {
    // Headless posts the activation message only when the window was not active, so showing it
    // twice posts one message.
    g_model.active = true;  // a shown window takes the focus
    PostMessage(kMainWindow, msg::kActivate, kWaActive, 0);
  }
  g_model.visible = true;
  g_model.minimized = false;
}

void HideMainWindow() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (!g_model.exists) return;
  if (Sdl()) sdl::Hide();
  else g_model.active = false;
  g_model.visible = false;
}

void MinimizeMainWindow() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (!g_model.exists) return;
  if (Sdl()) {
    // The SDL branch leaves the minimized flag to NoteWindowMinimized; headless has no native
    // window to report it, so it is set here.
    sdl::Minimize();
  } else {
    g_model.minimized = true;
    g_model.active = false;
  }
}

void RestoreMainWindow() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (!g_model.exists) return;
  if (Sdl()) sdl::Restore();
  else g_model.minimized = false;
}

bool IsMainWindowVisible() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  // Minimizing does not clear visible, so both flags have to be checked.
  return g_model.exists && g_model.visible && !g_model.minimized;
}

bool IsMainWindowMinimized() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g_model.exists && g_model.minimized;
}

bool IsMainWindowActive() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g_model.exists && g_model.active;
}

bool MoveMainWindow(int x, int y) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (!g_model.exists) return false;
  // A refused move returns before the model changes.
  if (Sdl() && !sdl::Move(x, y)) return false;
  g_model.x = x;
  g_model.y = y;
  return true;
}

GamePoint GetMainWindowPosition() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return {g_model.x, g_model.y};
}

int GameWidth() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g_model.game_w;
}

int GameHeight() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g_model.game_h;
}

void GetClientSize(int* w, int* h) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (w) *w = g_model.client_w;
  if (h) *h = g_model.client_h;
}

void SetFullScreen(bool on) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Model& m = g_model;
  if (!m.exists || m.full_screen == on) return;
  // The windowed size to begin with; sdl::SetFullScreen gets pointers to it, and headless replaces
  // it with the desktop size when switching on.
  int w = m.area_w, h = m.area_h + (on ? 0 : MenuBarHeight());
  if (Sdl()) {
    sdl::SetFullScreen(on, &w, &h);
  } else if (on) {
    w = m.desktop.width;
    h = m.desktop.height;
  }
  // Set before ApplyArea and DefaultPresent, since both read it to decide whether there is a
  // strip.
  m.full_screen = on;
  m.client_w = w;
  m.client_h = h;
  ApplyArea(m, false);  // back in the window: the size kept meanwhile
  // Needed even after ApplyArea, which returns early in full screen or when the client size
  // already matches.
  DefaultPresent(m);
}

void SetWindowGameArea(int w, int h) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Model& m = g_model;
  if (!m.exists || w <= 0 || h <= 0) return;
  m.want_w = w;
  m.want_h = h;
  ApplyArea(m, true);
}

void GetWindowGameArea(int* w, int* h) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  const Model& m = g_model;
  // In full screen area_w is not refitted, so the wanted size is reported; in a window it is the
  // size really shown.
  if (w) *w = m.full_screen ? m.want_w : m.area_w;
  if (h) *h = m.full_screen ? m.want_h : m.area_h;
}

int MenuStripReserve() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g_model.exists ? StripOf(g_model) : 0;
}

void UpdateMenuStrip() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Model& m = g_model;
  if (!m.exists || m.full_screen) return;
  // Fits again with the current bar height. A taller strip may also shrink the game area, and the
  // window's position is left as it is.
  ApplyArea(m, false);
}

bool IsFullScreen() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g_model.exists && g_model.full_screen;
}

std::vector<DisplayMode> GetDisplayModes() {
  std::vector<DisplayMode> modes;
  if (Sdl()) {
    modes = sdl::DisplayModes();
  } else {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    modes = g_model.modes;
  }
  // The list is never empty. The lock above has been released by now; GetDesktopMode takes its
  // own.
  if (modes.empty()) modes.push_back(GetDesktopMode());
  return modes;
}

DisplayMode GetDesktopMode() {
  if (Sdl()) return sdl::DesktopMode();
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g_model.desktop;
}

bool IsScreenSaverEnabled() {
  if (Sdl()) return sdl::ScreenSaverEnabled();
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g_model.screen_saver;
}

void SetScreenSaverEnabled(bool enabled) {
  if (Sdl()) sdl::SetScreenSaver(enabled);
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  g_model.screen_saver = enabled;
}

void ShowCursor(bool show) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (Sdl()) sdl::ShowCursor(show);
  g_model.cursor_shown = show;
}

bool IsCursorShown() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g_model.cursor_shown;
}

GamePoint GetCursorPos() {
  int wx = 0, wy = 0;
  // A cursor inside the native window is read from SDL and converted to game pixels. Otherwise the
  // position held by the input layer is used.
  if (Sdl() && MainWindowExists() && sdl::CursorInWindow(&wx, &wy)) return WindowToGame(wx, wy);
  GamePoint p;
  GetCursorClientPos(&p.x, &p.y);
  return p;
}

void WarpCursor(int x, int y) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (!g_model.exists) return;
  if (Sdl()) {
    GamePoint w = GameToWindow(x, y);
    sdl::WarpCursor(w.x, w.y);  // the desktop may refuse: the next motion tells where it is
    return;
  }
  // Logged before the refusal check, so CursorWarps also lists warps that did not move the cursor.
  g_model.warps.push_back({x, y});
  if (!g_model.warp_refused) SetCursorClientPos(x, y);
}

void SetTextInputPosition(int x, int y, int h) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (!g_model.exists) return;
  if (!Sdl()) {
    g_model.text_input_spots.push_back({x, y, h});
    return;
  }
  GamePoint top = GameToWindow(x, y);
  // Maps the top and bottom edges separately so the height follows the scale. At double size with
  // no offset, y = 10 and h = 16 map to 21 and 53, a height of 32. A height of 0 or less counts as
  // one row.
  GamePoint bottom = GameToWindow(x, y + (h > 0 ? h : 1));
  sdl::SetTextInputRect(top.x, top.y, bottom.y - top.y);
}

void CancelComposition() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (!g_model.exists) return;
  if (Sdl()) {
    sdl::RestartTextInput();
    sdl::EndComposition();
    return;
  }
  // Counted even if no composition was running, so a script can check that the call was made.
  ++g_model.composition_cancels;
  headless::detail::EndScriptedComposition();
}

void SetMouseCapture(bool on) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (!g_model.exists) return;
  if (Sdl()) sdl::Capture(on);
  g_model.capture = on;
}

bool HasMouseCapture() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g_model.exists && g_model.capture;
}

void SetPresentTransform(const PresentRect& rect) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  // Empty rectangles are ignored. An accepted one lasts until DefaultPresent runs again, for
  // example on a change of client size.
  if (rect.w > 0 && rect.h > 0) g_model.present = rect;
}

PresentRect GetPresentTransform() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g_model.present;
}

// Floor division, so that points left of or above the game area stay negative.
static int FloorDiv(int64_t a, int64_t b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

// Window pixels map by their centres, so both directions agree at any scale.
GamePoint WindowToGame(int x, int y) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  const PresentRect& r = g_model.present;
  // Without usable sizes there is no scale, so the point passes through unchanged.
  if (r.w <= 0 || r.h <= 0 || g_model.game_w <= 0 || g_model.game_h <= 0) return {x, y};
  // Doubling both sides keeps the half-pixel centre in whole numbers. With a 640-wide game shown
  // 1280 wide from x = 240, window x 243 gives 7 * 640 / 2560 = 1. At x 239 the value is -640 /
  // 2560, which floors to -1, where plain division would give 0, a point inside the game.
  return {FloorDiv((2 * static_cast<int64_t>(x - r.x) + 1) * g_model.game_w, 2 * static_cast<int64_t>(r.w)),
          FloorDiv((2 * static_cast<int64_t>(y - r.y) + 1) * g_model.game_h, 2 * static_cast<int64_t>(r.h))};
}

GamePoint GameToWindow(int x, int y) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  const PresentRect& r = g_model.present;
  if (r.w <= 0 || r.h <= 0 || g_model.game_w <= 0 || g_model.game_h <= 0) return {x, y};
  // The inverse of WindowToGame: in the same layout, game x 1 gives 240 + 3 * 1280 / 1280 = 243,
  // which maps back to 1.
  return {r.x + FloorDiv((2 * static_cast<int64_t>(x) + 1) * r.w, 2 * static_cast<int64_t>(g_model.game_w)),
          r.y + FloorDiv((2 * static_cast<int64_t>(y) + 1) * r.h, 2 * static_cast<int64_t>(g_model.game_h))};
}

void NoteWindowVisible(bool visible) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  g_model.visible = visible;
}

void NoteWindowMinimized(bool minimized) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  g_model.minimized = minimized;
}

void NoteWindowActive(bool active) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  g_model.active = active;
}

void NoteWindowPosition(int x, int y) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  g_model.x = x;
  g_model.y = y;
}

void NoteClientSize(int w, int h) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  // A size without area is dropped, so the last real client size and its present rectangle stay in
  // use.
  if (w <= 0 || h <= 0) return;
  g_model.client_w = w;
  g_model.client_h = h;
  // Refits the game to the new size, while want_w and area_w keep their values.
  DefaultPresent(g_model);
}

// ---- Headless facts ----
namespace headless {

void ResetWindow() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  // Resets the whole model, logs and scripted facts included, without touching a backend or
  // posting messages.
  g_model = Model{};
}

void SetDesktopMode(const DisplayMode& mode) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  // Just stores the fact. A window that already exists keeps its size and place until something
  // calls ApplyArea or SetFullScreen.
  g_model.desktop = mode;
}

void SetDisplayModes(const std::vector<DisplayMode>& modes) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  g_model.modes = modes;
}

void SetUsableArea(int x, int y, int w, int h) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  // Starting from a fresh value discards the insets of an earlier area. A width or height of 0
  // brings back the whole desktop.
  g_model.usable = sdl::UsableArea{};
  g_model.usable.x = x;
  g_model.usable.y = y;
  g_model.usable.w = w;
  g_model.usable.h = h;
}

void SetWarpRefused(bool refused) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  g_model.warp_refused = refused;
}

std::vector<GamePoint> CursorWarps() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  // Returned as a copy made under the lock, so the caller's list does not change with later warps.
  return g_model.warps;
}

std::vector<TextInputSpot> TextInputSpots() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g_model.text_input_spots;
}

int CompositionCancels() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g_model.composition_cancels;
}

}  // namespace headless
}  // namespace plat
