// Window messages as the game code sees them: one record per message, with the classic
// numeric ids and parameter layouts that the game's handlers (and its stored data) rely on.
//
// Parameter layouts produced by the layer (both backends):
//   mouse (kMouseMove .. kMButtonDblClk): wparam = button-state word (kMk*), lparam = MakeXY(x, y)
//       in client (game) coordinates. A double click arrives as down, up, double-click, up.
//   kMouseWheel: wparam = (delta << 16) | button-state word, delta a signed multiple of 120
//       (positive away from the user); lparam = MakeXY of the cursor in client coordinates.
//   kKeyDown/kKeyUp/kSysKeyDown/kSysKeyUp: wparam = virtual-key code (input.h), lparam = key data:
//       bits 0-15 repeat count, 16-23 scan code, 24 extended, 29 Alt held, 30 previous state
//       (1 = was down), 31 transition (1 = being released).
//   kChar: wparam = one CP932 byte (a double-byte character comes as two kChar messages, lead first).
//   kImeStartComposition / kImeComposition / kImeEndComposition: lparam of kImeComposition holds
//       kImeCompStr and/or kImeResultStr; the strings are read with GetImeString (input.h) in CP932.
//   kActivate: wparam low word = kWaInactive / kWaActive / kWaClickActive, high word = 1 when minimised.
//   kSize: wparam = kSizeRestored / kSizeMinimized / kSizeMaximized, lparam = MakeXY(width, height).
//   kMove: lparam = MakeXY of the client area's top-left corner on the desktop.
//   kSysCommand: wparam = kScClose when the user asks to close the window (close box, Alt+F4).
//   kTimer: wparam = timer id.
//   kCommand: wparam low word = command id (menu item or accelerator), high word 1 for accelerators.
//   kEndSession: wparam 1, lparam the termination signal's number (system.h); the program ends
//       without asking.
#pragma once
#include <cstdint>

namespace plat {

using WindowHandle = uint32_t;  // 0: none (thread or broadcast); kMainWindow: the game window
constexpr WindowHandle kMainWindow = 1;

struct Message {
  WindowHandle window = 0;
  uint32_t id = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
  uint32_t time = 0;  // clock time (clock.h) when the message was posted or generated
};

// Procedure that handles the messages of a window; returns the message's result.
using WindowProc = intptr_t (*)(WindowHandle window, uint32_t id, uintptr_t wparam, intptr_t lparam);

constexpr intptr_t MakeXY(int x, int y) {
  return static_cast<intptr_t>(static_cast<uint32_t>((static_cast<uint32_t>(y) & 0xFFFF) << 16 |
                                                     (static_cast<uint32_t>(x) & 0xFFFF)));
}
constexpr int XOf(intptr_t l) { return static_cast<int16_t>(static_cast<uint32_t>(l) & 0xFFFF); }
constexpr int YOf(intptr_t l) { return static_cast<int16_t>((static_cast<uint32_t>(l) >> 16) & 0xFFFF); }
constexpr uint32_t LowWord(uintptr_t v) { return static_cast<uint32_t>(v) & 0xFFFF; }
constexpr uint32_t HighWord(uintptr_t v) { return (static_cast<uint32_t>(v) >> 16) & 0xFFFF; }

namespace msg {
constexpr uint32_t kNull = 0x0000;
constexpr uint32_t kCreate = 0x0001;
constexpr uint32_t kDestroy = 0x0002;
constexpr uint32_t kMove = 0x0003;
constexpr uint32_t kSize = 0x0005;
constexpr uint32_t kActivate = 0x0006;
constexpr uint32_t kSetFocus = 0x0007;
constexpr uint32_t kKillFocus = 0x0008;
constexpr uint32_t kPaint = 0x000F;
constexpr uint32_t kClose = 0x0010;
constexpr uint32_t kQuit = 0x0012;
constexpr uint32_t kEraseBackground = 0x0014;
constexpr uint32_t kEndSession = 0x0016;  // the system ends the program (a termination signal)
constexpr uint32_t kActivateApp = 0x001C;
constexpr uint32_t kSetCursor = 0x0020;
constexpr uint32_t kGetMinMaxInfo = 0x0024;
constexpr uint32_t kDisplayChange = 0x007E;
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;
constexpr uint32_t kChar = 0x0102;
constexpr uint32_t kSysKeyDown = 0x0104;
constexpr uint32_t kSysKeyUp = 0x0105;
constexpr uint32_t kSysChar = 0x0106;
constexpr uint32_t kImeStartComposition = 0x010D;
constexpr uint32_t kImeEndComposition = 0x010E;
constexpr uint32_t kImeComposition = 0x010F;
constexpr uint32_t kCommand = 0x0111;
constexpr uint32_t kSysCommand = 0x0112;
constexpr uint32_t kTimer = 0x0113;
constexpr uint32_t kInitMenuPopup = 0x0117;
constexpr uint32_t kMenuSelect = 0x011F;
constexpr uint32_t kUninitMenuPopup = 0x0125;
constexpr uint32_t kMouseFirst = 0x0200;
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLButtonDown = 0x0201;
constexpr uint32_t kLButtonUp = 0x0202;
constexpr uint32_t kLButtonDblClk = 0x0203;
constexpr uint32_t kRButtonDown = 0x0204;
constexpr uint32_t kRButtonUp = 0x0205;
constexpr uint32_t kRButtonDblClk = 0x0206;
constexpr uint32_t kMButtonDown = 0x0207;
constexpr uint32_t kMButtonUp = 0x0208;
constexpr uint32_t kMButtonDblClk = 0x0209;
constexpr uint32_t kMouseWheel = 0x020A;
constexpr uint32_t kMouseLast = 0x020D;
constexpr uint32_t kEnterMenuLoop = 0x0211;
constexpr uint32_t kExitMenuLoop = 0x0212;
constexpr uint32_t kMoving = 0x0216;
constexpr uint32_t kEnterSizeMove = 0x0231;
constexpr uint32_t kExitSizeMove = 0x0232;
constexpr uint32_t kImeSetContext = 0x0281;
constexpr uint32_t kImeNotify = 0x0282;
constexpr uint32_t kImeChar = 0x0286;
constexpr uint32_t kUser = 0x0400;
// The game's private messages.
constexpr uint32_t kWaveOutEnd = 0xFFF7;   // a waveOut player played out; lparam its type
constexpr uint32_t kStopWorker = 0xFFF9;   // thread message: a sound worker must end
constexpr uint32_t kSoundEnd = 0xFFFB;     // a streaming channel or the voice player ended; lparam the channel
}  // namespace msg

// Button-state word of mouse messages.
constexpr uint32_t kMkLButton = 0x0001;
constexpr uint32_t kMkRButton = 0x0002;
constexpr uint32_t kMkShift = 0x0004;
constexpr uint32_t kMkControl = 0x0008;
constexpr uint32_t kMkMButton = 0x0010;

constexpr uint32_t kWaInactive = 0;
constexpr uint32_t kWaActive = 1;
constexpr uint32_t kWaClickActive = 2;

constexpr uint32_t kSizeRestored = 0;
constexpr uint32_t kSizeMinimized = 1;
constexpr uint32_t kSizeMaximized = 2;

constexpr uint32_t kScClose = 0xF060;
constexpr uint32_t kScMinimize = 0xF020;
constexpr uint32_t kScMaximize = 0xF030;
constexpr uint32_t kScRestore = 0xF120;
constexpr uint32_t kScKeyMenu = 0xF100;

constexpr uint32_t kImeCompStr = 0x0008;
constexpr uint32_t kImeResultStr = 0x0800;

}  // namespace plat
