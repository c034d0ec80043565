// A streaming channel: starting a play (Ogg Vorbis, PCM WAV, MS-ADPCM WAV).
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "shell/waits.h"
#include "sound/dir_snd.h"
#include "sound/sound_lock.h"

namespace {

// As m_workPos this has two readings. With m_streaming 0 the sound lies in the buffer once and
// plays without looping. With m_streaming 1 and kind 0 it makes FillHalf read PCM from the file
// instead of laying copies.
constexpr uint32_t kOneShot = 0xFFFFFFFF;
// The top byte marks m_workPos as a copy position; the low 24 bits hold how much of a cut copy is
// already laid, 0 when the next copy starts fresh.
constexpr uint32_t kCopiesMark = 0xFF000000;

// Locks the whole buffer under the lock flag; false (flag released) when it cannot.
bool LockWhole(plat::SoundBuffer& buf, uint8_t** p, const std::function<void()>& pump) {
  // On success the flag stays held until UnlockWhole, so no path between the two may return early.
  TakeBufferLock(pump);
  uint8_t* p2;
  uint32_t n1, n2;
  if (!buf.Lock(0, buf.Size(), p, &n1, &p2, &n2)) {
    ReleaseBufferLock();
    return false;
  }
  return true;
}

void UnlockWhole(plat::SoundBuffer& buf, uint8_t* p) {
  buf.Unlock(p, buf.Size(), nullptr, 0);
  ReleaseBufferLock();
}

const std::function<void()> kMainPump = [] { PumpMessages(); };

}  // namespace

// Stops the old play, resets the state, opens the source, lets PlayOgg or PlayWav fill the buffer,
// and only then has StartPlay start the worker. Returns 1 once the worker runs, else 0.
int DirSnd::Play(const char* path, int plays, int32_t volume) {
  if (!path) return 0;
  if (m_threadId.load()) Stop(0);  // one worker per channel: the previous play ends first
  // A worker that outlived Stop may still read the sources and fields reset below, so nothing is
  // touched then.
  if (m_stopping || m_thread.Running()) return 0;
  m_starting = 1;
  m_stopRequested = false;
  m_stopMessage = false;
  m_introLoop = false;
  // A play on another channel leaves the flag set for the next one on channel 0.
  if (g_BgmIntroLoop && m_channel == 0) {
    g_BgmIntroLoop = 0;  // taken by this play; the worker never touches the global
    m_introLoop = MakeLoopPath(path, m_loopPath, sizeof m_loopPath);
  }
  CloseOgg();
  CloseAcm();
  m_wav.Close();
  m_srcEnd = 0;
  m_endState = 0;
  // Counts the plays after the first: 3 gives 2, 1 gives 0. It must be set before the fills below,
  // because LayCopies already draws on it through TakePlay.
  m_playsLeft = plays == kPlaysEndless ? kPlaysEndless : std::max(0, plays - 1);
  std::string real;
  int ok = 0;
  if (std::strlen(path) < kSoundPathMax && plat::ResolveGamePath(path, plat::PathOrigin::kGame, &real)) {
    // WAV is tried only when the file does not open as Ogg; a failure inside PlayOgg does not fall
    // back to it.
    ok = OpenOgg(real.c_str()) ? PlayOgg(plays) : (m_wav.OpenFile(real) ? PlayWav(plays) : 0);
  }
  if (ok) ok = StartPlay(plays, volume);
  if (!ok) {
    CloseOgg();
    CloseAcm();
    m_wav.Close();
    m_introLoop = false;
  }
  m_starting = 0;
  return ok;
}

// Copies of the sound in m_wkBuffer2 behind the first n bytes of a half, as plays remain; a copy
// that does not fit is cut and resumed by the next half. The rest of a half without plays left
// is silence and ends the source.
void DirSnd::LayCopies(uint8_t* half, uint32_t n) {
  const uint32_t len = m_workLen;
  uint32_t off = m_workPos & 0x00FFFFFF;
  // The play of a cut copy was counted when its first part was laid, so the rest is laid without
  // TakePlay. With a half of 100 and a sound of 60, the first half holds 60 + 40 and keeps offset
  // 40; the next one starts with the missing 20.
  if (off) {
    const uint32_t take = std::min(len - off, kChannelHalfBytes - n);
    std::memcpy(half + n, m_wkBuffer2.data() + off, take);
    n += take;
    off += take;
    if (off < len) {
      m_workPos = kCopiesMark | off;
      return;
    }
    off = 0;
  }
  // Room is tested before TakePlay, so a half that is exactly full does not use up a play.
  while (n < kChannelHalfBytes && TakePlay()) {
    const uint32_t take = std::min(len, kChannelHalfBytes - n);
    std::memcpy(half + n, m_wkBuffer2.data(), take);
    n += take;
    if (take < len) {
      off = take;
      break;
    }
  }
  m_workPos = kCopiesMark | off;
  // If the last copy ends exactly at the end of the half, nothing is marked here; the next call
  // finds no play left, lays a whole half of silence and ends the source.
  if (n < kChannelHalfBytes) {
    Silence(half + n, kChannelHalfBytes - n);
    m_endState = -1;
  }
}

