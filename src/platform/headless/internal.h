// Layer-internal hooks between the clock, the queue and the headless backend (not for game code).
#pragma once
#include <cstdint>

namespace plat::headless::detail {

uint64_t NextWakeDue();        // earliest wake-source time after now, kNoDeadline when none
void RunIdleBarrier();         // the registered idle barrier, when any
uint32_t BusyGraceMs();
// Starvation: counts it, prints one diagnostic line naming what waited, applies the policy.
void Starved(const char* what);
void ResetStarveCount();

uint64_t NextScriptTime();     // time of the next scripted event, kNoDeadline when none
void PullDueScript();          // window thread: turns every due scripted event into messages
void ClearScript();
// A scripted composition that is open ends now as a cancelled one (window.h CancelComposition).
void EndScriptedComposition();

void CountPaint();
void ResetPaintCount();

}  // namespace plat::headless::detail
