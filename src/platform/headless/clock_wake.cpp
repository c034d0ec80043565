// Virtual-time control of the headless backend: wake sources, the idle barrier, starvation.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/headless/internal.h"

namespace plat::headless {
namespace {

// Guards wake_sources, next_id and idle_barrier. The settings below are atomics, so they are read
// and set without it.
std::mutex mutex;
std::map<WakeSourceId, std::function<uint64_t()>> wake_sources;
WakeSourceId next_id = 1;
std::function<void()> idle_barrier;
std::atomic<StarvePolicy> starve_policy{StarvePolicy::Quit};
std::atomic<uint64_t> starve_count{0};
std::atomic<uint32_t> busy_grace_ms{10000};

}  // namespace

WakeSourceId AddWakeSource(std::function<uint64_t()> next_due) {
  std::lock_guard<std::mutex> g(mutex);
  // Ids count up from 1 and an erased one is not handed out again, so a negative value can stand
  // for no source.
  const WakeSourceId id = next_id++;
  wake_sources[id] = std::move(next_due);
  return id;
}

void RemoveWakeSource(WakeSourceId id) {
  std::lock_guard<std::mutex> g(mutex);
  wake_sources.erase(id);
}

void SetIdleBarrier(std::function<void()> barrier) {
  std::lock_guard<std::mutex> g(mutex);
  idle_barrier = std::move(barrier);
}

void SetStarvePolicy(StarvePolicy policy) { starve_policy.store(policy); }
uint64_t StarveCount() { return starve_count.load(); }
void SetBusyGraceMs(uint32_t real_ms) { busy_grace_ms.store(real_ms); }

namespace detail {

uint64_t NextWakeDue() {
  // Works on copies, so a source removed while this runs may still be called once more.
  std::vector<std::function<uint64_t()>> sources;
  {
    std::lock_guard<std::mutex> g(mutex);
    for (const auto& [id, f] : wake_sources) sources.push_back(f);
  }
  // Called without our lock: a source may take its owner's locks.
  const uint64_t now = NowMs64();
  uint64_t next = kNoDeadline;
  for (const auto& f : sources) {
    const uint64_t due = f ? f() : kNoDeadline;
    // Strict on both sides: a time at or before now would not move the clock, and kNoDeadline
    // never replaces itself. At now = 500, sources answering 400, 500, 730 and 610 give 610.
    if (due > now && due < next) next = due;
  }
  return next;
}

void RunIdleBarrier() {
  // Copied out and run unlocked, because the mutex is not recursive and a barrier may itself add
  // or remove wake sources.
  std::function<void()> barrier;
  {
    std::lock_guard<std::mutex> g(mutex);
    barrier = idle_barrier;
  }
  if (barrier) barrier();
}

uint32_t BusyGraceMs() { return busy_grace_ms.load(); }

// Under Quit this only counts and reports, then returns; ending the wait is left to the caller.
void Starved(const char* what) {
  starve_count.fetch_add(1);
  std::fprintf(stderr,
               "headless: %s at virtual %llu ms has nothing left to wait for (no timer, scripted "
               "input, wake source or waiting worker)%s\n",
               what, static_cast<unsigned long long>(NowMs64()),
               starve_policy.load() == StarvePolicy::Quit ? "; it ends as if a quit with code -1 came" : "");
  if (starve_policy.load() == StarvePolicy::Abort) std::abort();
}

void ResetStarveCount() { starve_count.store(0); }

}  // namespace detail
}  // namespace plat::headless
