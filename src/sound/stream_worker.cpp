// The worker state shared by the streaming channels and the voice player: the buffer handle, the
// worker's queue, the end message and the waits on the play cursor.
#include "sound/stream_worker.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/clock.h"
#include "platform/queue.h"
#include "platform/system.h"
#include "shell/waits.h"
#include "sound/sound_lock.h"

// Keeps a sound buffer fed by a worker thread and brings both to an end. SetNotices ties buffer
// positions to events, StartWorker runs the worker's body, and RefillHalf answers a position
// notice by filling the half that is not being played. HaltWorker and EndWorker work from outside:
// a flag forbids further refills, a queued message ends the worker's waits, and a time limit
// bounds the caller's wait. The handle is swapped under SoundLock(), so the copy returned here
// stays usable after the lock is released.
std::shared_ptr<plat::SoundBuffer> StreamWorker::Buffer() const {
  std::lock_guard<std::recursive_mutex> lock(SoundLock());
  return m_buffer;
}

int StreamWorker::ReplaceBuffer(int khz, int bytes, int channels, uint32_t size, bool make) {
  m_khz = khz;
  m_bytes = bytes;
  m_channels = channels;
  std::shared_ptr<plat::SoundBuffer> fresh;
  plat::PcmFormat format;
  if (make && ReadFormatTemplate(khz, bytes, channels, &format)) {
    fresh = plat::SoundBuffer::Create(format, size);
  }
  std::shared_ptr<plat::SoundBuffer> old;
  {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    old = std::move(m_buffer);
    m_buffer = fresh;
  }
  // Stopped explicitly, since another thread's copy of the handle can keep the old buffer alive
  // and playing. This happens after the lock is released.
  if (old) old->Stop();
  return fresh ? 1 : 0;
}

void StreamWorker::DropBuffer() {
  std::lock_guard<std::recursive_mutex> lock(SoundLock());
  m_buffer.reset();
}

uint8_t StreamWorker::SilenceByte() const {
  if (!m_formatSilence) return 0;
  auto b = Buffer();
  return b ? b->SilenceByte() : 0;
}

void StreamWorker::Silence(uint8_t* p, uint32_t n) const {
  if (n) std::memset(p, SilenceByte(), n);
}

bool StreamWorker::HaltWorker() {
  if (m_stopping) return false;  // a handler dispatched by the Stop below
  auto buf = Buffer();
  if (!buf) return false;
  // Set before the first pump, because a message handler run by PumpMessages may call Stop again.
  m_stopping = true;
  // Must be set before the buffer is silenced: RefillHalf tests it once it holds the flag and then
  // leaves the silence alone.
  m_stopRequested = true;
  buf->SetVolume(-10000);
  if (buf->IsPlaying()) {
    // The flag is held by a worker that does not let go: the buffer is muted and stopped anyway.
    if (TakeBufferLockWithin(kWorkerStopWaitMs, [] { PumpMessages(); })) {
      uint8_t *p1, *p2;
      uint32_t n1, n2;
      if (buf->Lock(0, buf->Size(), &p1, &n1, &p2, &n2)) {
        std::memset(p1, SilenceOf(*buf), n1);
        buf->Unlock(p1, n1, p2, n2);
      }
      ReleaseBufferLock();
    } else {
      Report("the sound buffers' lock flag stayed held");
    }
    const uint32_t start = plat::NowMs();
    while (plat::NowMs() - start < 51) {
      plat::Sleep(1);
      PumpMessages();
    }
    buf->Stop();
  }
  const uint32_t start = plat::NowMs();
  while (buf->IsPlaying() && plat::NowMs() - start < 200) {
    buf->Stop();
    PumpMessages();
    plat::Sleep(1);
  }
  // The result is dropped, so true does not mean that the worker has ended; WorkerRunning() tells.
  EndWorker(1);
  return true;
}

bool StreamWorker::EndWorker(intptr_t lparam) {
  if (m_thread.Join(0)) {
    m_threadId = 0;
    return true;
  }
  // After one failed wait, later calls return here instead of spending another 3000 ms;
  // StartWorker clears the mark.
  if (m_givenUp) return false;
  m_stopRequested = true;
  const uint32_t id = m_thread.Id();
  const uint32_t start = plat::NowMs();
  for (;;) {
    // Posted anew on each round, until Join sees the end or the time is up.
    plat::PostThreadMessage(id, plat::msg::kStopWorker, static_cast<uintptr_t>(m_channel), lparam);
    if (m_thread.Join(1)) break;
    if (plat::NowMs() - start >= kWorkerStopWaitMs) {
      m_givenUp = true;
      Report("its worker did not end");
      return false;
    }
    PumpMessages();
  }
  m_threadId = 0;
  return true;
}

void StreamWorker::Report(const char* what) const {
  char line[160];
  std::snprintf(line, sizeof line, "sound: channel %d: %s within %u ms; going on without it\n", m_channel, what,
                kWorkerStopWaitMs);
  plat::DebugOutput(line);
}

