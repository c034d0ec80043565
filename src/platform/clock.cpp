// The clock in its two modes, the waits built on it, and the virtual clock's stepping.
#include "platform/clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <list>
#include <thread>

#include "platform/backend.h"
#include "platform/headless/internal.h"

namespace plat {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The local static fixes the origin at the first call, so another file's static initialiser may
// ask for the time before kTouchStart is set.
SteadyClock::time_point ProcessStart() {
  static const SteadyClock::time_point start = SteadyClock::now();
  return start;
}
// Taken during static initialisation so "since process start" holds even if nobody asks early.
const SteadyClock::time_point kTouchStart = ProcessStart();

std::atomic<bool> virtual_mode{false};
std::atomic<uint64_t> virtual_now{0};
// Goes up at each reset. A wait remembers the value it began with and leaves when it differs, as
// its deadline belongs to the old time.
std::atomic<uint64_t> clock_epoch{0};

// Clock waits of threads other than the window thread in virtual mode.
struct Waiter {
  std::mutex* mutex;
  std::condition_variable* cv;
  uint64_t deadline;
  uint64_t epoch;
};
std::mutex registry_mutex;
std::condition_variable registry_cv;  // a waiter left
// The entries live in the stack frames of WaitOnClock, so each must be taken out before its wait
// returns.
std::list<Waiter*> waiters;

std::atomic<int> busy_workers{0};
std::atomic<int> pending_wakes{0};
std::mutex busy_mutex;
std::condition_variable busy_cv;
thread_local bool is_worker = false;

// Callers change the count first. The empty lock then ensures that a settling thread, which checks
// the counts under busy_mutex, either sees the change or is already asleep when the notification
// comes.
void NotifyBusy() {
  { std::lock_guard<std::mutex> g(busy_mutex); }
  busy_cv.notify_all();
}

// A worker is not busy while it blocks in a wait of the layer.
class IdleScope {
 public:
  IdleScope() : active_(is_worker) {
    if (active_) {
      busy_workers.fetch_sub(1);
      NotifyBusy();
    }
  }
  // Clearing active_ makes the destructor's call after an explicit End add nothing. A rising count
  // needs no notification, because settling waits for it to fall.
  void End() {
    if (active_) busy_workers.fetch_add(1);
    active_ = false;
  }
  ~IdleScope() { End(); }

 private:
  bool active_;
};

void Register(Waiter* w) {
  std::lock_guard<std::mutex> g(registry_mutex);
  waiters.push_back(w);
}
void Unregister(Waiter* w) {
  {
    std::lock_guard<std::mutex> g(registry_mutex);
    waiters.remove(w);
  }
  registry_cv.notify_all();
}

// Wakes every clock wait so it re-reads the clock. Waiters never hold their own mutex while they
// take registry_mutex, so taking theirs here cannot deadlock.
void WakeAllWaiters() {
  // Holding registry_mutex keeps each Waiter alive during the walk. Once the waiter's own mutex
  // has been taken, that waiter is either asleep or yet to read the clock, so no wake is lost. The
  // caller must hold no mutex that a waiter uses.
  std::lock_guard<std::mutex> g(registry_mutex);
  for (Waiter* w : waiters) {
    { std::lock_guard<std::mutex> m(*w->mutex); }
    w->cv->notify_all();
  }
}

// After an advance or a reset: lets every wait whose deadline has come, or that began before the
// reset, leave (bounded real time).
void SettleDueWaiters() {
  std::unique_lock<std::mutex> l(registry_mutex);
  const uint64_t now = virtual_now.load();
  const uint64_t epoch = clock_epoch.load();
  registry_cv.wait_for(l, std::chrono::milliseconds(headless::detail::BusyGraceMs()), [&] {
    return std::none_of(waiters.begin(), waiters.end(),
                        [&](Waiter* w) { return w->deadline <= now || w->epoch != epoch; });
  });
}

// Pending wakes cover the gap between a signal and the moment the woken worker ends its IdleScope.
int BusyNow() { return busy_workers.load() + pending_wakes.load(); }

// The lock is released around settling and stepping, since workers may need it to make pred true.
// With a deadline of 500 and a worker due at 200, the clock goes to 200, pred is tried again, and
// then the clock goes on to 500.
bool WindowThreadWait(std::unique_lock<std::mutex>& lock, uint64_t deadline,
                      const std::function<bool()>& pred) {
  for (;;) {
    if (pred()) return true;
    if (NowMs64() >= deadline) return false;
    lock.unlock();
    SettleWorkers();
    lock.lock();
    if (pred()) return true;
    lock.unlock();
    const uint64_t step = std::min(deadline, NextVirtualStep());
    if (step == kNoDeadline) {
      headless::detail::Starved("an endless wait on the window thread");
      lock.lock();
      return pred();
    }
    AdvanceVirtualClockTo(step);
    lock.lock();
  }
}

}  // namespace

uint64_t NowMs64() {
  if (virtual_mode.load(std::memory_order_acquire)) return virtual_now.load(std::memory_order_acquire);
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - ProcessStart()).count());
}

uint32_t NowMs() { return static_cast<uint32_t>(NowMs64()); }

bool IsVirtualClock() { return virtual_mode.load(); }