// The decoded sound in m_wkBuffer2 (m_workLen bytes, at most one buffer) goes to memory: once, or
// repeated when a copy fits in one half. False when the sound must stream instead.
static bool FitsInMemory(uint32_t len, int plays) {
  // A single play is never refilled and may span both halves. Repeats go through LayCopies, which
  // subtracts the sound's length from the half size; a longer sound would make that unsigned
  // result wrap.
  return len <= kChannelBufferBytes && (plays <= 1 || len <= kChannelHalfBytes);
}

int DirSnd::PlayOgg(int plays) {
  m_endPosted = 0;
  m_kind = 2;
  vorbis_info* vi = ov_info(&m_vf, -1);
  if (!vi || vi->channels < 1 || vi->channels > 2) return 0;
  int32_t end = 0;
  // Decodes at most one half. FillPcm sets end only when the source runs out before the half is
  // full, so a sound of exactly one half still counts as streaming.
  m_workLen = static_cast<uint32_t>(
      std::max(0, m_ogg.FillPcm(&m_vf, m_wkBuffer2.data(), static_cast<int32_t>(kChannelHalfBytes), &end)));
  m_workPos = 0;
  const int khz = static_cast<int>(vi->rate / 1000);
  // Rates are compared in whole kHz, so 44100 counts as 44. The buffer is fetched only after this
  // call, since a new format can change it.
  if (khz != m_khz || m_bytes != 2 || vi->channels != m_channels) SetFormat(khz, 2, vi->channels);
  auto buf = Buffer();
  if (!buf) return 0;
  m_srcEnd = end ? 1 : 0;
  m_streaming = end ? 0 : 1;
  m_half = 1;
  uint8_t* p;
  if (!LockWhole(*buf, &p, kMainPump)) return 0;
  Silence(p, buf->Size());
  if (m_streaming) {
    std::memcpy(p, m_wkBuffer2.data(), kChannelHalfBytes);
    // Marks the work buffer as used up, so the first FillFromWork copies nothing from it and
    // decodes on.
    m_workPos = kChannelHalfBytes;
  } else {
    std::memcpy(p, m_wkBuffer2.data(), m_workLen);
    m_notifyLength = m_workLen;
    if (m_introLoop) {
      const uint32_t intro = m_workLen;
      if (OpenLoopFile()) {
        // Overwrites the intro in m_wkBuffer2, which is possible because it has already been
        // copied to the sound buffer.
        m_workLen = static_cast<uint32_t>(std::max(
            0, m_ogg.FillPcm(&m_vf, m_wkBuffer2.data(), static_cast<int32_t>(kChannelHalfBytes), &end)));
        m_srcEnd = end ? 1 : 0;
        // The loop starts right behind the intro. With a half of 100 and an intro of 70, 30 bytes
        // go in here and m_workPos 30 lets the next half go on from there.
        const uint32_t take = std::min(kChannelHalfBytes - intro, m_workLen);
        std::memcpy(p + intro, m_wkBuffer2.data(), take);
        m_workPos = take;
        m_streaming = 1;
      } else {
        m_workPos = kOneShot;
      }
    } else if (plays <= 1) {
      m_workPos = kOneShot;
    } else {
      // Any kind but 1 and 2 sends FillHalf to LayCopies, which needs no decoder; the Ogg source
      // is closed below.
      m_kind = 0;
      m_workPos = kCopiesMark;
      // An empty sound would never advance the loop in LayCopies, which would then run until the
      // plays were used up.
      if (m_workLen == 0) m_workPos = kOneShot;
      else LayCopies(p, m_workLen);
    }
  }
  UnlockWhole(*buf, p);
  if (!m_streaming) CloseOgg();
  return 1;
}

int DirSnd::PlayWav(int plays) {
  m_endPosted = 0;
  m_kind = 0;
  return m_wav.Codec() == plat::WavCodec::kMsAdpcm ? PlayAdpcm(plays) : PlayPcm(plays);
}

