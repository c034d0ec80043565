// Waiting for the voice of the shown message. The end notice of the voice clears g_VoicePlaying;
// a wait also ends when the player itself has nothing playing any more (a lost notice, a device
// that failed) and at the latest one second after the clip's own length.
#pragma once
#include <cstdint>

// The message command notes when it started the voice of the message (g_MsgVoiceNo, g_MsgVoiceId).
void NoteMessageVoiceStart();

// The clip's length in milliseconds as its Ogg stream gives it; 0 when the clip cannot be read.
uint32_t VoiceClipMs(int archive, uint32_t offset);

// Whether the back-end in use still plays a voice.
bool VoicePlayerPlaying();

// One wait for the message's voice: the latest time it may last, taken when the wait begins.
class VoiceWait {
 public:
  VoiceWait();
  // g_VoicePlaying, the player still playing, and the latest time not reached.
  bool GoesOn() const;

 private:
  bool capped_ = false;
  uint32_t deadline_ = 0;
};
