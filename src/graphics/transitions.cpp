// The scene transitions: the crossfade (plain, through white, through black), the scene change
// that dissolves the old background over the new scene, the background-only change, the
// re-application of the colour tones and the plain timed wait of a transition's length.
#include <cstring>

#include "graphics/color_effects.h"
#include "graphics/effect_loop.h"
#include "graphics/gfx_engine.h"
#include "graphics/halve_colours.h"
#include "graphics/scene_build.h"
#include "graphics/scene_calls.h"
#include "graphics/scene_pictures.h"
#include "graphics/transition_sound.h"
#include "platform/clock.h"
#include "save/options.h"
#include "script/display_routines.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "script/transition_record.h"
#include "shell/waits.h"
#include "shell/wndproc.h"

namespace {

constexpr uint32_t kCrossfadeStepMs = 50;
constexpr int32_t kReapplyTime = 2;
constexpr int kWaitParts = 32;
constexpr uint32_t kWaitModeMax = 5;

enum class Through { kPlain, kWhite, kBlack };

// Picks the crossfade's style from the next background's leaf name. WHITE must match in full,
// while BASE is a prefix, so BASE01 also goes through black. An empty name is a plain fade.
Through Classify(const Sprite& next) {
  if (next.name[0] == '\0') return Through::kPlain;
  const char* leaf = PictureLeaf(next.name);
  if (std::strcmp(leaf, "WHITE") == 0) return Through::kWhite;
  if (std::strcmp(leaf, "BLACK") == 0 || std::strncmp(leaf, "BASE", 4) == 0) return Through::kBlack;
  return Through::kPlain;
}

}  // namespace

// Multiplies in 64 bits and drops the fraction: 10 at speed 50 gives 5, but 1 at speed 50 gives 0,
// which leaves a crossfade without steps.
int32_t ScaledTime(int32_t time) {
  return static_cast<int32_t>(static_cast<int64_t>(time) * g_EffectSpeed / 100);
}

// Speed 100 gives 50 ms a step; a speed of 0 or below gives 0.
uint32_t PacedStepMs() { return g_EffectSpeed > 0 ? static_cast<uint32_t>(g_EffectSpeed / 2) : 0; }

// Linear position at step i of n. From 100 to 0, step 1 of 4 gives 75. With no steps the answer is
// the target, which also avoids dividing by zero.
int32_t Toward(int32_t from, int32_t target, int64_t i, int64_t n) {
  if (n <= 0) return target;
  return static_cast<int32_t>(from - (int64_t(from) - target) * i / n);
}

// Fades set A into set B, then swaps B in and draws the result. The swap also runs when the loop
// is cut short or has no steps, so the scene always ends on the new set.
int GfxEngine::CrossfadeScene(TransitionRecord& record) {
  ReportSceneCall("CrossfadeScene", m_sceneB.bg->name, nullptr, nullptr, &record);
  StepLoop loop;
  TransitionSound sound;
  sound.TakeOver();
  int32_t cur[3], next[3];
  const int curCount = ListVisibleCharsA(cur);
  const int nextCount = ListVisibleCharsB(next);
  ChangeTextures();
  // Overwrites the caller's record, so passing the same record again scales its time a second
  // time.
  record.time = ScaledTime(record.time);
  Sprite& a = *m_sceneA.bg;
  Sprite& b = *m_sceneB.bg;
  const bool hasNext = b.name[0] != '\0';
  const Through through = Classify(b);
  const int32_t fromX = a.x, fromY = a.y;
  // Two steps of 50 ms per unit of time: a scaled time of 10 makes 20 steps, about one second.
  const int64_t n = 2 * static_cast<int64_t>(record.time);
  for (int64_t i = 0; i < n; ++i) {
    if (loop.Finishing()) {
      loop.Stop();
      break;
    }
    StepLoop::Arm(kCrossfadeStepMs);
    sound.Step(static_cast<int32_t>(i), static_cast<int32_t>(n));
    // The wait precedes the drawing, so a wait that ends the loop leaves this step undrawn.
    if (!loop.Wait(record.waitKind)) break;
    // Never reaches 255 inside the loop: with 20 steps, step 10 gives 127 and step 19 gives 242.
    // The frame after the swap completes the change.
    const uint32_t alpha = static_cast<uint32_t>(255 * i / n);
    DrawStepFrame(*this, Tail::kTransition, [&] {
      // With no new background the old one stays and slides towards the scroll position.
      if (!hasNext) a.SetPos(Toward(fromX, g_BgScrollX, i, n), Toward(fromY, g_BgScrollY, i, n));
      a.Draw(g_Device, kSceneOpaque);
      if (hasNext && through != Through::kWhite && alpha != 0) b.Draw(g_Device, AlphaColour(alpha));
      // The old characters fade out by alpha in a plain change and darken to black in a black one.
      // Through white they stay opaque, because the white background is drawn last and covers
      // them. A named m_change picture is drawn opaque beneath its character, so it shows through
      // as that character fades.
      for (int k = 0; k < curCount; ++k) {
        if (m_change[cur[k]].name[0] != '\0') m_change[cur[k]].Draw(g_Device, kSceneOpaque);
        const uint32_t colour = through == Through::kWhite   ? kSceneOpaque
                                : through == Through::kBlack ? GreyColour(255 - alpha)
                                                             : AlphaColour(255 - alpha);
        m_sceneA.ch[cur[k]]->Draw(g_Device, colour);
      }
      if (alpha != 0) {
        for (int k = 0; k < nextCount; ++k) m_sceneB.ch[next[k]]->Draw(g_Device, AlphaColour(alpha));
        if (through == Through::kWhite) b.Draw(g_Device, AlphaColour(alpha));
      }
    });
  }
  SwapInNextSet(*this);
  RenderFrame();
  FinishTransitionSound();
  StepLoop::Finish();
  return loop.Ended() ? 1 : 0;
}

