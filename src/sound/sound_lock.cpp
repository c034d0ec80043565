// The lock flag of the sound buffers and the lock of their handles.
#include "sound/sound_lock.h"

#include "platform/clock.h"

plat::LockFlag g_BufferLocked;

std::recursive_mutex& SoundLock() {
  static std::recursive_mutex m;
  return m;
}

void TakeBufferLock(const std::function<void()>& pump) {
  while (!g_BufferLocked.TryAcquire()) {
    plat::Sleep(1);
    if (pump) pump();
  }
}

bool TakeBufferLockWithin(uint32_t max_ms, const std::function<void()>& pump) {
  const uint32_t start = plat::NowMs();
  while (!g_BufferLocked.TryAcquire()) {
    if (plat::NowMs() - start >= max_ms) return false;
    plat::Sleep(1);
    if (pump) pump();
  }
  return true;
}

void ReleaseBufferLock() { g_BufferLocked.Release(); }
