// The music commands: play, wait for the end, the fades with the next picture, the timed fades
// and the cross-fade; and the wait for CD audio.
#include "save/options.h"
#include "script/message_command.h"
#include "script/script_state.h"
#include "script/image.h"
#include "script/sound_commands.h"
#include "shell/waits.h"
#include "sound/cd_audio.h"

namespace {

// With this setting both wait commands return right after their operands are read.
constexpr int32_t kMusicOff = 2;            // BGM=
constexpr int32_t kSilentVolume = -3000;    // the music's volume setting while a fade-in starts
// The fade states a picture transition carries out.
constexpr int32_t kOutWithPicture = 1;
constexpr int32_t kInWithPicture = 2;

struct MusicOps {
  uint16_t n, loops, wait;
};

// Each word is read in a statement of its own because every read moves the script position; as
// arguments of one call their order would be unspecified.
MusicOps ReadMusicOps() {
  MusicOps o;
  o.n = ScriptReadU16();
  o.loops = ScriptReadU16();
  o.wait = ScriptReadU16();
  return o;
}

void StopMusic() { PlayBgm(0, 0, 0); }

// Changes the loop count of the music that is playing without starting the track again.
void SetMusicLoops(int loops) { g_BgmParam = g_BgmLoops = loops; }

}  // namespace

CmdResult CmdBgmPlay() {
  const MusicOps o = ReadMusicOps();
  if (g_ScriptFault) return CmdResult::Continue;
  // Only a different track is stopped first; the same number goes straight to PlayBgm. While
  // skipping, PlayBgm gets the new track without a stop before it.
  if (!IsSkipping() && g_BgmNo != 0 && g_BgmNo != o.n) StopMusic();
  PlayBgm(o.n, o.loops, o.wait);
  return CmdResult::Continue;
}

CmdResult CmdBgmWaitEnd() {
  const uint16_t kind = ScriptReadU16();
  if (g_ScriptFault || g_OptBgm == kMusicOff || g_ReadMode > 0) return CmdResult::Continue;
  // Endless music keeps the wait until the player clicks (or the program quits), as the
  // scenario asks.
  g_ScriptWaiting = 1;
  // Ends when g_BgmNo reads 0 or when the second wait of a pass returns non-zero, which also stops
  // the music. With no track at the start the body never runs.
  while (g_BgmNo != 0) {
    WaitTime(0, 200);
    DrainBgmEndNotices();
    if (WaitTime(1, kind) != 0) {
      StopMusic();
      break;
    }
  }
  g_ScriptWaiting = 0;
  return CmdResult::Continue;
}

CmdResult CmdBgmPlayFadeIn() {
  const MusicOps o = ReadMusicOps();
  if (g_ScriptFault) return CmdResult::Continue;
  if (IsSkipping()) {
    PlayBgm(o.n, o.loops, o.wait);
    return CmdResult::Continue;
  }
  // The setting is lowered only across the start of the track, so that the track begins at -3000,
  // and it is put back before the fade is chosen. Without the restore, later music would keep the
  // low setting.
  const int32_t saved = g_ChannelVolume[0];
  g_ChannelVolume[0] = kSilentVolume;
  if (g_BgmNo != 0 && g_BgmNo != o.n) StopMusic();
  PlayBgm(o.n, o.loops, o.wait);
  g_ChannelVolume[0] = saved;
  // With effect speed 0 no picture transition is left to carry the fade, so a channel that has a
  // buffer is ramped here. Otherwise state 2 waits for the next picture.
  if (g_EffectSpeed == 0 && g_SoundBackend->HasBuffer(0)) {
    RampChannelAtOnce(0, true);
  } else {
    SetFadeState(&g_BgmFade, kInWithPicture);
  }
  return CmdResult::Continue;
}

CmdResult CmdBgmFadeOut() {
  if (g_BgmParam == 0) return CmdResult::Continue;
  if (IsSkipping()) {
    StopMusic();
  } else if (g_EffectSpeed == 0 && g_SoundBackend->HasBuffer(0)) {
    // The ramp has to come before the stop, which would leave it no music to lower.
    RampChannelAtOnce(0, false);
    StopMusic();
  } else {
    SetFadeState(&g_BgmFade, kOutWithPicture);
  }
  return CmdResult::Continue;
}

CmdResult CmdBgmPlayTimed() {
  const MusicOps o = ReadMusicOps();
  const uint16_t t = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  // The track already runs, so it takes only the new loop count; wait and t go unused.
  if (o.n == g_BgmNoCopy) {
    SetMusicLoops(o.loops);
  } else if (IsSkipping()) {
    PlayBgm(o.n, o.loops, o.wait);
  } else {
    PlayBgmFadeIn(o.n, o.loops, o.wait, t);
  }
  return CmdResult::Continue;
}

CmdResult CmdBgmFadeOutTimed() {
  const uint16_t t = ScriptReadU16();
  if (g_ScriptFault || g_BgmParam == 0) return CmdResult::Continue;
  if (IsSkipping()) {
    StopMusic();
  } else if (StartTimedFadeOut(0, t, Fade::kOut, true)) {
    StopMusic();
  }
  return CmdResult::Continue;
}

CmdResult CmdBgmCrossFade() {
  const MusicOps o = ReadMusicOps();
  const uint16_t t = ScriptReadU16();
  const uint16_t f = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  // Queued before the fade-out is started, so that the entry is in place when a kOutSwitch fade
  // needs it. Each branch that keeps or starts the track itself clears the entry again; it stays
  // only when StartTimedFadeOut returns false.
  SetQueuedStart(&g_BgmQueued, o.n, o.loops, f);
  const auto clear_queue = [] { SetQueuedStart(&g_BgmQueued, 0, 0, 0); };
  if (o.n == g_BgmNoCopy) {
    SetMusicLoops(o.loops);
    clear_queue();
  } else if (IsSkipping()) {
    PlayBgm(o.n, o.loops, 0);
    clear_queue();
  } else if (g_BgmParam == 0) {
    // With no music to fade out, t goes unused and f becomes the length of the fade-in.
    PlayBgmFadeIn(o.n, o.loops, o.wait, f);
    clear_queue();
  } else if (StartTimedFadeOut(0, t, Fade::kOutSwitch, true)) {
    StopMusic();
    PlayBgm(o.n, o.loops, 0);
    clear_queue();
  }
  return CmdResult::Continue;
}

CmdResult CmdWaitCdAudio() {
  const uint16_t kind = ScriptReadU16();
  const uint16_t var = ScriptReadU16();
  if (g_ScriptFault || g_OptBgm == kMusicOff) return CmdResult::Continue;
  g_ScriptWaiting = 1;
  while (g_CdAudio.open) {
    WaitTime(0, 200);
    const int early = WaitTime(1, kind);
    // Written on each pass: 0 while the wait goes on, the non-zero answer when it was cut short.
    // If no CD audio is open at the start, the variable keeps its old value.
    ScriptSetVar(var, static_cast<uint16_t>(early));
    if (early != 0) {
      PlayCdTrack(0, 0, 0);
      break;
    }
  }
  g_ScriptWaiting = 0;
  return CmdResult::Continue;
}
