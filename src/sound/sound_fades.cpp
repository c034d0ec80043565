// Fades of the music and the voice effects: the 50 ms steps, the fade-ins and the pending stops
// and starts that each wait turn carries out. Every fade state and control record is read and
// written under SoundLock(), the lock the channels hold while they replace a buffer.
#include <mutex>

#include "platform/clock.h"
#include "save/options.h"
#include "shell/utilities.h"
#include "sound/sound_control.h"
#include "sound/sound_lock.h"

namespace {

// Moves the music (channel 0) and the voice effect (channel 1) through their fades, at most one
// volume step per channel and call. StartFadeIn fills a FadeControl, StepOne works it off, and the
// state left at the end tells SoundTick whether to stop the sound or start the queued one. The
// plays themselves run outside the lock: SoundTick copies a state, lets go of SoundLock() and then
// acts.
constexpr uint32_t kFadeStepMs = 50;

// The level is a share of ctl->target in whole percent. With 20 steps, step 5 of a fade-in gives
// 500 / 20 = 25 %, and step 5 of a fade-out (20 - 5) * 100 / 20 = 75 %. Without a buffer the state
// and the step stay as they are.
void StepOne(int channel, int32_t* state, FadeControl* ctl) {
  const int32_t s = *state;
  if (s != Fade::kOut && s != Fade::kIn && s != Fade::kOutSwitch) return;
  if (!g_SoundBackend->HasBuffer(channel)) return;
  const uint32_t now = plat::NowMs();
  if (plat::TimeBefore(now, ctl->next)) return;
  // Counted from now, not from the old deadline: after a late call the fade takes one step and
  // lasts longer, instead of catching up with several at once.
  ctl->next = now + kFadeStepMs;
  const uint32_t steps = static_cast<uint32_t>(ctl->steps);
  const uint32_t step = static_cast<uint32_t>(ctl->step);
  int32_t v;
  if (s == Fade::kIn) {
    v = steps != 0 ? ScaleVolume(ctl->target, static_cast<int>(step * 100u / steps)) : ctl->target;
  } else {
    v = steps != 0 ? ScaleVolume(ctl->target, static_cast<int>((steps - step) * 100u / steps)) : -3000;
  }
  g_SoundBackend->SetVolume(channel, BufferVolume(v, 100));
  ++ctl->step;
  if (ctl->step < ctl->steps) return;
  if (s == Fade::kOut) {
    // The formula does not reach silence by itself: with 20 steps, step 19 still gives 5 %.
    g_SoundBackend->SetVolume(channel, -10000);
    *state = Fade::kStopPending;
  } else if (s == Fade::kOutSwitch) {
    *state = Fade::kStartPending;
  } else {
    g_SoundBackend->SetVolume(channel, BufferVolume(ctl->target, 100));
    *state = Fade::kNone;
  }
  *ctl = FadeControl{};
}

// The 0/25/50/75 % ramp of a fade too short for steps, then the target.
void RampAtOnce(int channel, int32_t target) {
  for (int p : {0, 25, 50, 75}) g_SoundBackend->SetVolume(channel, BufferVolume(target, p));
  g_SoundBackend->SetVolume(channel, target);
}

int32_t ReadFade(const int32_t* state) {
  std::lock_guard<std::recursive_mutex> lock(SoundLock());
  return *state;
}

// started: the sound plays on its DirectSound channel; a fade of nothing would stay pending.
void StartFadeIn(int channel, int time, bool started, int32_t* state, FadeControl* ctl) {
  // Two steps of 50 ms per unit of time. Time 1 gives 2 steps and is set at once; time 2 gives 4
  // steps, at 0, 25, 50 and 75 %, with the target set right after the last one, 200 ms from the
  // start.
  const int32_t steps = time * 2;
  const int32_t target = ChannelTarget(channel);
  if (steps < 4) {
    if (g_SoundBackend->HasBuffer(channel)) RampAtOnce(channel, target);
    return;
  }
  if (!started || !DirectSoundPath() || !g_SoundBackend->HasBuffer(channel)) return;
  std::lock_guard<std::recursive_mutex> lock(SoundLock());
  *ctl = FadeControl{steps, 0, target, plat::NowMs() + kFadeStepMs};
  *state = Fade::kIn;
}

}  // namespace

