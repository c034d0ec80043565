// Threads and their coordination: threads with bounded joins that happen once, auto-reset events,
// and an atomic lock flag (test-and-set; waiters sleep and pump messages themselves).
//
// All timeouts are clock time (clock.h): virtual in headless mode, where the worker threads made
// with Thread take part in the virtual clock (the window thread moves the clock only while every
// running worker is inside a wait of this layer).
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace plat {

// An auto-reset event: Signal wakes one waiter (or lets the next wait pass at once), then resets.
class Event {
 public:
  Event() = default;
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  void Signal();
  void Reset();
  // Waits up to timeout_ms (kInfinite for no limit; times are clock time, virtual in headless mode).
  // Returns true when signalled (the signal is consumed), false on time-out.
  bool Wait(uint32_t timeout_ms);
  bool IsSignalled() const;
  static constexpr uint32_t kInfinite = 0xFFFFFFFF;
  // For WaitForEventsOrMessage (queue.h): a Signal also notifies cv under m while attached.
  // Attach and Detach must be called without holding m.
  void Attach(std::mutex* m, std::condition_variable* cv);
  void Detach();
  bool TryConsume();  // takes the signal if set

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool signalled_ = false;
  // Virtual clock: workers blocked on this event, and whether a Signal was handed to one of them
  // that has not resumed yet (the window thread then still counts it as busy).
  int waiting_workers_ = 0;
  bool handoff_ = false;
  bool attached_worker_ = false;
  std::mutex attach_mutex_;  // guards extra_*; taken before *extra_mutex_
  std::mutex* extra_mutex_ = nullptr;
  std::condition_variable* extra_cv_ = nullptr;
};

// A worker thread with a numeric id usable with the thread queues (queue.h).
class Thread {
 public:
  Thread() = default;
  ~Thread();  // joins if still joinable (bounded by nothing: owners join first)
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  // Starts body on a new thread; false when this Thread still runs one or the start failed.
  // Id() is valid when Start returns.
  bool Start(std::function<void()> body);
  // Waits up to timeout_ms for the thread to end; joins it the first time it has ended.
  // Returns true when the thread has ended (now or before). Safe to call repeatedly and from
  // nested handlers: the join happens exactly once.
  bool Join(uint32_t timeout_ms);
  bool Running() const;
  uint32_t Id() const { return id_.load(); }

 private:
  std::thread thread_;
  std::atomic<uint32_t> id_{0};
  std::atomic<bool> finished_{true};
  std::mutex join_mutex_;
  std::condition_variable done_cv_;
  std::mutex done_mutex_;
  int waiting_joiners_ = 0;  // workers blocked in Join (virtual clock); guarded by done_mutex_
  int join_handoffs_ = 0;    // of them, woken by the end but not yet running again
};

// The plain lock flag that guards sound buffers: an atomic test-and-set.
class LockFlag {
 public:
  bool TryAcquire() { return !flag_.test_and_set(std::memory_order_acquire); }
  void Release() { flag_.clear(std::memory_order_release); }
  bool Held() const { return flag_.test(std::memory_order_relaxed); }

 private:
  std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

// Small positive number per thread, given on first ask, never reused. The window thread is the
// thread that called InitPlatform (backend.h); before that, the first thread to ask gets 1.
uint32_t CurrentThreadId();
// True while the thread with this id is alive (it asked for its id and has not ended as a Thread).
bool ThreadIdAlive(uint32_t id);

}  // namespace plat
