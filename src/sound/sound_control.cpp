// Sound control: the now-playing state, music and sound effects on the DirectSound channels, and
// the channel-level play and stop of PlayByChannel and PlaySoundFile.
#include "sound/sound_control.h"

#include <algorithm>

#include "platform/clock.h"
#include "save/options.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/utilities.h"
#include "shell/waits.h"
#include "sound/cd_audio.h"
#include "sound/dir_snd.h"
#include "sound/sound_lock.h"
#include "sound/sound_setup.h"
#include "sound/wave_out.h"

// Turns sound numbers into playback and keeps the now-playing numbers in step with it. PlayBgm and
// PlaySe choose the route from g_OptDsNoUse and g_DsState. On the channel route PlayByChannel
// settles the old sound and builds the path, and PlaySoundFile sets the volume and calls the
// back-end; voice effects go through PlayVoiceSe instead. The waveOut routes meet in PlayOnWave,
// which also respects who holds the shared stream. Sound number 0 means stop, and an old sound has
// to be stopped and its end notice taken before the new number is stored.
int32_t g_BgmNo = 0, g_BgmLoops = 0, g_BgmNoCopy = 0, g_BgmParam = 0;
int32_t g_SeNo = 0, g_SeLoops = 0, g_SeFlag = 0;
int32_t g_VseNo = 0, g_VseLoops = 0, g_LoopVseNo = 0, g_LoopVseParam = 0;
int32_t g_VoicePlaying = 0, g_BgmDucked = 0;
int32_t g_BgmFade = 0, g_VseFade = 0;
FadeControl g_BgmFadeCtl, g_VseFadeCtl;
QueuedSound g_BgmQueued, g_VseQueued;
const uint8_t g_BgmLoopTable[18] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
int32_t g_SeQueueIndex = 0, g_SeQueueCount = 0;
char g_SeQueue[kSeQueueSlots][260] = {};
int32_t g_SeQueueArg[kSeQueueSlots] = {};
char g_VoiceGroupCodes[4][8][3] = {{"01"}, {"02"}, {"03"}, {"04"}};
int32_t g_SoundSetupDone = 0;

bool SoundSkipping() { return IsSkipping(); }

int32_t BufferVolume(int v, int percent) { return std::clamp(ScaleVolume(v, percent), -10000, 0); }

int32_t ChannelTarget(int channel) {
  // An unknown channel gets 0, the top of the -10000..0 range, and never indexes g_ChannelVolume.
  if (channel < 0 || channel > 2) return 0;
  return BufferVolume(g_ChannelVolume[channel], g_MasterVolume);
}

// Scales twice, by the master percentage and then by the ducking percentage; only the final result
// is clamped.
int32_t DuckedBgmVolume() { return BufferVolume(ScaleVolume(g_ChannelVolume[0], g_MasterVolume), g_DuckPercent); }

bool DirectSoundPath() { return g_OptDsNoUse == 0 && g_DsState == 1; }

namespace {

// The range check guards the 18-entry table: 5 gives 1, while 0, 18 or a negative number gives 0.
void SetBgmIntroLoop(int n) { g_BgmIntroLoop = n >= 0 && n < 18 ? g_BgmLoopTable[n] : 0; }

// 200 ms turns of the message-pumping wait while cond holds.
template <typename Cond>
void WaitWhile(Cond cond) {
  // cond reads numbers that are cleared when end messages are handled, so the loop has to pump
  // messages; sleeping alone would never end it.
  while (cond()) {
    WaitTime(0, 200);
    WaitTime(1, 0);
    plat::Sleep(1);
  }
}

void ClearBgmNumbers() {
  g_BgmNo = 0;
  g_BgmNoCopy = 0;
  g_BgmParam = 0;
}

}  // namespace

int PlayBgm(int n, int loops, int wait) {
  {
    // Workers step the fades under this same lock, so the old fade is cancelled here before any
    // route starts new music.
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    g_BgmFade = Fade::kNone;
  }
  SetBgmIntroLoop(n);
  if (g_OptDsNoUse != 0) return PlayBgmWaveOut(n, loops, wait);
  if (g_DsState != 1) return PlayBgmShared(n, loops, wait);
  // While skipping, the request is only noted in the copy and the parameter; g_BgmNo goes on
  // naming the music started earlier.
  if (SoundSkipping()) {
    g_BgmNoCopy = n;
    g_BgmParam = loops;
    return 1;
  }
  const int r = PlayByChannel(n, loops, 0);
  // An endless piece never ends by itself: waiting for it would block the game for good.
  if (wait != 0 && loops != kPlaysEndless && g_OptBgm != 2 && g_BgmNo != 0) {
    WaitWhile([] { return g_BgmNo != 0; });
  }
  return r;
}

