// The waveOut players: opening files and voice clips, the three-buffer ring and its refill.
#include "sound/wave_out.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/queue.h"
#include "shell/msg_box.h"
#include "sound/dir_snd.h"

WaveOut g_WaveSe;
WaveOut g_WaveBgm;
WaveOut g_WaveVoice;

namespace {

std::FILE* OpenShared(const char* game_path) {
  std::string real;
  if (game_path == nullptr || !plat::ResolveGamePath(game_path, plat::PathOrigin::kGame, &real)) return nullptr;
  return std::fopen(real.c_str(), "rb");
}

uint32_t FileSize(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return 0;
  const long n = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  if (n <= 0) return 0;
  return static_cast<uint32_t>(std::min<long>(n, 0x7FFFFFFF));
}

}  // namespace

WaveOut::~WaveOut() { Close(); }

// Reads "VOICE.LST" once; refused lines are told through the game's message box, outside the lock.
void WaveOut::ReadList() {
  int refused = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_listRead) return;
    refused = ReadVoiceList("VOICE.LST", &m_list);
    m_listRead = true;
  }
  if (refused > 0) MsgBox(VoiceListTooLongText().c_str(), "WaveOut", 0);
}

void WaveOut::Init(int type) {
  if (type == 3) ReadList();
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_type = type;
  m_channels = type == 0 ? 2 : 1;
  m_khz = 44;
  m_bytesPerSample = 2;
  m_bufSize = static_cast<uint32_t>(m_channels) * 2u * kWaveBufferFrames;
  for (auto& b : m_buf) b.assign(m_bufSize, 0);
  m_archive = 0;
  m_clipBase = 0;
}

bool WaveOut::IsOpen() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_open != 0;
}

bool WaveOut::IsPlaying() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_open != 0 && m_playing != 0;
}

int32_t WaveOut::Error() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_error;
}

void WaveOut::CloseSource() {
  if (m_vfOpen) {
    ov_clear(&m_vf);  // closes the file through the stream's callbacks
    m_vfOpen = false;
  }
  m_ogg.ClearWindow();
  m_wav.Close();
  m_isOgg = 0;
}

// The device format for the open Ogg stream: 16-bit PCM at the stream's rate and channel count.
void WaveOut::TakeOggFormat() {
  const vorbis_info* vi = ov_info(&m_vf, -1);
  m_format = plat::WavFormat{};
  m_format.tag = plat::kWaveTagPcm;
  m_format.channels = static_cast<uint16_t>(vi != nullptr ? vi->channels : 0);
  m_format.rate = vi != nullptr && vi->rate > 0 ? static_cast<uint32_t>(vi->rate) : 0;
  m_format.bits = 16;
  m_format.block_align = static_cast<uint16_t>(m_format.channels * 2);
  m_format.avg_bytes_per_sec = m_format.rate * m_format.block_align;
  m_khz = static_cast<int32_t>(m_format.rate / 1000);
  m_bytesPerSample = 2;
}

void WaveOut::Open(const char* path) {
  Close();
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_error = 0;
  m_introLoop = false;
  if (m_type == 0 && g_BgmIntroLoop != 0 && path != nullptr) {
    m_introLoop = MakeLoopPath(path, m_loopPath, sizeof m_loopPath);
  }
  std::FILE* f = OpenShared(path);
  if (f == nullptr) {
    m_error = 1;
    return;
  }
  m_ogg.SetWindow(f, 0, FileSize(f));
  if (m_ogg.Open(&m_vf) == 0) {
    m_vfOpen = true;
    m_isOgg = 1;
    TakeOggFormat();
  } else {
    std::fclose(f);
    m_ogg.ClearWindow();
    m_isOgg = 0;
    // The WAV reader is bounded: the fmt chunk is taken as far as its record goes and the data is
    // read only up to the end of its data chunk; trailing chunks never play.
    std::string real;
    if (!plat::ResolveGamePath(path, plat::PathOrigin::kGame, &real) || !m_wav.OpenFile(real)) {
      m_error = 1;
      return;
    }
    m_format = m_wav.Format();
    m_khz = static_cast<int32_t>(m_format.rate / 1000);
    m_bytesPerSample = m_format.bits / 8;
  }
  m_channels = m_format.channels;
  m_open = 1;
  OpenDevice();
}

