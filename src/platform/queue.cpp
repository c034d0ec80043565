// The window queue: posted messages, the quit flag, generated paint and timer messages, window
// procedures and the default procedure.
#include "platform/queue.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/headless/internal.h"
#include "platform/menu.h"
#include "platform/queue_internal.h"
#include "platform/sync.h"

namespace plat {
namespace {

// Holds what the window thread can receive in one shared WindowQueue under one mutex, and hands it
// out a message at a time. Retrieve pulls backend input first and then lets TakeLocked choose;
// quit, paint and timer messages are built at that moment from flags, lists and due times and are
// never stored as messages. GetMessage alternates between Retrieve and WindowWait until something
// is there. Posting, quitting, arming a timer and invalidating change the state under the lock and
// notify the condition variable after releasing it. Window procedures, on_take actions and the
// destroy hook run with the mutex free, since they may call back into the queue.
struct Posted {
  Message msg;
  std::function<void()> on_take;
};

struct Timer {
  uint32_t interval;
  uint64_t due;
  uint64_t serial;  // arming order: the older of two due timers comes first
};

struct WindowQueue {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<Posted> posted;
  bool quit = false;
  int quit_code = 0;
  std::vector<WindowHandle> invalid;  // in invalidation order
  // Keyed by window and timer id, so two windows can use the same id without disturbing each
  // other.
  std::map<std::pair<WindowHandle, uintptr_t>, Timer> timers;
  uint64_t timer_serial = 0;
  std::map<WindowHandle, WindowProc> procs;
};

// Built on first call, so the queue exists even when it is first used during static
// initialisation.
WindowQueue& Q() {
  static WindowQueue q;
  return q;
}

std::atomic<uint32_t> last_message_time{0};
std::atomic<DestroyHook> destroy_hook{nullptr};

// Both ends are inclusive; only the pair 0, 0 switches the filter off.
bool InRange(uint32_t id, uint32_t first, uint32_t last) {
  return (first == 0 && last == 0) || (id >= first && id <= last);
}

// Takes (or looks at) the next message in priority order: posted and input in arrival order,
// then quit, then paint, then the oldest due timer. Caller holds q.mutex.
bool TakeLocked(WindowQueue& q, Message* out, uint32_t first, uint32_t last, bool remove,
                std::function<void()>* on_take) {
  // A filter passes over earlier messages that do not match and leaves them in place, so a
  // filtered read can overtake them.
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!InRange(it->msg.id, first, last)) continue;
    *out = it->msg;
    if (remove) {
      *on_take = std::move(it->on_take);
      q.posted.erase(it);
    }
    return true;
  }
  const uint64_t now = NowMs64();
  // Quit is a flag, not an entry: several PostQuitMessage calls before it is taken give one
  // message with the last code. Looking without removal leaves the flag set.
  if (q.quit && InRange(msg::kQuit, first, last)) {
    *out = Message{0, msg::kQuit, static_cast<uintptr_t>(static_cast<intptr_t>(q.quit_code)), 0,
                   static_cast<uint32_t>(now)};
    if (remove) q.quit = false;
    return true;
  }
  if (!q.invalid.empty() && InRange(msg::kPaint, first, last)) {
    *out = Message{q.invalid.front(), msg::kPaint, 0, 0, static_cast<uint32_t>(now)};
    // Taking the paint message already removes the window from the list, so an InvalidateWindow
    // made after that adds it again and leads to another paint.
    if (remove) {
      q.invalid.erase(q.invalid.begin());
      headless::detail::CountPaint();
    }
    return true;
  }
  // Taking a tick re-arms from now: a timer of 16 ms due at 1016 but taken at 1050 is next due at
  // 1066.
  if (InRange(msg::kTimer, first, last)) {
    auto best = q.timers.end();
    for (auto it = q.timers.begin(); it != q.timers.end(); ++it) {
      if (it->second.due > now) continue;
      if (best == q.timers.end() || it->second.due < best->second.due ||
          (it->second.due == best->second.due && it->second.serial < best->second.serial)) {
        best = it;
      }
    }
    if (best != q.timers.end()) {
      *out = Message{best->first.first, msg::kTimer, best->first.second, 0, static_cast<uint32_t>(now)};
      // Coalesced: one tick however many intervals passed; the next one interval from now.
      if (remove) best->second.due = now + best->second.interval;
      return true;
    }
  }
  return false;
}

