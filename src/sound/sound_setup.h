// The sound set-up at start-up: the device and its state, the DSNOUSE corrections, the voice
// player; the decisions that follow it (the two notices, the options written); the waveOut
// players; and the calls the shell makes into the players and the device.
#pragma once
#include <cstdint>

// The first PlaySoundFile: creates the device (g_DsState), corrects DSNOUSE, creates the voice
// player when VOICE2 is installed.
void SoundSetup();
// After the set-up: the notices (once per situation, remembered by DSMESSAGE and SOUNDOPT) and
// the switches they turn off, all stored with SetOption.
void ApplySoundDecisions(int32_t ds_state);
// Three waveOut players with DSNOUSE, else (no usable device) the device deleted and the one
// shared stream.
void SetupWavePlayers();
// Steps 15 to 17 of the second start-up stage in one: the set-up, the decisions, the voice off
// when VOICE2 is missing, the waveOut players.
void SoundStartupSetup();

// which 0 g_WaveSe, 1 g_WaveBgm, 2 g_WaveVoice.
void InitWavePlayer(int which, int type);
void DeleteSoundDevice();
// The player behind an end message of that type (0 music or the shared stream, 2 sound effects,
// 3 voice).
void CloseWavePlayer(int type);

extern int32_t g_DsState;