void WaveOut::OpenVoice(int archive, uint32_t offset) {
  Close();
  // The shared stream is set up as type 0 and plays voices too: it reads the list on first use.
  ReadList();
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_introLoop = false;
  if (archive < 0 || archive >= VOICE_FILE_CNT) {
    m_error = 1;
    return;
  }
  CloseSource();
  std::FILE* f = OpenVoiceArchive(m_list, archive);
  if (f == nullptr) {
    m_error = 1;
    return;
  }
  uint32_t length = 0;
  if (!ReadClipLength(f, offset, &length) || offset > 0xFFFFFFFBu) {
    std::fclose(f);
    m_error = 1;
    return;
  }
  m_clipLength = length;
  m_clipBase = offset + 4;
  m_ogg.SetWindow(f, m_clipBase, m_clipLength);
  if (m_ogg.Open(&m_vf) != 0) {
    std::fclose(f);
    m_ogg.ClearWindow();
    m_error = 2;
    return;
  }
  m_vfOpen = true;
  m_error = 0;
  TakeOggFormat();
  m_channels = m_format.channels;
  m_archive = static_cast<int8_t>(archive);
  m_isOgg = 1;
  m_open = 1;
  OpenDevice();
}

void WaveOut::OpenDevice() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (m_bufSize == 0) Init(m_type);
  m_device = plat::WaveOutDevice::Open(m_format, &WaveOut::WaveOutProc, reinterpret_cast<uintptr_t>(this));
  if (m_device == nullptr) {
    // No device: the player must not look open, or nothing would ever end it.
    CloseSource();
    m_open = 0;
    m_error = 1;
    return;
  }
  for (int i = 0; i < kWaveBufferCount; ++i) {
    m_hdr[i] = plat::WaveHeader{m_buf[i].data(), m_bufSize, 0, static_cast<uintptr_t>(i)};
    m_device->Prepare(&m_hdr[i]);
  }
}

int WaveOut::ReopenLoop() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_introLoop = false;
  if (m_vfOpen) {
    ov_clear(&m_vf);
    m_vfOpen = false;
  }
  m_ogg.ClearWindow();
  std::FILE* f = OpenShared(m_loopPath);
  if (f == nullptr) return 0;
  m_ogg.SetWindow(f, 0, FileSize(f));
  if (m_ogg.Open(&m_vf) != 0) {
    std::fclose(f);
    m_ogg.ClearWindow();
    return 0;
  }
  m_vfOpen = true;
  return 1;
}

uint32_t WaveOut::ReadSource(uint8_t* dst, uint32_t n) {
  if (n == 0) return 0;
  if (m_isOgg != 0) {
    if (!m_vfOpen) return 0;
    int32_t end = 0;
    const int32_t got = m_ogg.FillPcm(&m_vf, dst, static_cast<int32_t>(n), &end);
    if (end != 0) m_eof = 1;
    return got > 0 ? static_cast<uint32_t>(got) : 0;
  }
  const uint32_t got = static_cast<uint32_t>(m_wav.Read(dst, n));
  m_wavRead += got;
  return got;
}

void WaveOut::Rewind() {
  if (m_isOgg != 0) {
    if (m_vfOpen) ov_raw_seek(&m_vf, 0);
  } else {
    m_wav.RewindData();
  }
  m_wavRead = 0;
  m_eof = 0;
}

