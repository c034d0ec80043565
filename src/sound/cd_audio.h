// CD audio: the BGM= value 0 selects it, but no CD device is ever opened, so it plays nothing.
#pragma once
#include <cstdint>

struct CdAudio {
  int32_t track = 0;  // the track the script asked for last
  int32_t loops = 0;
  bool open = false;  // never true: there is no CD device
  void Play(int) {}
  void Repeat(int) {}
  void Stop() {}
};
extern CdAudio g_CdAudio;

// Records the track and its loops; nothing is heard.
void PlayCdTrack(int track, int loops, int wait);
