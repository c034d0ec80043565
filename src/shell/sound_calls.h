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
// the voice player after it, the device next, the waveOut players last. The wait for a worker is
// bounded (a few seconds of clock time, reported on stderr): a player whose worker did not end is
// kept, not deleted, and the release goes on.
void ReleaseSoundChannels();
void ReleaseVoicePlayer();
void ReleaseSoundDevice();           // the primary buffer with the device
void ReleaseWavePlayers();           // closes g_WaveSe, g_WaveBgm and g_WaveVoice
// The players kept by a release because their worker still ran; those that have ended since are
// deleted first.
int SoundPlayersLeftRunning();
