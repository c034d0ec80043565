/*
 * Turns the display requests of the script into calls on the graphics engine. A typical routine
 * closes the message window unless the scene is unchanged, converts image names to paths, fills a
 * TransitionRecord and hands both to g_Gfx, whose result it returns; without an engine it returns
 * 0. The three-character staging routine instead updates the shared g_SceneLayers and passes those
 * on, so its order of steps matters. The shake and the plain crossfade take no image names and
 * leave the message window alone.
 */
#include "script/display_routines.h"

#include <cstring>

#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "script/picture_path.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "script/transition_record.h"

DisplayRoutineLinks g_DisplayRoutineLinks;

namespace {

constexpr int kCentrePosition = 3;

// A path for each name the routine hands on; null names stay null (none).
struct Path {
  // The flag keeps a null name apart from a name whose path comes out empty: the first gives a
  // null pointer, the second an empty string.
  explicit Path(const char* name) : given(name != nullptr) {
    if (given) CgPathOrEmpty(text, name);
  }
  // The pointer refers to the buffer inside this object, so the Path must outlive the engine call;
  // the routines keep it in a local for that reason.
  const char* get() const { return given ? text : nullptr; }
  char text[kCgPathSize] = {};
  bool given;
};

int ShowCg(const char* name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t time,
           uint8_t waitKind, uint8_t filter) {
  // This comes before the engine check, as in the other Show routines, so the window closes even
  // when there is no engine to draw.
  CloseMessageWindowUnlessUnchanged();
  const Path path(name);
  TransitionRecord r;
  r.x = x;
  r.y = y;
  r.w = w;
  r.h = h;
  r.time = GateTransitionTime(time);
  r.waitKind = waitKind;
  r.filter = filter;
  if (g_Gfx == nullptr) return 0;
  return g_Gfx->SetBackground(path.get(), r);
}

}  // namespace

TransitionRecord WholeScreenRecord(int32_t time) {
  // Only the size and time are set; the position and the other fields keep the record's defaults
  // until the caller fills them.
  TransitionRecord r;
  r.w = g_ScreenWidth;
  r.h = g_ScreenHeight;
  r.time = time;
  return r;
}

void CloseMessageWindowUnlessUnchanged() {
  // The window stays open while g_SceneUnchanged is nonzero, and a link that was never set is
  // skipped.
  if (g_SceneUnchanged == 0 && g_DisplayRoutineLinks.close_message_window != nullptr) {
    g_DisplayRoutineLinks.close_message_window();
  }
}

int ReturnZero() { return 0; }

int ScriptShowCg(const char* name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t time,
                 uint8_t waitKind) {
  // The last argument is the filter value; it is the only difference from ScriptShowCgAlt, which
  // passes 1.
  return ShowCg(name, x, y, w, h, time, waitKind, 0);
}

int ScriptShowCgAlt(const char* name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t time,
                    uint8_t waitKind) {
  return ShowCg(name, x, y, w, h, time, waitKind, 1);
}

int ScriptShowCg2(const char* name, const char* rule, int32_t time, uint8_t waitKind,
                  int32_t extra) {
  CloseMessageWindowUnlessUnchanged();
  // The second name is the rule image, not a character, which is why the character argument below
  // is null.
  const Path bg(name), rulePath(rule);
  TransitionRecord r = WholeScreenRecord(GateTransitionTime(time));
  r.waitKind = waitKind;
  r.mode = 1;
  r.kind = 0;
  if (g_Gfx == nullptr) return 0;
  return g_Gfx->SetSceneWithRule(bg.get(), nullptr, rulePath.get(), r, extra);
}

int ScriptShowCgRule(const char* bg, const char* character, int32_t time, uint8_t waitKind) {
  CloseMessageWindowUnlessUnchanged();
  const Path bgPath(bg), chPath(character);
  TransitionRecord r;
  // x carries the character's centre position here, not the corner of a rectangle, and no width or
  // height is given.
  r.x = g_CharX[kCentrePosition];
  r.time = GateTransitionTime(time);
  r.waitKind = waitKind;
  if (g_Gfx == nullptr) return 0;
  return g_Gfx->SetBackgroundAndCharacter(bgPath.get(), chPath.get(), r);
}

int ScriptShowSprite(const char* character, int32_t time, uint8_t waitKind) {
  CloseMessageWindowUnlessUnchanged();
  const Path path(character);
  TransitionRecord r;
  r.x = g_CharX[kCentrePosition];
  r.time = GateTransitionTime(time);
  r.waitKind = waitKind;
  r.amount = 1;
  if (g_Gfx == nullptr) return 0;
  return g_Gfx->SetCentreCharacter(path.get(), r);
}

int ScriptShowLayer(const char* name, const char* second, int32_t waitMode, int32_t time,
                    uint8_t waitKind) {
  CloseMessageWindowUnlessUnchanged();
  const Path bg(name), ch(second);
  // The time goes in as given, without GateTransitionTime, unlike in most of the Show routines;
  // ScriptShowLayerEx does the same.
  TransitionRecord r = WholeScreenRecord(time);
  r.waitKind = waitKind;
  if (g_Gfx == nullptr) return 0;
  return g_Gfx->SetSceneAndWait(waitMode, bg.get(), ch.get(), r);
}

