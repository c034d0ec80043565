// A streaming channel: the worker that refills the half that has played, and the fills of one
// half by source kind.
#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/queue.h"
#include "sound/dir_snd.h"
#include "sound/sound_lock.h"

namespace {
constexpr uint32_t kOneShot = 0xFFFFFFFF;
constexpr int kMaxEmptyDecodes = 4;
}  // namespace

// Kinds 1 and 2: the next decoded or converted bytes into m_wkBuffer2.
void DirSnd::DecodeMore() {
  m_workPos = 0;
  if (m_kind == 2) {
    int32_t end = 0;
    m_workLen = static_cast<uint32_t>(std::max(
        0, m_ogg.FillPcm(&m_vf, m_wkBuffer2.data(), static_cast<int32_t>(kChannelHalfBytes), &end)));
    if (end) m_srcEnd = 1;
    return;
  }
  m_workLen = ConvertAdpcm(m_wkBuffer2.data(),
                           std::max<uint32_t>(kChannelHalfBytes, m_wav.Adpcm().BlockPcmBytes()));
}

uint32_t DirSnd::ConvertAdpcm(uint8_t* dst, uint32_t cap) {
  if (!m_acmOpen || !m_wav.IsOpen()) {
    m_srcEnd = 1;
    return 0;
  }
  const uint32_t room = static_cast<uint32_t>(m_srcBuffer.size()) - m_srcLen;
  const size_t got = m_wav.Read(m_srcBuffer.data() + m_srcLen, room);
  m_srcLen += static_cast<uint32_t>(got);
  m_dataRead += static_cast<uint32_t>(got);
  // The end of the data, or a read that came up short of it (then the source ends here).
  const bool last = m_wav.DataRead() >= m_wav.DataSize() || got < room;
  size_t used = 0;
  const size_t out = m_wav.Adpcm().Convert(m_srcBuffer.data(), m_srcLen, dst, cap, last, &used);
  std::memmove(m_srcBuffer.data(), m_srcBuffer.data() + used, m_srcLen - used);
  m_srcLen -= static_cast<uint32_t>(used);
  if (last && (m_srcLen == 0 || out == 0)) {
    m_srcLen = 0;
    m_srcEnd = 1;
  }
  return static_cast<uint32_t>(out);
}

// Back to the start of the source for the next play; false when that fails.
bool DirSnd::RestartSource() {
  if (m_kind == 2) {
    if (m_introLoop) return OpenLoopFile() == 1;
    return ov_raw_seek(&m_vf, 0) == 0;
  }
  if (!m_wav.IsOpen()) return false;
  m_wav.RewindData();
  m_srcLen = 0;
  m_dataRead = 0;
  return true;
}

// Kinds 1 and 2: one half from the decoded bytes, decoding more as needed; at the end of the
// source the next play starts right behind it, or the rest is silence.
void DirSnd::FillFromWork(uint8_t* dst) {
  uint32_t n = 0;
  int empty = 0;
  while (n < kChannelHalfBytes) {
    const uint32_t take = std::min(m_workLen - std::min(m_workPos, m_workLen), kChannelHalfBytes - n);
    std::memcpy(dst + n, m_wkBuffer2.data() + m_workPos, take);
    n += take;
    m_workPos += take;
    if (n == kChannelHalfBytes) break;
    if (m_srcEnd) {
      // The intro goes on into its loop file even with no plays left.
      if (!TakePlay() && !m_introLoop) break;
      m_srcEnd = 0;
      if (!RestartSource()) break;
    }
    DecodeMore();
    empty = m_workLen ? 0 : empty + 1;
    if (empty >= kMaxEmptyDecodes) break;  // a source that gives nothing any more
  }
  if (n < kChannelHalfBytes) {
    Silence(dst + n, kChannelHalfBytes - n);
    m_endState = -1;
    if (m_kind == 1) {
      CloseAcm();
      m_wav.Close();
    }
  }
}

// PCM from the file: one half read straight into the buffer.
void DirSnd::FillPcmHalf(uint8_t* dst) {
  uint32_t n = 0;
  int empty = 0;
  while (n < kChannelHalfBytes) {
    if (m_wav.IsOpen() && m_wav.DataRead() < m_wav.DataSize() && empty < 5) {
      const size_t got = m_wav.Read(dst + n, kChannelHalfBytes - n);
      empty = got ? 0 : empty + 1;
      n += static_cast<uint32_t>(got);
      m_dataRead += static_cast<uint32_t>(got);
      continue;
    }
    if (m_wav.IsOpen() && empty < 5 && TakePlay()) {
      m_wav.RewindData();
      m_dataRead = 0;
      continue;
    }
    m_wav.Close();
    Silence(dst + n, kChannelHalfBytes - n);
    m_endState = -1;
    return;
  }
}

void DirSnd::FillHalf(uint8_t* dst) {
  if (m_kind == 1 || m_kind == 2) {
    FillFromWork(dst);
  } else if (m_workPos == kOneShot) {
    FillPcmHalf(dst);
  } else {
    LayCopies(dst, 0);
  }
}

void DirSnd::OnPosition(plat::SoundBuffer& buf) {
  if (!m_streaming && m_workPos == kOneShot) {
    StopAfter(buf, m_notifyLength);
    return;
  }
  if (m_endState == 2 || m_stopRequested) return;
  RefillHalf(buf, kChannelHalfBytes, [this](uint8_t* half) { FillHalf(half); });
}

void DirSnd::StreamThread() {
  auto buf = Buffer();
  std::shared_ptr<plat::Event> stop = m_stopEvent, pos = m_posEvent;
  while (buf && stop && pos) {
    const int r = WaitForNotice(stop.get(), pos.get(), 50);
    StepSoundFades();
    if (r == 2) PumpOwnQueue();
    if (m_stopMessage) break;
    if (r == 0) {
      // The buffer stopped: by Stop, by the end of a one-shot, or by this worker. A sound laid
      // into memory once starts again while plays are left (the same music asked for again).
      if (!m_streaming && m_workPos == kOneShot && !m_stopRequested && TakePlay()) {
        buf->SetCurrentPosition(0);
        buf->Play(false);
        continue;
      }
      break;
    }
    if (r == 1) {
      OnPosition(*buf);
    } else if (r != plat::kWaitTimeout) {
      break;  // the wait failed
    }
  }
  if (m_kind == 1) CloseAcm();
  m_wav.Close();
  PostEnd();
}