void StepSoundFades() {
  std::lock_guard<std::recursive_mutex> lock(SoundLock());
  StepOne(0, &g_BgmFade, &g_BgmFadeCtl);
  StepOne(1, &g_VseFade, &g_VseFadeCtl);
}

int PlayBgmFadeIn(int n, int loops, int wait, int time) {
  const int32_t saved = g_ChannelVolume[0];
  // Lowered only for the PlayBgm calls, and put back before StartFadeIn asks ChannelTarget for the
  // level to reach.
  g_ChannelVolume[0] = -3000;
  if (g_BgmNo != 0 && g_BgmNo != n) PlayBgm(0, 0, 0);
  const int r = PlayBgm(n, loops, wait);
  g_ChannelVolume[0] = saved;
  StartFadeIn(0, time, r != 0 && n != 0 && g_BgmNo == n, &g_BgmFade, &g_BgmFadeCtl);
  return r;
}

int PlayVoiceSeFadeIn(int n, int loops, int /*wait*/, int time) {
  const int32_t saved = g_ChannelVolume[1];
  g_ChannelVolume[1] = -3000;
  if (g_VseNo != 0 && g_VseNo != n) PlayVoiceSe(0, 0, 0);
  const int r = PlayVoiceSe(n, loops, 0);
  g_ChannelVolume[1] = saved;
  StartFadeIn(1, time, r != 0 && n != 0 && g_VseNo == n && g_VseVolumeFlag == 0, &g_VseFade, &g_VseFadeCtl);
  return r;
}

void StopPendingSounds() {
  if (ReadFade(&g_BgmFade) == Fade::kStopPending) PlayBgm(0, 0, 0);
  if (ReadFade(&g_VseFade) == Fade::kStopPending) PlayVoiceSe(0, 0, 0);
}

void SoundTick() {
  StepSoundFades();
  const int32_t bgm = ReadFade(&g_BgmFade);
  if (bgm == Fade::kStopPending) {
    PlayBgm(0, 0, 0);
  } else if (bgm == Fade::kStartPending) {
    if (g_BgmNo != 0) {
      // A queued start needs a further turn while a track is still set: this turn stops the track,
      // a later one with g_BgmNo at 0 takes the queue. Only kNone is turned back into
      // kStartPending, so another state set meanwhile is kept.
      PlayBgm(0, 0, 0);
      std::lock_guard<std::recursive_mutex> lock(SoundLock());
      if (g_BgmFade == Fade::kNone) g_BgmFade = Fade::kStartPending;
    } else {
      QueuedSound q;
      {
        std::lock_guard<std::recursive_mutex> lock(SoundLock());
        // Copied and emptied under one hold of the lock, so no other holder can queue a sound in
        // between and have it wiped.
        q = g_BgmQueued;
        g_BgmQueued = QueuedSound{};
      }
      PlayBgmFadeIn(q.no, q.param, 0, q.time);
    }
  }
  const int32_t vse = ReadFade(&g_VseFade);
  if (vse == Fade::kStopPending) {
    PlayVoiceSe(0, 0, 0);
  } else if (vse == Fade::kStartPending) {
    if (g_VseNo != 0) {
      PlayVoiceSe(0, 0, 0);
      std::lock_guard<std::recursive_mutex> lock(SoundLock());
      if (g_VseFade == Fade::kNone) g_VseFade = Fade::kStartPending;
    } else {
      QueuedSound q;
      {
        std::lock_guard<std::recursive_mutex> lock(SoundLock());
        q = g_VseQueued;
        g_VseQueued = QueuedSound{};
      }
      PlayVoiceSeFadeIn(q.no, q.param, 0, q.time);
    }
  }
}
