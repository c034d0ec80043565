// The probe window of a test that runs the whole game: a window of the test's own whose messages,
// scheduled at virtual times, run the test's actions from inside whatever pump the game is in.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/queue.h"

namespace testsupport {

constexpr plat::WindowHandle kProbeWindow = 99;

inline std::vector<void (*)()>& ProbeActions() {
  static std::vector<void (*)()> actions;
  return actions;
}

inline intptr_t ProbeProc(plat::WindowHandle, uint32_t, uintptr_t wparam, intptr_t) {
  if (wparam < ProbeActions().size()) ProbeActions()[wparam]();
  return 0;
}

// No action scheduled yet and the probe window's procedure installed (each test's set-up).
inline void StartProbe() {
  ProbeActions().clear();
  plat::SetWindowProc(kProbeWindow, &ProbeProc);
}

// action runs when the virtual clock reaches t.
inline void At(uint64_t t, void (*action)()) {
  plat::Message m;
  m.window = kProbeWindow;
  m.id = plat::msg::kUser;
  m.wparam = ProbeActions().size();
  ProbeActions().push_back(action);
  plat::headless::ScheduleMessage(t, m);
}

}  // namespace testsupport