int GfxEngine::CrossfadeEx(int unusedA, int unusedB, TransitionRecord& record) {
  ReportSceneCall("CrossfadeEx", nullptr, nullptr, nullptr, &record, unusedA, unusedB);
  return CrossfadeScene(record);
}

// Builds the whole next scene in set B, draws it opaque from the first frame and dissolves only
// the old background over it. The old characters are not drawn. Unlike CrossfadeScene, it leaves
// record.time unscaled and applies the effect speed to the step length instead.
int GfxEngine::ChangeScene(TransitionRecord& record) {
  ReportSceneCall("ChangeScene", g_SceneLayers[kBgLayer].path, nullptr, nullptr, &record);
  SceneLayer& bg = g_SceneLayers[kBgLayer];
  LoadLayerImage(bg.path, bg, kBgChannel);
  BuildBackground(*this, *m_sceneB.bg, bg.path);
  bool present[3];
  for (int i = 0; i < 3; ++i) present[i] = SlotNamed(g_SceneLayers[i].name);
  int32_t positions[3];
  PlaceByCount(present, positions);
  for (int i = 0; i < 3; ++i) {
    OrderedSprite& next = *m_sceneB.ch[i];
    // Cleared before the presence test, so an empty slot keeps no character from an earlier scene.
    next.Clear();
    if (!present[i]) continue;
    SceneLayer& layer = g_SceneLayers[i];
    LoadLayerImage(layer.path, layer, i);
    BuildCharacter(*this, next, layer.path, g_CharX[positions[i]], 0, layer.position);
  }
  int32_t next[3];
  const int nextCount = ListVisibleCharsB(next);
  // The caller owns the effect state; the loop still ends on its finish value.
  StepLoop loop(effect_state::kTransition, StepLoop::Start::kLeave);
  const uint32_t len = PacedStepMs();
  const int64_t n = 2 * static_cast<int64_t>(record.time);
  for (int64_t i = 0; i < n; ++i) {
    const StepLoop::Paced step = loop.PacedStep(i, len, record.waitKind);
    if (step == StepLoop::Paced::kEnd) break;
    // A late step is not drawn, but i still advances, so the dissolve catches up instead of
    // running longer.
    if (step == StepLoop::Paced::kLate) continue;
    DrawStepFrame(*this, Tail::kTransition, [&] {
      m_sceneB.bg->Draw(g_Device, kSceneOpaque);
      for (int k = 0; k < nextCount; ++k) m_sceneB.ch[next[k]]->Draw(g_Device, kSceneOpaque);
      m_sceneA.bg->Draw(g_Device, AlphaColour(static_cast<uint32_t>(255 - 255 * i / n)));
    });
  }
  SwapInNextSet(*this, true);
  RenderFrame();
  return loop.Ended() ? 1 : 0;
}

// A time of 0 replaces the background of set A at once and clears its characters; any other time
// builds it in set B and crossfades. The image filter has to run between the load and the build,
// since it alters the loaded picture.
void GfxEngine::CrossfadeBackground(const char* name, int32_t time) {
  ReportSceneCall("CrossfadeBackground", name, nullptr, nullptr, nullptr, time);
  if (name == nullptr) return;
  SceneLayer& bg = g_SceneLayers[kBgLayer];
  LoadLayerImage(name, bg, kBgChannel);
  if (bg.filterKind != 0) ApplyImageFilter();
  if (time != 0) {
    BuildBackground(*this, *m_sceneB.bg, name);
    TransitionRecord r = WholeScreenRecord(time);
    CrossfadeScene(r);
    return;
  }
  BuildBackground(*this, *m_sceneA.bg, name);
  m_sceneA.bg->SetColor(kSceneOpaque);
  for (OrderedSprite* ch : m_sceneA.ch) ch->Clear();
  RenderFrame();
}

