// The band pool of the software device (gpu_bands.h): one worker thread, made at the first draw
// that is shared and never destroyed (it sleeps to the end of the process).
//
// A draw is posted as one atomic word, (serial, count, next): either thread takes a band by
// moving `next` on with a compare-exchange that also checks the serial, so a worker that comes
// after the draw has ended takes nothing of it. The draw's function and context are read only
// after a band was taken; the caller writes the next draw's only after the worker has said it is
// through with this one.
//
// A sleeping worker is of no use to one draw: waking it costs the caller a system call, and it
// comes late (often on the caller's own processor, after the caller has finished). So draws are
// shared only with a worker that is awake. It stays awake a little while after each draw, looking
// for the next; a draw that finds it asleep is drawn here alone, and wakes it afterwards only when
// the draws come back to back (a transition drawn as fast as it can be), never for frames paced
// apart. While it looks, the worker yields its processor to anything else that wants it.
#include "platform/gpu_bands.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define GPU_BANDS_PAUSE() _mm_pause()
#else
#define GPU_BANDS_PAUSE() std::this_thread::yield()
#endif

namespace plat::bands {

namespace {

using Clock = std::chrono::steady_clock;

// How long the caller looks again and again for the worker to finish its last band before it
// sleeps: a few bands' time, never long enough to matter where the worker was descheduled.
constexpr std::chrono::microseconds kCallerSpin{30};
// How long the worker looks for the next draw after one before it sleeps, and how soon after the
// last one a draw must come to wake a sleeping worker: draws further apart are drawn alone.
constexpr std::chrono::microseconds kWorkerSpin{500};
constexpr std::chrono::microseconds kBackToBack{500};

constexpr uint64_t Word(uint32_t serial, int count, int next) {
  return uint64_t(serial) << 32 | uint64_t(count) << 16 | uint64_t(next);
}
constexpr uint32_t SerialOf(uint64_t word) { return static_cast<uint32_t>(word >> 32); }

class Pool {
 public:
  static Pool* Get() {
    static Pool* pool = new Pool;
    return pool;
  }

  void Run(int count, void (*fn)(void*, int), void* ctx) {
    if (count <= 0) return;
    // A second caller at the same time (not the window thread) draws alone.
    if (count > kMaxBands || !Started() || running_draw_.exchange(true, std::memory_order_acquire)) {
      for (int k = 0; k < count; ++k) fn(ctx, k);
      return;
    }
    struct Ending {
      std::atomic<bool>& flag;
      ~Ending() { flag.store(false, std::memory_order_release); }
    } ending{running_draw_};
    if (++serial_ == 0) ++serial_;  // 0: no draw yet
    const uint32_t serial = serial_;
    const bool back_to_back = Clock::now() - last_end_ < kBackToBack;
    bool posted;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      posted = !worker_asleep_;
      if (posted) {
        fn_ = fn;
        ctx_ = ctx;
        claim_.store(Word(serial, count, 0), std::memory_order_release);
      }
    }
    if (!posted) {
      for (int k = 0; k < count; ++k) fn(ctx, k);
      if (back_to_back) Nudge();
      last_end_ = Clock::now();
      return;
    }
    int mine = 0, count_seen = 0;
    for (int k; (k = Take(serial, &count_seen)) >= 0; ++mine) fn(ctx, k);
    if (mine != count) WaitForWorker(serial);
    last_end_ = Clock::now();
  }

  bool SetOn(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool before = on_;
    on_ = on;
    return before;
  }

  bool Hold(bool held) { return held_.exchange(held); }

  long WorkerBands() const { return worker_bands_.load(std::memory_order_relaxed); }

