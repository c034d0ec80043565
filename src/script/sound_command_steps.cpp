// The steps the sound commands share: the immediate ramp, the timed fade-out set-up, fade state
// and queue writes under the sound lock, a file on the waveOut sound-effect stream, the bounded
// wait for a sound a command started, sound file lengths; and the commands' registration.
#include <vorbis/vorbisfile.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/wav.h"
#include "script/message_command.h"
#include "script/sound_commands.h"
#include "shell/utilities.h"
#include "shell/waits.h"
#include "sound/ogg_stream.h"
#include "sound/sound_lock.h"
#include "sound/wave_out.h"

namespace {

constexpr uint32_t kFadeStepMs = 50;
constexpr int32_t kFewestTimedSteps = 4;

constexpr size_t kLongestSoundFile = 64u << 20;

uint32_t OggMs(const std::vector<uint8_t>& bytes) {
  OggStream ogg;
  ogg.SetMemoryWindow(bytes.data(), bytes.size(), 0, static_cast<uint32_t>(bytes.size()));
  OggVorbis_File vf{};
  if (ogg.Open(&vf) != 0) return 0;
  const double seconds = ov_time_total(&vf, -1);
  ov_clear(&vf);
  // Written as a negated comparison so that a NaN is refused together with zero and the negative
  // error code of ov_time_total. Adding 0.5 rounds to the nearest millisecond: 1.2346 s gives
  // 1235.
  if (!(seconds > 0) || seconds > 3600.0) return 0;
  return static_cast<uint32_t>(seconds * 1000.0 + 0.5);
}

uint32_t WavMs(const std::vector<uint8_t>& bytes) {
  plat::WavReader wav;
  if (!wav.OpenMemory(bytes.data(), bytes.size())) return 0;
  const plat::WavFormat& f = wav.Format();
  if (f.avg_bytes_per_sec == 0) return 0;
  // The product is taken in 64 bits, since a data size above 4294967 bytes times 1000 would not
  // fit in 32. For example, 88200 bytes at 176400 bytes per second give 500 ms.
  const uint64_t ms = uint64_t{wav.DataSize()} * 1000 / f.avg_bytes_per_sec;
  return ms > 3600000 ? 0 : static_cast<uint32_t>(ms);
}

}  // namespace

SavedSwitch g_SavedBgmMode, g_SavedSeMode, g_SavedVoiceMode, g_SavedEffectSpeed;
uint32_t g_SampleVoiceArchive[kSampleVoiceCount] = {};
uint32_t g_SampleVoiceOffset[kSampleVoiceCount] = {};
uint8_t g_SampleVoiceSet[kSampleVoiceCount] = {};
uint8_t g_VoiceGroupDigit = 0;

void RampChannelAtOnce(int channel, bool fade_in) {
  const int32_t v = ChannelTarget(channel);
  static constexpr int kIn[5] = {0, 25, 50, 75, 100};
  static constexpr int kOut[5] = {100, 75, 50, 25, 0};
  // The percentages scale the channel's target volume through BufferVolume, with no wait between
  // the five calls.
  for (int p : fade_in ? kIn : kOut) g_SoundBackend->SetVolume(channel, BufferVolume(v, p));
}

bool StartTimedFadeOut(int channel, int t, int32_t state, bool may_ramp) {
  // A step lasts 50 ms, so a tenth of a second is two steps: t = 15 gives 30 steps, or 1.5
  // seconds. Only t below 2 falls under the four-step limit.
  const int32_t steps = t * 2;
  if (may_ramp && steps < kFewestTimedSteps && g_SoundBackend->HasBuffer(channel)) {
    RampChannelAtOnce(channel, false);
    return true;
  }
  // One lock covers both the control record and the state, so a worker holding it cannot see the
  // new state beside an old record. The ramp above returns without touching either.
  std::lock_guard<std::recursive_mutex> lock(SoundLock());
  FadeControl& ctl = channel == 0 ? g_BgmFadeCtl : g_VseFadeCtl;
  ctl = FadeControl{steps, 0, ChannelTarget(channel), plat::NowMs() + kFadeStepMs};
  (channel == 0 ? g_BgmFade : g_VseFade) = state;
  return false;
}

void SetFadeState(int32_t* state, int32_t value) {
  std::lock_guard<std::recursive_mutex> lock(SoundLock());
  *state = value;
}

void SetQueuedStart(QueuedSound* queued, int32_t no, int32_t param, int32_t time) {
  std::lock_guard<std::recursive_mutex> lock(SoundLock());
  *queued = QueuedSound{no, param, time};
}

