// Scene animations in place: the screen and character shakes, the full-screen or band picture
// that slides in from a side, and the background scrolled to its position.
#include "graphics/effect_loop.h"
#include "graphics/gfx_engine.h"
#include "graphics/scene_build.h"
#include "graphics/scene_calls.h"
#include "graphics/scene_pictures.h"
#include "graphics/transition_sound.h"
#include "platform/clock.h"
#include "save/options.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "script/transition_record.h"

namespace {

constexpr int32_t kBandY = 150;
constexpr int32_t kBandHeight = 300;
constexpr int32_t kBandTime = 2;
constexpr uint8_t kBandWaitKind = 1;
constexpr int32_t kSlideStepPx = 8;

// The shake pattern: step s shows offset pattern[s mod 3] times the amplitude.
constexpr int32_t kScreenPattern[3] = {-1, 0, 1};
constexpr int32_t kHorizontalCharPattern[3] = {-1, 0, 1};
constexpr int32_t kVerticalCharPattern[3] = {0, 1, 2};  // downward only: nobody lifts

// True when the character now stands at one of the up to three positions the record names. Here w,
// h and word4 hold indices into g_CharX, and one outside 0 to kCharPositions - 1, such as -1, is
// passed over.
bool ShakesAtPosition(const OrderedSprite& ch, const TransitionRecord& record) {
  for (int32_t p : {record.w, record.h, record.word4}) {
    if (p >= 0 && p < kCharPositions && ch.x == g_CharX[p]) return true;
  }
  return false;
}

}  // namespace

namespace {

enum class ShakeKind { kScreen, kCharacters };

// Runs until record.x milliseconds have passed, not for a set number of steps, and moves things
// only through their extra offsets, so their own positions survive. Mode 0 shakes sideways, any
// other value up and down; with amount 5 the screen goes through -5, 0 and 5 pixels.
int Shake(GfxEngine& gfx, const TransitionRecord& record, ShakeKind kind) {
  StepLoop loop;
  const bool vertical = record.mode != 0;
  const int32_t amp = record.amount;
  // An interval of 0 would draw frames as fast as the clock allows: 1 ms at least.
  const uint32_t interval = record.time > 0 ? static_cast<uint32_t>(record.time) : 1;
  const uint32_t end = plat::NowMs() + static_cast<uint32_t>(record.x);
  int32_t list[3];
  const int count = gfx.ListVisibleCharsA(list);
  Sprite& bg = *gfx.m_sceneA.bg;
  for (int64_t s = 0; plat::TimeBefore(plat::NowMs(), end); ++s) {
    if (loop.Finishing()) {
      loop.Stop();
      break;
    }
    StepLoop::Arm(interval);
    const int32_t screen = kScreenPattern[s % 3] * amp;
    DrawStepFrame(gfx, GfxEngine::Tail::kShake, [&] {
      // Background and characters take the same offset, so the scene moves as one picture.
      if (kind == ShakeKind::kScreen) {
        bg.SetOffset(vertical ? 0 : screen, vertical ? screen : 0);
      }
      bg.DrawIfVisible(g_Device);
      for (int c = 0; c < count; ++c) {
        OrderedSprite& ch = *gfx.m_sceneA.ch[list[c]];
        int32_t dx = 0, dy = 0;
        if (kind == ShakeKind::kScreen) {
          (vertical ? dy : dx) = screen;
        } else if (ShakesAtPosition(ch, record)) {
          // Each listed character is one step out of phase with the one before. In step 4 the
          // second one (c = 1) has phase 5 % 3 = 2, so with amount 5 it stands 10 pixels down, or
          // 5 to the right.
          const int64_t phase = (s + c) % 3;
          (vertical ? dy : dx) =
              (vertical ? kVerticalCharPattern[phase] : kHorizontalCharPattern[phase]) * amp;
        }
        ch.SetExtraOffset(dx, dy);
        ch.DrawIfVisible(g_Device);
      }
    });
    if (!loop.Wait(record.waitKind)) break;
  }
  // Every way out of the loop comes through here: an offset left set would still displace later
  // frames. All characters are reset, listed or not, before the resting frame is rendered.
  bg.SetOffset(0, 0);
  for (OrderedSprite* ch : gfx.m_sceneA.ch) ch->SetExtraOffset(0, 0);
  gfx.RenderFrame();
  StepLoop::Finish();
  return loop.LastWait();
}

}  // namespace

int GfxEngine::ShakeScreen(const TransitionRecord& record) {
  ReportSceneCall("ShakeScreen", nullptr, nullptr, nullptr, &record);
  return Shake(*this, record, ShakeKind::kScreen);
}

int GfxEngine::ShakeCharacters(const TransitionRecord& record) {
  ReportSceneCall("ShakeCharacters", nullptr, nullptr, nullptr, &record);
  return Shake(*this, record, ShakeKind::kCharacters);
}

