// Sound control: sound numbers to files to the back-end chosen at start-up (DirectSound channels
// and the voice player, three waveOut players, or one shared waveOut stream); the now-playing
// numbers that saves record; volumes, fades, ducking under voices, skipping and end notices.
//
// Everything runs on the window thread except StepSoundFades, which the channel workers also run.
// The fade states, their control records and queues are read and written only under SoundLock()
// (sound_lock.h), which the channels also hold while they replace a buffer; so a worker's late
// step can never stop music that the window thread has just started.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/audio.h"

// ---- The back-end (the DirectSound side; the waveOut players are called directly) -----------

// Channels 0 music, 1 voice effects, 2 sound effects; 3 the voice player.
class SoundBackend {
 public:
  virtual ~SoundBackend() = default;
  // Creates g_SndDevice; false when there is no device. caps and the driver kind on success.
  virtual bool CreateDevice(plat::AudioCaps* caps, int* driver_flag) = 0;
  virtual void DeleteDevice() = 0;
  virtual void CreateVoicePlayer() = 0;
  virtual bool HasChannel(int channel) = 0;  // 3: the voice player exists
  virtual void CreateChannel(int channel) = 0;
  virtual bool HasBuffer(int channel) = 0;
  virtual int Play(int channel, const char* path, int plays, int32_t volume) = 0;
  virtual int PlayVoice(int archive, uint32_t offset, int plays, int32_t volume) = 0;
  virtual void Stop(int channel) = 0;
  // The playing sound keeps playing with plays left (the same music asked for again).
  virtual void SetPlaysLeft(int channel, int plays) = 0;
  virtual void SetVolume(int channel, int32_t centibels) = 0;
  virtual int32_t GetVolume(int channel) = 0;
  // The channel (3: the voice player) still plays: its worker runs or its buffer plays.
  virtual bool IsPlaying(int channel) { return HasBuffer(channel); }
};
// The DirectSound channels and voice player (sound_setup.cpp); tests put a recorder here.
extern SoundBackend* g_SoundBackend;
SoundBackend* DirectSoundBackend();

// ---- State --------------------------------------------------------------------------------------

// FadeState values.
namespace Fade {
constexpr int32_t kNone = 0;
constexpr int32_t kIn = -2;
constexpr int32_t kOut = -1;
constexpr int32_t kStopPending = -3;
constexpr int32_t kOutSwitch = -5;
constexpr int32_t kStartPending = -7;
}  // namespace Fade

struct FadeControl {
  int32_t steps = 0;
  int32_t step = 0;
  int32_t target = -10000;
  uint32_t next = 0xFFFFFFFF;  // clock time of the next step
};
struct QueuedSound {
  int32_t no = 0;
  int32_t param = 0;
  int32_t time = 0;  // fade time, tenths of a second
};

extern int32_t g_BgmNo, g_BgmLoops, g_BgmNoCopy, g_BgmParam;
extern int32_t g_SeNo, g_SeLoops, g_SeFlag;
extern int32_t g_VseNo, g_VseLoops, g_LoopVseNo, g_LoopVseParam;
extern int32_t g_VoicePlaying, g_BgmDucked;
extern int32_t g_BgmFade, g_VseFade;
extern FadeControl g_BgmFadeCtl, g_VseFadeCtl;
extern QueuedSound g_BgmQueued, g_VseQueued;
extern const uint8_t g_BgmLoopTable[18];
// The sound-effect queue of script commands 178 to 180.
constexpr int kSeQueueSlots = 4;
extern int32_t g_SeQueueIndex, g_SeQueueCount;
extern char g_SeQueue[kSeQueueSlots][260];
extern int32_t g_SeQueueArg[kSeQueueSlots];
// Speaker groups: row r's first code is "01".."04"; no match is group 4.
extern char g_VoiceGroupCodes[4][8][3];
// The speaker code of a voice is in bytes 2 and 3 (defined by the message text).
extern char g_MsgBuf[];
extern int32_t g_SoundSetupDone;

// ---- Paths (sound_paths.cpp) --------------------------------------------------------------------

void BuildBgmPath(char* out, size_t cap, int n);
void BuildVsePath(char* out, size_t cap, int n);
void BuildSePath(char* out, int n);  // out has room for 260 bytes
void BuildSePath(char* out, size_t cap, int n);
void QueueSe(int n, int32_t arg);

// ---- Entry points -------------------------------------------------------------------------------

int PlayBgm(int n, int loops, int wait);
int PlayBgmFadeIn(int n, int loops, int wait, int time);
int PlaySe(int n, int loops, int wait);
int PlayVoiceSe(int n, int loops, int unused);
int PlayVoiceSeFadeIn(int n, int loops, int wait, int time);
void PlayVoice(int archive, int32_t offset);
void StopVoice();
int PlayByChannel(int n, int loops, int channel);
int PlaySoundFile(const char* path, int loops, int channel);
int PlaySeWaveOut(int n, int loops, int wait);
int PlayBgmWaveOut(int n, int loops, int wait);
int PlayBgmShared(int n, int loops, int wait);

void StepSoundFades();
// The wait turn's sound work: a fade step, then the pending stops (-3) and starts (-7).
void SoundTick();
// The interpreter's per-command work: a music or voice-effect fade waiting to stop (-3) stops now.
void StopPendingSounds();
void DuckForVoice();
void UnduckBgm();
void UnduckVoiceSe();
void UnduckAfterVoice();
void DrainBgmEndNotices();
void DrainVoiceEndNotices(int unduck);
void WaitVoiceSeEnd();
void WaitSeEnd();

// Helpers shared by the sound files.
bool SoundSkipping();
// A volume for a buffer: ScaleVolume kept inside -10000..0.
int32_t BufferVolume(int v, int percent);
int32_t ChannelTarget(int channel);  // channel volume by the master percentage
int32_t DuckedBgmVolume();
bool DirectSoundPath();  // DSNOUSE 0 and a usable device

// The one shared waveOut stream (g_WaveSe while DSNOUSE is 0 and the device is not usable) plays
// music, sound effects and voices in turn; what it holds now is kept here.
enum class SharedSound { kNone, kMusic, kSe, kVoice };
bool SharedStreamPath();
SharedSound SharedStreamHolds();
// kind takes the stream: the sound of another kind that it held is cut by the open that follows,
// so that kind's now-playing numbers (or g_VoicePlaying) are cleared now.
void TakeSharedStream(SharedSound kind);
// The stream was closed (by its end message or a stop): the numbers of what it held are cleared
// and it holds nothing.
void SharedStreamClosed();