int DirSnd::PlayPcm(int plays) {
  const plat::PcmFormat pcm = m_wav.Pcm();
  const int khz = static_cast<int>(pcm.rate / 1000), bytes = pcm.bits / 8;
  if (khz != m_khz || bytes != m_bytes || pcm.channels != m_channels) SetFormat(khz, bytes, pcm.channels);
  auto buf = Buffer();
  if (!buf) return 0;
  const uint32_t size = m_wav.DataSize();
  m_streaming = FitsInMemory(size, plays) ? 0 : 1;
  m_half = 1;
  m_dataRead = 0;
  uint8_t* p;
  if (!LockWhole(*buf, &p, kMainPump)) return 0;
  Silence(p, buf->Size());
  if (m_streaming) {
    // Set before the fill so that later refills of this streamed sound also go to FillPcmHalf.
    m_workPos = kOneShot;
    FillPcmHalf(p);
  } else {
    m_workLen = static_cast<uint32_t>(m_wav.Read(m_wkBuffer2.data(), size));
    m_notifyLength = m_workLen;
    std::memcpy(p, m_wkBuffer2.data(), m_workLen);
    if (plays <= 1 || m_workLen == 0) {
      m_workPos = kOneShot;
    } else {
      m_workPos = kCopiesMark;
      LayCopies(p, m_workLen);
    }
    m_wav.Close();
  }
  UnlockWhole(*buf, p);
  return 1;
}

int DirSnd::PlayAdpcm(int plays) {
  m_kind = 1;
  const plat::PcmFormat pcm = m_wav.Pcm();
  const int khz = static_cast<int>(pcm.rate / 1000);
  if (khz != m_khz || m_bytes != 2 || pcm.channels != m_channels) SetFormat(khz, 2, pcm.channels);
  auto buf = Buffer();
  if (!buf) return 0;
  const plat::MsAdpcmDecoder& dec = m_wav.Adpcm();
  const uint64_t total = dec.DecodedSize(m_wav.DataSize());
  // Whole blocks must fit the work buffer.
  const uint32_t block_pcm = dec.BlockPcmBytes();
  if (m_wkBuffer2.size() < block_pcm) m_wkBuffer2.resize(block_pcm);
  // Room for at least one whole block, as ConvertAdpcm collects its input here and keeps the
  // unconverted rest for the next call.
  m_srcBuffer.assign(std::max<uint32_t>(m_chunk, dec.BlockAlign()), 0);
  m_srcLen = 0;
  m_acmOpen = true;
  // Position and length 0 make the first FillFromWork start by converting.
  m_workPos = 0;
  m_workLen = 0;
  m_srcEnd = 0;
  m_half = 1;
  // Unlike PCM, a sound longer than one half streams even for a single play.
  m_streaming = total > kChannelHalfBytes ? 1 : 0;
  std::vector<uint8_t> whole;
  if (!m_streaming) {
    // Short: the whole data chunk converted at once.
    whole.resize(m_wav.DataSize());
    const size_t got = m_wav.Read(whole.data(), whole.size());
    size_t used = 0;
    m_workLen = static_cast<uint32_t>(
        dec.Convert(whole.data(), got, m_wkBuffer2.data(), kChannelHalfBytes, true, &used));
    m_srcEnd = 1;
  }
  uint8_t* p;
  if (!LockWhole(*buf, &p, kMainPump)) return 0;
  Silence(p, buf->Size());
  if (m_streaming) {
    FillFromWork(p);
  } else {
    std::memcpy(p, m_wkBuffer2.data(), m_workLen);
    m_notifyLength = m_workLen;
    if (plays <= 1 || m_workLen == 0) {
      m_workPos = kOneShot;
    } else {
      m_kind = 0;
      m_workPos = kCopiesMark;
      LayCopies(p, m_workLen);
    }
  }
  UnlockWhole(*buf, p);
  if (!m_streaming) {
    CloseAcm();
    m_wav.Close();
  }
  return 1;
}

int DirSnd::StartPlay(int plays, int32_t volume) {
  auto buf = Buffer();
  if (!buf) return 0;
  buf->SetVolume(volume);
  CloseEvents();
  // Only a sound laid once plays straight through; streams and repeated copies loop the buffer
  // while the worker refills its halves.
  const bool one_shot = !m_streaming && m_workPos == kOneShot;
  if (!SetNotices(*buf, !one_shot, m_notifyLength, kChannelHalfBytes)) return 0;
  if (plays == 0) m_playsLeft = 0;
  buf->SetCurrentPosition(0);
  // The worker starts before the buffer plays, and without it nothing is heard.
  if (!StartWorker([this] { StreamThread(); })) return 0;
  // With 0 plays the sound is loaded and the worker waits, but the buffer stays silent.
  if (plays != 0) buf->Play(!one_shot);
  return 1;
}