// Direction 0 brings the picture in from the right edge, 1 from the left; any other value shows it
// at once. It ends at x 0 and stays in m_overlay with its colour set.
int GfxEngine::SlideInImage(int direction, const char* name, const TransitionRecord& record) {
  ReportSceneCall("SlideInImage", name, nullptr, nullptr, &record, direction);
  if (name == nullptr) return 0;
  LoadImageToWork(name);
  // Clear also zeroes the colour, so SetColor has to follow or the new picture would stay hidden.
  m_overlay.Clear();
  if (m_workWords[2] == kMaskedWord) {
    m_overlay.CreateNamedMasked(g_Device, name, m_workBmp, sizeof(m_workBmp));
  } else {
    m_overlay.CreateNamed(g_Device, name, m_workBmp, sizeof(m_workBmp));
  }
  m_overlay.SetColor(kSceneOpaque);
  // The slide state (5, finish 6) is the caller's: this loop only watches it.
  StepLoop loop(effect_state::kSlide, StepLoop::Start::kLeave);
  // record.time counts tenths of a second and g_EffectSpeed is a percentage. With time 2, speed
  // 100 and a width of 800 that is 200 ms over 800 / 8 = 100 steps, 2 ms each.
  const int64_t totalMs = static_cast<int64_t>(record.time) * 100 * g_EffectSpeed / 100;
  const int32_t stepsAcross = g_ScreenWidth / kSlideStepPx;
  // A width below 8 gives 0 steps, which this test keeps away from the division below.
  const bool animate = (direction == 0 || direction == 1) && g_EffectSpeed != 0 &&
                       !IsSkipping() && stepsAcross > 0 && totalMs > 0;
  if (animate) {
    const uint32_t len = static_cast<uint32_t>(totalMs / stepsAcross);
    const int32_t dx = direction == 0 ? -kSlideStepPx : kSlideStepPx;
    int32_t x = direction == 0 ? g_ScreenWidth : -g_ScreenWidth;
    // Until x has crossed 0 (the final frame stands at 0 whatever the width).
    for (int64_t k = 0; direction == 0 ? x > 0 : x < 0; ++k, x += dx) {
      // A late step is left undrawn, but continue still runs ++k and x += dx, so the picture
      // catches up.
      if (loop.Late(k, len)) continue;
      StepLoop::Arm(len);
      DrawStepFrame(*this, Tail::kSlide, [&] {
        DrawSceneLayers();
        m_overlay.SetPos(x, record.y);
        m_overlay.Draw(g_Device, kSceneOpaque);
      });
      if (!loop.Wait(record.waitKind)) break;
    }
  }
  m_overlay.SetPos(0, record.y);
  RenderFrame();
  return loop.LastWait();
}

int GfxEngine::SlideInBand(int direction, const char* name) {
  ReportSceneCall("SlideInBand", name, nullptr, nullptr, nullptr, direction);
  return SlideInBandAt(direction, kBandY, kBandHeight, name);
}

int GfxEngine::SlideInBandAt(int direction, int32_t y, int32_t h, const char* name) {
  ReportSceneCall("SlideInBandAt", name, nullptr, nullptr, nullptr, direction, y, h);
  TransitionRecord record;
  record.y = y;
  record.w = g_ScreenWidth;
  record.h = h;
  record.time = kBandTime;
  record.waitKind = kBandWaitKind;
  return SlideInImage(direction, name, record);
}

// Moves the background in 2 * time steps while the characters stay where they are. With time 0 or
// less no step runs and the picture jumps to the target.
void GfxEngine::ScrollBackground(int32_t time) {
  ReportSceneCall("ScrollBackground", nullptr, nullptr, nullptr, nullptr, time);
  Sprite& bg = *m_sceneA.bg;
  if (bg.x == g_BgScrollX && bg.y == g_BgScrollY) return;
  StepLoop loop;
  TransitionSound sound;
  sound.TakeOver();
  const int32_t fromX = bg.x, fromY = bg.y;
  const int64_t n = 2 * static_cast<int64_t>(time);
  int32_t list[3];
  const int count = ListVisibleCharsA(list);
  for (int64_t i = 0; i < n; ++i) {
    if (g_EffectSpeed == 0 || loop.Finishing() || IsSkipping()) break;
    sound.Step(static_cast<int32_t>(i), static_cast<int32_t>(n));
    StepLoop::Arm(PacedStepMs());
    DrawStepFrame(*this, Tail::kTransition, [&] {
      bg.SetPos(Toward(fromX, g_BgScrollX, i, n), Toward(fromY, g_BgScrollY, i, n));
      bg.DrawIfVisible(g_Device);
      for (int c = 0; c < count; ++c) m_sceneA.ch[list[c]]->DrawIfVisible(g_Device);
    });
    if (!loop.Wait(0)) break;
  }
  // The steps end at i = n - 1, and a break may end them sooner, so the exact target is set here.
  bg.SetPos(g_BgScrollX, g_BgScrollY);
  RenderFrame();
  FinishTransitionSound();
  StepLoop::Finish();
}