// Loads the current pictures again so that changed tones show. In place, the textures of set A are
// updated and nothing is drawn here; otherwise copies are built in set B and crossfaded in. Each
// picture passes through the one m_workBmp, so it must be used before the next load.
void GfxEngine::ReapplyEffects(int crossfade) {
  ReportSceneCall("ReapplyEffects", nullptr, nullptr, nullptr, nullptr, crossfade);
  const bool inPlace =
      crossfade == 0 || IsSkipping() || g_EffectSpeed == 0 || g_WindowActive == 0;
  Sprite& a = *m_sceneA.bg;
  if (a.name[0] != '\0') {
    char name[kPictureNameSize];
    std::memcpy(name, a.name, sizeof(name));
    SceneLayer& layer = g_SceneLayers[kBgLayer];
    LoadLayerImage(name, layer, kBgChannel);
    if (m_bgFilter != 0) HalveBmpColours(m_workBmp, sizeof(m_workBmp));
    if (layer.filterKind != 0) ApplyImageFilter();
    if (inPlace) {
      UpdateTextureFromBmp(&a.m_texture, &a, g_Device, m_workBmp, sizeof(m_workBmp), false);
    } else {
      Sprite& b = *m_sceneB.bg;
      BuildBackground(*this, b, name);
      // Keeps the old position so the picture does not jump during the fade.
      b.SetPos(a.x, a.y);
    }
  }
  for (int i = 0; i < 3; ++i) {
    OrderedSprite& cur = *m_sceneA.ch[i];
    if (cur.name[0] == '\0') continue;
    char name[kPictureNameSize];
    std::memcpy(name, cur.name, sizeof(name));
    LoadLayerImage(name, g_SceneLayers[i], i);
    if (inPlace) {
      cur.UpdateImage(g_Device, m_workBmp, sizeof(m_workBmp), true);
      // The tone is filed under the sprite's index in m_chars, so the sprite must be an element of
      // that array.
      CopyNameCut(m_charTone[&cur - m_chars], sizeof(m_charTone[0]), m_workTone);
      continue;
    }
    OrderedSprite& next = *m_sceneB.ch[i];
    next.Clear();
    next.Create(g_Device, name, m_workBmp, sizeof(m_workBmp), cur.x, cur.y, cur.dx, cur.dy);
    next.m_key = cur.m_key;
    CopyNameCut(m_charTone[&next - m_chars], sizeof(m_charTone[0]), m_workTone);
  }
  if (inPlace) return;
  TransitionRecord r = WholeScreenRecord(kReapplyTime);
  CrossfadeScene(r);
}

// Waits for the transition's length without drawing. Time counts units of 100 ms scaled by the
// speed, so 10 at speed 50 is 500 ms, and the record is left holding milliseconds even when the
// mode is refused.
int GfxEngine::TransitionWait(int direction, TransitionRecord& record) {
  ReportSceneCall("TransitionWait", nullptr, nullptr, nullptr, &record, direction);
  const int64_t total = static_cast<int64_t>(record.time) * 100 * g_EffectSpeed / 100;
  record.time = static_cast<int32_t>(total);
  StepLoop loop;
  const int32_t mode = static_cast<int8_t>(record.mode);
  // The unsigned cast turns a negative sum into a huge one, so one comparison accepts exactly 0 to
  // 5. Direction 2 with mode 1 gives 5 and waits; direction 0 with mode 2 gives 6 and returns.
  if (static_cast<uint32_t>(direction + 3 * mode) > kWaitModeMax) {
    StepLoop::Finish();
    return 0;
  }
  const uint32_t t0 = plat::NowMs();
  for (int k = 1; k <= kWaitParts; ++k) {
    // Each due time is measured from t0, so rounding and late wake-ups do not add up. For 500 ms
    // the first part is due at 15 and the last at exactly 500; parts already past are skipped.
    const uint32_t due = t0 + static_cast<uint32_t>(total * k / kWaitParts);
    const uint32_t now = plat::NowMs();
    if (!plat::TimeBefore(now, due)) continue;
    if (!loop.Step(due - now, record.waitKind)) break;
  }
  StepLoop::Finish();
  return loop.LastWait();
}
