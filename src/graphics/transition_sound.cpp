/*
 * Lets a graphics effect drive the volume of fades that were already running on the music channel
 * (0) and the voice-effect channel (1). The take-over flips a fade's state to positive and returns
 * the volume reached; each step then sets a volume from the effect's own progress, and the finish
 * call stops or settles the sound and starts what was queued. The steps act only on positive
 * states, so the take-over has to come first, and the finish has to follow or the state stays
 * positive.
 */
#include "graphics/transition_sound.h"

#include <mutex>

#include "save/options.h"
#include "shell/utilities.h"
#include "sound/sound_control.h"
#include "sound/sound_lock.h"

namespace {

constexpr int32_t kSilent = -3000;
constexpr int32_t kNoFadeToTake = 1;

// The fade states an effect carries.
constexpr int32_t kCarriedOut = -Fade::kOut;             // 1
constexpr int32_t kCarriedIn = -Fade::kIn;               // 2
constexpr int32_t kCarriedSwitch = -Fade::kOutSwitch;    // 5

int32_t TakeOver(int32_t* state, FadeControl* ctl) {
  std::lock_guard<std::recursive_mutex> lock(SoundLock());
  const int32_t s = *state;
  if (s != Fade::kOut && s != Fade::kIn && s != Fade::kOutSwitch) return kNoFadeToTake;
  *state = -s;
  // Negative counts become 0 and step is capped at steps, so the percentage below stays within 0
  // to 100 and the unsigned subtraction cannot wrap. At step 5 of 20 a fade-in has reached 25
  // percent and a fade-out still has 75.
  const uint32_t steps = ctl->steps > 0 ? static_cast<uint32_t>(ctl->steps) : 0;
  uint32_t step = ctl->step > 0 ? static_cast<uint32_t>(ctl->step) : 0;
  if (step > steps) step = steps;
  int32_t reached;
  if (s == Fade::kIn) {
    reached = steps != 0 ? ScaleVolume(ctl->target, static_cast<int>(step * 100u / steps))
                         : ctl->target;
  } else {
    reached = steps != 0
                  ? ScaleVolume(ctl->target, static_cast<int>((steps - step) * 100u / steps))
                  : kSilent;
  }
  *ctl = FadeControl{};
  return reached;
}

void StepVolume(int channel, const int32_t* state, int32_t i, int32_t n, int32_t target,
                int32_t start) {
  if (n <= 0) return;
  std::lock_guard<std::recursive_mutex> lock(SoundLock());
  const int32_t s = *state;
  if (s <= 0 || !g_SoundBackend->HasBuffer(channel)) return;
  int32_t v;
  if (s == kCarriedOut || s == kCarriedSwitch) {
    v = ScaleVolume(target, static_cast<int>(static_cast<int64_t>(n - i) * 100 / n));
    // The check applies only to a start of 0 or below; kNoFadeToTake is above 0 and turns it off.
    if (start <= 0 && start <= v) return;  // a fade-out never rises
  } else if (s == kCarriedIn) {
    v = ScaleVolume(target, static_cast<int>(static_cast<int64_t>(i) * 100 / n));
    if (start <= 0 && !(start < v)) return;  // a fade-in never falls back
  } else {
    return;
  }
  g_SoundBackend->SetVolume(channel, BufferVolume(v, 100));
}

void Finish(int channel, int32_t* state, QueuedSound* queued) {
  int32_t s;
  bool buffer;
  {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    s = *state;
    // A fade that was not carried keeps its state and its queued sound.
    if (s <= 0) return;
    buffer = g_SoundBackend->HasBuffer(channel);
  }
  if (s == kCarriedOut || s == kCarriedSwitch) {
    if (buffer) g_SoundBackend->SetVolume(channel, kSilent);
    if (channel == 0) {
      PlayBgm(0, 0, 0);
    } else {
      PlayVoiceSe(0, 0, 0);
    }
  } else if (s == kCarriedIn && buffer) {
    g_SoundBackend->SetVolume(channel, ChannelTarget(channel));
  }
  QueuedSound q;
  {
    // The state goes to 0 before the queued start, which sets its own fade-in.
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    *state = Fade::kNone;
    // Copied out and cleared in the same locked block, so a request is taken once and the start
    // below runs after this lock is released.
    q = *queued;
    *queued = QueuedSound{};
  }
  if (q.no == 0) return;
  if (channel == 0) {
    PlayBgmFadeIn(q.no, q.param, 0, q.time);
  } else {
    PlayVoiceSeFadeIn(q.no, q.param, 0, q.time);
  }
}

}  // namespace

int32_t TakeOverBgmFade() { return TakeOver(&g_BgmFade, &g_BgmFadeCtl); }
int32_t TakeOverVseFade() { return TakeOver(&g_VseFade, &g_VseFadeCtl); }

void StepBgmVolume(int32_t i, int32_t n, int32_t target, int32_t start) {
  StepVolume(0, &g_BgmFade, i, n, target, start);
}
void StepVseVolume(int32_t i, int32_t n, int32_t target, int32_t start) {
  StepVolume(1, &g_VseFade, i, n, target, start);
}

void FinishTransitionSound() {
  Finish(0, &g_BgmFade, &g_BgmQueued);
  Finish(1, &g_VseFade, &g_VseQueued);
}

void TransitionSound::TakeOver() {
  bgmStart = TakeOverBgmFade();
  vseStart = TakeOverVseFade();
  bgmTarget = ChannelTarget(0);
  vseTarget = ChannelTarget(1);
}

void TransitionSound::Step(int32_t i, int32_t n) const {
  StepBgmVolume(i, n, bgmTarget, bgmStart);
  StepVseVolume(i, n, vseTarget, vseStart);
}