bool Retrieve(Message* out, uint32_t first, uint32_t last, bool remove) {
  // Must run before the lock is taken: input that arrives is posted through functions that lock
  // the same non-recursive mutex.
  detail::PullInput();
  std::function<void()> on_take;
  Message m;
  {
    WindowQueue& q = Q();
    std::lock_guard<std::mutex> g(q.mutex);
    if (!TakeLocked(q, &m, first, last, remove, &on_take)) return false;
  }
  // A message only looked at neither changes the message time nor runs its action. The action runs
  // after the unlock but before the caller gets the message, so its effects are in place by
  // dispatch.
  if (remove) {
    last_message_time.store(m.time);
    if (on_take) on_take();
  }
  if (out) *out = m;
  return true;
}

// Only looks, so it can be used in wait predicates without using up a signal; ConsumeFirst does
// the taking. Null entries are skipped.
bool AnySignalled(Event* const* events, int count) {
  for (int i = 0; i < count; ++i) {
    if (events[i] && events[i]->IsSignalled()) return true;
  }
  return false;
}

// Stops at the lowest index that can be consumed; later events keep their signal for the next
// call.
int ConsumeFirst(Event* const* events, int count) {
  for (int i = 0; i < count; ++i) {
    if (events[i] && events[i]->TryConsume()) return i;
  }
  return -1;
}

}  // namespace

void SetWindowProc(WindowHandle window, WindowProc proc) {
  WindowQueue& q = Q();
  std::lock_guard<std::mutex> g(q.mutex);
  // A null procedure erases the entry, which sends the window's messages to DefaultWindowProc.
  if (proc) {
    q.procs[window] = proc;
  } else {
    q.procs.erase(window);
  }
}

WindowProc GetWindowProc(WindowHandle window) {
  WindowQueue& q = Q();
  std::lock_guard<std::mutex> g(q.mutex);
  auto it = q.procs.find(window);
  return it == q.procs.end() ? nullptr : it->second;
}

bool PostMessage(WindowHandle window, uint32_t id, uintptr_t wparam, intptr_t lparam) {
  detail::PostWithAction(Message{window, id, wparam, lparam, NowMs()}, nullptr);
  return true;
}

void PostQuitMessage(int exit_code) {
  WindowQueue& q = Q();
  {
    std::lock_guard<std::mutex> g(q.mutex);
    q.quit = true;
    q.quit_code = exit_code;
  }
  q.cv.notify_all();
  PokeSettle();
}

bool GetMessage(Message* out) {
  Message m;
  for (;;) {
    if (Retrieve(&m, 0, 0, true)) break;
    bool starved = false;
    detail::WindowWait(nullptr, 0, kNoDeadline, &starved);
    // No event, timer, script entry or deadline can end the wait, so a quit is queued for the next
    // pass to return; otherwise this loop would never finish.
    if (starved) {
      headless::detail::Starved("GetMessage");
      PostQuitMessage(-1);
    }
  }
  if (out) *out = m;
  return m.id != msg::kQuit;
}

bool PeekMessage(Message* out, uint32_t first, uint32_t last, bool remove) {
  return Retrieve(out, first, last, remove);
}

intptr_t DispatchMessage(const Message& m) {
  if (m.window == 0) return 0;  // thread messages have no procedure
  if (DropAcceleratedKeyUp(m)) return 0;
  return SendMessage(m.window, m.id, m.wparam, m.lparam);
}

intptr_t SendMessage(WindowHandle window, uint32_t id, uintptr_t wparam, intptr_t lparam) {
  // GetWindowProc copies the pointer and unlocks before the call, so a handler may send, post or
  // replace its own procedure without deadlock.
  WindowProc proc = GetWindowProc(window);
  return proc ? proc(window, id, wparam, lparam) : DefaultWindowProc(window, id, wparam, lparam);
}

uint32_t GetMessageTime() { return last_message_time.load(); }

