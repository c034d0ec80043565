// The voice player's worker: refills of a streamed clip, repeats of a clip in memory.
#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/queue.h"
#include "sound/dir_vsnd.h"
#include "sound/sound_lock.h"

// One half from the clip; at its end the clip rewinds for a further play, or the rest is silence.
void DirVSnd::FillHalf(uint8_t* dst) {
  uint32_t n = 0;
  int empty = 0;
  while (n < kVoiceHalfBytes) {
    const uint32_t take = std::min(m_workLen - std::min(m_workPos, m_workLen), kVoiceHalfBytes - n);
    std::memcpy(dst + n, m_wkBuffer.data() + m_workPos, take);
    n += take;
    m_workPos += take;
    if (n == kVoiceHalfBytes) break;
    if (m_srcEnd) {
      if (m_playsLeft == 0 || !m_vfOpen) break;
      if (m_playsLeft != kPlaysEndless) --m_playsLeft;
      m_srcEnd = 0;
      if (ov_raw_seek(&m_vf, 0) != 0) break;
    }
    int32_t end = 0;
    m_workLen = static_cast<uint32_t>(
        std::max(0, m_ogg.FillPcm(&m_vf, m_wkBuffer.data(), static_cast<int32_t>(kVoiceHalfBytes), &end)));
    m_workPos = 0;
    if (end) m_srcEnd = 1;
    empty = m_workLen ? 0 : empty + 1;
    if (empty >= 4) break;
  }
  if (n < kVoiceHalfBytes) {
    std::memset(dst + n, 0, kVoiceHalfBytes - n);
    m_endState = -1;
  }
}

void DirVSnd::VoiceThread() {
  auto buf = Buffer();
  std::shared_ptr<plat::Event> stop = m_stopEvent, pos = m_posEvent;
  plat::Event* events[] = {stop.get(), pos.get()};
  while (buf && stop && pos) {
    int r;
    {
      plat::AudioWaitScope scope({stop.get(), pos.get()});
      r = plat::WaitForEventsOrMessage(events, 2, plat::Event::kInfinite);
    }
    if (r == 2) PumpOwnQueue();
    if (m_stopMessage) break;
    if (r == 0) {
      // A clip in memory with plays left starts again, unless it was stopped.
      if (!m_streaming && m_playsLeft > 0 && !m_stopRequested) {
        if (m_playsLeft != kPlaysEndless) --m_playsLeft;
        buf->SetCurrentPosition(0);
        buf->Play(false);
        continue;
      }
      break;
    }
    if (r != 1) break;  // the wait failed
    if (!m_streaming) {
      WaitCursorPast(m_workLen);
      buf->Stop();
      m_endState = 2;
      continue;
    }
    if (m_endState == 2 || m_stopRequested) continue;
    // A notice for a half the device is already reading ahead in comes too late: skip it.
    uint32_t play = 0, write = 0;
    buf->GetCurrentPosition(&play, &write);
    const bool write_in_due = m_half ? write >= kVoiceHalfBytes : write < kVoiceHalfBytes;
    if (write_in_due) continue;
    if (!WaitCursorIn(m_half ? 0 : kVoiceHalfBytes, kVoiceHalfBytes)) continue;
    const uint32_t fill = m_half ? kVoiceHalfBytes : 0;
    m_half ^= 1;
    if (m_endState == 1) {
      buf->Stop();
      m_endState = 2;
      continue;
    }
    WaitBufferLock();
    uint8_t *p1, *p2;
    uint32_t n1, n2;
    if (!m_stopRequested && buf->Lock(fill, kVoiceHalfBytes, &p1, &n1, &p2, &n2)) {
      if (m_endState == -1) {
        std::memset(p1, 0, n1);
        m_endState = 1;
      } else {
        FillHalf(p1);
      }
      buf->Unlock(p1, n1, p2, n2);
    }
    ReleaseBufferLock();
  }
  PostEnd();
}
