// The one monotonic millisecond clock of the program: message times, waits, fades, effects.
//
// Real mode: milliseconds since the process started. Virtual mode (headless): time moves only
// when the program sleeps or waits (Sleep, a blocking GetMessage with nothing due, a timed wait),
// so a 5-second wait takes microseconds of real time and every run is identical.
// The game sees a uint32_t and compares times with signed differences (TimeBefore), so the
// 32-bit wrap is harmless; the layer keeps 64 bits.
//
// Virtual time is moved only by the window thread (backend.h). Before it moves the clock it lets
// every worker made with plat::Thread (sync.h) reach a wait of this layer (or end), and after it
// moved the clock it lets the waits whose deadline has come wake up. Other threads that wait
// with a deadline (Sleep, Event::Wait, Thread::Join, WaitForEventsOrMessage) block until the
// window thread has moved the clock past their deadline (or the clock is reset); the window
// thread, when it has nothing else to wait for, moves the clock to the earliest such deadline.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace plat {

uint32_t NowMs();    // the game's view of the clock
uint64_t NowMs64();  // the layer's view

// Sleeps ms milliseconds. Virtual mode, window thread: advances the clock by ms (delivering what
// falls due on the way is the queue's business at retrieval). Virtual mode, any other thread:
// blocks until the window thread has advanced the clock to the deadline (or the clock is reset).
void Sleep(uint32_t ms);

// True when a comes before b on the wrapping 32-bit clock.
constexpr bool TimeBefore(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

bool IsVirtualClock();

// ---- Waiting on the clock (the layer's own waits build on this) ----

constexpr uint64_t kNoDeadline = UINT64_MAX;
// now + timeout_ms; 0xFFFFFFFF (Event::kInfinite) gives kNoDeadline.
uint64_t DeadlineAfter(uint32_t timeout_ms);

// Waits on cv until pred() holds or the clock reaches deadline_ms (kNoDeadline: no limit).
// lock holds the mutex that guards what pred reads and that notifiers of cv take; it is held when
// pred runs and on return, and may be released and re-taken in between. Works in both clock
// modes; in virtual mode every advance of the clock (and a reset) wakes the wait, and on the
// window thread the wait itself moves the clock (see above). Returns pred().
bool WaitOnClock(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                 uint64_t deadline_ms, const std::function<bool()>& pred);

// ---- Internal to the layer (backend and headless code) ----

void SetVirtualClock(bool on);       // switches mode; virtual mode starts at 0
void ResetVirtualClock(uint64_t start_ms);  // virtual time := start_ms; wakes every clock wait
// Window thread, virtual mode: moves the clock to target_ms in steps (see headless.h: wake
// sources and worker deadlines are stepped on), letting workers settle at each step.
void AdvanceVirtualClockTo(uint64_t target_ms);
// The earliest deadline after now of a clock wait on another thread, or of a wake source
// (headless.h); kNoDeadline when none.
uint64_t NextVirtualStep();
// Window thread, virtual mode: waits (real time, bounded by the busy grace of headless.h) until
// every running plat::Thread is inside a wait of the layer or has ended, then runs the idle
// barrier (headless.h). extra_wake, when given, ends the wait early as soon as it returns true.
void SettleWorkers(const std::function<bool()>& extra_wake = nullptr);
// Number of running plat::Threads that are not inside a wait of the layer.
int BusyWorkers();
// Worker accounting of plat::Thread: started (before the thread runs), the calling thread is a
// worker (first thing on it), ended (last thing on it).
void NoteWorkerStarted();
void MarkWorkerThread();
void NoteWorkerEnded();
// Wakes SettleWorkers early (a message was posted to the window queue).
void PokeSettle();
bool CurrentThreadIsWorker();
// Wake-ups handed to a waiting worker that has not resumed yet (a Signal or thread message for a
// worker blocked in a wait): the window thread counts them as busy workers. +1 / -1.
void AddPendingWake(int delta);

}  // namespace plat
