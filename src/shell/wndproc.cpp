/*
 * Sends each window message to its handler and decides which ones the default procedure still
 * sees. Once g_Quitting is set, WhileQuitting takes every message instead; otherwise a pending
 * return to the title runs before the message is handled. The globals defined here are shared with
 * the handlers, and ResetWindowState clears them together with the handlers' own state.
 * g_ImeKeyGuard links several messages: a composition sets it, and a release of Enter or Esc, a
 * new key or a button press clears it.
 */
#include "shell/wndproc.h"

#include "platform/input.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "shell/game_state.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "shell/input_state.h"
#include "shell/key_input.h"
#include "shell/menu_commands.h"
#include "shell/mouse_input.h"
#include "shell/wait_timer.h"
#include "shell/window_handlers.h"
#include "ui/edit_box_links.h"

int32_t g_WindowActive = 0;
int32_t g_RepaintState = 0;
uint8_t g_QuitAsking = 0;
int32_t g_InMenuLoop = 0;
int32_t g_MenuPopupOpen = 0;
uint8_t g_ImeKeyGuard = 0;
int32_t g_PaintDepth = 0;

namespace {

constexpr uint8_t kGuardSet = 2;

bool IsEnterOrEsc(uint32_t vk) { return vk == plat::kVkReturn || vk == plat::kVkEscape; }

void OnKeyUpGuarded(uint32_t vk, uint32_t repeat, uint32_t high) {
  if (g_ImeKeyGuard != kGuardSet) {
    OnKeyUp(vk, repeat, high);
    return;
  }
  if (IsEnterOrEsc(vk)) {
    OnKeyUp(vk, repeat, high);  // sees the guard and ignores the key
    g_ImeKeyGuard = 0;
    return;
  }
  // Any other key is handled as if there were no guard, which is then put back to wait for Enter
  // or Esc. Releasing A, for example, takes it from 2 to 0 during OnKeyUp and back to 2.
  g_ImeKeyGuard = 0;
  OnKeyUp(vk, repeat, high);
  g_ImeKeyGuard = kGuardSet;
}

void OnImeComposition(intptr_t lparam) {
  if (g_ImeContext == 0 || !FocusEditExists()) return;
  const uint32_t flags = static_cast<uint32_t>(lparam);
  // One message can carry both a finished result and a new composition, so this branch takes the
  // result first and then updates the composition too.
  if ((flags & plat::kImeResultStr) != 0) {
    g_ImeKeyGuard = kGuardSet;
    EditBoxOnImeResult();
    EditBoxOnImeComposition();
  } else if ((flags & plat::kImeCompStr) != 0) {
    EditBoxOnImeComposition();
  } else if (flags == 0) {
    // No flags means that the composition was cancelled; the key that did it is still to be
    // released, so the guard is needed here as well.
    g_ImeKeyGuard = kGuardSet;
    EditBoxRefresh();
  }
}

// While the program ends nothing reaches the game state; the window's destruction still ends it.
intptr_t WhileQuitting(plat::WindowHandle window, uint32_t id) {
  if (id == plat::msg::kDestroy) QuitApp();
  // An area left invalid would make the system send kPaint again and again.
  if (id == plat::msg::kPaint) plat::ValidateWindow(window);
  return 0;
}

}  // namespace

void ResetWindowState() {
  g_WindowActive = 0;
  g_RepaintState = 0;
  g_QuitAsking = 0;
  g_InMenuLoop = 0;
  g_MenuPopupOpen = 0;
  g_ImeKeyGuard = 0;
  g_PaintDepth = 0;
  ResetWindowHandlerState();
  ResetInputRouting();
}

