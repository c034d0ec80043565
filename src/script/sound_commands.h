// The script's sound and movie commands, the state they own and the steps they share.
//
//   cmd_music.cpp           21/86 play, 22 wait for the end, 23 fade in, 24 fade out with the
//                           next picture, 25 timed fade-in, 26 timed fade-out, 27 cross-fade,
//                           8 wait for CD audio
//   cmd_sound_effects.cpp   170-173 the looping voice effects, 178-180 sound effects and their
//                           queue
//   cmd_sound_switches.cpp  88 BGM=, 144 SE=, 169 VOICE=, 28 OVERLAP= pushed and restored
//   cmd_voices.cpp          140 the sample voices, 165 a random voice line, 168 wait for the voice
//   cmd_system_voice.cpp    162 a system voice played or installed as a desktop sound
//   cmd_movie.cpp           4 a movie
//   sound_command_steps.cpp the shared steps and RegisterSoundCommands
//
// Fade states and fade control records are written only under SoundLock(), as the sound layer's
// workers read them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/command.h"
#include "sound/sound_control.h"

// ---- State ---------------------------------------------------------------------------------------

// A switch value kept by a push command until its restore (0xFF). A restore with nothing held
// leaves the switch as it is.
struct SavedSwitch {
  bool held = false;
  int32_t value = 0;
};
extern SavedSwitch g_SavedBgmMode, g_SavedSeMode, g_SavedVoiceMode, g_SavedEffectSpeed;

// The sample voices of the settings screen: archive and clip offset of character c's sample s,
// at index c x 3 + s. Indexes outside the table are ignored.
constexpr int kSampleVoiceCharacters = 18;
constexpr int kSampleVoicesEach = 3;
constexpr int kSampleVoiceCount = kSampleVoiceCharacters * kSampleVoicesEach;
extern uint32_t g_SampleVoiceArchive[kSampleVoiceCount];
extern uint32_t g_SampleVoiceOffset[kSampleVoiceCount];
extern uint8_t g_SampleVoiceSet[kSampleVoiceCount];  // 1 once a command set the entry

// The desktop event of system voice n (1-based) at n - 1; -1 for none.
constexpr int kSystemVoiceCount = 35;
extern const int32_t g_SysVoiceEvent[kSystemVoiceCount];

// The speaker-group digit of the last random voice line.
extern uint8_t g_VoiceGroupDigit;

// The number g_SeNo holds while a command waits for a sound it started itself.
constexpr int32_t kCommandSeNo = 0x63;

// ---- Steps ---------------------------------------------------------------------------------------

// Five volumes set back to back on channel (0 music, 1 voice effects): a fade-in from silence to
// the channel's volume, or a fade-out from it to silence.
void RampChannelAtOnce(int channel, bool fade_in);
// The timed fade-out of t tenths of a second on channel into fade state `state` (Fade::kOut or
// Fade::kOutSwitch). With fewer than 4 steps, may_ramp and the channel's buffer there, the
// channel is ramped out at once instead and true is returned (the caller stops or switches now).
bool StartTimedFadeOut(int channel, int t, int32_t state, bool may_ramp);
// A fade state or a queued start written under SoundLock().
void SetFadeState(int32_t* state, int32_t value);
void SetQueuedStart(QueuedSound* queued, int32_t no, int32_t param, int32_t time);

// Whether the back-end in use still plays channel 2 (sound effects) or the voice.
bool SeChannelPlays();
// A file played once on the waveOut sound-effect stream (or the shared stream), to its end: the
// stream's end message closes it. False when it could not be opened.
bool PlayFileOnWaveSe(const char* path);
// Waits for a sound a command started on channel 2 with g_SeNo = kCommandSeNo: turns of step_ms
// with wait kind `kind` until the end notice clears g_SeNo, the channel no longer plays, or
// max_ms have passed (0: no limit). A wait cut short by the player stops the sound. True when
// the player cut it short.
bool WaitCommandSe(uint32_t step_ms, uint32_t kind, uint32_t max_ms);
// The length of a WAV or Ogg Vorbis sound file (game path) in milliseconds; 0 when unreadable.
uint32_t SoundFileMs(const char* path);
// A game path from a format, bounded: false (and out empty) when it does not fit.
bool FormatSoundPath(char* out, size_t cap, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// ---- Commands ------------------------------------------------------------------------------------

CmdResult CmdBgmPlay();           // 21, 86
CmdResult CmdBgmWaitEnd();        // 22
CmdResult CmdBgmPlayFadeIn();     // 23
CmdResult CmdBgmFadeOut();        // 24
CmdResult CmdBgmPlayTimed();      // 25
CmdResult CmdBgmFadeOutTimed();   // 26
CmdResult CmdBgmCrossFade();      // 27
CmdResult CmdWaitCdAudio();       // 8
CmdResult CmdPushBgmMode();       // 88
CmdResult CmdPushSeMode();        // 144
CmdResult CmdPushVoiceMode();     // 169
CmdResult CmdPushEffectSpeed();   // 28
CmdResult CmdPlayVoiceSe();       // 170
CmdResult CmdPlayLoopSe();        // 171
CmdResult CmdLoopSeFadeOut();     // 172
CmdResult CmdLoopSeCrossFade();   // 173
CmdResult CmdPlaySe();            // 178
CmdResult CmdQueueSe();           // 179
CmdResult CmdPlayQueuedSe();      // 180
CmdResult CmdSetSampleVoice();    // 140
CmdResult CmdPlayRandomVoice();   // 165
CmdResult CmdWaitVoiceEnd();      // 168
CmdResult CmdSystemVoice();       // 162
CmdResult CmdPlayMovie();         // 4

void RegisterSoundCommands(CommandHandler* table);
