// The device of the current backend, its capabilities and the primary format, and the idle rule:
// the sdl device's stream closes while nothing plays and opens again with the next Play.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "platform/audio.h"
#include "platform/backend.h"

namespace plat {

namespace {
std::mutex g_device_mutex;  // taken before the mixer's lock, never while holding it
bool g_open = false;
bool g_suspended = false;  // the sdl stream is closed for the idle rule
Backend g_open_backend = Backend::Headless;
PcmFormat g_primary{kDeviceRate, 16, 2};

// The closer thread sleeps until nothing plays, waits out the grace and closes the stream. It
// wakes only for those changes: an idle game has no thread on a timer here.
std::mutex g_idle_mutex;  // never held while taking g_device_mutex
std::condition_variable g_idle_cv;
bool g_idle_pending = false;  // nothing has played since the last change
bool g_closer_stop = false;
std::thread g_closer;
std::atomic<uint32_t> g_grace_ms{kAudioIdleGraceMs};

void CloserLoop() {
  std::unique_lock<std::mutex> lock(g_idle_mutex);
  for (;;) {
    g_idle_cv.wait(lock, [] { return g_idle_pending || g_closer_stop; });
    if (g_closer_stop) return;
    const auto grace = std::chrono::milliseconds(g_grace_ms.load());
    if (g_idle_cv.wait_for(lock, grace, [] { return !g_idle_pending || g_closer_stop; })) continue;
    g_idle_pending = false;
    lock.unlock();
    {
      std::lock_guard<std::mutex> device(g_device_mutex);
      if (g_open && !g_suspended && PlayingBufferCount() == 0) {
        SuspendSdlAudio();
        g_suspended = true;
      }
    }
    lock.lock();
  }
}

void MarkIdle(bool idle) {
  {
    std::lock_guard<std::mutex> lock(g_idle_mutex);
    g_idle_pending = idle;
  }
  g_idle_cv.notify_all();
}

void StopCloser() {
  {
    std::lock_guard<std::mutex> lock(g_idle_mutex);
    g_closer_stop = true;
  }
  g_idle_cv.notify_all();
  if (g_closer.joinable()) g_closer.join();
  std::lock_guard<std::mutex> lock(g_idle_mutex);
  g_closer_stop = false;
  g_idle_pending = false;
}

}  // namespace

bool OpenAudio() {
  bool sdl = false;
  {
    std::lock_guard<std::mutex> lock(g_device_mutex);
    if (g_open) return true;
    g_open_backend = CurrentBackend();
    g_open = g_open_backend == Backend::Sdl ? OpenSdlAudio() : OpenNullAudio();
    g_suspended = false;
    if (!g_open) return false;
    sdl = g_open_backend == Backend::Sdl;
  }
  if (sdl) {
    g_closer = std::thread(CloserLoop);
    if (PlayingBufferCount() == 0) MarkIdle(true);
  }
  return true;
}

void CloseAudio() {
  {
    std::lock_guard<std::mutex> lock(g_device_mutex);
    if (!g_open) return;
    if (g_open_backend == Backend::Sdl) {
      CloseSdlAudio();
    } else {
      CloseNullAudio();
    }
    g_open = false;
    g_suspended = false;
  }
  StopCloser();
}

bool AudioIsOpen() {
  std::lock_guard<std::mutex> lock(g_device_mutex);
  return g_open;
}

bool AudioStreamSuspended() {
  std::lock_guard<std::mutex> lock(g_device_mutex);
  return g_suspended;
}

void SetAudioIdleGrace(uint32_t ms) { g_grace_ms.store(ms); }

void AudioPlayingChanged(bool any) {
  if (!any) {
    MarkIdle(true);
    return;
  }
  MarkIdle(false);
  NoteAudioResumed();
  std::lock_guard<std::mutex> lock(g_device_mutex);
  if (g_open && g_suspended) g_suspended = !ResumeSdlAudio();
}

AudioCaps GetAudioCaps() {
  AudioCaps caps;
  caps.flags = kCapsPrimaryMono | kCapsPrimaryStereo | kCapsPrimary8Bit | kCapsPrimary16Bit |
               kCapsContinuousRate | kCapsSecondaryMono | kCapsSecondaryStereo | kCapsSecondary8Bit |
               kCapsSecondary16Bit;
  caps.min_secondary_rate = kMinBufferRate;
  caps.max_secondary_rate = kMaxBufferRate;
  caps.max_hw_mixing_buffers = 0;
  return caps;
}

bool SetPrimaryFormat(const PcmFormat& format) {
  if (!format.Valid()) return false;
  std::lock_guard<std::mutex> lock(g_device_mutex);
  g_primary = format;
  return true;
}

PcmFormat GetPrimaryFormat() {
  std::lock_guard<std::mutex> lock(g_device_mutex);
  return g_primary;
}

}  // namespace plat
