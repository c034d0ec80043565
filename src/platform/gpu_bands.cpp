// The band pool of the software device (gpu_bands.h): its workers are made at the first draw that
// is shared and never destroyed (they sleep to the end of the process).
//
// A draw is posted as one atomic word, (serial, count, next): any thread takes a band by moving
// `next` on with a compare-exchange that also checks the serial, so a worker that comes after the
// draw has ended takes nothing of it. The draw's function and context are read only after a band
// was taken; each worker adds the bands it has carried out to `done_`, and the caller returns (and
// may post the next draw) only when every band it did not draw itself is counted there.
//
// A sleeping worker is of no use to one draw: waking it costs the caller a system call, and it
// comes late (often on the caller's own processor, after the caller has finished). So draws are
// shared only with workers that are awake. Each stays awake a little while after a draw, looking
// for the next; a draw that finds them all asleep is drawn here alone, and the sleepers are woken
// afterwards only when the draws come back to back (a transition drawn as fast as it can be),
// never for frames paced apart. While it looks, a worker yields its processor to anything else
// that wants it.
#include "platform/gpu_bands.h"

#include <algorithm>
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

// How long the caller looks again and again for the workers to finish their last bands before it
// sleeps: a few bands' time, never long enough to matter where a worker was descheduled.
constexpr std::chrono::microseconds kCallerSpin{30};
// How long a worker looks for the next draw after one before it sleeps, and how soon after the
// last one a draw must come to wake sleeping workers: draws further apart are drawn alone.
constexpr std::chrono::microseconds kWorkerSpin{500};
constexpr std::chrono::microseconds kBackToBack{500};

// The most workers beside the window thread: the draws' memory traffic gains little from more.
constexpr int kMostWorkers = 3;

int WorkersFor(unsigned processors) {
  return processors > 1 ? std::min(kMostWorkers, static_cast<int>(processors) - 1) : 0;
}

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
    bool posted, some_asleep;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      posted = asleep_ < workers_;
      some_asleep = asleep_ > 0;
      if (posted) {
        fn_ = fn;
        ctx_ = ctx;
        done_.store(0, std::memory_order_relaxed);
        claim_.store(Word(serial, count, 0), std::memory_order_release);
      }
    }
    if (posted) {
      int mine = 0;
      for (int k; (k = Take(serial)) >= 0; ++mine) fn(ctx, k);
      if (mine != count) WaitForWorkers(count - mine);
    } else {
      for (int k = 0; k < count; ++k) fn(ctx, k);
    }
    if (some_asleep && back_to_back) Nudge();
    last_end_ = Clock::now();
  }

  bool SetOn(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool before = on_;
    on_ = on;
    return before;
  }

  int Hold(int n) {
    int before;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      before = held_.exchange(n, std::memory_order_release);
    }
    wake_.notify_all();
    return before;
  }

  int Workers() {
    std::lock_guard<std::mutex> lock(mutex_);
    return workers_;
  }

  long WorkerBands() const { return worker_bands_.load(std::memory_order_relaxed); }

 private:
  bool Started() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!on_) return false;
    if (!tried_) {
      tried_ = true;
      const int wanted = WorkersFor(std::thread::hardware_concurrency());
      for (int index = 0; index < wanted; ++index) {
        try {
          std::thread([this, index] { Work(index); }).detach();
          ++workers_;
        } catch (const std::system_error&) {
          break;
        }
      }
    }
    return workers_ > 0;
  }

  void Nudge() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++nudges_;
    }
    wake_.notify_all();
  }

  // The workers have taken the `theirs` bands this thread did not and are drawing their last ones
  // now, or have drawn them.
  void WaitForWorkers(int theirs) {
    const auto spin_end = Clock::now() + kCallerSpin;
    do {
      for (int spins = 0; spins < 16; ++spins) {
        if (done_.load(std::memory_order_acquire) == theirs) return;
        GPU_BANDS_PAUSE();
      }
    } while (Clock::now() < spin_end);
    std::unique_lock<std::mutex> lock(mutex_);
    caller_waiting_.store(true, std::memory_order_seq_cst);
    idle_.wait(lock, [&] { return done_.load(std::memory_order_seq_cst) == theirs; });
    caller_waiting_.store(false, std::memory_order_relaxed);
  }

  // The next band of draw `serial`, or -1 when it has none left (or is over).
  int Take(uint32_t serial) {
    uint64_t word = claim_.load(std::memory_order_acquire);
    for (;;) {
      const int c = static_cast<int>(word >> 16 & 0xFFFF), next = static_cast<int>(word & 0xFFFF);
      if (SerialOf(word) != serial || next >= c) return -1;
      if (claim_.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
        return next;
      }
    }
  }

  void Work(int index) {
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
        ++asleep_;
        const uint64_t nudges = nudges_;
        wake_.wait(lock, [&] { return nudges_ != nudges || SerialOf(claim_.load(std::memory_order_acquire)) != seen; });
        --asleep_;
        now_posted = SerialOf(claim_.load(std::memory_order_acquire));
      }
      seen = now_posted;
      if (index < held_.load(std::memory_order_acquire)) {
        // Held, as if descheduled: it tries the draw it has seen only when let go.
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return index >= held_.load(std::memory_order_acquire); });
      }
      int done = 0;
      for (int k; (k = Take(seen)) >= 0; ++done) fn_(ctx_, k);
      if (done == 0) continue;
      worker_bands_.fetch_add(done, std::memory_order_relaxed);
      // The count first, then the caller's flag (both in the one total order, as the caller sets
      // its flag before it looks at the count): a caller that went to sleep is always woken.
      done_.fetch_add(done, std::memory_order_seq_cst);
      if (caller_waiting_.load(std::memory_order_seq_cst)) {
        { std::lock_guard<std::mutex> lock(mutex_); }
        idle_.notify_one();
      }
    }
  }

  std::atomic<uint64_t> claim_{0};  // the posted draw: Word(serial, count, next)
  std::atomic<int> done_{0};        // the bands of the posted draw the workers have carried out
  std::atomic<long> worker_bands_{0};
  std::atomic<bool> running_draw_{false};  // a Run is under way
  std::atomic<bool> caller_waiting_{false};  // the caller sleeps on idle_ (set under mutex_)
  std::atomic<int> held_{0};                 // HoldWorkers (set under mutex_)
  void (*fn_)(void*, int) = nullptr;  // the posted draw (see the top of the file)
  void* ctx_ = nullptr;
  uint32_t serial_ = 0;         // the caller's
  Clock::time_point last_end_;  // the caller's: when the last draw ended

  std::mutex mutex_;  // guards what follows, and the posting of a draw
  std::condition_variable wake_;  // the workers': a draw was posted, a nudge came, or a hold changed
  std::condition_variable idle_;  // the caller's: the workers finished their bands
  int workers_ = 0;
  int asleep_ = 0;
  uint64_t nudges_ = 0;
  bool on_ = true;
  bool tried_ = false;
};

}  // namespace

void Run(int count, void (*fn)(void*, int), void* ctx) { Pool::Get()->Run(count, fn, ctx); }

bool SetWorker(bool on) { return Pool::Get()->SetOn(on); }

int HoldWorkers(int n) { return Pool::Get()->Hold(n); }

int Workers() { return Pool::Get()->Workers(); }

long WorkerBands() { return Pool::Get()->WorkerBands(); }

}  // namespace plat::bands