intptr_t DefaultWindowProc(WindowHandle window, uint32_t id, uintptr_t wparam, intptr_t lparam) {
  switch (id) {
    case msg::kSysCommand:
      // The low four bits of wparam are masked off before the comparison.
      if ((wparam & 0xFFF0) == kScClose) SendMessage(window, msg::kClose, 0, 0);
      return 0;
    // Timers and the pending paint go before kDestroy is sent, so none armed earlier fires for the
    // window afterwards. Messages already posted to it stay queued. The inner block ends the lock
    // before the procedure and the hook run.
    case msg::kClose: {
      {
        WindowQueue& q = Q();
        std::lock_guard<std::mutex> g(q.mutex);
        for (auto it = q.timers.begin(); it != q.timers.end();) {
          it = it->first.first == window ? q.timers.erase(it) : std::next(it);
        }
        std::erase(q.invalid, window);
      }
      SendMessage(window, msg::kDestroy, 0, 0);
      if (DestroyHook hook = destroy_hook.load()) hook(window);
      return 0;
    }
    // Matters for a paint that was sent directly or peeked without removal; one taken from the
    // queue has already left the list.
    case msg::kPaint:
      ValidateWindow(window);
      return 0;
    default:
      return 0;
  }
}

void SetDestroyHook(DestroyHook hook) { destroy_hook.store(hook); }

bool SetTimer(WindowHandle window, uintptr_t timer_id, uint32_t interval_ms) {
  WindowQueue& q = Q();
  {
    std::lock_guard<std::mutex> g(q.mutex);
    const uint32_t interval = std::max<uint32_t>(interval_ms, 1);
    // Re-arming overwrites the entry, so the old due time is lost and the new serial places it
    // behind other timers due at the same moment.
    q.timers[{window, timer_id}] = Timer{interval, NowMs64() + interval, ++q.timer_serial};
  }
  q.cv.notify_all();
  return true;
}

// Erasing the entry is enough to stop the ticks, as none is ever stored in the queue. Returns
// false when there was no such timer.
bool KillTimer(WindowHandle window, uintptr_t timer_id) {
  WindowQueue& q = Q();
  std::lock_guard<std::mutex> g(q.mutex);
  return q.timers.erase({window, timer_id}) != 0;
}

void InvalidateWindow(WindowHandle window) {
  WindowQueue& q = Q();
  {
    std::lock_guard<std::mutex> g(q.mutex);
    // A window already listed keeps its place, so repeated invalidations before a paint give one
    // message.
    if (std::find(q.invalid.begin(), q.invalid.end(), window) == q.invalid.end()) {
      q.invalid.push_back(window);
    }
  }
  q.cv.notify_all();
}

void ValidateWindow(WindowHandle window) {
  WindowQueue& q = Q();
  std::lock_guard<std::mutex> g(q.mutex);
  std::erase(q.invalid, window);
}

// Not a pure query: on the window thread it first pulls input, which can add messages.
bool HasPendingMessage() {
  detail::PullInput();
  WindowQueue& q = Q();
  std::lock_guard<std::mutex> g(q.mutex);
  if (!q.posted.empty() || q.quit || !q.invalid.empty()) return true;
  const uint64_t now = NowMs64();
  return std::any_of(q.timers.begin(), q.timers.end(), [&](const auto& t) { return t.second.due <= now; });
}

// Window procedures stay registered; ClearWindowProcs drops them.
void ResetQueues() {
  detail::ClearWindowQueue();
  detail::ClearThreadQueues();
  last_message_time.store(0);
}