int PlaySe(int n, int loops, int wait) {
  if (!DirectSoundPath()) return PlaySeWaveOut(n, loops, wait);
  const int r = PlayByChannel(n, loops, 2);
  if (wait != 0 && loops != kPlaysEndless && g_OptSe == 0 && !SoundSkipping()) {
    WaitWhile([] { return g_SeNo != 0; });
  }
  return r;
}

int PlayByChannel(int n, int loops, int channel) {
  SoundBackend* be = g_SoundBackend;
  if (n == 0) {
    PlayCdTrack(0, 0, 0);
    if (channel == 0 && g_OptBgm != 2) {
      if (g_BgmNo != 0 && be->HasChannel(0)) be->Stop(0);
      DrainBgmEndNotices();
      ClearBgmNumbers();
      return 1;
    }
    if (channel <= 2) {
      if (be->HasChannel(channel) && g_SeNo != 0 && g_OptSe == 0) {
        be->Stop(channel);
        WaitSeEnd();
      }
      if (channel == 2) {
        g_SeNo = 0;
        g_SeLoops = 0;
      }
      if (channel == 0) ClearBgmNumbers();
    } else if (channel == 3) {
      if (be->HasChannel(3) && g_VoicePlaying != 0 && g_OptVoice == 0) {
        be->Stop(3);
        // Taking the notice clears g_VoicePlaying, and the argument 1 also brings the lowered
        // channels back up.
        DrainVoiceEndNotices(1);
      }
    }
    return 1;
  }
  char path[260] = {};
  if (channel == 0) {
    if (g_BgmNo == n && be->HasChannel(0)) {
      // The same music goes on; only its plays left change.
      g_BgmLoops = loops;
      g_BgmParam = loops;
      be->SetPlaysLeft(0, loops);
      return 1;
    }
    if (g_OptBgm == 2) {
      g_BgmNoCopy = n;
      g_BgmParam = loops;
      return 1;
    }
    if (g_BgmNo != 0 && be->HasChannel(0)) {
      be->Stop(0);
      // Takes the stopped music's end notice out of the queue now, so that it cannot pass for the
      // end of the piece started next.
      DrainBgmEndNotices();
    }
    BuildBgmPath(path, sizeof path, n);
    SetBgmIntroLoop(n);
  } else if (channel == 2) {
    if (g_Busy != 0 && SoundSkipping()) {
      if (g_SeNo != 0 && be->HasChannel(2)) be->Stop(2);
      // An effect that would end by itself is dropped, but an endless one stays recorded although
      // it is silent: sound 12 with 255 plays leaves g_SeNo at 12, with 3 plays at 0.
      if (loops != kPlaysEndless) {
        g_SeNo = 0;
        g_SeLoops = 0;
      } else {
        g_SeNo = n;
        g_SeLoops = loops;
      }
      return 1;
    }
    if (g_OptSe != 0) {
      g_SeNo = loops == kPlaysEndless ? n : 0;
      g_SeLoops = loops == kPlaysEndless ? loops : 0;
      return 1;
    }
    BuildSePath(path, sizeof path, n);
  } else {
    // A nonzero number for channel 1 or 3 is accepted without effect; those channels are started
    // by PlayVoiceSe and PlayVoice.
    return 1;
  }
  const int r = PlaySoundFile(path, loops, channel);
  // Stored only after the start, because PlaySoundFile still needs the old g_SeNo to see that an
  // effect must be stopped, and WaitSeEnd waits for that number to become 0.
  if (r != 0) {
    if (channel == 0) {
      g_BgmLoops = g_BgmParam = loops;
      g_BgmNo = g_BgmNoCopy = n;
    } else {
      g_SeNo = n;
      g_SeLoops = loops;
    }
  }
  return r;
}