void StreamWorker::WaitBufferLock() {
  // The worker pumps only its own queue, so a stop message that arrives during the wait is noted
  // in m_stopMessage.
  if (plat::CurrentThreadId() == m_thread.Id()) {
    TakeBufferLock([this] { PumpOwnQueue(); });
  } else {
    TakeBufferLock([] { PumpMessages(); });
  }
}

bool StreamWorker::TakePlay() {
  int32_t left = m_playsLeft.load();
  for (;;) {
    if (left <= 0) return false;
    if (left == kPlaysEndless) return true;
    // A failed exchange reloads left and the tests run again. If left was 2 and SetPlaysLeft
    // stores 0 in between, the exchange fails, left becomes 0 and no play is taken.
    if (m_playsLeft.compare_exchange_weak(left, left - 1)) return true;
  }
}

void StreamWorker::PumpOwnQueue() {
  plat::Message m;
  while (plat::PeekThreadMessage(&m, true)) {
    if (m.id == plat::msg::kStopWorker) m_stopMessage = true;
  }
}

void StreamWorker::PostEnd() {
  // Tested before the exchange, so a call made during the set-up does not use up the play's one
  // end message.
  if (m_starting.load()) return;
  if (m_endPosted.exchange(1) != 0) return;
  plat::PostMessage(m_window, plat::msg::kSoundEnd, kSoundEndWparam, m_channel);
}

bool StreamWorker::WaitCursorIn(uint32_t half_offset, uint32_t half_bytes) {
  auto buf = Buffer();
  for (;;) {
    if (m_stopMessage || m_stopRequested || !buf || !buf->IsPlaying()) return false;
    uint32_t play = 0, write = 0;
    buf->GetCurrentPosition(&play, &write);
    if (play >= half_offset && play < half_offset + half_bytes) return true;
    plat::Sleep(1);
    PumpOwnQueue();
  }
}

bool StreamWorker::WaitCursorPast(uint32_t length) {
  auto buf = Buffer();
  for (;;) {
    if (m_stopMessage || !buf || !buf->IsPlaying()) return false;
    uint32_t play = 0, write = 0;
    buf->GetCurrentPosition(&play, &write);
    if (play >= length) return true;
    plat::Sleep(1);
    PumpOwnQueue();
  }
}

bool StreamWorker::SetNotices(plat::SoundBuffer& buf, bool halves, uint32_t length, uint32_t half_bytes) {
  m_stopEvent = std::make_shared<plat::Event>();
  m_posEvent = std::make_shared<plat::Event>();
  if (halves) {
    // Both halves signal the same event, so the event does not tell which one was reached; m_half
    // keeps track of that.
    const plat::NotifyPosition n[] = {
        {plat::kNotifyStop, m_stopEvent}, {0, m_posEvent}, {half_bytes, m_posEvent}};
    return buf.SetNotificationPositions(n);
  }
  const plat::NotifyPosition n[] = {{plat::kNotifyStop, m_stopEvent}, {length, m_posEvent}};
  return buf.SetNotificationPositions(n);
}

bool StreamWorker::StartWorker(std::function<void()> body) {
  if (!m_thread.Start(std::move(body))) return false;
  m_givenUp = false;
  m_threadId = m_thread.Id();
  return true;
}

int StreamWorker::WaitForNotice(plat::Event* stop, plat::Event* pos, uint32_t timeout_ms) {
  plat::Event* events[] = {stop, pos};
  plat::AudioWaitScope scope({stop, pos});
  return plat::WaitForEventsOrMessage(events, 2, timeout_ms);
}

void StreamWorker::StopAfter(plat::SoundBuffer& buf, uint32_t length) {
  // The result does not matter: whether the cursor arrived or the wait was broken off, the buffer
  // is stopped.
  WaitCursorPast(length);
  buf.Stop();
  m_endState = 2;
}

void StreamWorker::RefillHalf(plat::SoundBuffer& buf, uint32_t half_bytes,
                              const std::function<void(uint8_t*)>& fill_half) {
  // The notice at 0 refills the second half, the one at the middle the first.
  if (!WaitCursorIn(m_half ? 0 : half_bytes, half_bytes)) return;
  const uint32_t fill = m_half ? half_bytes : 0;
  m_half ^= 1;
  // The end takes two more notices after m_endState becomes -1. The first fills the other half
  // with silence while the last sound plays, the second comes when the cursor enters that silence
  // and stops the buffer here.
  if (m_endState == 1) {
    buf.Stop();
    m_endState = 2;
    return;
  }
  WaitBufferLock();
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  // Tested again, as a stop may have been requested during the wait for the flag. The flag is
  // released below on either path.
  if (!m_stopRequested && buf.Lock(fill, half_bytes, &p1, &n1, &p2, &n2)) {
    if (m_endState == -1) {
      Silence(p1, n1);
      m_endState = 1;
    } else {
      fill_half(p1);
    }
    buf.Unlock(p1, n1, p2, n2);
  }
  ReleaseBufferLock();
}