bool SeChannelPlays() {
  if (DirectSoundPath()) return g_SoundBackend->IsPlaying(2);
  return g_WaveSe.IsPlaying();
}

bool PlayFileOnWaveSe(const char* path) {
  const bool shared = SharedStreamPath();
  if (g_WaveSe.IsOpen()) {
    g_WaveSe.Stop();
    g_WaveSe.Close();
    if (shared) SharedStreamClosed();
  }
  if (shared) TakeSharedStream(SharedSound::kSe);
  g_WaveSe.Open(path);
  // A failed open reports the shared stream closed again and leaves g_SeNo and g_SeLoops as they
  // were.
  if (g_WaveSe.Error() != 0 || !g_WaveSe.IsOpen()) {
    if (shared) SharedStreamClosed();
    return false;
  }
  // Set before Play, because the end notice clears g_SeNo: set afterwards, it could overwrite that
  // and make WaitCommandSe wait for a sound already over.
  g_SeNo = kCommandSeNo;
  g_SeLoops = 0;
  g_WaveSe.Play(plat::kMainWindow, 0, 1);
  return true;
}

// Each turn waits twice, first for step_ms, then with the given kind, where a nonzero result
// counts as the player's cut. Reaching the limit or finding the channel silent also stops the
// sound, but returns false.
bool WaitCommandSe(uint32_t step_ms, uint32_t kind, uint32_t max_ms) {
  const uint32_t deadline = plat::NowMs() + max_ms;
  bool cut = false;
  g_ScriptWaiting = 1;
  while (g_SeNo != 0) {
    WaitTime(0, step_ms);
    if (WaitTime(1, kind) != 0) {
      cut = true;
      PlayByChannel(0, 0, 2);
      break;
    }
    // The end notice may have come during the two waits; leaving here avoids stopping a sound that
    // has already ended.
    if (g_SeNo == 0) break;
    if (!SeChannelPlays() || (max_ms != 0 && !plat::TimeBefore(plat::NowMs(), deadline))) {
      PlayByChannel(0, 0, 2);
      break;
    }
  }
  g_SeNo = 0;
  g_ScriptWaiting = 0;
  return cut;
}

uint32_t SoundFileMs(const char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  std::vector<uint8_t> bytes;
  if (plat::ReadWholeFile(path, plat::PathOrigin::kGame, &bytes, kLongestSoundFile) != plat::FileError::kNone) {
    return 0;
  }
  // The content decides, not the file name: bytes for which WavMs gives 0 are tried as Ogg.
  const uint32_t wav = WavMs(bytes);
  return wav != 0 ? wav : OggMs(bytes);
}

bool FormatSoundPath(char* out, size_t cap, const char* format, ...) {
  if (cap == 0) return false;
  va_list args;
  va_start(args, format);
  const int r = std::vsnprintf(out, cap, format, args);
  va_end(args);
  // vsnprintf returns the length of the whole text without its terminator, so r equal to cap is
  // already cut: 8 characters need a cap of 9.
  if (r < 0 || static_cast<size_t>(r) >= cap) {
    out[0] = '\0';  // a cut path would name another file
    return false;
  }
  return true;
}

void RegisterSoundCommands(CommandHandler* table) {
  struct Entry {
    uint16_t code;
    CommandHandler handler;
  };
  static constexpr Entry kEntries[] = {
      {4, CmdPlayMovie},         {8, CmdWaitCdAudio},       {21, CmdBgmPlay},
      {22, CmdBgmWaitEnd},       {23, CmdBgmPlayFadeIn},    {24, CmdBgmFadeOut},
      {25, CmdBgmPlayTimed},     {26, CmdBgmFadeOutTimed},  {27, CmdBgmCrossFade},
      {28, CmdPushEffectSpeed},  {86, CmdBgmPlay},          {88, CmdPushBgmMode},
      {140, CmdSetSampleVoice},  {144, CmdPushSeMode},      {162, CmdSystemVoice},
      {165, CmdPlayRandomVoice}, {168, CmdWaitVoiceEnd},    {169, CmdPushVoiceMode},
      {170, CmdPlayVoiceSe},     {171, CmdPlayLoopSe},      {172, CmdLoopSeFadeOut},
      {173, CmdLoopSeCrossFade}, {178, CmdPlaySe},          {179, CmdQueueSe},
      {180, CmdPlayQueuedSe},
  };
  // Codes count from 1, so command 180 goes to index 179 and table needs at least 180 entries;
  // slots not named above keep their contents.
  for (const Entry& e : kEntries) table[e.code - 1] = e.handler;
}
