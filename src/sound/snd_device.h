// The sound device: the output device, its capabilities and the primary buffer's format, and the
// format templates every channel buffer takes its format from.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/audio.h"
#include "platform/message.h"

// Names of the format templates: kHz, bytes per sample and channels, two digits each.
constexpr size_t kSoundPathMax = 260;
// wparam of the end message of a channel or the voice player (lparam: the channel).
constexpr uint32_t kSoundEndWparam = 0xFFFA;
// The plays count that never ends.
constexpr int kPlaysEndless = 255;

class SndDevice {
 public:
  // Opens the device; m_device stays false when there is none (the caller then deletes the
  // object). Without the "vA440202" template there is a device but no primary buffer.
  explicit SndDevice(plat::WindowHandle window);
  virtual ~SndDevice();
  SndDevice(const SndDevice&) = delete;
  SndDevice& operator=(const SndDevice&) = delete;

  void ReleasePrimary();

  bool m_device = false;   // the device is open
  bool m_primary = false;  // the primary buffer exists with the template's format
  plat::AudioCaps m_caps;  // device capabilities
  plat::PcmFormat m_primaryFormat;
  // -1 not determined, 0 the sound driver is a VxD, 1 another kind of driver (always 1 here).
  int32_t m_driverFlag = -1;
  plat::WindowHandle m_window = 0;
};

extern SndDevice* g_SndDevice;
// 0 no device, 1 usable, 2 no secondary-buffer formats, 3 no secondary rates (set by the
// sound set-up).
extern int32_t g_DsState;

// Game path of the template for (kHz, bytes per sample, channels): under g_InstallDir when
// g_InstVoice1 is set, else under the disc root and folder. False when it does not fit in cap.
bool FormatTemplatePath(char* out, size_t cap, int khz, int bytes, int channels);
// Reads the "fmt " chunk of that template (only a PCM template is accepted).
bool ReadFormatTemplate(int khz, int bytes, int channels, plat::PcmFormat* format);
