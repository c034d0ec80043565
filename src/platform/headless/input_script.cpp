// The scripted input of the headless backend: events at virtual times that become messages when
// the window queue is read at or after their time.
#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/gpu.h"
#include "platform/headless/headless.h"
#include "platform/headless/window_headless.h"
#include "platform/headless/internal.h"
#include "platform/ime_text.h"
#include "platform/input.h"
#include "platform/queue_internal.h"

namespace plat::headless {
namespace {

// What the script has pressed so far, in script order (the async key state follows at retrieval).
struct Simulated {
  // Indexed by virtual key, mouse buttons included. It runs ahead of the async key state, which
  // changes only as each message is retrieved.
  std::array<bool, kVkCount> keys{};
  // True from a posted kImeStartComposition until its kImeEndComposition is posted.
  bool ime_open = false;
};

// Each event is a closure that receives its own scripted time and posts its messages when
// PullDueScript runs it.
struct Script {
  std::mutex mutex;
  std::multimap<uint64_t, std::function<void(uint64_t)>> events;  // equal times keep insertion order
  Simulated sim;  // touched only while emitting, on the window thread
};

Script& S() {
  static Script s;
  return s;
}

// Only stores the event; nothing is checked or posted until its time is due.
void Add(uint64_t at, std::function<void(uint64_t)> emit) {
  Script& s = S();
  std::lock_guard<std::mutex> g(s.mutex);
  s.events.emplace(at, std::move(emit));
}

// No range check here: vkey must lie in 0 to kVkCount - 1.
bool SimDown(int vkey) { return S().sim.keys[static_cast<size_t>(vkey)]; }
bool SimAlt() { return SimDown(kVkMenu) || SimDown(kVkLMenu) || SimDown(kVkRMenu); }

// Built from the simulated keys as they stand at emission, so a caller changes the key first and
// asks for the word afterwards.
uint32_t SimButtonWord() {
  uint32_t w = 0;
  if (SimDown(kVkLButton)) w |= kMkLButton;
  if (SimDown(kVkRButton)) w |= kMkRButton;
  if (SimDown(kVkMButton)) w |= kMkMButton;
  if (SimDown(kVkShift) || SimDown(kVkLShift) || SimDown(kVkRShift)) w |= kMkShift;
  if (SimDown(kVkControl) || SimDown(kVkLControl) || SimDown(kVkRControl)) w |= kMkControl;
  return w;
}

// The message time keeps the low 32 bits of the virtual time: 4294967301 becomes 5. The on_take
// callback carries the state change that must wait until the message is retrieved.
void Post(uint64_t at, WindowHandle window, uint32_t id, uintptr_t wparam, intptr_t lparam,
          std::function<void()> on_take = nullptr) {
  plat::detail::PostArrived(Message{window, id, wparam, lparam, static_cast<uint32_t>(at)},
                               std::move(on_take));
}

int VkOf(Button b) { return b == Button::Left ? kVkLButton : b == Button::Right ? kVkRButton : kVkMButton; }

uint32_t DownId(Button b) {
  return b == Button::Left ? msg::kLButtonDown : b == Button::Right ? msg::kRButtonDown : msg::kMButtonDown;
}

// Emits one button transition (down, up or double-click) at the point.
void EmitButton(uint64_t at, Button b, uint32_t id, bool down, int x, int y) {
  const int vkey = VkOf(b);
  // Set before SimButtonWord runs, so a left press carries kMkLButton in its own word and the
  // release no longer does.
  S().sim.keys[static_cast<size_t>(vkey)] = down;
  Post(at, kMainWindow, id, SimButtonWord(), MakeXY(x, y), [vkey, down, x, y] {
    SetCursorClientPos(x, y);
    SetKeyDown(vkey, down);
  });
}

// A first press gives 1, a repeated press 0x40000001, a press with Alt held 0x20000001 and a plain
// release 0xC0000001. Bit 31 is set in an unsigned 32-bit value, so it does not spread into the
// upper half of a 64-bit intptr_t.
constexpr intptr_t KeyData(bool alt, bool previous, bool releasing) {
  uint32_t d = 1;  // repeat count
  if (alt) d |= 1u << 29;
  if (previous) d |= 1u << 30;
  if (releasing) d |= 1u << 31;
  return static_cast<intptr_t>(d);
}

void EmitKey(uint64_t at, int vkey, bool down) {
  // An out-of-range key is dropped here, when its event comes due, before it can index the array.
  if (vkey < 0 || vkey >= kVkCount) return;
  auto& key = S().sim.keys[static_cast<size_t>(vkey)];
  // Read before the press is stored. A second KeyDown without a KeyUp between them thus counts as
  // a repeat, while a release reports the key as previously down even if the script never pressed
  // it.
  const bool previous = down ? key : true;
  // Alt counts while it is down at the event: after its own press, before its own release.
  if (down) key = true;
  const bool alt = SimAlt();
  if (!down) key = false;
  // F10 alone takes the system messages too, but its key data leaves the Alt bit clear.
  const bool sys = alt || vkey == kVkF10;
  const uint32_t id = down ? (sys ? msg::kSysKeyDown : msg::kKeyDown) : (sys ? msg::kSysKeyUp : msg::kKeyUp);
  Post(at, kMainWindow, id, static_cast<uintptr_t>(vkey), KeyData(alt, previous, !down),
       [vkey, down] { SetKeyDown(vkey, down); });
  const bool control_char = vkey == kVkBack || vkey == kVkTab || vkey == kVkReturn || vkey == kVkEscape;
  // Posted straight after its key-down, so it follows that message in the queue. The codes of
  // these four keys equal their control characters (8, 9, 13 and 27), so vkey serves as the
  // character. Whether text input is on is asked at emission, not when the event was scripted.
  if (down && !sys && control_char && !S().sim.ime_open && IsTextInputActive()) {
    Post(at, kMainWindow, msg::kChar, static_cast<uintptr_t>(vkey), KeyData(alt, previous, false));
  }
}

// Does nothing when a composition is open, so successive updates share one start message.
void OpenComposition(uint64_t at) {
  if (S().sim.ime_open) return;
  S().sim.ime_open = true;
  Post(at, kMainWindow, msg::kImeStartComposition, 0, 0);
}

// Posts the end message whether or not a composition was open; callers that care check ime_open
// first.
void CloseComposition(uint64_t at) {
  S().sim.ime_open = false;
  Post(at, kMainWindow, msg::kImeEndComposition, 0, 0);
}

}  // namespace

void ButtonDown(uint64_t at, Button b, int x, int y) {
  Add(at, [=](uint64_t t) { EmitButton(t, b, DownId(b), true, x, y); });
}

void ButtonUp(uint64_t at, Button b, int x, int y) {
  // Relies on each button's up message being numbered one above its down message.
  Add(at, [=](uint64_t t) { EmitButton(t, b, DownId(b) + 1, false, x, y); });
}

void Click(uint64_t at, int x, int y) {
  ButtonDown(at, Button::Left, x, y);
  ButtonUp(at, Button::Left, x, y);
}

// All four transitions have the same time and depend on the script keeping insertion order for
// equal times.
void DoubleClick(uint64_t at, int x, int y) {
  Click(at, x, y);
  Add(at, [=](uint64_t t) { EmitButton(t, Button::Left, msg::kLButtonDblClk, true, x, y); });
  ButtonUp(at, Button::Left, x, y);
}

void RightClick(uint64_t at, int x, int y) {
  ButtonDown(at, Button::Right, x, y);
  ButtonUp(at, Button::Right, x, y);
}

void MiddleClick(uint64_t at, int x, int y) {
  ButtonDown(at, Button::Middle, x, y);
  ButtonUp(at, Button::Middle, x, y);
}

void MouseMove(uint64_t at, int x, int y) {
  Add(at, [=](uint64_t t) {
    Post(t, kMainWindow, msg::kMouseMove, SimButtonWord(), MakeXY(x, y), [x, y] { SetCursorClientPos(x, y); });
  });
}

void Wheel(uint64_t at, int steps, int x, int y) {
  Add(at, [=](uint64_t t) {
    // Narrowed to 16 bits so a negative delta stays within its half of the word: -1 step is -120,
    // or 0xFF88, and gives 0xFF880000 before the button bits. Beyond 273 steps either way (32760)
    // the delta wraps.
    const uint32_t delta = static_cast<uint16_t>(static_cast<int16_t>(steps * 120));
    Post(t, kMainWindow, msg::kMouseWheel, (static_cast<uintptr_t>(delta) << 16) | SimButtonWord(), MakeXY(x, y),
         [x, y] { SetCursorClientPos(x, y); });
  });
}

void KeyDown(uint64_t at, int vkey) {
  Add(at, [=](uint64_t t) { EmitKey(t, vkey, true); });
}

void KeyUp(uint64_t at, int vkey) {
  Add(at, [=](uint64_t t) { EmitKey(t, vkey, false); });
}

void KeyPress(uint64_t at, int vkey) {
  KeyDown(at, vkey);
  KeyUp(at, vkey);
}

void Char(uint64_t at, uint8_t byte) {
  Add(at, [=](uint64_t t) { Post(t, kMainWindow, msg::kChar, byte, 1); });
}

void ImeComposition(uint64_t at, const std::string& cp932) {
  Add(at, [=](uint64_t t) {
    OpenComposition(t);
    // The closure owns a copy of the string, since it runs long after the caller's argument may be
    // gone.
    Post(t, kMainWindow, msg::kImeComposition, 0, kImeCompStr,
         [cp932] { SetImeString(false, cp932.data(), cp932.size()); });
  });
}

void ImeResult(uint64_t at, const std::string& cp932) {
  Add(at, [=](uint64_t t) {
    OpenComposition(t);
    // One retrieval both sets the result and empties the composition string, so a handler does not
    // see the committed text in both.
    Post(t, kMainWindow, msg::kImeComposition, 0, kImeResultStr, [cp932] {
      SetImeString(true, cp932.data(), cp932.size());
      SetImeString(false, nullptr, 0);
    });
    CloseComposition(t);
  });
}

void ImeCancel(uint64_t at) {
  Add(at, [=](uint64_t t) {
    Post(t, kMainWindow, msg::kImeComposition, 0, 0, [] { SetImeString(false, nullptr, 0); });
    CloseComposition(t);
  });
}

void TextEditing(uint64_t at, const std::string& utf8, int start, int length) {
  Add(at, [=](uint64_t t) {
    // Converted when the event comes due; start and length count characters of the text.
    const ImeCompositionText text = CompositionFromUtf8(utf8, start, length);
    // Also reached when no character survives the conversion. With no composition open nothing is
    // posted, unlike ImeCancel, which posts its messages regardless.
    if (text.cp932.empty()) {
      if (!S().sim.ime_open) return;
      Post(t, kMainWindow, msg::kImeComposition, 0, 0, [] { SetImeString(false, nullptr, 0); });
      CloseComposition(t);
      return;
    }
    OpenComposition(t);
    Post(t, kMainWindow, msg::kImeComposition, 0, kImeCompStr, [text] {
      SetImeComposition(text.cp932.data(), text.cp932.size(),
                        ImeCaret{text.cursor, text.clause_start, text.clause_length});
    });
  });
}

void TextInput(uint64_t at, const std::string& utf8) {
  Add(at, [=](uint64_t t) {
    const std::string cp932 = CommittedFromUtf8(utf8);
    // Text that converts to nothing is ignored, and an open composition stays open.
    if (cp932.empty()) return;
    if (!S().sim.ime_open) {
      // One message per byte, so a two-byte character arrives as two. Unsigned char keeps a byte
      // such as 0x82 from being sign-extended in wparam.
      for (unsigned char c : cp932) Post(t, kMainWindow, msg::kChar, c, 1);
      return;
    }
    Post(t, kMainWindow, msg::kImeComposition, 0, kImeResultStr, [cp932] {
      SetImeString(true, cp932.data(), cp932.size());
      SetImeString(false, nullptr, 0);
    });
    CloseComposition(t);
  });
}

void Activate(uint64_t at, uint32_t state, bool minimised) {
  Add(at, [=](uint64_t t) {
    // State 1 with minimised set gives 0x10001.
    Post(t, kMainWindow, msg::kActivate, (state & 0xFFFF) | (minimised ? 0x10000u : 0u), 0, [=] {
      // The window's state follows the activation, as the desktop changes it.
      SetWindowActive(state != kWaInactive);
      SetWindowMinimized(minimised);
    });
  });
}

void ScheduleMessage(uint64_t at, const Message& m) {
  // The time stored in m is not used; the message carries the event's time.
  Add(at, [=](uint64_t t) { Post(t, m.window, m.id, m.wparam, m.lparam); });
}

void LoseDevice(uint64_t at) {
  // Posts no message: the loss takes effect as soon as the event comes due, not at a later
  // retrieval.
  Add(at, [](uint64_t) { GpuWindowDeviceLost(); });
}

size_t PendingScriptEvents() {
  Script& s = S();
  std::lock_guard<std::mutex> g(s.mutex);
  return s.events.size();
}

namespace detail {

uint64_t NextScriptTime() {
  Script& s = S();
  std::lock_guard<std::mutex> g(s.mutex);
  return s.events.empty() ? kNoDeadline : s.events.begin()->first;
}

void PullDueScript() {
  Script& s = S();
  // Read once, so the whole pass works against one moment.
  const uint64_t now = NowMs64();
  for (;;) {
    std::function<void(uint64_t)> emit;
    uint64_t at;
    {
      std::lock_guard<std::mutex> g(s.mutex);
      if (s.events.empty() || s.events.begin()->first > now) return;
      // The event's own time is passed on, not now: an event for 100 pulled at 250 still posts
      // messages stamped 100.
      at = s.events.begin()->first;
      emit = std::move(s.events.begin()->second);
      s.events.erase(s.events.begin());
    }
    // Runs after the event is removed and the lock released, so an emitter can add script events
    // without deadlocking.
    emit(at);
  }
}

void EndScriptedComposition() {
  if (!S().sim.ime_open) return;
  const uint64_t now = NowMs64();
  // Cleared at once, not on retrieval as in ImeCancel, so the string is already empty before the
  // cancel messages are read.
  SetImeString(false, nullptr, 0);
  Post(now, kMainWindow, msg::kImeComposition, 0, 0);
  CloseComposition(now);
}

// Also forgets held keys and an open composition, so the next script starts with nothing pressed.
void ClearScript() {
  Script& s = S();
  std::lock_guard<std::mutex> g(s.mutex);
  s.events.clear();
  s.sim = Simulated{};
}

}  // namespace detail
}  // namespace plat::headless