 private:
  bool Started() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!on_) return false;
    if (!tried_) {
      tried_ = true;
      try {
        std::thread([this] { Work(); }).detach();
        running_ = true;
      } catch (const std::system_error&) {
        running_ = false;
      }
    }
    return running_;
  }

  void Nudge() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      nudged_ = true;
    }
    wake_.notify_one();
  }

  // The worker has taken the bands this thread did not and is drawing its last one now, or has
  // drawn it.
  void WaitForWorker(uint32_t serial) {
    const auto spin_end = Clock::now() + kCallerSpin;
    do {
      for (int spins = 0; spins < 16; ++spins) {
        if (finished_.load(std::memory_order_acquire) == serial) return;
        GPU_BANDS_PAUSE();
      }
    } while (Clock::now() < spin_end);
    std::unique_lock<std::mutex> lock(mutex_);
    caller_waiting_ = true;
    idle_.wait(lock, [&] { return finished_.load(std::memory_order_acquire) == serial; });
    caller_waiting_ = false;
  }

  // The next band of draw `serial`, or -1 when it has none left (or is over).
  int Take(uint32_t serial, int* count) {
    uint64_t word = claim_.load(std::memory_order_acquire);
    for (;;) {
      const int c = static_cast<int>(word >> 16 & 0xFFFF), next = static_cast<int>(word & 0xFFFF);
      if (SerialOf(word) != serial || next >= c) return -1;
      if (claim_.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
        *count = c;
        return next;
      }
    }
  }

  void Work() {
    uint32_t seen = SerialOf(claim_.load(std::memory_order_acquire));
    for (;;) {
      // Look for the next draw a while, then sleep until one is posted or a nudge comes.
      const auto spin_end = Clock::now() + kWorkerSpin;
      uint32_t now_posted = seen;
      while ((now_posted = SerialOf(claim_.load(std::memory_order_acquire))) == seen && Clock::now() < spin_end) {
        for (int spins = 0; spins < 16; ++spins) GPU_BANDS_PAUSE();
        std::this_thread::yield();
      }
      if (now_posted == seen) {
        std::unique_lock<std::mutex> lock(mutex_);
        worker_asleep_ = true;
        wake_.wait(lock, [&] { return nudged_ || SerialOf(claim_.load(std::memory_order_acquire)) != seen; });
        worker_asleep_ = false;
        nudged_ = false;
        now_posted = SerialOf(claim_.load(std::memory_order_acquire));
      }
      seen = now_posted;
      if (held_.load(std::memory_order_acquire)) continue;  // as if descheduled: takes nothing
      int count = 0, done = 0;
      for (int k; (k = Take(seen, &count)) >= 0; ++done) fn_(ctx_, k);
      if (done == 0) continue;
      worker_bands_.fetch_add(done, std::memory_order_relaxed);
      bool notify;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_.store(seen, std::memory_order_release);
        notify = caller_waiting_;
      }
      if (notify) idle_.notify_one();
    }
  }

  std::atomic<uint64_t> claim_{0};     // the posted draw: Word(serial, count, next)
  std::atomic<uint32_t> finished_{0};  // the last draw the worker has finished its bands of
  std::atomic<long> worker_bands_{0};
  std::atomic<bool> held_{false};
  std::atomic<bool> running_draw_{false};  // a Run is under way
  void (*fn_)(void*, int) = nullptr;  // the posted draw (see the top of the file)
  void* ctx_ = nullptr;
  uint32_t serial_ = 0;         // the caller's
  Clock::time_point last_end_;  // the caller's: when the last draw ended

  std::mutex mutex_;  // guards what follows, and the posting of a draw
  std::condition_variable wake_;  // the worker's: a draw was posted, or a nudge came
  std::condition_variable idle_;  // the caller's: the worker finished its bands
  bool worker_asleep_ = false;
  bool nudged_ = false;
  bool caller_waiting_ = false;
  bool on_ = true;
  bool tried_ = false;
  bool running_ = false;
};

}  // namespace

void Run(int count, void (*fn)(void*, int), void* ctx) { Pool::Get()->Run(count, fn, ctx); }

bool SetWorker(bool on) { return Pool::Get()->SetOn(on); }

bool HoldWorker(bool held) { return Pool::Get()->Hold(held); }

long WorkerBands() { return Pool::Get()->WorkerBands(); }

}  // namespace plat::bands
