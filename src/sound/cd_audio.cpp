// CD audio that records what was asked for and plays nothing.
#include "sound/cd_audio.h"

CdAudio g_CdAudio;

void PlayCdTrack(int track, int loops, int /*wait*/) {
  g_CdAudio.track = track;
  g_CdAudio.loops = loops;
  if (!g_CdAudio.open) return;
  if (track == 0) g_CdAudio.Stop();
  else g_CdAudio.Play(track);
}
