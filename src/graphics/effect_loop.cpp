/*
 * Drives an effect's steps through the shared g_EffectState: the constructor sets it to running or
 * finish, and the waits poll it, so a change made elsewhere ends the loop.
 */
#include "graphics/effect_loop.h"

#include "platform/clock.h"
#include "shell/game_state.h"
#include "shell/waits.h"
#include "shell/wndproc.h"

StepLoop::StepLoop(int32_t running, Start start) : finish_(running + 1), t0_(plat::NowMs()) {
  if (start == Start::kLeave) return;
  if (g_WindowActive == 0) {
    g_EffectState = finish_;
  } else if (!(start == Start::kKeepFinish && g_EffectState == finish_)) {
    g_EffectState = running;
  }
}

bool StepLoop::Finishing() const { return g_EffectState == finish_; }

void StepLoop::Arm(uint32_t ms) { WaitTime(0, ms); }

bool StepLoop::Wait(uint32_t kind) {
  if (ended_) return false;
  if (Finishing()) return Stop();
  last_ = WaitTime(1, kind);
  if (last_ != 0 || Finishing()) return Stop();
  return true;
}

// The product is taken in 64 bits, then wraps with the 32-bit clock; step 3 of 50 ms is due at t0_
// + 150.
bool StepLoop::Late(int64_t i, uint32_t len) const {
  const uint32_t due = t0_ + static_cast<uint32_t>(i * static_cast<int64_t>(len));
  return plat::TimeBefore(due, plat::NowMs());
}

void StepLoop::Finish() { g_EffectState = effect_state::kIdle; }