uint64_t DeadlineAfter(uint32_t timeout_ms) {
  if (timeout_ms == 0xFFFFFFFFu) return kNoDeadline;
  return NowMs64() + timeout_ms;
}

bool WaitOnClock(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint64_t deadline,
                 const std::function<bool()>& pred) {
  if (pred()) return true;
  if (!virtual_mode.load()) {
    IdleScope idle;
    if (deadline == kNoDeadline) {
      cv.wait(lock, pred);
      return true;
    }
    return cv.wait_until(lock, ProcessStart() + std::chrono::milliseconds(deadline), pred);
  }
  if (OnWindowThread()) return WindowThreadWait(lock, deadline, pred);

  // Read before registering, so a reset that comes in between still ends the wait.
  const uint64_t epoch = clock_epoch.load();
  Waiter w{lock.mutex(), &cv, deadline, epoch};
  // WakeAllWaiters takes registry_mutex before a waiter's mutex; registering with the lock held
  // would reverse that order. Registering also comes before IdleScope, so the deadline of a worker
  // that counts as idle is already visible to NextVirtualStep.
  lock.unlock();
  Register(&w);
  lock.lock();
  bool ok = false;
  {
    IdleScope idle;
    for (;;) {
      ok = pred();
      if (ok || NowMs64() >= deadline || clock_epoch.load() != epoch) break;
      cv.wait(lock);
    }
    idle.End();  // busy again before leaving the registry, so the window thread waits for us
  }
  lock.unlock();
  Unregister(&w);
  lock.lock();
  // The lock was dropped for Unregister, so pred may have become true meanwhile.
  if (!ok) ok = pred();
  return ok;
}

void Sleep(uint32_t ms) {
  if (!virtual_mode.load()) {
    IdleScope idle;
    if (ms == 0) {
      std::this_thread::yield();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    return;
  }
  if (OnWindowThread()) {
    AdvanceVirtualClockTo(NowMs64() + ms);
    return;
  }
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  std::mutex m;
  std::condition_variable cv;
  std::unique_lock<std::mutex> l(m);
  WaitOnClock(l, cv, NowMs64() + ms, [] { return false; });
}

void SetVirtualClock(bool on) {
  virtual_mode.store(on);
  ResetVirtualClock(0);
}

void ResetVirtualClock(uint64_t start_ms) {
  virtual_now.store(start_ms);
  clock_epoch.fetch_add(1);
  WakeAllWaiters();
  if (virtual_mode.load() && OnWindowThread()) SettleDueWaiters();
}

uint64_t NextVirtualStep() {
  const uint64_t now = virtual_now.load();
  uint64_t next = headless::detail::NextWakeDue();
  std::lock_guard<std::mutex> g(registry_mutex);
  for (Waiter* w : waiters) {
    // Deadlines already reached are passed over: those waits are about to leave, and returning one
    // would keep the clock from moving on.
    if (w->deadline > now) next = std::min(next, w->deadline);
  }
  return next;
}

void AdvanceVirtualClockTo(uint64_t target) {
  if (!virtual_mode.load()) return;
  SettleWorkers();
  while (virtual_now.load() < target) {
    // From 100 to 500 with a worker due at 250, the clock stops at 250. If that worker then sleeps
    // 50 more, settling lets it register and the next stop is 300.
    const uint64_t step = std::min(target, NextVirtualStep());
    virtual_now.store(step);
    WakeAllWaiters();
    SettleDueWaiters();
    SettleWorkers();
  }
}

int BusyWorkers() { return BusyNow(); }

void SettleWorkers(const std::function<bool()>& extra_wake) {
  if (!virtual_mode.load()) return;
  if (BusyNow() > 0) {
    const auto limit = SteadyClock::now() + std::chrono::milliseconds(headless::detail::BusyGraceMs());
    std::unique_lock<std::mutex> l(busy_mutex);
    for (;;) {
      if (BusyNow() <= 0) break;
      if (extra_wake) {
        // extra_wake runs without busy_mutex, so it may reach NotifyBusy, which takes that mutex.
        l.unlock();
        const bool woke = extra_wake();
        l.lock();
        if (woke) return;
      }
      if (SteadyClock::now() >= limit) {
        std::fprintf(stderr, "headless: %d worker thread(s) stayed busy outside the layer's waits; "
                             "the window thread goes on\n", BusyNow());
        break;
      }
      // PokeSettle notifies without the mutex and can come just before this sleep begins; the
      // short slice bounds the delay.
      busy_cv.wait_for(l, std::chrono::milliseconds(2));
    }
  }
  // Reached also when nothing was busy or the grace ran out, but not when extra_wake ended the
  // wait.
  headless::detail::RunIdleBarrier();
}

void NoteWorkerStarted() { busy_workers.fetch_add(1); }
void MarkWorkerThread() { is_worker = true; }
void NoteWorkerEnded() {
  is_worker = false;
  busy_workers.fetch_sub(1);
  NotifyBusy();
}
void PokeSettle() { busy_cv.notify_all(); }
bool CurrentThreadIsWorker() { return is_worker; }
void AddPendingWake(int delta) {
  pending_wakes.fetch_add(delta);
  if (delta < 0) NotifyBusy();
}

}  // namespace plat
