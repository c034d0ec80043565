/*
 * Measures voice clips and bounds the wait for a message's voice. NoteMessageVoiceStart must run
 * before a VoiceWait is built, because the constructor adds the clip's length to that start time;
 * GoesOn then checks the playing flag, the active player and this limit. Without a noted start or
 * a readable length the wait has no time limit.
 */
#include "script/voice_wait.h"

#include <vorbis/vorbisfile.h>

#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "save/options.h"
#include "script/message_state.h"
#include "sound/dir_vsnd.h"
#include "sound/ogg_stream.h"
#include "sound/snd_device.h"
#include "sound/sound_control.h"
#include "sound/voice_list.h"
#include "sound/wave_out.h"

namespace {

constexpr uint32_t kVoiceGraceMs = 1000;

uint32_t g_VoiceStartedAt = 0;
bool g_VoiceStartKnown = false;

// The voice list as the waveOut players read it, kept while the game folder stays the same.
const VoiceArchiveList& WaveVoiceList() {
  static VoiceArchiveList list;
  static std::string read_for;
  const std::string where = plat::CurrentFolder() + "|" + g_InstallDir;
  // The list is read again only when the current folder or g_InstallDir has changed since the last
  // read.
  if (read_for != where) {
    list = VoiceArchiveList{};
    ReadVoiceList("VOICE.LST", &list);
    read_for = where;
  }
  return list;
}

}  // namespace

void NoteMessageVoiceStart() {
  g_VoiceStartedAt = plat::NowMs();
  g_VoiceStartKnown = true;
}

uint32_t VoiceClipMs(int archive, uint32_t offset) {
  // The clip data begins 4 bytes past offset, so a larger offset would wrap in 32 bits: 0xFFFFFFFC
  // + 4 gives 0.
  if (archive < 0 || archive >= VOICE_FILE_CNT || offset > 0xFFFFFFFBu) return 0;
  const VoiceArchiveList& list =
      (g_OptDsNoUse == 0 && g_DsState == 1 && g_VoicePlayer != nullptr) ? g_VoicePlayer->List()
                                                                       : WaveVoiceList();
  std::FILE* f = OpenVoiceArchive(list, archive);
  if (f == nullptr) return 0;
  uint32_t length = 0;
  if (!ReadClipLength(f, offset, &length)) {
    std::fclose(f);
    return 0;
  }
  OggStream ogg;
  ogg.SetWindow(f, offset + 4, length);
  OggVorbis_File vf{};
  if (ogg.Open(&vf) != 0) {
    // After a failed open the archive must be closed here; after a successful one ov_clear does
    // it.
    std::fclose(f);
    return 0;
  }
  const double seconds = ov_time_total(&vf, -1);
  ov_clear(&vf);  // closes the file
  if (!(seconds > 0) || seconds > 3600.0) return 0;
  return static_cast<uint32_t>(seconds * 1000.0 + 0.5);
}

bool VoicePlayerPlaying() {
  if (g_OptDsNoUse != 0) return g_WaveVoice.IsPlaying();
  if (g_DsState == 1) {
    if (g_VoicePlayer == nullptr) return false;
    if (g_VoicePlayer->WorkerRunning()) return true;
    const auto buffer = g_VoicePlayer->Buffer();
    return buffer != nullptr && buffer->IsPlaying();
  }
  return g_WaveSe.IsPlaying();
}

VoiceWait::VoiceWait() {
  if (!g_VoiceStartKnown || g_MsgVoiceNo < 0) return;
  const uint32_t ms = VoiceClipMs(g_MsgVoiceNo, static_cast<uint32_t>(g_MsgVoiceId));
  if (ms == 0) return;
  capped_ = true;
  // Counted from the voice's start, not the wait's: started at 10000 with a 2500 ms clip, the
  // limit is 13500.
  deadline_ = g_VoiceStartedAt + ms + kVoiceGraceMs;
}

bool VoiceWait::GoesOn() const {
  if (g_VoicePlaying == 0 || !VoicePlayerPlaying()) return false;
  return !capped_ || plat::TimeBefore(plat::NowMs(), deadline_);
}
