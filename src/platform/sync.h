// Threads and their coordination: threads with bounded joins that happen once, auto-reset events,
// and an atomic lock flag (test-and-set; waiters sleep and pump messages themselves).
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
  void Signal();
  void Reset();
  // Waits up to timeout_ms (kInfinite for no limit; times are clock time, virtual in headless mode).
  // Returns true when signalled, false on time-out.
  bool Wait(uint32_t timeout_ms);
  bool IsSignalled() const;
  static constexpr uint32_t kInfinite = 0xFFFFFFFF;
  // For WaitAny (queue.h): the mutex and condition shared by waits on several sources.
  void Attach(std::mutex* m, std::condition_variable* cv);
  void Detach();
  bool TryConsume();  // takes the signal if set

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool signalled_ = false;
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

uint32_t CurrentThreadId();  // small positive number per thread; the first thread to ask is the window thread's 1

}  // namespace plat
