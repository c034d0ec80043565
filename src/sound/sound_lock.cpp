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

void ReleaseBufferLock() { g_BufferLocked.Release(); }
