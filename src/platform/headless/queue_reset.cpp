// Reset of the headless backend between tests, and the paint record.
#include <atomic>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/headless/msgbox_headless.h"
#include "platform/headless/system_headless.h"
#include "platform/headless/internal.h"
#include "platform/input.h"
#include "platform/queue.h"
#include "platform/queue_internal.h"

namespace plat::headless {
namespace {

// Atomic, so paints can be counted on one thread and read on another without a lock.
std::atomic<uint64_t> paint_count{0};

}  // namespace

void Reset(uint64_t start_ms) {
  // A call from a thread other than the window thread goes through InitPlatform again, even when
  // the headless backend is already in place.
  if (!PlatformInitialised() || CurrentBackend() != Backend::Headless || !OnWindowThread()) {
    InitPlatform(Backend::Headless);
  }
  // From here on the steps run whether or not InitPlatform just did, so nothing left by an earlier
  // test survives a plain second Reset.
  ResetVirtualClock(start_ms);
  ResetQueues();
  plat::detail::ClearWindowProcs();
  detail::ClearScript();
  ResetInputState();
  detail::ResetPaintCount();
  detail::ResetStarveCount();
  ResetMessageBoxes();
  ClearShellOpenCalls();
  SetLocalTime(kDefaultLocalTime);
}

uint64_t PaintCount() { return paint_count.load(); }

namespace detail {
void CountPaint() { paint_count.fetch_add(1); }
void ResetPaintCount() { paint_count.store(0); }
}  // namespace detail

}  // namespace plat::headless