// Returns 1 also when there is nothing to do (no path, or the kind is switched off), and 0 for a
// channel it cannot play or could not create; otherwise the back-end's result.
int PlaySoundFile(const char* path, int loops, int channel) {
  if (g_SoundSetupDone == 0) SoundSetup();
  if (path == nullptr) return 1;
  if ((channel == 0 && g_OptBgm == 2) || (channel == 2 && g_OptSe != 0) || (channel == 3 && g_OptVoice != 0)) return 1;
  if (channel < 0 || channel > 2) return 0;
  SoundBackend* be = g_SoundBackend;
  if (!be->HasChannel(channel)) {
    be->CreateChannel(channel);
  } else if (channel == 0 && g_BgmNo != 0) {
    be->Stop(0);
    DrainBgmEndNotices();
  } else if (channel == 2 && g_SeNo != 0) {
    be->Stop(2);
    WaitSeEnd();
  }
  int32_t volume = ChannelTarget(channel);
  // Music that starts under a speaking voice starts lowered. Setting g_BgmDucked makes
  // UnduckAfterVoice raise it later; at 100 percent there is nothing to lower.
  if (channel == 0 && g_VoicePlaying != 0 && g_OptMusicDown != 0 && g_DuckPercent < 100) {
    volume = DuckedBgmVolume();
    g_BgmDucked = 1;
  }
  // CreateChannel reports no result, so the channel is looked up again before it is used.
  if (!be->HasChannel(channel)) return 0;
  return be->Play(channel, path, loops, volume);
}

int PlayVoiceSe(int n, int loops, int /*unused*/) {
  {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    g_VseFade = Fade::kNone;
  }
  SoundBackend* be = g_SoundBackend;
  // Only the numbers are stored in these cases; the channel is neither started nor stopped. A
  // request for 0 while g_VseNo is 0 ends here too.
  if (g_VseVolumeFlag != 0 || n == g_VseNo) {
    g_VseNo = g_LoopVseNo = n;
    g_VseLoops = g_LoopVseParam = loops;
    return 1;
  }
  if (SoundSkipping()) {
    if (n == 0 && be->HasChannel(1)) {
      be->Stop(1);
      WaitVoiceSeEnd();
    }
    // Set after the wait, since WaitVoiceSeEnd zeroes these two as well when the end notice comes.
    g_LoopVseNo = n;
    g_LoopVseParam = loops;
    return 1;
  }
  if (!be->HasChannel(1)) {
    be->CreateChannel(1);
  } else if (g_VseNo != 0) {
    be->Stop(1);
    WaitVoiceSeEnd();
  }
  g_VseNo = g_LoopVseNo = n;
  g_VseLoops = g_LoopVseParam = loops;
  if (n == 0) {
    g_VseLoops = 0;
    g_LoopVseParam = 0;
    return 1;
  }
  if (!be->HasChannel(1)) return 0;
  char path[260] = {};
  BuildVsePath(path, sizeof path, n);
  int32_t volume = ChannelTarget(1);
  // The effect starts silent instead of being left out, so it is already running when the voice
  // ends. The flag sends UnduckAfterVoice through UnduckBgm, which raises channel 1 together with
  // the music.
  if (g_VoicePlaying != 0) {
    volume = -10000;
    g_BgmDucked = 1;
  }
  return be->Play(1, path, loops, volume);
}

// ---- The waveOut paths ------------------------------------------------------------------------

namespace {

SharedSound s_sharedHolds = SharedSound::kNone;

void ClearNumbersOf(SharedSound kind) {
  switch (kind) {
    case SharedSound::kMusic:
      g_BgmNo = g_BgmLoops = g_BgmNoCopy = g_BgmParam = 0;
      break;
    case SharedSound::kSe:
      g_SeNo = g_SeLoops = 0;
      break;
    case SharedSound::kVoice:
      g_VoicePlaying = 0;
      break;
    case SharedSound::kNone:
      break;
  }
}

}  // namespace

bool SharedStreamPath() { return g_OptDsNoUse == 0 && g_DsState != 1; }
SharedSound SharedStreamHolds() { return s_sharedHolds; }

// Has to run before the open, while IsOpen still tells of the old sound. If music 7 plays and a
// voice takes the stream, g_BgmNo goes from 7 to 0; a sound of the same kind leaves its numbers to
// the caller.
void TakeSharedStream(SharedSound kind) {
  if (s_sharedHolds != kind && g_WaveSe.IsOpen()) ClearNumbersOf(s_sharedHolds);
  s_sharedHolds = kind;
}

void SharedStreamClosed() {
  ClearNumbersOf(s_sharedHolds);
  s_sharedHolds = SharedSound::kNone;
}