namespace detail {

void PostWithAction(const Message& m, std::function<void()> on_take) {
  WindowQueue& q = Q();
  {
    std::lock_guard<std::mutex> g(q.mutex);
    q.posted.push_back(Posted{m, std::move(on_take)});
  }
  q.cv.notify_all();
  PokeSettle();
  // The window thread may be blocked in the native pump instead of on the condition variable,
  // where notify_all cannot reach it, so the wake hook is called too.
  if (!OnWindowThread()) {
    if (NativeWake wake = CurrentNativeWake()) wake();
  }
}

void PostArrived(const Message& m, std::function<void()> on_take) {
  WindowQueue& q = Q();
  {
    std::lock_guard<std::mutex> g(q.mutex);
    // Searches backwards from the end for the place by time: with queued times 10 and 30, a
    // message of time 20 goes between them.
    auto pos = q.posted.end();
    while (pos != q.posted.begin() && TimeBefore(m.time, std::prev(pos)->msg.time)) --pos;
    q.posted.insert(pos, Posted{m, std::move(on_take)});
  }
  q.cv.notify_all();
}

uint64_t NextTimerDue() {
  WindowQueue& q = Q();
  std::lock_guard<std::mutex> g(q.mutex);
  uint64_t next = kNoDeadline;
  for (const auto& t : q.timers) next = std::min(next, t.second.due);
  return next;
}

void PullInput() {
  // Input belongs to the window thread; a call from any other thread does nothing.
  if (!OnWindowThread()) return;
  DeliverQuitSignal();
  if (CurrentBackend() == Backend::Headless) {
    headless::detail::PullDueScript();
  } else if (NativePump pump = CurrentNativePump()) {
    pump(0);
  }
}

// Pulls no input and ignores due timers, unlike HasPendingMessage.
bool HasNonTimerPending() {
  WindowQueue& q = Q();
  std::lock_guard<std::mutex> g(q.mutex);
  return !q.posted.empty() || q.quit || !q.invalid.empty();
}

void ClearWindowQueue() {
  WindowQueue& q = Q();
  std::lock_guard<std::mutex> g(q.mutex);
  q.posted.clear();
  q.quit = false;
  q.quit_code = 0;
  q.invalid.clear();
  q.timers.clear();
}

void ClearWindowProcs() {
  WindowQueue& q = Q();
  std::lock_guard<std::mutex> g(q.mutex);
  q.procs.clear();
}

std::mutex& WindowQueueMutex() { return Q().mutex; }
std::condition_variable& WindowQueueCv() { return Q().cv; }

// Returns the index of a consumed event, count when a message is pending, or kWaitTimeout. Events
// are tested before messages and both before the deadline, so a wait whose deadline has passed
// still reports what is ready.
int WindowWait(Event* const* events, int count, uint64_t deadline, bool* starved) {
  WindowQueue& q = Q();
  for (;;) {
    const int hit = ConsumeFirst(events, count);
    if (hit >= 0) return hit;
    if (HasPendingMessage()) return count;
    const uint64_t now = NowMs64();
    if (now >= deadline) return kWaitTimeout;
    if (IsVirtualClock()) {
      // Workers get to act before virtual time moves; whatever they post or signal is handled at
      // the current time.
      SettleWorkers([&] { return HasNonTimerPending() || AnySignalled(events, count); });
      if (AnySignalled(events, count) || HasPendingMessage()) continue;
      // Jumps to the nearest thing that can happen: at 100, with a deadline of 500, a timer due at
      // 120 and script input at 200, the clock goes to 120 if no virtual step comes sooner.
      uint64_t step = std::min({deadline, NextTimerDue(), headless::detail::NextScriptTime(), NextVirtualStep()});
      if (step == kNoDeadline) {
        if (starved) *starved = true;
        return kWaitTimeout;
      }
      // Moves at least 1 ms on, so a step that is not in the future cannot keep the loop at the
      // same time.
      AdvanceVirtualClockTo(std::max(step, now + 1));
      continue;
    }
    const uint64_t until = std::min(deadline, NextTimerDue());
    NativePump pump = CurrentNativePump();
    if (pump && CurrentBackend() == Backend::Sdl) {
      // The pump is not given the events, so its wait is cut into slices after which they are
      // tested again: 250 ms left gives a slice of 100 with a wake hook and 10 without.
      const uint64_t cap = CurrentNativeWake() ? 100 : 10;
      pump(static_cast<uint32_t>(until <= now ? 0 : std::min(until - now, cap)));
      continue;
    }
    // Lends the queue's mutex and condition variable to the events, so one wait covers both.
    // Timers are not in the predicate because until already includes the earliest due time.
    for (int i = 0; i < count; ++i) {
      if (events[i]) events[i]->Attach(&q.mutex, &q.cv);
    }
    {
      std::unique_lock<std::mutex> l(q.mutex);
      WaitOnClock(l, q.cv, until, [&] {
        return !q.posted.empty() || q.quit || !q.invalid.empty() || AnySignalled(events, count);
      });
    }
    // Each pass undoes its own attachment before the loop tests the events again or returns.
    for (int i = 0; i < count; ++i) {
      if (events[i]) events[i]->Detach();
    }
  }
}

}  // namespace detail
}  // namespace plat
