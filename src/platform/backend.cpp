// Backend selection, the window thread, and the hooks a backend installs.
#include "platform/backend.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/queue.h"
#include "platform/sync.h"

namespace plat {
namespace {

std::atomic<bool> initialised{false};
std::atomic<Backend> backend{Backend::Sdl};
std::atomic<uint32_t> window_thread{0};
std::atomic<NativePump> native_pump{nullptr};
std::atomic<NativeWake> native_wake{nullptr};
std::mutex hooks_mutex;
std::vector<ShutdownHook> shutdown_hooks;

}  // namespace

void InitPlatform(Backend b) {
  backend.store(b);
  window_thread.store(CurrentThreadId());
  // Only the headless backend runs on virtual time; switching to Sdl turns it off again.
  SetVirtualClock(b == Backend::Headless);
  ResetQueues();
  ResetInputState();
  // Set last, so a thread that sees true also finds the backend, window thread and clock mode in
  // place.
  initialised.store(true);
}

Backend CurrentBackend() { return backend.load(); }
bool PlatformInitialised() { return initialised.load(); }

void ShutdownPlatform() {
  std::vector<ShutdownHook> hooks;
  {
    std::lock_guard<std::mutex> g(hooks_mutex);
    // Swapping the list out lets hooks run without the mutex, so a hook may call AddShutdownHook
    // without deadlock; what it adds waits for the next shutdown. Each hook runs once.
    hooks.swap(shutdown_hooks);
  }
  // Hooks run while PlatformInitialised is still true, and before the queues are emptied.
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
  ResetQueues();
  initialised.store(false);
}

uint32_t WindowThreadId() { return window_thread.load(); }
bool OnWindowThread() {
  const uint32_t w = window_thread.load();
  // The 0 check keeps any thread from counting as the window thread before InitPlatform.
  return w != 0 && w == CurrentThreadId();
}

void SetNativePump(NativePump pump) { native_pump.store(pump); }
void SetNativeWake(NativeWake wake) { native_wake.store(wake); }

void AddShutdownHook(ShutdownHook hook) {
  if (!hook) return;
  std::lock_guard<std::mutex> g(hooks_mutex);
  shutdown_hooks.push_back(hook);
}

namespace detail {
NativePump CurrentNativePump() { return native_pump.load(); }
NativeWake CurrentNativeWake() { return native_wake.load(); }
}  // namespace detail

}  // namespace plat
