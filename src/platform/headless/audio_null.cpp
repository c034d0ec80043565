// The null audio device: the mixer driven by the virtual clock, its output optionally captured.
#include <atomic>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"

namespace plat {

namespace {

std::mutex g_null_mutex;  // guards the state below; taken before the mixer's lock
bool g_null_open = false;
uint64_t g_mixed = 0;  // device frames mixed (or skipped while nothing played)
bool g_capturing = false;
std::vector<int16_t> g_capture;
headless::WakeSourceId g_wake = -1;
std::atomic<uint64_t> g_resume_ms{kNoDeadline};  // playback started while idle, at this time

uint64_t FramesDue(uint64_t ms) { return ms * kDeviceRate / 1000; }

// The first ms at which `frames` frames are due.
uint64_t MsOfFrames(uint64_t frames) { return (frames * 1000 + kDeviceRate - 1) / kDeviceRate; }

uint64_t NextDue() {
  if (PlayingBufferCount() == 0) return kNoDeadline;
  std::lock_guard<std::mutex> lock(g_null_mutex);
  if (!g_null_open) return kNoDeadline;
  return MsOfFrames(g_mixed + kMixPeriodFrames);
}

}  // namespace

void NoteAudioResumed() { g_resume_ms.store(NowMs64()); }

void PumpNullAudio() {
  if (!IsVirtualClock()) return;
  WaitAudioIdle();
  int16_t period[kMixPeriodFrames * 2];
  for (;;) {
    std::unique_lock<std::mutex> lock(g_null_mutex);
    if (!g_null_open) return;
    const uint64_t resume = g_resume_ms.exchange(kNoDeadline);
    if (resume != kNoDeadline) g_mixed = FramesDue(resume);
    const uint64_t due = FramesDue(NowMs64());
    if (g_mixed > due) g_mixed = due;  // the clock was reset to an earlier time
    if (g_mixed + kMixPeriodFrames > due) return;
    if (PlayingBufferCount() == 0) {
      g_mixed = due;  // nothing plays: the device time just runs on
      return;
    }
    MixAudio(period, kMixPeriodFrames);
    g_mixed += kMixPeriodFrames;
    if (g_capturing) g_capture.insert(g_capture.end(), period, period + kMixPeriodFrames * 2);
    lock.unlock();
    WaitAudioIdle();
  }
}

bool OpenNullAudio() {
  {
    std::lock_guard<std::mutex> lock(g_null_mutex);
    g_null_open = true;
    g_mixed = FramesDue(NowMs64());
  }
  g_wake = headless::AddWakeSource(NextDue);
  headless::SetIdleBarrier(PumpNullAudio);
  return true;
}

void CloseNullAudio() {
  headless::SetIdleBarrier(nullptr);
  if (g_wake >= 0) headless::RemoveWakeSource(g_wake);
  g_wake = -1;
  std::lock_guard<std::mutex> lock(g_null_mutex);
  g_null_open = false;
}

void StartAudioCapture() {
  std::lock_guard<std::mutex> lock(g_null_mutex);
  g_capturing = true;
  g_capture.clear();
}

std::vector<int16_t> TakeAudioCapture() {
  std::lock_guard<std::mutex> lock(g_null_mutex);
  std::vector<int16_t> out;
  out.swap(g_capture);
  return out;
}

void StopAudioCapture() {
  std::lock_guard<std::mutex> lock(g_null_mutex);
  g_capturing = false;
  g_capture.clear();
}

}  // namespace plat
