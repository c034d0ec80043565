/*
 * Turns SDL events into the game's window messages, all posted to the main window. Pump takes
 * events from SDL and hands them to TranslateEvent, which drops input for other windows and passes
 * the rest to one handler per kind. The handlers update the shared key, cursor, input-method and
 * window state and then post, while the menu can take mouse and keyboard input before a message is
 * made. ResetTranslator has to register the wake event before Wake can end a waiting Pump.
 */
#include "platform/sdl/sdl_events.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/gpu.h"
#include "platform/ime_text.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/menu_strip.h"
#include "platform/sdl/gpu_present.h"
#include "platform/message.h"
#include "platform/queue.h"
#include "platform/codepage.h"
#include "platform/sdl/sdl_keymap.h"
#include "platform/sdl/sdl_window.h"
#include "platform/window.h"

namespace plat::sdl {
namespace {

// Zero means that no event type is registered yet, and Wake then does nothing.
std::atomic<uint32_t> g_wake_type{0};
DoubleClickTracker g_clicks;
bool g_composing = false;
// Set by a fresh Alt press and cleared when another key goes down, so Alt+F4 does not open the
// menu on release.
bool g_alt_alone = false;

bool KeyHeld(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

void Post(uint32_t id, uintptr_t wparam, intptr_t lparam) { PostMessage(kMainWindow, id, wparam, lparam); }

bool ForMainWindow(uint32_t window_id) {
  SDL_Window* w = MainSdlWindow();
  return w && SDL_GetWindowID(w) == window_id;
}

// Also stores the position as the cursor's, which OnWheel reads back later.
GamePoint ToGame(int x, int y) {
  GamePoint p = WindowToGame(x, y);
  SetCursorClientPos(p.x, p.y);
  return p;
}

// The menu strip and its open menu take the mouse first; the window shows their new state.
bool ToMenu(MenuMouseKind kind, int x, int y) {
  if (!MenuMouse(kind, x, y)) return false;
  GpuRefreshWindow();
  return true;
}

void OnMotion(const SDL_MouseMotionEvent& m) {
  if (ToMenu(MenuMouseKind::Move, m.x, m.y)) return;
  GamePoint p = ToGame(m.x, m.y);
  Post(msg::kMouseMove, MouseButtonWord(), MakeXY(p.x, p.y));
}

void OnButton(const SDL_MouseButtonEvent& b) {
  int vk;
  uint32_t down_id;
  switch (b.button) {
    case SDL_BUTTON_LEFT:
      vk = kVkLButton;
      down_id = msg::kLButtonDown;
      break;
    case SDL_BUTTON_RIGHT:
      vk = kVkRButton;
      down_id = msg::kRButtonDown;
      break;
    case SDL_BUTTON_MIDDLE:
      vk = kVkMButton;
      down_id = msg::kMButtonDown;
      break;
    default:
      return;  // side buttons are not game buttons
  }
  bool down = b.state == SDL_PRESSED;
  if (b.button == SDL_BUTTON_LEFT &&
      ToMenu(down ? MenuMouseKind::LeftDown : MenuMouseKind::LeftUp, b.x, b.y)) {
    // The menu keeps the click from the game, but the button state must still follow, or the
    // button would seem held after its release.
    SetKeyDown(vk, down);
    return;
  }
  if (IsMenuOpen()) {  // other buttons close the open menu and go no further
    if (down) {
      CloseMenu();
      GpuRefreshWindow();
    }
    SetKeyDown(vk, down);
    return;
  }
  GamePoint p = ToGame(b.x, b.y);
  SetKeyDown(vk, down);
  uint32_t id = down_id + (down ? 0 : 1);  // down, up, double-click follow each other per button
  // Press is asked on presses only, so the release between two clicks does not disturb the
  // remembered one. A left double-click thus posts kLButtonDown + 0, + 1, + 2, + 1.
  if (down && g_clicks.Press(b.button, b.timestamp, p.x, p.y)) id = down_id + 2;
  Post(id, MouseButtonWord(), MakeXY(p.x, p.y));
}

void OnWheel(const SDL_MouseWheelEvent& w) {
  int steps = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.y : w.y;
  if (steps == 0) return;
  int delta = steps * 120;
  // The delta must fit a signed 16-bit half word; 32760 is 273 steps of 120, the largest whole
  // number of steps below 32767.
  if (delta > 32760) delta = 32760;
  if (delta < -32760) delta = -32760;
  int x = 0, y = 0;
  GetCursorClientPos(&x, &y);
  // The delta goes into the high word and the buttons into the low one: one step back, -120,
  // becomes 0xFF880000 with no button held.
  uintptr_t wparam = (static_cast<uint32_t>(delta) << 16) | (MouseButtonWord() & 0xFFFF);
  Post(msg::kMouseWheel, wparam, MakeXY(x, y));
}

void PostChars(const std::string& cp932) {
  // One message per byte, so a double-byte character arrives as two kChar messages, lead byte
  // first.
  for (unsigned char c : cp932) Post(msg::kChar, c, 1);
}

void OnKey(const SDL_KeyboardEvent& k) {
  KeyInfo key = MapKey(k.keysym.scancode, k.keysym.sym, (k.keysym.mod & KMOD_NUM) != 0);
  if (key.vk == 0) return;
  bool down = k.state == SDL_PRESSED;
  // Must be read before any SetKeyDown below, which would overwrite the earlier state that
  // MakeKeyData needs.
  bool was_down = k.repeat != 0 || KeyHeld(key.state_vk);
  // Alt pressed and released with no other key between opens the menu.
  if (key.vk == kVkMenu) {
    // Auto-repeat of a held Alt does not set the flag again, so after Alt and another key it stays
    // cleared.
    if (down && !was_down) g_alt_alone = true;
    if (!down && g_alt_alone) {
      g_alt_alone = false;
      SetKeyDown(key.state_vk, false);
      MenuAltTapped();
      GpuRefreshWindow();
      // When the tap opened the menu, the game gets no key-up for Alt; otherwise the release is
      // posted below like any other.
      if (IsMenuOpen()) return;
    }
  } else if (down) {
    g_alt_alone = false;
  }
  if (IsMenuOpen() && key.vk != kVkMenu) {  // the open menu takes the keys
    SetKeyDown(key.state_vk, down);
    if (down) MenuKeyDown(static_cast<uint32_t>(key.vk));
    GpuRefreshWindow();
    return;
  }
  SetKeyDown(key.state_vk, down);
  bool alt = KeyHeld(kVkMenu);
  uint32_t data = MakeKeyData(key, down, was_down, alt);
  bool sys = IsSystemKey(key.vk, alt);
  uint32_t id = sys ? (down ? msg::kSysKeyDown : msg::kSysKeyUp) : (down ? msg::kKeyDown : msg::kKeyUp);
  Post(id, static_cast<uintptr_t>(key.vk), static_cast<intptr_t>(data));
  if (down && !sys && !g_composing && IsTextInputActive()) {
    // The control characters that typing makes; SDL's text events carry printable text only.
    if (key.vk == kVkBack || key.vk == kVkTab || key.vk == kVkReturn || key.vk == kVkEscape)
      Post(msg::kChar, static_cast<uintptr_t>(key.vk), static_cast<intptr_t>(data));
  }
}

// An open composition ends as a cancelled one.
void CancelOpenComposition() {
  // Without an open composition nothing is posted, so repeated calls are harmless.
  if (!g_composing) return;
  g_composing = false;
  SetImeString(false, "", 0);
  // With neither kImeCompStr nor kImeResultStr in lparam, the message announces no text, which
  // marks the cancellation.
  Post(msg::kImeComposition, 0, 0);
  Post(msg::kImeEndComposition, 0, 0);
}

// The composition so far; start and length (characters) are the desktop's cursor and selection,
// which stand for the clause being converted.
void OnEditing(const char* utf8, int start, int length) {
  const ImeCompositionText text = CompositionFromUtf8(utf8 ? utf8 : "", start, length);
  if (text.cp932.empty()) {
    CancelOpenComposition();
    return;
  }
  // The start message is posted once, at the first non-empty text; later edits post only
  // kImeComposition.
  if (!g_composing) {
    g_composing = true;
    Post(msg::kImeStartComposition, 0, 0);
  }
  SetImeComposition(text.cp932.data(), text.cp932.size(),
                    ImeCaret{text.cursor, text.clause_start, text.clause_length});
  Post(msg::kImeComposition, 0, kImeCompStr);
}

// Committed text takes one of two ways: plain typing becomes kChar messages, while text that ends
// a composition is stored as the result string and announced by kImeResultStr, without kChar.
void OnText(const char* utf8) {
  std::string cp932 = CommittedFromUtf8(utf8 ? utf8 : "");
  if (cp932.empty()) return;
  if (!g_composing) {
    PostChars(cp932);
    return;
  }
  g_composing = false;
  SetImeString(true, cp932.data(), cp932.size());
  SetImeString(false, "", 0);
  Post(msg::kImeComposition, 0, kImeResultStr);
  Post(msg::kImeEndComposition, 0, 0);
}

void OnWindow(const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_SHOWN:
      GpuWindowDamaged();
      NoteWindowVisible(true);
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      NoteWindowVisible(false);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      GpuWindowDamaged();
      InvalidateWindow(kMainWindow);
      break;
    case SDL_WINDOWEVENT_MOVED:
      NoteWindowPosition(w.data1, w.data2);
      Post(msg::kMove, 0, MakeXY(w.data1, w.data2));
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      GpuWindowDamaged();
      NoteClientSize(w.data1, w.data2);
      // A size change while minimised is noted but not posted, as it would be reported as a
      // restored window.
      if (!IsMainWindowMinimized()) Post(msg::kSize, kSizeRestored, MakeXY(w.data1, w.data2));
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      NoteWindowMinimized(true);
      // Deactivates here already; a later FOCUS_LOST finds the window inactive and posts no second
      // kActivate. The high word 1 says minimised.
      if (IsMainWindowActive()) {
        NoteWindowActive(false);
        Post(msg::kActivate, kWaInactive | (1u << 16), 0);
      }
      Post(msg::kSize, kSizeMinimized, 0);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED: {
      int cw = 0, ch = 0;
      GetClientSize(&cw, &ch);
      Post(msg::kSize, kSizeMaximized, MakeXY(cw, ch));
      break;
    }
    case SDL_WINDOWEVENT_RESTORED: {
      GpuWindowDamaged();
      NoteWindowMinimized(false);
      int cw = 0, ch = 0;
      GetClientSize(&cw, &ch);
      Post(msg::kSize, kSizeRestored, MakeXY(cw, ch));
      break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (!IsMainWindowActive()) {
        NoteWindowActive(true);
        // A mouse button held at this moment is taken as the click that activated the window.
        bool click = SDL_GetGlobalMouseState(nullptr, nullptr) != 0;
        uint32_t minimised = IsMainWindowMinimized() ? 1u : 0u;
        Post(msg::kActivate, (click ? kWaClickActive : kWaActive) | (minimised << 16), 0);
      }
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (IsMainWindowActive()) {
        NoteWindowActive(false);
        uint32_t minimised = IsMainWindowMinimized() ? 1u : 0u;
        Post(msg::kActivate, kWaInactive | (minimised << 16), 0);
      }
      break;
    case SDL_WINDOWEVENT_CLOSE:
      // Closing is only a request to the game: the message is posted and the window is left alone
      // here.
      Post(msg::kSysCommand, kScClose, 0);
      break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:  // the window went to another display
      GpuWindowDeviceLost();
      break;
    default:
      break;
  }
}

}  // namespace

// The unsigned difference survives the wrap of the millisecond counter: 0x10 - 0xFFFFFFF0 is 32. A
// press that fails the test, be it another button, too late or too far off, becomes the new first
// press.
bool DoubleClickTracker::Press(int button, uint32_t time_ms, int x, int y) {
  bool dbl = armed_ && button == button_ && time_ms - time_ <= kTimeMs && std::abs(x - x_) <= kSlop &&
             std::abs(y - y_) <= kSlop;
  if (dbl) {
    armed_ = false;  // a third press starts a new sequence
    return true;
  }
  armed_ = true;
  button_ = button;
  time_ = time_ms;
  x_ = x;
  y_ = y;
  return false;
}

void EndComposition() { CancelOpenComposition(); }

// Forgets a composition silently, unlike EndComposition, which posts its end.
void ResetTranslator() {
  g_clicks.Reset();
  g_composing = false;
  if (g_wake_type.load() == 0) {
    uint32_t t = SDL_RegisterEvents(1);
    // When SDL has no type left the value stays 0, and the next reset tries again.
    if (t != static_cast<uint32_t>(-1)) g_wake_type.store(t);
  }
}

// TranslateEvent ignores this event type; its arrival alone ends the wait in Pump.
void Wake() {
  uint32_t t = g_wake_type.load();
  if (t == 0) return;
  SDL_Event e{};
  e.type = t;
  SDL_PushEvent(&e);
}

void TranslateEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (ForMainWindow(e.motion.windowID)) OnMotion(e.motion);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (ForMainWindow(e.button.windowID)) OnButton(e.button);
      break;
    case SDL_MOUSEWHEEL:
      if (ForMainWindow(e.wheel.windowID)) OnWheel(e.wheel);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (ForMainWindow(e.key.windowID)) OnKey(e.key);
      break;
    case SDL_TEXTEDITING:
      if (ForMainWindow(e.edit.windowID)) OnEditing(e.edit.text, e.edit.start, e.edit.length);
      break;
    case SDL_TEXTEDITING_EXT:
      if (ForMainWindow(e.editExt.windowID)) OnEditing(e.editExt.text, e.editExt.start, e.editExt.length);
      // Freed outside the window test, so text for another window is released too. An event of
      // this type must therefore be translated only once.
      SDL_free(e.editExt.text);  // this event owns its text
      break;
    case SDL_TEXTINPUT:
      if (ForMainWindow(e.text.windowID)) OnText(e.text.text);
      break;
    case SDL_WINDOWEVENT:
      if (ForMainWindow(e.window.windowID)) OnWindow(e.window);
      break;
    case SDL_QUIT:
      if (MainSdlWindow()) Post(msg::kSysCommand, kScClose, 0);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
    case SDL_DISPLAYEVENT:
      if (MainSdlWindow()) GpuWindowDeviceLost();
      break;
    default:
      break;
  }
}

// Only the first event is waited for, and 0 means a plain poll; the rest are taken without
// blocking. The wait is capped because SDL takes a signed int.
void Pump(uint32_t max_wait_ms) {
  SDL_Event e;
  int got = max_wait_ms > 0 ? SDL_WaitEventTimeout(&e, static_cast<int>(max_wait_ms > 0x7FFFFFFF ? 0x7FFFFFFF : max_wait_ms))
                            : SDL_PollEvent(&e);
  // Bounded, so a flood of motion cannot keep the queue from being read.
  for (int n = 0; got && n < 512; ++n) {
    TranslateEvent(e);
    // No event is fetched after the 512th, since it would leave SDL's queue without being
    // translated; the remainder waits for the next call.
    if (n + 1 < 512) got = SDL_PollEvent(&e);
  }
}

}  // namespace plat::sdl