int ScriptShowLayerEx(const char* name, const char* second, uint8_t modeByte, int32_t waitMode,
                      int32_t x, int32_t y, int32_t w, int32_t h, int32_t word4, int32_t word5,
                      int32_t time, uint8_t waitKind) {
  CloseMessageWindowUnlessUnchanged();
  const Path bg(name), ch(second);
  TransitionRecord r;
  r.x = x;
  r.y = y;
  r.w = w;
  r.h = h;
  r.word4 = word4;
  r.word5 = word5;
  r.time = time;
  r.waitKind = waitKind;
  r.mode = modeByte;
  if (g_Gfx == nullptr) return 0;
  return g_Gfx->SetSceneAndWait(waitMode, bg.get(), ch.get(), r);
}

int ScriptShowOverlay(const char* name, int32_t time, uint8_t waitKind, uint8_t mode,
                      uint8_t kind) {
  CloseMessageWindowUnlessUnchanged();
  const Path bg(name);
  TransitionRecord r = WholeScreenRecord(GateTransitionTime(time));
  r.waitKind = waitKind;
  r.mode = mode;
  r.kind = kind;
  if (g_Gfx == nullptr) return 0;
  // Passes no character, so the record covers the whole screen. ScriptShowOverlay2 passes one and
  // puts its centre position in x instead.
  return g_Gfx->SetSceneCrossfade(bg.get(), nullptr, r);
}

int ScriptShowOverlay2(const char* bg, const char* character, int32_t time, uint8_t waitKind,
                       uint8_t mode, uint8_t kind) {
  CloseMessageWindowUnlessUnchanged();
  const Path bgPath(bg), chPath(character);
  TransitionRecord r;
  r.x = g_CharX[kCentrePosition];
  r.time = GateTransitionTime(time);
  r.waitKind = waitKind;
  r.mode = mode;
  r.kind = kind;
  if (g_Gfx == nullptr) return 0;
  return g_Gfx->SetSceneCrossfade(bgPath.get(), chPath.get(), r);
}

int ScriptShowCgTimed(const char* bg, const char* rule, int32_t time, uint8_t waitKind,
                      int32_t width, int32_t steps) {
  CloseMessageWindowUnlessUnchanged();
  const Path bgPath(bg), rulePath(rule);
  TransitionRecord r;
  r.time = GateTransitionTime(time);
  r.waitKind = waitKind;
  r.kind = 0;
  if (g_Gfx == nullptr) return 0;
  // The step count is cut to its low byte, so 300 would arrive as 44; callers must stay within
  // 0..255.
  return g_Gfx->TransitionWipe(bgPath.get(), rulePath.get(), r, width,
                               static_cast<uint8_t>(steps));
}

int ScriptShowStanding(const char* c1, const char* c2, const char* c3, const char* bg, int32_t t,
                       int32_t p, int32_t q) {
  CloseMessageWindowUnlessUnchanged();
  SceneLayer& back = g_SceneLayers[kBgLayer];
  for (uint8_t slot = 0; slot < 3; ++slot) {
    const uint8_t depth = g_SceneLayers[slot].position;
    // Builds the reverse map from position to slot: slot 0 at position 3 gives order[2] = 0. Other
    // positions are skipped to stay inside the array, and if two slots share a position the higher
    // slot wins.
    if (depth >= 1 && depth <= 3) back.order[depth - 1] = slot;
  }
  const char* names[3] = {c1, c2, c3};
  bool present[3];
  // An absent character is the text "NULL", not a null pointer; strcmp needs real strings for all
  // three names.
  for (int i = 0; i < 3; ++i) present[i] = std::strcmp(names[i], "NULL") != 0;
  int32_t screenX[3];
  StagingScreenX(present, names, screenX);
  // The background layer's offset, x and filterW carry the screen x of slots 0, 1 and 2 here. They
  // are worked out before the loop below changes the character layers.
  back.offset = screenX[0];
  back.x = screenX[1];
  back.filterW = screenX[2];
  const bool keepBackground = std::strcmp(bg, "NULL") == 0;
  if (!keepBackground) {
    CopySceneName(g_BgName, bg);
    StoreScenePath(back, bg);
  }
  for (int i = 0; i < 3; ++i) {
    // With the background kept, a character given as "NULL" leaves its layer as it was. With a new
    // background the layer takes the name "NULL", so no character is carried over from the old
    // scene.
    if (keepBackground && !present[i]) continue;
    // Must run before the name is copied, while the layer still holds its previous state to set
    // against the new name.
    if (!StandsAtOwnX(g_SceneLayers[i], names[i])) ForgetOwnX(g_SceneLayers[i]);
    CopySceneName(g_SceneLayers[i].name, names[i]);
    StoreScenePath(g_SceneLayers[i], names[i]);
  }
  const int32_t gated = GateTransitionTime(t);
  if (g_Gfx == nullptr) return 0;
  return g_Gfx->SetSceneFromRecord(g_SceneLayers, gated, p, q);
}

int ScriptQuake(int32_t vertical, int32_t amplitude, int32_t interval, int32_t duration,
                uint8_t waitKind) {
  TransitionRecord r;
  // The fields have other meanings for a shake: x carries the duration times 100 (5 gives 500) and
  // time the interval. The direction and the amplitude are cut to one byte, so an amplitude of 300
  // would become 44.
  r.x = duration * 100;
  r.time = interval;
  r.waitKind = waitKind;
  r.mode = static_cast<uint8_t>(vertical);
  r.amount = static_cast<uint8_t>(amplitude);
  if (g_Gfx == nullptr) return 0;
  return g_Gfx->ShakeScreen(r);
}

int ScriptCrossfade(int32_t time) {
  // The time isn't gated here, so the engine gets the script's value as it stands.
  TransitionRecord r = WholeScreenRecord(time);
  if (g_Gfx == nullptr) return 0;
  return g_Gfx->CrossfadeEx(-2, -4, r);
}
