// Runs the window's messages on the headless backend until its virtual clock reaches a time.
#pragma once
#include <cstdint>

#include "platform/clock.h"
#include "platform/queue.h"

namespace testsupport {

inline void RunMessagesUntil(uint64_t t) {
  plat::Message m;
  while (plat::NowMs64() < t) {
    plat::WaitForEventsOrMessage(nullptr, 0, 1);
    while (plat::PeekMessage(&m, 0, 0, true)) plat::DispatchMessage(m);
  }
}

}  // namespace testsupport
