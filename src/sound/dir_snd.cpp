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
    : StreamWorker(device, window, channel, /*format_silence=*/true) {
  m_srcBuffer.assign(m_chunk, 0);
  m_wkBuffer2.assign(kChannelBufferBytes, 0);
  SetFormat(44, 2, 1);
}

DirSnd::~DirSnd() {
  m_stopping = false;
  Stop(0);
  // Stop returns early without a buffer; a worker then still ends on its stop message. (The
  // shell never deletes a channel whose worker did not end: the members below are its own.)
  EndWorker(0);
  CloseEvents();
  CloseOgg();
  CloseAcm();
  m_wav.Close();
  DropBuffer();
}

int DirSnd::SetFormat(int khz, int bytes, int channels) {
  return ReplaceBuffer(khz, bytes, channels, kChannelBufferBytes, true);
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
  if (!HaltWorker()) return;
  CloseEvents();
  if (!WorkerRunning()) CloseOgg();  // a worker that did not end still decodes from it
  m_stopping = false;
}
