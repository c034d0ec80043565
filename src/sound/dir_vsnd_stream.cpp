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
      if (!m_vfOpen || !TakePlay()) break;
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
  while (buf && stop && pos) {
    const int r = WaitForNotice(stop.get(), pos.get(), plat::Event::kInfinite);
    if (r == 2) PumpOwnQueue();
    if (m_stopMessage) break;
    if (r == 0) {
      // A clip in memory with plays left starts again, unless it was stopped.
      if (!m_streaming && !m_stopRequested && TakePlay()) {
        buf->SetCurrentPosition(0);
        buf->Play(false);
        continue;
      }
      break;
    }
    if (r != 1) break;  // the wait failed
    if (!m_streaming) {
      StopAfter(*buf, m_workLen);
      continue;
    }
    if (m_endState == 2 || m_stopRequested) continue;
    // A notice for a half the device is already reading ahead in comes too late: skip it.
    uint32_t play = 0, write = 0;
    buf->GetCurrentPosition(&play, &write);
    const bool write_in_due = m_half ? write >= kVoiceHalfBytes : write < kVoiceHalfBytes;
    if (write_in_due) continue;
    RefillHalf(*buf, kVoiceHalfBytes, [this](uint8_t* half) { FillHalf(half); });
  }
  PostEnd();
}
