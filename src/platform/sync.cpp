// Events, worker threads and thread ids.
#include "platform/sync.h"

#include <set>

#include "platform/clock.h"
#include "platform/queue_internal.h"

namespace plat {
namespace {

// The first id given out is 1, since fetch_add returns the old value, so 0 can mean "no id asked
// for yet" in this_thread_id.
std::atomic<uint32_t> next_thread_id{0};
thread_local uint32_t this_thread_id = 0;
std::mutex alive_mutex;
std::set<uint32_t> alive_ids;

uint32_t NewThreadId() {
  const uint32_t id = next_thread_id.fetch_add(1) + 1;
  std::lock_guard<std::mutex> g(alive_mutex);
  alive_ids.insert(id);
  return id;
}

// Start's thread body calls this as it ends. A thread not started through Thread never gets here,
// so its id stays in alive_ids.
void ThreadIdEnded(uint32_t id) {
  std::lock_guard<std::mutex> g(alive_mutex);
  alive_ids.erase(id);
}

}  // namespace

// A thread made by Thread already has its id set before its body runs, so this returns the same
// number as Id().
uint32_t CurrentThreadId() {
  if (this_thread_id == 0) this_thread_id = NewThreadId();
  return this_thread_id;
}

bool ThreadIdAlive(uint32_t id) {
  std::lock_guard<std::mutex> g(alive_mutex);
  return alive_ids.count(id) != 0;
}

// ---- Event ----

Event::~Event() {
  // A hand-off that no waiter took back is still counted as a pending wake, so it is returned
  // here.
  if (handoff_) AddPendingWake(-1);
}

void Event::Signal() {
  {
    std::lock_guard<std::mutex> g(mutex_);
    if (!signalled_) {
      signalled_ = true;
      // One hand-off at most is open per event: with three waiting workers a Signal still adds 1,
      // and the first to resume returns it.
      if (waiting_workers_ > 0 && !handoff_) {
        handoff_ = true;
        AddPendingWake(+1);  // under mutex_: the waiter cannot resume before this
      }
    }
  }
  cv_.notify_all();
  std::lock_guard<std::mutex> a(attach_mutex_);
  // A waiter tests its events while holding *extra_mutex_. Taking and dropping that mutex means
  // the waiter either sees the new signal or is already asleep when the notify comes. mutex_ must
  // be free by now, because the waiter takes it in TryConsume while holding *extra_mutex_.
  if (extra_mutex_) {
    { std::lock_guard<std::mutex> e(*extra_mutex_); }
    extra_cv_->notify_all();
  }
}

void Event::Reset() {
  std::lock_guard<std::mutex> g(mutex_);
  signalled_ = false;
  if (handoff_) {
    handoff_ = false;
    AddPendingWake(-1);
  }
}

bool Event::Wait(uint32_t timeout_ms) {
  std::unique_lock<std::mutex> l(mutex_);
  const bool worker = CurrentThreadIsWorker() && IsVirtualClock();
  if (worker) ++waiting_workers_;
  // The predicate itself clears the signal under mutex_, so of several woken waiters one returns
  // true and the others go on waiting.
  const bool ok = WaitOnClock(l, cv_, DeadlineAfter(timeout_ms), [this] {
    if (!signalled_) return false;
    signalled_ = false;
    return true;
  });
  if (worker) --waiting_workers_;
  if (handoff_) {  // we are running again: the hand-off is done
    handoff_ = false;
    AddPendingWake(-1);
  }
  return ok;
}

bool Event::IsSignalled() const {
  std::lock_guard<std::mutex> g(mutex_);
  return signalled_;
}

void Event::Attach(std::mutex* m, std::condition_variable* cv) {
  {
    std::lock_guard<std::mutex> a(attach_mutex_);
    extra_mutex_ = m;
    extra_cv_ = cv;
  }
  // A signal set before attaching is not lost: it stays in signalled_ until TryConsume takes it.
  std::lock_guard<std::mutex> g(mutex_);
  attached_worker_ = CurrentThreadIsWorker() && IsVirtualClock();
  if (attached_worker_) ++waiting_workers_;
}

void Event::Detach() {
  {
    std::lock_guard<std::mutex> a(attach_mutex_);
    extra_mutex_ = nullptr;
    extra_cv_ = nullptr;
  }
  std::lock_guard<std::mutex> g(mutex_);
  if (attached_worker_) --waiting_workers_;
  attached_worker_ = false;
  // While another worker still waits on the event the hand-off stays open; the last one to leave
  // returns it.
  if (handoff_ && waiting_workers_ == 0) {
    handoff_ = false;
    AddPendingWake(-1);
  }
}

bool Event::TryConsume() {
  std::lock_guard<std::mutex> g(mutex_);
  if (!signalled_) return false;
  signalled_ = false;
  // A waiting worker that consumes keeps the hand-off until it runs again (Detach / Wait end).
  if (handoff_ && waiting_workers_ == 0) {
    handoff_ = false;
    AddPendingWake(-1);
  }
  return true;
}

// ---- Thread ----

Thread::~Thread() {
  std::lock_guard<std::mutex> j(join_mutex_);
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();
    } else {
      thread_.join();
    }
  }
}

bool Thread::Start(std::function<void()> body) {
  std::lock_guard<std::mutex> j(join_mutex_);
  if (!finished_.load()) return false;
  if (thread_.joinable()) thread_.join();  // ended but never joined
  // The id is made on the starting thread, so Id() is valid and ThreadIdAlive is true before the
  // new thread first runs.
  const uint32_t id = NewThreadId();
  id_.store(id);
  finished_.store(false);
  NoteWorkerStarted();
  thread_ = std::thread([this, id, body = std::move(body)] {
    this_thread_id = id;
    MarkWorkerThread();
    body();
    detail::DropThreadQueue(id);
    ThreadIdEnded(id);
    {
      // finished_ changes under done_mutex_, so a joiner cannot test it, miss the notify and then
      // sleep. Each waiting worker gets its own wake: two joiners add 2, and each gives back 1 in
      // Join.
      std::lock_guard<std::mutex> g(done_mutex_);
      finished_.store(true);
      join_handoffs_ = waiting_joiners_;
      if (join_handoffs_ > 0) AddPendingWake(join_handoffs_);
    }
    done_cv_.notify_all();
    NoteWorkerEnded();
  });
  return true;
}

bool Thread::Join(uint32_t timeout_ms) {
  if (thread_.get_id() == std::this_thread::get_id()) return false;  // a thread never joins itself
  {
    std::unique_lock<std::mutex> l(done_mutex_);
    const bool worker = CurrentThreadIsWorker() && IsVirtualClock();
    if (worker) ++waiting_joiners_;
    const bool ended = WaitOnClock(l, done_cv_, DeadlineAfter(timeout_ms), [this] { return finished_.load(); });
    if (worker) {
      --waiting_joiners_;
      if (join_handoffs_ > 0) {
        --join_handoffs_;
        AddPendingWake(-1);
      }
    }
    // A time-out leaves the thread joinable, for a later Join, Start or the destructor.
    if (!ended) return false;
  }
  // finished_ is set by now, so this join waits only for the last steps of the thread. Later
  // callers find it no longer joinable and skip it.
  std::lock_guard<std::mutex> j(join_mutex_);
  if (thread_.joinable()) thread_.join();
  return true;
}

bool Thread::Running() const { return !finished_.load(); }

}  // namespace plat