namespace {

// Lets PlayOnWave serve music and effects alike: no and loops point at that kind's now-playing
// numbers, which are written through them.
struct WaveKind {
  WaveOut* player;
  bool off;
  int32_t* no;
  int32_t* loops;
  bool music;
};

// The plays of a waveOut sound asked for with loops: 1 and 0 are both once.
int WavePlays(int loops) { return loops == 1 ? 0 : loops; }

// Settles what the player already holds, opens a new sound if one is needed, then waits if asked
// to. Returns 0 only when the open fails.
int PlayOnWave(const WaveKind& k, int n, int loops, int wait) {
  if (k.off) {
    if (loops == kPlaysEndless && wait == 0) {
      *k.no = n;
      *k.loops = kPlaysEndless;
    } else {
      *k.no = 0;
      *k.loops = 0;
    }
    return 1;
  }
  WaveOut& p = *k.player;
  // The shared stream may hold a sound of another kind: that one is not this kind's to restart
  // or close, only to replace by a new sound.
  const bool shared = &p == &g_WaveSe && SharedStreamPath();
  const SharedSound kind = !k.music ? SharedSound::kSe : SharedSound::kMusic;
  // Example: music is asked for while the shared stream plays an effect. mine is false, so the
  // effect is not closed here, and the open below replaces it; a request for music 0 returns and
  // leaves the effect playing.
  const bool mine = !shared || SharedStreamHolds() == kind;
  if (p.IsOpen() && mine) {
    if (n == *k.no && n != 0) {
      // Asked for again: a sound played once starts again, with the plays now asked for.
      if (*k.loops == 0) p.Play(plat::kMainWindow, WavePlays(loops), 0);
      *k.loops = loops;
      // With wait set, control passes over the open, as the player is still open, and reaches the
      // wait at the end.
      if (wait == 0) return 1;
    } else {
      if (*k.loops != 0) p.Stop();
      p.Close();
      if (shared) SharedStreamClosed();
      *k.no = 0;
      *k.loops = 0;
    }
  }
  if (n == 0) return 1;
  if (!p.IsOpen() || !mine) {
    if (g_Busy != 0 && SoundSkipping()) {
      *k.no = n;
      *k.loops = loops == kPlaysEndless ? kPlaysEndless : 0;
      return 1;
    }
    char path[260] = {};
    if (k.music) BuildBgmPath(path, sizeof path, n);
    else BuildSePath(path, sizeof path, n);
    if (shared) TakeSharedStream(kind);
    p.Open(path);
    if (p.Error() != 0 || !p.IsOpen()) {
      // Nothing plays: no number may stay recorded that no end message would ever clear.
      if (shared) SharedStreamClosed();
      *k.no = 0;
      *k.loops = 0;
      return 0;
    }
    // The recorded loops take the converted count and g_BgmParam the one asked for: 1 is stored as
    // 0 and 1, 3 as 3 in both.
    const int plays = WavePlays(loops);
    *k.no = n;
    *k.loops = plays;
    if (k.music) {
      g_BgmNoCopy = n;
      g_BgmParam = loops;
    }
    p.Play(plat::kMainWindow, plays, wait);
  }
  // A waited sound plays out: the end message closes the player (an endless one is not waited for).
  if (wait != 0 && *k.loops != kPlaysEndless) {
    WaitWhile([&p, &k, n] { return *k.no == n && p.IsOpen(); });
    // Handling messages during the wait may have started another sound, so the numbers are cleared
    // only if they still belong to n.
    if (*k.no == n) {
      *k.no = 0;
      *k.loops = 0;
    }
  }
  return 1;
}

}  // namespace

// g_WaveSe serves both as the separate effects player and as the shared stream; PlayOnWave tells
// the two apart through SharedStreamPath.
int PlaySeWaveOut(int n, int loops, int wait) {
  return PlayOnWave(WaveKind{&g_WaveSe, g_OptSe != 0, &g_SeNo, &g_SeLoops, false}, n, loops, wait);
}

int PlayBgmWaveOut(int n, int loops, int wait) {
  const int r = PlayOnWave(WaveKind{&g_WaveBgm, g_OptBgm == 2, &g_BgmNo, &g_BgmLoops, true}, n, loops, wait);
  // PlayOnWave can zero g_BgmNo through its pointer without touching the copy, so the copy follows
  // here after a stop, a failed open or a waited piece that ended.
  if (g_BgmNo == 0) g_BgmNoCopy = 0;
  return r;
}

// Differs from PlayBgmWaveOut in using the effects' player, which brings the holder checks of
// PlayOnWave into play.
int PlayBgmShared(int n, int loops, int wait) {
  const int r = PlayOnWave(WaveKind{&g_WaveSe, g_OptBgm == 2, &g_BgmNo, &g_BgmLoops, true}, n, loops, wait);
  if (g_BgmNo == 0) g_BgmNoCopy = 0;
  return r;
}
