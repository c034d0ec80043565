// A streaming channel: construction, buffer format, stopping, the loop path and the Ogg source.
#include "sound/dir_snd.h"

#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/queue.h"
#include "shell/waits.h"
#include "sound/sound_lock.h"

DirSnd* g_SndChannel[3] = {nullptr, nullptr, nullptr};
uint8_t g_BgmIntroLoop = 0;

bool MakeLoopPath(const char* path, char* out, size_t cap) {
  const size_t len = std::strlen(path);
  size_t name = 0;
  for (size_t i = 0; i < len; ++i) {
    if (path[i] == '\\' || path[i] == '/') name = i + 1;
  }
  const char* dot = nullptr;
  for (size_t i = name; i < len; ++i) {
    if (path[i] == '.') dot = path + i;
  }
  if (!dot) {
    if (len + 1 > cap) return false;
    std::memcpy(out, path, len + 1);
    return true;
  }
  if (len + 2 > cap) return false;
  const size_t head = static_cast<size_t>(dot - path);
  std::memcpy(out, path, head);
  out[head] = 'L';
  std::memcpy(out + head + 1, dot, len - head + 1);
  return true;
}

DirSnd::DirSnd(SndDevice* device, plat::WindowHandle window, int channel)
    : StreamWorker(device, window, channel) {
  m_srcBuffer.assign(m_chunk, 0);
  m_wkBuffer2.assign(kChannelBufferBytes, 0);
  SetFormat(44, 2, 1);
}

DirSnd::~DirSnd() {
  m_stopping = false;
  Stop(0);
  // Stop returns early only without a buffer; a worker then still ends on its stop message.
  if (m_thread.Running() || m_threadId.load()) {
    m_stopRequested = true;
    for (;;) {
      plat::PostThreadMessage(m_thread.Id(), plat::msg::kStopWorker, static_cast<uintptr_t>(m_channel), 0);
      if (m_thread.Join(1)) break;
    }
    m_threadId = 0;
  }
  CloseEvents();
  CloseOgg();
  CloseAcm();
  m_wav.Close();
  std::lock_guard<std::recursive_mutex> lock(SoundLock());
  m_buffer.reset();
}

int DirSnd::SetFormat(int khz, int bytes, int channels) {
  m_khz = khz;
  m_bytes = bytes;
  m_channels = channels;
  std::shared_ptr<plat::SoundBuffer> fresh;
  plat::PcmFormat format;
  if (ReadFormatTemplate(khz, bytes, channels, &format)) {
    fresh = plat::SoundBuffer::Create(format, kChannelBufferBytes);
  }
  std::shared_ptr<plat::SoundBuffer> old;
  {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    old = std::move(m_buffer);
    m_buffer = fresh;
  }
  if (old) old->Stop();
  return fresh ? 1 : 0;
}

uint8_t DirSnd::SilenceByte() const {
  auto b = Buffer();
  return b ? b->SilenceByte() : 0;
}

void DirSnd::Silence(uint8_t* p, uint32_t n) const {
  if (n) std::memset(p, SilenceByte(), n);
}

void DirSnd::CloseEvents() {
  if (m_closingEvents) return;
  m_closingEvents = true;
  m_stopEvent.reset();
  m_posEvent.reset();
  m_closingEvents = false;
}

void DirSnd::CloseAcm() {
  if (m_closingAcm) return;
  m_closingAcm = true;
  m_acmOpen = false;
  m_srcLen = 0;
  m_closingAcm = false;
}

void DirSnd::CloseOgg() {
  if (m_oggOpen) ov_clear(&m_vf);  // closes the file through the callbacks
  m_oggOpen = false;
  m_ogg.ClearWindow();
}

bool DirSnd::OpenOgg(const char* real_path) {
  std::FILE* f = std::fopen(real_path, "rb");
  if (!f) return false;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return false;
  }
  m_ogg.SetWindow(f, 0, size > 0xFFFFFFFFL ? 0xFFFFFFFFu : static_cast<uint32_t>(size));
  if (m_ogg.Open(&m_vf) != 0) {
    m_ogg.ClearWindow();
    std::fclose(f);
    return false;
  }
  m_oggOpen = true;
  return true;
}

int DirSnd::OpenLoopFile() {
  m_introLoop = false;
  CloseOgg();
  std::string real;
  if (!plat::ResolveGamePath(m_loopPath, plat::PathOrigin::kGame, &real)) return 0;
  return OpenOgg(real.c_str()) ? 1 : 0;
}

void DirSnd::Stop(int /*tag*/) {
  if (m_stopping) return;  // a handler dispatched by the Stop below
  auto buf = Buffer();
  if (!buf) return;
  m_stopping = true;
  m_stopRequested = true;
  buf->SetVolume(-10000);
  if (buf->IsPlaying()) {
    TakeBufferLock([] { PumpMessages(); });
    uint8_t *p1, *p2;
    uint32_t n1, n2;
    if (buf->Lock(0, buf->Size(), &p1, &n1, &p2, &n2)) {
      std::memset(p1, buf->SilenceByte(), n1);
      buf->Unlock(p1, n1, p2, n2);
    }
    ReleaseBufferLock();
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
  if (m_threadId.load()) {
    const uint32_t id = m_thread.Id();
    plat::PostThreadMessage(id, plat::msg::kStopWorker, static_cast<uintptr_t>(m_channel), 1);
    while (!m_thread.Join(1)) {
      PumpMessages();
      plat::PostThreadMessage(id, plat::msg::kStopWorker, static_cast<uintptr_t>(m_channel), 1);
    }
    m_threadId = 0;
  }
  CloseEvents();
  CloseOgg();
  m_stopping = false;
}
