#include "shell/waits.h"

#include "platform/clock.h"
#include "platform/queue.h"
#include "shell/startup.h"
#include "shell/wait_timer.h"

uint8_t g_ClickSeen = 0;

namespace {

bool IsClick(const plat::Message& m) {
  return m.window == plat::kMainWindow && m.id > plat::msg::kMouseMove && m.id <= plat::msg::kMButtonDblClk;
}

bool EndsEarly(uint32_t kind) {
  switch (kind) {
    case 1:
    case 2: return g_InputInterrupt == kInterruptNow;
    case 3: return g_EffectState == 4;  // no effect sets 4: such a wait runs to its deadline
    case 4: return g_EffectState == 2;
    default: return false;
  }
}

}  // namespace

int WaitTime(int wait, uint32_t value) {
  if (wait == 0) {
    g_WaitDeadline = plat::NowMs() + value;
    return 0;
  }
  const int32_t kind = static_cast<int32_t>(value);
  // Once the program is quitting no wait holds it up: the caller ends at once.
  if (g_Quitting) return 1;
  g_InputInterrupt = kind;
  for (;;) {
    StirRandom();
    if (g_ShellLinks.sound_tick != nullptr) g_ShellLinks.sound_tick();
    plat::WaitForEventsOrMessage(nullptr, 0, 1);
    // A handler may wait itself; its wait must not take this one's deadline and kind with it.
    const uint32_t deadline = g_WaitDeadline;
    const int pumped = PumpMessages();
    g_WaitDeadline = deadline;
    if (pumped == 0 || g_Quitting) {
      g_InputInterrupt = 0;
      return 1;
    }
    if (g_InputInterrupt != kInterruptNow) g_InputInterrupt = kind;
    if (!plat::TimeBefore(plat::NowMs(), g_WaitDeadline)) {
      g_InputInterrupt = 0;
      return 0;
    }
    if (EndsEarly(value)) {
      g_InputInterrupt = 0;
      return 1;
    }
  }
}

int PumpMessages() {
  plat::Message m;
  if (!plat::PeekMessage(&m, 0, 0, false)) return 1;
  for (;;) {
    if (!plat::GetMessage(&m)) {
      // The quit message belongs to the main loop: put it back for it to find.
      plat::PostQuitMessage(static_cast<int>(m.wparam));
      return 0;
    }
    if (IsClick(m)) g_ClickSeen = 1;
    plat::DispatchMessage(m);
    if (!plat::PeekMessage(&m, 0, 0, false)) return 1;
  }
}

int PollClick() {
  PumpMessages();
  StirRandom();
  int clicked = 0;
  plat::Message m;
  while (plat::PeekMessage(&m, plat::msg::kMouseMove, plat::msg::kMButtonDblClk, true)) {
    if (IsClick(m)) clicked = 1;
    PumpMessages();
    StirRandom();
  }
  return clicked;
}
