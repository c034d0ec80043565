// The voice player: construction, clips, starting and stopping a clip.
#include "sound/dir_vsnd.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/queue.h"
#include "shell/waits.h"
#include "sound/sound_lock.h"

DirVSnd* g_VoicePlayer = nullptr;

DirVSnd::DirVSnd(SndDevice* device, plat::WindowHandle window, int channel)
    : StreamWorker(device, window, channel, /*format_silence=*/false) {
  if (g_DsState == 1 && !SetFormat(44, 2, 1)) return;  // no buffer: no list either
  m_wkBuffer.assign(kVoiceHalfBytes, 0);
  if (ReadVoiceList("VOICE.LST", &m_list) > 0) {
    plat::MessageBox(VoiceListTooLongText().c_str(), "DirVSnd", plat::kMbOk);
  }
  m_curArchive = -1;
}

// Stop and EndWorker come before the rest because the worker uses the events, the clip and the
// buffer.
DirVSnd::~DirVSnd() {
  Stop(0);
  EndWorker(0);
  CloseEvents();
  CloseClip();
  DropBuffer();
}

int DirVSnd::SetFormat(int khz, int bytes, int channels) {
  return ReplaceBuffer(khz, bytes, channels, kVoiceBufferBytes, g_DsState == 1);
}

void DirVSnd::CloseEvents() {
  m_stopEvent.reset();
  m_posEvent.reset();
}

// The file is closed exactly once: by ov_clear through CloseFunc when the decoder is open,
// otherwise here. The window is cleared only afterwards, since the close callback still needs it.
// Archive -1 makes the next Play open its clip anew.
void DirVSnd::CloseClip() {
  if (m_vfOpen) {
    ov_clear(&m_vf);  // closes the archive through the callbacks
  } else if (m_file) {
    std::fclose(m_file);
  }
  m_vfOpen = false;
  m_file = nullptr;
  m_ogg.ClearWindow();
  m_curArchive = -1;
}

// The Ogg data starts 4 bytes behind the clip's offset. With offset 1000 and length 5000 the
// window covers bytes 1004 to 6003 of the archive.
bool DirVSnd::OpenClip(int archive, uint32_t offset) {
  m_file = OpenVoiceArchive(m_list, archive);
  if (!m_file) return false;
  uint32_t length = 0;
  if (!ReadClipLength(m_file, offset, &length)) {
    CloseClip();
    return false;
  }
  m_clipLength = length;
  m_clipOffset = offset;
  m_clipBase = offset + 4;
  m_ogg.SetWindow(m_file, m_clipBase, m_clipLength);
  // A failed open leaves the file with the caller, and m_vfOpen is still false, so CloseClip
  // closes it directly.
  if (m_ogg.Open(&m_vf) != 0) {
    CloseClip();
    return false;
  }
  m_vfOpen = true;
  m_curArchive = static_cast<int8_t>(archive);
  return true;
}

// Decodes the first half before taking the buffer lock, lays it into the buffer, then sets the
// notices, starts the worker and plays.
int DirVSnd::Play(int archive, uint32_t offset, int plays, int32_t volume) {
  if (m_threadId.load()) Stop(0);  // one worker at a time
  if (m_stopping || m_thread.Running()) return 0;
  m_starting = 1;
  // Each failure from here on goes through this, so that no clip stays open and m_starting does
  // not stay set.
  auto fail = [this] {
    CloseClip();
    m_starting = 0;
    return 0;
  };
  if (archive < 0 || archive >= VOICE_FILE_CNT) return fail();
  m_srcEnd = 0;
  m_stopRequested = false;
  m_stopMessage = false;
  if (archive != m_curArchive || offset != m_clipOffset || !m_vfOpen) {
    CloseClip();
    if (!OpenClip(archive, offset)) return fail();
  }
  vorbis_info* vi = ov_info(&m_vf, -1);
  if (!vi || vi->channels < 1 || vi->channels > 2) return fail();
  const int khz = static_cast<int>(vi->rate / 1000);
  if (khz != m_khz || m_bytes != 2 || vi->channels != m_channels) SetFormat(khz, 2, vi->channels);
  auto buf = Buffer();
  if (!buf || m_wkBuffer.empty()) return fail();
  m_endPosted = 0;
  m_kind = 2;
  int32_t end = 0;
  m_workLen = static_cast<uint32_t>(
      std::max(0, m_ogg.FillPcm(&m_vf, m_wkBuffer.data(), static_cast<int32_t>(kVoiceHalfBytes), &end)));
  m_endState = 0;
  // One half is 90,112 bytes, about 1.02 seconds of 16-bit mono at 44,100 Hz. A clip that ends
  // before filling it needs no refills.
  m_streaming = end ? 0 : 1;
  m_half = 1;
  m_srcEnd = end ? 1 : 0;
  m_workPos = 0;

  // The flag must be given back on the failed lock too, before fail returns.
  TakeBufferLock([] { PumpMessages(); });
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  if (!buf->Lock(0, buf->Size(), &p1, &n1, &p2, &n2)) {
    ReleaseBufferLock();
    return fail();
  }
  std::memset(p1, 0, n1);
  if (m_streaming) {
    std::memcpy(p1, m_wkBuffer.data(), kVoiceHalfBytes);
    // Marks the decoded half as used, so the first FillHalf decodes on instead of repeating it.
    m_workPos = kVoiceHalfBytes;
  } else {
    std::memcpy(p1, m_wkBuffer.data(), m_workLen);
    m_workPos = m_workLen;
  }
  buf->Unlock(p1, n1, p2, n2);
  ReleaseBufferLock();
  // Repeats of a clip in memory replay the sound buffer, so the archive is no longer needed.
  if (!m_streaming) CloseClip();

  buf->SetVolume(volume);
  CloseEvents();
  if (!SetNotices(*buf, m_streaming != 0, m_workLen, kVoiceHalfBytes)) return fail();
  m_playsLeft = plays == kPlaysEndless ? kPlaysEndless : std::max(0, plays - 1);
  buf->SetCurrentPosition(0);
  // The worker runs before the buffer plays. With 0 plays it only waits and nothing is heard.
  if (!StartWorker([this] { VoiceThread(); })) return fail();
  if (plays == kPlaysEndless) {
    buf->Play(true);
  } else if (plays > 0) {
    buf->Play(m_streaming != 0);
  }
  m_starting = 0;
  return 1;
}

void DirVSnd::Stop(int /*tag*/) {
  if (!HaltWorker()) return;
  CloseEvents();
  if (!WorkerRunning()) CloseClip();  // a worker that did not end still reads the clip
  // Cleared last, since Play refuses to start while it is set.
  m_stopping = false;
}
