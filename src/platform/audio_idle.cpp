// Sound workers and the mixer in virtual time: which worker the mixer has woken, and the wait
// until all of them have reached their next wait.
#include <algorithm>
#include <chrono>
#include <condition_variable>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/headless/internal.h"
#include "platform/sync.h"

namespace plat {

struct AudioWaitRegistry {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<AudioWaitScope*> scopes;

  void Signal(Event* event) {
    std::lock_guard<std::mutex> lock(mutex);
    for (AudioWaitScope* s : scopes) {
      if (std::find(s->events_.begin(), s->events_.end(), event) != s->events_.end()) s->woken_ = true;
    }
    event->Signal();
  }

  bool AnyWoken() const {
    return std::any_of(scopes.begin(), scopes.end(), [](const AudioWaitScope* s) { return s->woken_; });
  }
};

namespace {
AudioWaitRegistry& Registry();
}  // namespace

namespace {
AudioWaitRegistry& Registry() {
  static AudioWaitRegistry r;
  return r;
}
}  // namespace

AudioWaitScope::AudioWaitScope(std::initializer_list<Event*> events) : events_(events) {
  AudioWaitRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  woken_ = std::any_of(events_.begin(), events_.end(), [](Event* e) { return e && e->IsSignalled(); });
  r.scopes.push_back(this);
}

AudioWaitScope::~AudioWaitScope() {
  AudioWaitRegistry& r = Registry();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    r.scopes.erase(std::remove(r.scopes.begin(), r.scopes.end(), this), r.scopes.end());
  }
  r.cv.notify_all();
}

// Marking the waiting worker and signalling under one lock: a scope made after this sees the
// event signalled, a scope made before it is marked woken.
void SignalAudioEvent(Event* event) {
  Registry().Signal(event);
}

bool WaitAudioIdle() {
  if (!IsVirtualClock()) return true;
  AudioWaitRegistry& r = Registry();
  const auto limit = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(headless::detail::BusyGraceMs());
  std::unique_lock<std::mutex> lock(r.mutex);
  for (;;) {
    if (!r.AnyWoken()) {
      // A woken worker leaves its scope only after it counts as busy again.
      lock.unlock();
      const bool idle = BusyWorkers() <= 0;
      lock.lock();
      if (idle && !r.AnyWoken()) return true;
    }
    if (std::chrono::steady_clock::now() >= limit) return false;
    r.cv.wait_for(lock, std::chrono::milliseconds(1));
  }
}

}  // namespace plat
