// The input state store: key state by virtual key, cursor position, input-method strings.
#include "platform/input.h"

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/message.h"

namespace plat {
namespace {

constexpr uint8_t kDownBit = 1;
constexpr uint8_t kToggleBit = 2;

// Both bits of a key share one atomic byte, so GetKeyState reads down and toggle from the same
// moment.
std::array<std::atomic<uint8_t>, kVkCount> keys{};
std::atomic<int> cursor_x{0};
std::atomic<int> cursor_y{0};
// Guards the two strings and the caret together, so the caret is clamped against the composition
// it is stored with.
std::mutex ime_mutex;
std::string ime_composition;
std::string ime_result;
ImeCaret ime_caret;
std::atomic<bool> text_input{false};
std::atomic<TextInputHook> text_input_hook{nullptr};

bool Valid(int vkey) { return vkey >= 0 && vkey < kVkCount; }
bool Down(int vkey) { return Valid(vkey) && (keys[vkey].load() & kDownBit) != 0; }

void SetOne(int vkey, bool down) {
  auto& k = keys[vkey];
  uint8_t old = k.load();
  uint8_t now;
  do {
    now = down ? static_cast<uint8_t>(old | kDownBit) : static_cast<uint8_t>(old & ~kDownBit);
    // The toggle flips only on the change from up to down, so auto-repeat leaves it alone. Press,
    // repeat, release, press, release gives 3, 3, 2, 1, 0.
    if (down && !(old & kDownBit)) now ^= kToggleBit;
  } while (!k.compare_exchange_weak(old, now));
}

// The plain modifier follows its two sides.
int PlainOf(int vkey, int* other) {
  switch (vkey) {
    case kVkLShift: *other = kVkRShift; return kVkShift;
    case kVkRShift: *other = kVkLShift; return kVkShift;
    case kVkLControl: *other = kVkRControl; return kVkControl;
    case kVkRControl: *other = kVkLControl; return kVkControl;
    case kVkLMenu: *other = kVkRMenu; return kVkMenu;
    case kVkRMenu: *other = kVkLMenu; return kVkMenu;
    default: return 0;
  }
}

}  // namespace

int16_t GetAsyncKeyState(int vkey) { return Down(vkey) ? static_cast<int16_t>(0x8000) : 0; }

int16_t GetKeyState(int vkey) {
  if (!Valid(vkey)) return 0;
  const uint8_t k = keys[vkey].load();
  return static_cast<int16_t>(((k & kDownBit) ? 0x8000 : 0) | ((k & kToggleBit) ? 1 : 0));
}

void SetKeyDown(int vkey, bool down) {
  if (!Valid(vkey)) return;
  SetOne(vkey, down);
  int other = 0;
  // The plain key stays down while the other side is held: releasing left Shift with right Shift
  // down writes down again. As it was down already, its toggle does not flip.
  if (const int plain = PlainOf(vkey, &other)) SetOne(plain, down || Down(other));
}

void ClearKeyState() {
  for (auto& k : keys) k.store(0);
}

uint32_t MouseButtonWord() {
  uint32_t w = 0;
  if (Down(kVkLButton)) w |= kMkLButton;
  if (Down(kVkRButton)) w |= kMkRButton;
  if (Down(kVkMButton)) w |= kMkMButton;
  if (Down(kVkShift)) w |= kMkShift;
  if (Down(kVkControl)) w |= kMkControl;
  return w;
}

void GetCursorClientPos(int* x, int* y) {
  if (x) *x = cursor_x.load();
  if (y) *y = cursor_y.load();
}

void SetCursorClientPos(int x, int y) {
  cursor_x.store(x);
  cursor_y.store(y);
}

size_t GetImeString(bool result, char* buf, size_t cap) {
  std::lock_guard<std::mutex> g(ime_mutex);
  const std::string& s = result ? ime_result : ime_composition;
  // A null buf or a cap of 0 only asks for the length. With 5 bytes stored and a cap of 4, 3 bytes
  // and the zero are written and 5 is returned, so a caller can detect the cut.
  if (buf && cap > 0) {
    const size_t n = s.size() < cap - 1 ? s.size() : cap - 1;
    std::memcpy(buf, s.data(), n);
    buf[n] = '\0';
  }
  return s.size();
}

void SetImeString(bool result, const char* cp932, size_t len) {
  if (!result) {
    // Must come before the lock below: SetImeComposition takes the same mutex, which is not
    // recursive.
    SetImeComposition(cp932, len, ImeCaret{static_cast<int>(cp932 ? len : 0), 0, 0});
    return;
  }
  std::lock_guard<std::mutex> g(ime_mutex);
  ime_result.assign(cp932 ? cp932 : "", cp932 ? len : 0);
}

ImeCaret GetImeCaret() {
  std::lock_guard<std::mutex> g(ime_mutex);
  return ime_caret;
}

void SetImeComposition(const char* cp932, size_t len, ImeCaret caret) {
  std::lock_guard<std::mutex> g(ime_mutex);
  ime_composition.assign(cp932 ? cp932 : "", cp932 ? len : 0);
  const int64_t size = static_cast<int64_t>(ime_composition.size());
  auto clamp = [size](int64_t v) { return static_cast<int>(v < 0 ? 0 : v > size ? size : v); };
  caret.cursor = clamp(caret.cursor);
  caret.clause_start = clamp(caret.clause_start);
  // The clause end is clamped, then turned back into a length. With 6 bytes, start 4 and length 10
  // the end 14 becomes 6 and the length 2. The sum is 64-bit so that large values cannot overflow.
  caret.clause_length =
      clamp(static_cast<int64_t>(caret.clause_start) + (caret.clause_length < 0 ? 0 : caret.clause_length)) -
      caret.clause_start;
  ime_caret = caret;
}

void StartTextInput() {
  // The exchange lets only a real change through, so repeated starts call the hook once.
  if (text_input.exchange(true)) return;
  if (auto hook = text_input_hook.load()) hook(true);
}

void StopTextInput() {
  if (!text_input.exchange(false)) return;
  if (auto hook = text_input_hook.load()) hook(false);
}

bool IsTextInputActive() { return text_input.load(); }
void SetTextInputHook(TextInputHook hook) { text_input_hook.store(hook); }

void ResetInputState() {
  ClearKeyState();
  SetCursorClientPos(0, 0);
  SetImeString(false, nullptr, 0);
  SetImeString(true, nullptr, 0);
  // Stored directly, so the hook is not told; the next StartTextInput counts as a change and calls
  // it.
  text_input.store(false);
}

}  // namespace plat
