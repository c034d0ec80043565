// The shell's calls into the sound objects: stopping a channel or the voice player whose sound
// has ended, and releasing every sound object when the program quits.
#pragma once

// Channels 0 music, 1 voice effects, 2 sound effects: the channel exists and its worker runs.
bool SoundChannelRunning(int channel);
void StopSoundChannel(int channel);  // DirSnd::Stop
bool VoicePlayerRunning();
void StopVoicePlayer();              // DirVSnd::Stop
// Each stops its objects, pumps messages while a worker still runs and deletes them; the
// pointers are cleared, so a second call does nothing. The channels go before the graphics engine,
// the voice player after it, the device last.
void ReleaseSoundChannels();
void ReleaseVoicePlayer();
void ReleaseSoundDevice();           // the primary buffer with the device
