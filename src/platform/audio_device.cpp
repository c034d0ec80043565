// The device of the current backend, its capabilities and the primary format.
#include "platform/audio.h"
#include "platform/backend.h"

namespace plat {

namespace {
std::mutex g_device_mutex;
bool g_open = false;
Backend g_open_backend = Backend::Headless;
PcmFormat g_primary{kDeviceRate, 16, 2};
}  // namespace

bool OpenAudio() {
  std::lock_guard<std::mutex> lock(g_device_mutex);
  if (g_open) return true;
  g_open_backend = CurrentBackend();
  g_open = g_open_backend == Backend::Sdl ? OpenSdlAudio() : OpenNullAudio();
  return g_open;
}

void CloseAudio() {
  std::lock_guard<std::mutex> lock(g_device_mutex);
  if (!g_open) return;
  if (g_open_backend == Backend::Sdl) {
    CloseSdlAudio();
  } else {
    CloseNullAudio();
  }
  g_open = false;
}

bool AudioIsOpen() {
  std::lock_guard<std::mutex> lock(g_device_mutex);
  return g_open;
}

AudioCaps GetAudioCaps() {
  AudioCaps caps;
  caps.flags = kCapsPrimaryMono | kCapsPrimaryStereo | kCapsPrimary8Bit | kCapsPrimary16Bit |
               kCapsContinuousRate | kCapsSecondaryMono | kCapsSecondaryStereo | kCapsSecondary8Bit |
               kCapsSecondary16Bit;
  caps.min_secondary_rate = kMinBufferRate;
  caps.max_secondary_rate = kMaxBufferRate;
  caps.max_hw_mixing_buffers = 0;
  return caps;
}

bool SetPrimaryFormat(const PcmFormat& format) {
  if (!format.Valid()) return false;
  std::lock_guard<std::mutex> lock(g_device_mutex);
  g_primary = format;
  return true;
}

PcmFormat GetPrimaryFormat() {
  std::lock_guard<std::mutex> lock(g_device_mutex);
  return g_primary;
}

}  // namespace plat
