// The worker state shared by the streaming channels and the voice player: the buffer handle, the
// worker's queue, the end message and the waits on the play cursor.
#include "sound/stream_worker.h"

#include <mutex>

#include "platform/clock.h"
#include "platform/queue.h"
#include "shell/waits.h"
#include "sound/sound_lock.h"

std::shared_ptr<plat::SoundBuffer> StreamWorker::Buffer() const {
  std::lock_guard<std::recursive_mutex> lock(SoundLock());
  return m_buffer;
}

void StreamWorker::WaitBufferLock() {
  if (plat::CurrentThreadId() == m_thread.Id()) {
    TakeBufferLock([this] { PumpOwnQueue(); });
  } else {
    TakeBufferLock([] { PumpMessages(); });
  }
}

void StreamWorker::PumpOwnQueue() {
  plat::Message m;
  while (plat::PeekThreadMessage(&m, true)) {
    if (m.id == plat::msg::kStopWorker) m_stopMessage = true;
  }
}

void StreamWorker::PostEnd() {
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