// Fills buffer index: silence, then the source; a short read ends the intro or one play and, while
// plays remain, goes on from the start inside the same buffer. The end of an intro counts as a play
// (when one is left) and always goes on into the loop file, in Play and in the refill alike, as on
// the DirectSound channel. Returns the bytes of sound.
int32_t WaveOut::FillBuffer(int index) {
  uint8_t* dst = m_buf[index].data();
  std::memset(dst, Silence(), m_bufSize);
  uint32_t got = 0;
  bool after_restart = false;
  while (got < m_bufSize) {
    const uint32_t n = ReadSource(dst + got, m_bufSize - got);
    got += n;
    if (got >= m_bufSize) break;
    if (n == 0 && after_restart) break;  // an empty source never fills a buffer
    if (m_introLoop && m_isOgg != 0) {
      if (m_plays > 0 && m_plays != kPlaysEndless) --m_plays;
      if (ReopenLoop() == 0) break;
      after_restart = true;
      continue;
    }
    if (m_plays <= 0) break;
    if (m_plays != kPlaysEndless) --m_plays;
    if (m_plays == 0) break;
    Rewind();
    after_restart = true;
  }
  // Silence after the sound: a part of an 8-bit buffer that FillPcm or a read left untouched.
  return static_cast<int32_t>(got);
}

void WaveOut::Play(plat::WindowHandle window, int plays, int /*wait*/) {
  if (!IsOpen()) return;
  Stop();
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (m_open == 0 || m_device == nullptr) return;
  m_window = window;
  m_eof = 0;
  m_curBuf = 2;
  m_plays = plays;
  m_posted = false;
  Rewind();
  if (m_isOgg == 0) m_wav.RewindData();
  for (int i = 0; i < kWaveBufferCount; ++i) {
    m_fill = FillBuffer(i);
    m_hdr[i].length = static_cast<uint32_t>(m_fill);
  }
  m_playing = 1;
  m_device->Write(&m_hdr[0]);
  m_device->Write(&m_hdr[1]);
}

void WaveOut::PostEnd() {
  if (m_posted || m_playing == 0) return;
  m_posted = true;
  plat::PostMessage(m_window, plat::msg::kWaveOutEnd, kWaveOutEndWparam, m_type);
}

void WaveOut::WaveOutProc(plat::WaveOutDevice* device, uint32_t msg, uintptr_t instance, plat::WaveHeader*) {
  if (msg != plat::kWomDone) return;
  auto* self = reinterpret_cast<WaveOut*>(instance);
  std::lock_guard<std::recursive_mutex> lock(self->m_mutex);
  if (self->m_fill == -1) {
    self->PostEnd();
    return;
  }
  if (self->m_playing == 0 || device != self->m_device.get()) return;
  device->Write(&self->m_hdr[self->m_curBuf]);
  self->m_curBuf = (self->m_curBuf + 1) % kWaveBufferCount;
  const int i = self->m_curBuf;
  if (self->m_fill == 0) {
    std::memset(self->m_buf[i].data(), self->Silence(), self->m_bufSize);
    self->m_hdr[i].length = self->m_bufSize;
    self->m_fill = -1;
    return;
  }
  self->m_fill = self->FillBuffer(i);
  self->m_hdr[i].length = static_cast<uint32_t>(self->m_fill);
}

void WaveOut::Stop() {
  plat::WaveOutDevice* device = nullptr;
  bool sounding = false;
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_open == 0 || m_playing == 0) return;
    m_playing = 0;
    device = m_device.get();
    const int last = (m_curBuf + kWaveBufferCount - 1) % kWaveBufferCount;
    sounding = device != nullptr && device->InQueue(&m_hdr[last]);
  }
  if (!sounding) return;
  // Cut without a click: muted, emptied, a buffer of silence, emptied again.
  const uint32_t volume = device->GetVolume();
  device->SetVolume(0);
  device->Reset();
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::memset(m_buf[0].data(), Silence(), m_bufSize);
    m_hdr[0].length = m_bufSize;
  }
  device->Write(&m_hdr[0]);
  plat::Sleep(50);
  device->Reset();
  device->SetVolume(volume);
}

void WaveOut::Close() {
  if (!IsOpen()) return;
  Stop();
  std::unique_ptr<plat::WaveOutDevice> device;
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_playing = 0;
    device = std::move(m_device);
  }
  if (device != nullptr) {
    device->Reset();
    for (auto& h : m_hdr) device->Unprepare(&h);
    device.reset();  // waits for a callback in flight
  }
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  CloseSource();
  m_open = 0;
}
