// The step loop every blocking effect of the engine runs: transitions, shakes, slides, character
// moves and the picture animation.
//
// A loop sets its running EffectState (11, or 5 for a slide and 1 for the animation), or the
// finish value at once when the window is inactive, so it completes without waiting. Each step
// arms a deadline (WaitTime(0, ms)) and waits for it with the record's wait kind (WaitTime(1,
// kind)); the loop ends early when that wait returns 1 or when an input handler has turned the
// state into its finish value. Loops paced with dropping skip a step whose time has passed
// without waiting for it. Whatever ends the loop, the effect ends in its final picture and leaves
// the state at 0.
#pragma once
#include <array>
#include <cstdint>

namespace effect_state {
constexpr int32_t kIdle = 0;
constexpr int32_t kAnimation = 1;      // finish: 2
constexpr int32_t kSlide = 5;          // finish: 6
constexpr int32_t kTransition = 11;    // finish: 12
}  // namespace effect_state

class StepLoop {
 public:
  // How a loop takes the state at its start: sets it (running, or its finish value at once when
  // the window is inactive), the same but keeping a finish value already set (the character
  // moves), or leaves it to the caller (a loop run inside another effect's state).
  enum class Start { kSet, kKeepFinish, kLeave };
  explicit StepLoop(int32_t running = effect_state::kTransition, Start start = Start::kSet);

  // True once input or the finish state has ended the loop (sticky).
  bool Ended() const { return ended_; }
  // Whether the state is the finish value now (checked before a step's wait, so that an inactive
  // window never waits).
  bool Finishing() const;

  // Arms the step's deadline, ms from now.
  static void Arm(uint32_t ms);
  // Waits for the armed deadline; false when the loop ends (the wait returned 1 or the state is
  // the finish value). A loop already finishing does not wait at all.
  bool Wait(uint32_t kind);
  // Arm and wait in one.
  bool Step(uint32_t ms, uint32_t kind) {
    if (Finishing()) return Stop();
    Arm(ms);
    return Wait(kind);
  }
  // Paced loops: step i is late when the clock has passed t0 + i x len (t0 taken here).
  bool Late(int64_t i, uint32_t len) const;
  // One step of a paced loop: kEnd when the loop ends (the finish value, input), kLate for a
  // step whose time has passed (skipped without waiting), else kDraw after the step's wait.
  enum class Paced { kDraw, kLate, kEnd };
  Paced PacedStep(int64_t i, uint32_t len, uint32_t kind) {
    if (Finishing()) {
      Stop();
      return Paced::kEnd;
    }
    if (Late(i, len)) return Paced::kLate;
    return Step(len, kind) ? Paced::kDraw : Paced::kEnd;
  }
  // The result of the last wait (1 when it ended early).
  int LastWait() const { return last_; }
  // Marks the loop ended (a caller's own stop condition) and returns false.
  bool Stop() {
    ended_ = true;
    return false;
  }

  // State 0.
  static void Finish();

 private:
  int32_t finish_;
  uint32_t t0_;
  bool ended_ = false;
  int last_ = 0;
};

// A modulation colour of alpha a over white; a grey level g, opaque.
constexpr uint32_t AlphaColour(uint32_t a) { return (a & 0xFFu) << 24 | 0x00FFFFFFu; }
constexpr uint32_t GreyColour(uint32_t g) {
  g &= 0xFFu;
  return 0xFF000000u | g << 16 | g << 8 | g;
}

// The 16 fade steps of moves, menus and the staff roll: white with alpha 17 x k, k = 0..15.
constexpr int kAlphaRampSteps = 16;
inline constexpr std::array<uint32_t, kAlphaRampSteps> g_AlphaRamp = [] {
  std::array<uint32_t, kAlphaRampSteps> ramp{};
  for (int k = 0; k < kAlphaRampSteps; ++k) ramp[k] = AlphaColour(17u * static_cast<uint32_t>(k));
  return ramp;
}();
