// A streaming channel: channel 0 music, 1 voice effects, 2 sound effects.
//
// A channel plays one file at a time (Ogg Vorbis, PCM WAV, or MS-ADPCM WAV) from one buffer of
// 90,112 bytes in two halves of 45,056. Sounds that fit are laid into memory (once, or repeated
// copies in the first half when a copy fits in one half); longer ones stream, a worker thread
// refilling the half that has played. When a play ends the worker posts the end message
// (plat::msg::kSoundEnd, wparam 0xFFFA, lparam the channel) to the channel's window, exactly
// once per play that started a worker, whatever way the worker ends.
//
// Play, Stop, SetFormat, construction and destruction belong to the window thread. Stop is safe
// to call again from a handler it dispatches (the nested call returns at once); the destructor
// stops and joins, so no worker outlives its object.
#pragma once
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/message.h"
#include "platform/sync.h"
#include "platform/wav.h"
#include "sound/ogg_stream.h"
#include "sound/snd_device.h"
#include "sound/stream_worker.h"

constexpr uint32_t kChannelBufferBytes = 90112;
constexpr uint32_t kChannelHalfBytes = 45056;

class DirSnd : public StreamWorker {
 public:
  // A channel with the "vA440201" format; without the template it has no buffer.
  DirSnd(SndDevice* device, plat::WindowHandle window, int channel);
  virtual ~DirSnd();
  DirSnd(const DirSnd&) = delete;
  DirSnd& operator=(const DirSnd&) = delete;

  // Replaces the buffer with one of the template's format. 1 on success; 0 leaves the channel
  // without a buffer.
  int SetFormat(int khz, int bytes, int channels);
  // plays: 1 once, 2..254 that many times, 255 endless, 0 prepares without starting.
  // volume in hundredths of a decibel. 1 when playback was set up, 0 on failure (nothing plays,
  // no worker, no end message).
  int Play(const char* path, int plays, int32_t volume);
  // Silences and stops the channel and returns when its worker has ended. tag is not used.
  void Stop(int tag);
  // Intro and loop: switches the Ogg source to m_loopPath; clears g_BgmIntroLoop. 1 on success.
  int OpenLoopFile();
  void CloseEvents();
  void CloseAcm();
  // The worker.
  void StreamThread();

  int Channel() const { return m_channel; }

 private:
  bool OpenOgg(const char* real_path);
  void CloseOgg();
  int PlayOgg(int plays);
  int PlayWav(int plays);
  int PlayAdpcm(int plays);
  int PlayPcm(int plays);
  int StartPlay(int plays, int32_t volume);
  void LayCopies(uint8_t* half, uint32_t n);
  void FillHalf(uint8_t* dst);
  void FillFromWork(uint8_t* dst);
  void FillPcmHalf(uint8_t* dst);
  void DecodeMore();
  uint32_t ConvertAdpcm(uint8_t* dst, uint32_t cap);
  bool RestartSource();
  void OnPosition(plat::SoundBuffer& buf);

  uint32_t m_dataRead = 0;
  plat::WavReader m_wav;
  bool m_acmOpen = false;
  uint32_t m_kind = 0;     // 0 PCM WAV (or copies from memory), 1 MS-ADPCM WAV, 2 Ogg Vorbis
  uint32_t m_workPos = 0;  // 0xFFFFFFFF one-shot or PCM from the file; top byte 0xFF copies
  uint32_t m_srcEnd = 0;
  std::vector<uint8_t> m_srcBuffer;  // ADPCM source, 11,264 bytes
  std::vector<uint8_t> m_wkBuffer2;  // decoded work buffer, 90,112 bytes
  uint32_t m_chunk = 11264;
  uint32_t m_srcLen = 0;  // ADPCM bytes held in m_srcBuffer
  uint32_t m_workLen = 0;
  bool m_closingEvents = false;
  bool m_closingAcm = false;
  uint32_t m_notifyLength = 0;
  OggStream m_ogg;
  bool m_oggOpen = false;
  OggVorbis_File m_vf{};
  bool m_introLoop = false;  // this play is an intro followed by m_loopPath
  char m_loopPath[kSoundPathMax] = {};
};

extern DirSnd* g_SndChannel[3];
// Set by sound control before each music start: channel 0's next play is an intro whose loop
// file has "L" before the extension. Defined here.
extern uint8_t g_BgmIntroLoop;

// The fade step of sound control, run by every channel worker after each wake.
void StepSoundFades();

// The loop file of an intro: "L" before the last '.' of the file name. False when there is no
// '.' in the name or the result does not fit in cap.
bool MakeLoopPath(const char* path, char* out, size_t cap);