intptr_t WndProc(plat::WindowHandle window, uint32_t id, uintptr_t wparam, intptr_t lparam) {
  namespace m = plat::msg;
  if (g_Quitting != 0) return WhileQuitting(window, id);
  // A return to the title asked for under the script lock runs at the first message after it.
  if (g_ReturnPending != 0 && g_ShellLinks.return_to_title != nullptr) g_ShellLinks.return_to_title();
  // Worked out for every message, but meaningful only where lparam packs two 16-bit values: a
  // position, or width and height for kSize.
  const int x = plat::XOf(lparam);
  const int y = plat::YOf(lparam);
  switch (id) {
    case m::kCreate:
    case m::kEraseBackground:
      return 0;
    case m::kDestroy:
      QuitApp();
      return 0;
    case m::kEndSession:
      BeginEndSession();
      return 0;
    case m::kMove:
      OnMove(x, y);
      return 0;
    case m::kSize:
      OnSize(static_cast<uint32_t>(wparam), x, y);
      return 0;
    case m::kActivate:
      OnActivate(plat::LowWord(wparam), plat::HighWord(wparam));
      return 0;
    case m::kPaint:
      OnPaint();
      return 0;
    case m::kGetMinMaxInfo:
      return 0;  // the window cannot be maximised into a size of its own
    case m::kDisplayChange: {
      const plat::DisplayMode d = plat::GetDesktopMode();
      // Only a return to the recorded desktop size counts as the display coming back; other
      // changes are ignored.
      if (d.width == g_DesktopWidth && d.height == g_DesktopHeight) g_RepaintState = 2;
      return 0;
    }
    case m::kKeyDown:
      g_ImeKeyGuard = 0;  // a new key: the swallowed committing key-up will not come any more
      OnKeyDown(static_cast<uint32_t>(wparam), plat::LowWord(lparam), plat::HighWord(lparam));
      return 0;
    case m::kKeyUp:
      OnKeyUpGuarded(static_cast<uint32_t>(wparam), plat::LowWord(lparam), plat::HighWord(lparam));
      return 0;
    case m::kChar:
      // With Ctrl held the system sends control codes, such as 3 for Ctrl+C, which must not land
      // in the text.
      if (FocusEditExists() && (plat::GetKeyState(plat::kVkControl) & 0x8000) == 0) {
        EditBoxOnChar(static_cast<uint8_t>(wparam));
      }
      return 0;
    // Kept from the default procedure, which would otherwise bring up the system's own composition
    // window.
    case m::kImeStartComposition:
    case m::kImeEndComposition:
    case m::kImeSetContext:
    case m::kImeNotify:
      return 0;
    case m::kImeComposition:
      OnImeComposition(lparam);
      return 0;
    case m::kCommand:
      return OnCommand(wparam, lparam);
    case m::kSysCommand:
      // The system uses the low four bits of the command itself, so they are masked off before the
      // comparison.
      if ((wparam & 0xFFF0) == plat::kScClose) {
        return RequestQuit(QuitSource::kCloseBox) == QuitAnswer::kYes ? 0 : -1;
      }
      return plat::DefaultWindowProc(window, id, wparam, lparam);
    case m::kTimer:
      OnTimer();
      return 0;
    case m::kInitMenuPopup:
      g_MenuPopupOpen = 1;
      return 0;
    case m::kUninitMenuPopup:
      g_MenuPopupOpen = 0;
      return 0;
    case m::kMenuSelect:
      g_InMenuLoop = 1;
      return plat::DefaultWindowProc(window, id, wparam, lparam);
    case m::kExitMenuLoop:
      g_InMenuLoop = 0;
      return plat::DefaultWindowProc(window, id, wparam, lparam);
    case m::kMouseMove:
      // The window's own cursor, the arrow, is set again whenever the pointer moves over the
      // window while nothing holds the mouse captured (the interpreter hides it while it runs);
      // the move handler may hide it again.
      if (!plat::HasMouseCapture()) plat::ShowCursor(true);
      // 0 means off. A count that starts at 1 becomes 2 at the next move, and the hundredth move
      // takes it to 101 and so back to 0.
      if (g_SuppressCount != 0 && ++g_SuppressCount > 100) g_SuppressCount = 0;
      OnMouseMove(wparam, x, y);
      return 0;
    case m::kLButtonDown:
      g_ImeKeyGuard = 0;
      OnLButtonDown(wparam, x, y);
      return 0;
    case m::kLButtonUp:
      OnLButtonUp(wparam, x, y);
      return 0;
    case m::kLButtonDblClk:
      OnLButtonDblClk(wparam, x, y);
      return 0;
    case m::kRButtonDown:
      g_ImeKeyGuard = 0;
      OnRButtonDown(wparam, x, y);
      return 0;
    case m::kRButtonUp:
      OnRButtonUp(wparam, x, y);
      return 0;
    case m::kMButtonDown:
      // The press has no handler of its own but still ends the guard, like the other buttons.
      g_ImeKeyGuard = 0;
      return plat::DefaultWindowProc(window, id, wparam, lparam);
    case m::kMButtonUp:
      OnMButtonUp(wparam, x, y);
      return 0;
    case m::kMouseWheel:
      // Both halves are signed: one notch towards the user arrives as 0xFF88, which the cast reads
      // as -120 and not 65416.
      OnMouseWheel(static_cast<int16_t>(plat::LowWord(wparam)), static_cast<int16_t>(plat::HighWord(wparam)), x, y);
      return 0;
    case m::kMoving:
      // The rectangle belongs to the sender, so OnMoving copies what it needs and keeps no
      // pointer.
      OnMoving(reinterpret_cast<const MovingRect*>(lparam));
      return 0;
    case m::kExitSizeMove:
      OnExitSizeMove();
      return 0;
    case kMsgIgnored04C8:
      return 0;
    case m::kSoundEnd:
      // The tag is checked so that a message with this number but another first parameter does not
      // clear a channel.
      if (wparam == kSoundEndTag) OnSoundEnd(static_cast<int>(lparam));
      return 0;
    case m::kWaveOutEnd:
      OnWaveOutEnd(static_cast<int>(lparam));
      return 0;
    default:
      return plat::DefaultWindowProc(window, id, wparam, lparam);
  }
}
