// Interim bodies of the transitions, shakes, slides, moves, the picture animation and the colour
// tone lookup (what replaces each is listed in effects_interim.h).
#include "graphics/effects_interim.h"

#include <cstring>

#include "graphics/gfx_engine.h"
#include "graphics/scene_build.h"
#include "graphics/scene_calls.h"
#include "graphics/scene_pictures.h"
#include "platform/gpu.h"
#include "script/scene_layers.h"
#include "script/transition_record.h"
#include "shell/game_state.h"

namespace {

constexpr int32_t kBandY = 150;
constexpr int32_t kBandHeight = 300;
constexpr uint32_t kMaskedPictureWord = 400;

}  // namespace

void ParseEffectCommand(const char* text) { ReportSceneCall("ParseEffectCommand", text); }

// With -1 for every picture and channel, a caller finds no entry to look up or apply.
int FindEffect(const char* /*fileName*/, int /*channel*/) { return -1; }

// Returns an empty string rather than null for any index, so the result can be read without a
// check.
const char* EffectNameAt(int /*index*/) { return ""; }

// The pixels stay as they were, so the work image still matches its remembered name and
// ClearLastImageName is not needed.
void ApplyEffect(const char* /*effectName*/, uint8_t* /*bmp*/, size_t /*capacity*/) {}

// The swap has to come before RenderFrame, because a frame draws only m_sceneA; in the other order
// the old pictures would be shown. The caller must have prepared m_sceneB, whose background is
// read here without a null check.
int GfxEngine::CrossfadeScene(TransitionRecord& record) {
  ReportSceneCall("CrossfadeScene", m_sceneB.bg->name, nullptr, nullptr, &record);
  SwapInNextSet(*this);
  RenderFrame();
  g_EffectState = 0;
  return 0;
}

// The two unused values reach only the report. One call gives two reports, this one and then the
// one from CrossfadeScene.
int GfxEngine::CrossfadeEx(int unusedA, int unusedB, TransitionRecord& record) {
  ReportSceneCall("CrossfadeEx", nullptr, nullptr, nullptr, &record, unusedA, unusedB);
  return CrossfadeScene(record);
}

// Builds the whole next set in m_sceneB from g_SceneLayers, so the set on screen stays unchanged
// until the swap. Unlike CrossfadeScene it leaves g_EffectState alone.
int GfxEngine::ChangeScene(TransitionRecord& record) {
  ReportSceneCall("ChangeScene", g_SceneLayers[kBgLayer].path, nullptr, nullptr, &record);
  SceneLayer& bg = g_SceneLayers[kBgLayer];
  LoadLayerImage(bg.path, bg, kBgChannel);
  BuildBackground(*this, *m_sceneB.bg, bg.path);
  bool present[3];
  // All three flags are gathered first, because PlaceByCount works out the positions from the set
  // of occupied slots as a whole.
  for (int i = 0; i < 3; ++i) present[i] = SlotNamed(g_SceneLayers[i].name);
  int32_t positions[3];
  PlaceByCount(present, positions);
  for (int i = 0; i < 3; ++i) {
    OrderedSprite& next = *m_sceneB.ch[i];
    // Cleared before the name test, so that an empty slot doesn't carry a leftover picture into
    // the swap. With only slot 1 named, slots 0 and 2 end up empty and only positions[1] is used.
    next.Clear();
    if (!present[i]) continue;
    SceneLayer& layer = g_SceneLayers[i];
    LoadLayerImage(layer.path, layer, i);
    BuildCharacter(*this, next, layer.path, g_CharX[positions[i]], 0, layer.position);
  }
  SwapInNextSet(*this, true);
  RenderFrame();
  return 0;
}

// Changes m_sceneA directly, so no swap is needed and m_sceneB is not touched. A null name is
// reported but changes nothing; time goes only to the report.
void GfxEngine::CrossfadeBackground(const char* name, int32_t time) {
  ReportSceneCall("CrossfadeBackground", name, nullptr, nullptr, nullptr, time);
  if (name == nullptr) return;
  LoadLayerImage(name, g_SceneLayers[kBgLayer], kBgChannel);
  BuildBackground(*this, *m_sceneA.bg, name);
  m_sceneA.bg->SetColor(kSceneOpaque);
  for (OrderedSprite* ch : m_sceneA.ch) ch->Clear();
  RenderFrame();
}

void GfxEngine::ReapplyEffects(int crossfade) {
  ReportSceneCall("ReapplyEffects", nullptr, nullptr, nullptr, nullptr, crossfade);
}

