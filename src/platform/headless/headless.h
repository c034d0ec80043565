// The headless backend: no display, the virtual clock, scripted input, recorded paints. Every test
// calls Reset() in its SetUp.
//
// Scripted input: each event has a virtual time `at` (ms, absolute on the virtual clock). When the
// window queue is read at or after that time, the event becomes its messages, posted in script
// order (events of equal time keep the order they were added in), with the message time `at` and
// exactly the parameter layouts of message.h. Mouse messages carry the button-state word of the
// simulated buttons and Shift/Control keys; the async key state, the cursor position and the
// input-method strings (input.h) change when the message that carries the change is retrieved.
//   Click = down, up. DoubleClick = down, up, double-click, up. Wheel: delta 120 per step.
//   KeyDown/KeyUp: key data with repeat count 1, previous state, transition, and the Alt bit
//   while the menu key (Alt) is down; with Alt down (or for F10) the system variants are sent.
//   ImeComposition: kImeStartComposition (when none is open) then kImeComposition with kImeCompStr.
//   ImeResult: (start when none is open) kImeComposition with kImeResultStr, kImeEndComposition.
//   ImeCancel: kImeComposition with lparam 0, kImeEndComposition.
//   TextEditing and TextInput are the desktop's input-method events as the sdl backend turns
//   them into messages (UTF-8 in, CP932 out, characters CP932 lacks left out): TextEditing is
//   the composition with its cursor and selected clause in characters (empty: cancelled);
//   TextInput commits an open composition, or else comes as the kChar bytes of typed text.
//   While text input is on (input.h) and no composition is open, a key-down of Backspace, Tab,
//   Enter or Esc is followed by its control character as kChar, as typing makes it.
//   Activate: kActivate with wparam = state | minimised << 16.
//
// Starvation: a GetMessage on the window thread with nothing pending first lets the workers
// settle (clock.h) and re-checks; then it moves the clock to the earliest of the next armed timer,
// the next scripted event, the next wake source and the earliest deadline another thread waits
// for. With nothing at all to wait for, the program is starved: by default GetMessage behaves as
// if a quit message with exit code -1 had been posted and one diagnostic line goes to stderr,
// so a headless test never hangs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/message.h"

namespace plat::headless {

// Headless backend on (InitPlatform(Backend::Headless) when needed; the caller becomes the window
// thread), virtual clock back to start_ms, queues, timers, paints, input script, key state and
// window procedures cleared. Wake sources and the idle barrier stay (their owners remove them).
void Reset(uint64_t start_ms = 0);

enum class Button { Left, Right, Middle };

void ButtonDown(uint64_t at, Button button, int x, int y);
void ButtonUp(uint64_t at, Button button, int x, int y);
void Click(uint64_t at, int x, int y);
void DoubleClick(uint64_t at, int x, int y);
void RightClick(uint64_t at, int x, int y);
void MiddleClick(uint64_t at, int x, int y);
void MouseMove(uint64_t at, int x, int y);
void Wheel(uint64_t at, int steps, int x, int y);  // steps > 0: away from the user
void KeyDown(uint64_t at, int vkey);
void KeyUp(uint64_t at, int vkey);
void KeyPress(uint64_t at, int vkey);  // down, up
void Char(uint64_t at, uint8_t byte);
void ImeComposition(uint64_t at, const std::string& cp932);
void ImeResult(uint64_t at, const std::string& cp932);
void ImeCancel(uint64_t at);
void TextEditing(uint64_t at, const std::string& utf8, int start = 0, int length = 0);
void TextInput(uint64_t at, const std::string& utf8);
void Activate(uint64_t at, uint32_t state, bool minimised);
void ScheduleMessage(uint64_t at, const Message& msg);  // posted as given (time = at)
// The window's device is lost at that time, as a renderer reset or a display change loses it.
void LoseDevice(uint64_t at);
size_t PendingScriptEvents();                           // not yet turned into messages

// kPaint messages generated since Reset.
uint64_t PaintCount();

// ---- Virtual time control (used by the headless devices) ----

// A wake source tells the earliest virtual time (absolute ms) at which it has work; kNoDeadline
// (clock.h) or a time not after now: nothing. The window thread steps the clock onto it.
using WakeSourceId = int;
WakeSourceId AddWakeSource(std::function<uint64_t()> next_due);
void RemoveWakeSource(WakeSourceId id);
// Called on the window thread before the virtual clock moves and before starvation is declared:
// returns once the owner's workers are idle. nullptr removes it.
void SetIdleBarrier(std::function<void()> barrier);

enum class StarvePolicy {
  Quit,   // GetMessage returns false with exit code -1 (default)
  Abort,  // print the diagnostic and abort() (to find the culprit under a debugger)
};
void SetStarvePolicy(StarvePolicy policy);
uint64_t StarveCount();  // times starvation was declared since Reset
// Real milliseconds the window thread waits for busy workers to reach a wait before it goes on
// regardless (with a diagnostic). Default 10,000.
void SetBusyGraceMs(uint32_t real_ms);

}  // namespace plat::headless
