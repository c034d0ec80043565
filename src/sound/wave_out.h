// The waveOut streaming players: a ring of three buffers that the device's done callback refills,
// from an Ogg Vorbis file, a WAV file (any format the device takes) or a voice clip.
//
// Three static players: g_WaveSe (sound effects, type 2, or the one shared stream, type 0),
// g_WaveBgm (music, type 0) and g_WaveVoice (voices, type 3). When a play has played out the
// player posts kWaveOutEnd (wparam kWaveOutEndWparam, lparam m_type) to its window, once.
//
// Open, OpenVoice, Play, Stop and Close belong to the window thread; WaveOutProc runs on the
// device's callback thread. One lock per player serialises the two; Stop and Close never hold it
// while they reset or close the device, so a callback in flight always finishes first.
#pragma once
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/message.h"
#include "platform/wav.h"
#include "platform/waveout.h"
#include "sound/ogg_stream.h"
#include "sound/snd_device.h"
#include "sound/voice_list.h"

constexpr uintptr_t kWaveOutEndWparam = 0xFFF8;
constexpr uint32_t kWaveBufferFrames = 45056;
constexpr int kWaveBufferCount = 3;

class WaveOut {
 public:
  WaveOut() = default;
  ~WaveOut();
  WaveOut(const WaveOut&) = delete;
  WaveOut& operator=(const WaveOut&) = delete;

  // type 0 stereo music (or the shared stream), 2 mono sound effects, 3 mono voices (reads
  // "VOICE.LST"; refused lines are told once, in a box captioned "WaveOut").
  void Init(int type);
  // Opens an Ogg Vorbis or WAV file (game path) and the device; the result is in m_error.
  void Open(const char* path);
  // Opens the clip at offset of voice archive archive (0..36) and the device.
  void OpenVoice(int archive, uint32_t offset);
  // plays: 0 and 1 once, n n times, 255 endless. wait is not used.
  void Play(plat::WindowHandle window, int plays, int wait);
  void Stop();
  void Close();
  // The intro has ended: the loop file becomes the Ogg source. 1 on success.
  int ReopenLoop();
  void OpenDevice();
  static void WaveOutProc(plat::WaveOutDevice* device, uint32_t msg, uintptr_t instance, plat::WaveHeader* header);

  // For sound control and the end handler (window thread).
  bool IsOpen();
  bool IsPlaying();
  int32_t Error();

  std::vector<uint8_t> m_buf[kWaveBufferCount];
  uint32_t m_bufSize = 0;
  int32_t m_curBuf = 0;
  VoiceArchiveList m_list;
  bool m_listRead = false;
  uint32_t m_clipLength = 0;
  int8_t m_archive = -1;
  uint32_t m_clipBase = 0;
  int32_t m_error = 0;  // 0 none, 1 no usable file or no device, 2 the clip is no Ogg Vorbis stream
  int32_t m_open = 0;
  int32_t m_playing = 0;
  int32_t m_plays = 0;
  OggStream m_ogg;
  OggVorbis_File m_vf{};
  bool m_vfOpen = false;
  plat::WindowHandle m_window = 0;
  plat::WaveHeader m_hdr[kWaveBufferCount];
  int32_t m_eof = 0;
  int32_t m_fill = 0;  // bytes put into the last buffer filled; -1 the stream has played out
  uint32_t m_wavRead = 0;
  int32_t m_isOgg = 0;
  std::unique_ptr<plat::WaveOutDevice> m_device;
  int32_t m_type = 0;
  plat::WavReader m_wav;
  int32_t m_khz = 44, m_bytesPerSample = 2, m_channels = 2;
  plat::WavFormat m_format;  // what the device is opened with
  bool m_introLoop = false;  // this play starts with an intro; m_loopPath follows it
  char m_loopPath[kSoundPathMax] = {};
  bool m_posted = false;     // the end message of this play went out

 private:
  void ReadList();
  void CloseSource();
  void TakeOggFormat();
  int32_t FillBuffer(int index);
  uint32_t ReadSource(uint8_t* dst, uint32_t n);
  void Rewind();
  uint8_t Silence() const { return m_bytesPerSample == 1 ? 0x80 : 0x00; }
  void PostEnd();

  std::recursive_mutex m_mutex;
};

extern WaveOut g_WaveSe;
extern WaveOut g_WaveBgm;
extern WaveOut g_WaveVoice;
