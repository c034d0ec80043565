// The sound steps of the engine's effects: music and voice effects that were fading when an
// effect began follow its steps instead of the 50 ms fade steps of sound control.
//
// Taking a fade over negates its state (-1 fade out then stop becomes 1, -2 fade in 2, -5 fade
// out then switch 5); sound control's own stepper leaves the positive states alone, so the effect
// drives the volume until FinishTransitionSound ends the fade. Every fade state, control record
// and queue is read and written under SoundLock().
#pragma once
#include <cstdint>

// Takes the music (voice-effect) fade over: the volume it had reached, or 1 when there was no
// fade to take (a stop or start already pending stays with sound control).
int32_t TakeOverBgmFade();
int32_t TakeOverVseFade();
// Step i of n toward target from start (what the take-over returned): a fade-out never raises
// the volume above where it stood, a fade-in never sets one below it.
void StepBgmVolume(int32_t i, int32_t n, int32_t target, int32_t start);
void StepVseVolume(int32_t i, int32_t n, int32_t target, int32_t start);
// Ends the fades an effect carried: a fade-out stops its sound, a fade-in reaches its volume,
// and a queued start plays with its fade-in.
void FinishTransitionSound();

// The take-over of both channels at an effect's start, and their steps.
struct TransitionSound {
  int32_t bgmStart = 1, vseStart = 1, bgmTarget = 0, vseTarget = 0;
  // Takes both fades over and reads the channels' targets.
  void TakeOver();
  void Step(int32_t i, int32_t n) const;
};