int GfxEngine::TransitionWipe(const char* bg, const char* rule, TransitionRecord& record,
                              int32_t width, uint8_t steps) {
  ReportSceneCall("TransitionWipe", bg, rule, nullptr, &record, width, steps);
  // A copy takes the time of -1 for SetBackground, so the caller's record keeps its own time. The
  // rule picture, width and steps are only reported.
  TransitionRecord prepare = record;
  prepare.time = -1;
  SetBackground(bg, prepare);
  SwapInNextSet(*this, true);
  RenderFrame();
  g_EffectState = 0;
  return 0;
}

// Draws no frame and leaves g_EffectState as it is.
int GfxEngine::TransitionWait(int direction, TransitionRecord& record) {
  ReportSceneCall("TransitionWait", nullptr, nullptr, nullptr, &record, direction);
  return 0;
}

// The record is only reported; no picture is moved, so the frame shows the scene at rest.
int GfxEngine::ShakeScreen(const TransitionRecord& record) {
  ReportSceneCall("ShakeScreen", nullptr, nullptr, nullptr, &record);
  RenderFrame();
  return 0;
}

int GfxEngine::ShakeCharacters(const TransitionRecord& record) {
  ReportSceneCall("ShakeCharacters", nullptr, nullptr, nullptr, &record);
  RenderFrame();
  return 0;
}

// The default band covers rows 150 to 449. Both this call and SlideInBandAt report.
int GfxEngine::SlideInBand(int direction, const char* name) {
  ReportSceneCall("SlideInBand", name, nullptr, nullptr, nullptr, direction);
  return SlideInBandAt(direction, kBandY, kBandHeight, name);
}

// The picture appears at x 0 and row y at once; direction and h are only reported. A null name
// returns before the overlay is cleared, so an earlier band stays.
int GfxEngine::SlideInBandAt(int direction, int32_t y, int32_t h, const char* name) {
  ReportSceneCall("SlideInBandAt", name, nullptr, nullptr, nullptr, direction, y, h);
  if (name == nullptr) return 0;
  LoadImageToWork(name);
  m_overlay.Clear();
  // This word is tested only after LoadImageToWork, since it selects how the newly loaded picture
  // is created.
  if (m_workWords[2] == kMaskedPictureWord) {
    m_overlay.CreateNamedMasked(g_Device, name, m_workBmp, sizeof(m_workBmp));
  } else {
    m_overlay.CreateNamed(g_Device, name, m_workBmp, sizeof(m_workBmp));
  }
  m_overlay.SetPos(0, y);
  m_overlay.SetColor(kSceneOpaque);
  RenderFrame();
  return 0;
}

void GfxEngine::ScrollBackground(int32_t time) {
  ReportSceneCall("ScrollBackground", nullptr, nullptr, nullptr, nullptr, time);
  // Already at the target: no frame is drawn. Otherwise the background jumps there in one step,
  // whatever the time.
  if (m_sceneA.bg->x == g_BgScrollX && m_sceneA.bg->y == g_BgScrollY) return;
  m_sceneA.bg->SetPos(g_BgScrollX, g_BgScrollY);
  RenderFrame();
}

// The names and the record go only to the report; the frame draws the character pictures m_sceneA
// already holds.
void GfxEngine::MoveCharacters(const char* name0, const char* name1, const char* name2,
                               const TransitionRecord& record) {
  ReportSceneCall("MoveCharacters", name0, name1, name2, &record);
  RenderFrame();
}

void GfxEngine::ArrangeCharacters() { ReportSceneCall("ArrangeCharacters"); }

int GfxEngine::ChangeCharacters(const char* name0, const char* name1, const char* name2,
                                const TransitionRecord& record) {
  ReportSceneCall("ChangeCharacters", name0, name1, name2, &record);
  RenderFrame();
  return 0;
}

int GfxEngine::RemoveCharacters(const char* name0, const char* name1, const char* name2,
                                const TransitionRecord& record) {
  ReportSceneCall("RemoveCharacters", name0, name1, name2, &record);
  RenderFrame();
  return 0;
}

// Neither draws a frame nor waits, so the picture on screen and g_EffectState stay as the caller
// left them.
void GfxEngine::PlayIafAnimation(const char* name, int32_t frames, int32_t interval,
                                 int waitKind) {
  ReportSceneCall("PlayIafAnimation", name, nullptr, nullptr, nullptr, frames, interval,
                  waitKind);
}
