// The voice player: channel 3, Ogg Vorbis clips from the voice archives.
//
// Built like a streaming channel, with a buffer of 180,224 bytes in two halves of 90,112. A clip
// that decodes to at most one half is decoded whole and its archive closed at once; longer clips
// stream. The end message (plat::msg::kSoundEnd, wparam 0xFFFA, lparam 3) is posted once per clip
// that started a worker. Play, Stop, SetFormat and destruction belong to the window thread.
#pragma once
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/message.h"
#include "platform/sync.h"
#include "sound/ogg_stream.h"
#include "sound/snd_device.h"
#include "sound/stream_worker.h"
#include "sound/voice_list.h"

constexpr uint32_t kVoiceBufferBytes = 180224;
constexpr uint32_t kVoiceHalfBytes = 90112;

class DirVSnd : public StreamWorker {
 public:
  // Reads "VOICE.LST" and, while g_DsState is 1, makes the buffer from the "vA440201" template.
  DirVSnd(SndDevice* device, plat::WindowHandle window, int channel);
  virtual ~DirVSnd();
  DirVSnd(const DirVSnd&) = delete;
  DirVSnd& operator=(const DirVSnd&) = delete;

  int SetFormat(int khz, int bytes, int channels);  // only while g_DsState is 1
  // The clip at offset of archive (0..36). 1 when it started, 0 otherwise (nothing plays, no
  // worker, no end message).
  int Play(int archive, uint32_t offset, int plays, int32_t volume);
  void Stop(int tag);
  void CloseEvents();
  void CloseAcm() {}  // clips need no converter
  void VoiceThread();

  const VoiceArchiveList& List() const { return m_list; }
  int CurrentArchive() const { return m_curArchive; }

 private:
  void CloseClip();
  bool OpenClip(int archive, uint32_t offset);
  void FillHalf(uint8_t* dst);

  uint32_t m_kind = 2;
  uint32_t m_workPos = 0;
  uint32_t m_srcEnd = 0;
  std::vector<uint8_t> m_wkBuffer;  // 90,112 bytes
  uint32_t m_workLen = 0;
  OggStream m_ogg;
  OggVorbis_File m_vf{};
  bool m_vfOpen = false;
  VoiceArchiveList m_list;
  std::FILE* m_file = nullptr;  // the open archive (owned by the decoder once it is open)
  uint32_t m_clipLength = 0;
  int8_t m_curArchive = -1;
  uint32_t m_clipOffset = 0;  // O of the open clip
  uint32_t m_clipBase = 0;    // O + 4
};

extern DirVSnd* g_VoicePlayer;
