// The sound device and the format templates.
#include "sound/snd_device.h"

#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/wav.h"
#include "save/options.h"
#include "shell/menu_strings.h"

// Opens the sound output and gives its primary buffer the format read from a template wave file.
// The constructor records how far it came in m_device and m_primary, and the destructor releases
// by those flags.
SndDevice* g_SndDevice = nullptr;

// Example: 44, 2, 2 gives "vA440202.wav". g_InstallDir is joined without a separator and so must
// end in one; g_DiscRoot gets its backslash here.
bool FormatTemplatePath(char* out, size_t cap, int khz, int bytes, int channels) {
  int n;
  if (g_InstVoice1) {
    n = std::snprintf(out, cap, "%sVOICES\\vA%02d%02d%02d.wav", g_InstallDir, khz, bytes, channels);
  } else {
    n = std::snprintf(out, cap, "%s\\%s\\VOICES\\vA%02d%02d%02d.wav", g_DiscRoot,
                      g_DiscFolder ? g_DiscFolder : "", khz, bytes, channels);
  }
  // snprintf returns the length the whole path needs, so n equal to cap already means a cut path.
  return n > 0 && static_cast<size_t>(n) < cap;
}

bool ReadFormatTemplate(int khz, int bytes, int channels, plat::PcmFormat* format) {
  char path[kSoundPathMax];
  if (!FormatTemplatePath(path, sizeof path, khz, bytes, channels)) return false;
  std::string real;
  if (!plat::ResolveGamePath(path, plat::PathOrigin::kGame, &real)) return false;
  plat::WavReader wav;
  if (!wav.OpenFile(real, /*need_data=*/false) || wav.Codec() != plat::WavCodec::kPcm) return false;
  *format = wav.Pcm();
  return format->Valid();
}

SndDevice::SndDevice(plat::WindowHandle window) : m_window(window) {
  // There is one kind of driver here, never a VxD.
  m_driverFlag = 1;
  if (!plat::OpenAudio()) return;
  m_device = true;
  m_caps = plat::GetAudioCaps();
  plat::PcmFormat format;
  if (!ReadFormatTemplate(44, 2, 2, &format)) return;  // a device without a primary buffer
  if (!plat::SetPrimaryFormat(format)) {
    // Clearing m_device along with the close keeps the destructor from closing the audio a second
    // time.
    plat::CloseAudio();
    m_device = false;
    return;
  }
  m_primaryFormat = plat::GetPrimaryFormat();
  m_primary = true;
}

SndDevice::~SndDevice() {
  ReleasePrimary();
  if (m_device) plat::CloseAudio();
  m_device = false;
}

void SndDevice::ReleasePrimary() { m_primary = false; }
