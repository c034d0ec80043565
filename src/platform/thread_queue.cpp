// Thread queues of the worker threads and the wait on {events, own queue}.
#include <deque>
#include <map>
#include <memory>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/headless/internal.h"
#include "platform/queue.h"
#include "platform/queue_internal.h"
#include "platform/sync.h"

namespace plat {
namespace {

// All fields are guarded by tq_mutex, which is also the mutex cv waits with.
struct ThreadQueue {
  std::deque<Message> messages;
  std::condition_variable cv;
  int waiting = 0;   // its worker is blocked in WaitForEventsOrMessage (virtual clock)
  int handoffs = 0;  // messages posted to it while it waited (pending wakes)
};

std::mutex tq_mutex;
std::map<uint32_t, std::unique_ptr<ThreadQueue>> queues;

// Caller holds tq_mutex. Entries live until their thread ends (DropThreadQueue).
ThreadQueue& QueueOf(uint32_t thread_id) {
  auto& q = queues[thread_id];
  if (!q) q = std::make_unique<ThreadQueue>();
  return *q;
}

}  // namespace

bool PostThreadMessage(uint32_t thread_id, uint32_t id, uintptr_t wparam, intptr_t lparam) {
  // The window thread's messages live in the window queue, so the post goes there with window 0.
  if (thread_id != 0 && thread_id == WindowThreadId()) return PostMessage(0, id, wparam, lparam);
  if (!ThreadIdAlive(thread_id)) return false;
  std::lock_guard<std::mutex> g(tq_mutex);
  ThreadQueue& q = QueueOf(thread_id);
  q.messages.push_back(Message{0, id, wparam, lparam, NowMs()});
  // Three posts before the worker resumes add one pending wake, not three; the end of its wait
  // returns it.
  if (q.waiting > 0 && q.handoffs == 0) {
    ++q.handoffs;
    AddPendingWake(+1);
  }
  q.cv.notify_all();
  return true;
}

// A thread without a queue gets false and no entry is made for it. With a null out and remove set,
// the front message is discarded.
bool PeekThreadMessage(Message* out, bool remove) {
  if (OnWindowThread()) return PeekMessage(out, 0, 0, remove);
  std::lock_guard<std::mutex> g(tq_mutex);
  auto it = queues.find(CurrentThreadId());
  if (it == queues.end() || it->second->messages.empty()) return false;
  if (out) *out = it->second->messages.front();
  if (remove) it->second->messages.pop_front();
  return true;
}

// Returns the index of the event taken, count when a message is there, or kWaitTimeout. With two
// events, 0 and 1 are the events and 2 is a message.
int WaitForEventsOrMessage(Event* const* events, int count, uint32_t timeout_ms) {
  if (count < 0) count = 0;
  const uint64_t deadline = DeadlineAfter(timeout_ms);
  if (OnWindowThread()) {
    bool starved = false;
    const int r = detail::WindowWait(events, count, deadline, &starved);
    if (starved) headless::detail::Starved("WaitForEventsOrMessage without a time-out");
    return r;
  }
  ThreadQueue* q;
  {
    std::lock_guard<std::mutex> g(tq_mutex);
    // The pointer stays good after the unlock: adding other queues does not move this one, and its
    // entry is erased only when this thread ends.
    q = &QueueOf(CurrentThreadId());
  }
  for (int i = 0; i < count; ++i) {
    if (events[i]) events[i]->Attach(&tq_mutex, &q->cv);
  }
  int result = kWaitTimeout;
  {
    std::unique_lock<std::mutex> l(tq_mutex);
    const bool worker = CurrentThreadIsWorker() && IsVirtualClock();
    if (worker) ++q->waiting;
    // Events come before messages and lower indexes first. Only the event returned is consumed;
    // later ones keep their signal. A message stays queued for PeekThreadMessage.
    WaitOnClock(l, q->cv, deadline, [&] {
      for (int i = 0; i < count; ++i) {
        if (events[i] && events[i]->TryConsume()) {
          result = i;
          return true;
        }
      }
      if (!q->messages.empty()) {
        result = count;
        return true;
      }
      return false;
    });
    if (worker) --q->waiting;
    if (q->handoffs > 0) {
      AddPendingWake(-q->handoffs);
      q->handoffs = 0;
    }
  }
  // tq_mutex must be released first: Signal takes it while holding attach_mutex_, which Detach
  // needs, so holding it here could deadlock.
  for (int i = 0; i < count; ++i) {
    if (events[i]) events[i]->Detach();
  }
  return result;
}

namespace detail {

void ClearThreadQueues() {
  std::lock_guard<std::mutex> g(tq_mutex);
  // Only the messages go; the entries stay, because a waiting worker still holds a pointer to its
  // own.
  for (auto& [id, q] : queues) q->messages.clear();
}

void DropThreadQueue(uint32_t thread_id) {
  std::lock_guard<std::mutex> g(tq_mutex);
  queues.erase(thread_id);
}

}  // namespace detail
}  // namespace plat
