// GfxEngine's scene pictures: a background, a centre character or both, built on screen at once
// (time 0), into the next set for a crossfade (time above 0), or only prepared (time below 0).
#include "graphics/scene_pictures.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <utility>

#include "graphics/composition.h"
#include "graphics/color_effects.h"
#include "graphics/gfx_engine_pictures.h"
#include "graphics/halve_colours.h"
#include "graphics/scene_build.h"
#include "graphics/scene_calls.h"
#include "save/options.h"
#include "script/picture_path.h"
#include "script/scene_layers.h"
#include "script/transition_record.h"

int32_t g_BgScrollX = 0;
int32_t g_BgScrollY = 0;

namespace {

constexpr int kCentreSlot = 1;

void ClearNamedCharacters(SceneSet& set) {
  for (OrderedSprite* ch : set.ch) {
    if (ch != nullptr && ch->name[0] != '\0') ch->Clear();
  }
}

// Empty, NULL and NONE all mean that a layer asks for no tone, which lets LoadLayerImage leave the
// work image as loaded.
bool NoTone(const char* effect) {
  return effect[0] == '\0' || std::strcmp(effect, "NULL") == 0 || std::strcmp(effect, "NONE") == 0;
}

}  // namespace

bool SlotNamed(const char* name) { return name[0] != '\0' && std::strcmp(name, "NULL") != 0; }

// Reads the work image, so the picture must have been loaded and toned there just before; a later
// load would overwrite it.
void BuildBackground(GfxEngine& gfx, Sprite& bg, const char* name) {
  bg.Clear();
  bg.CreateNamed(g_Device, name, gfx.m_workBmp, sizeof(gfx.m_workBmp));
  bg.SetPos(g_BgScrollX, g_BgScrollY);
}

void BuildCharacter(GfxEngine& gfx, OrderedSprite& ch, const char* name, int32_t x, int32_t y,
                    int32_t key) {
  ch.Create(g_Device, name, gfx.m_workBmp, sizeof(gfx.m_workBmp), x, y,
            static_cast<int32_t>(gfx.m_workWords[0]), static_cast<int32_t>(gfx.m_workWords[1]));
  ch.m_key = key;
  // The picture's tone travels with it (RecordSceneCharacters writes it back into the records).
  const ptrdiff_t index = &ch - gfx.m_chars;
  // The tone is stored by the sprite's place in m_chars and not by its slot, because transitions
  // swap the slot pointers; a sprite outside that array records none.
  if (index >= 0 && index < ptrdiff_t(std::size(gfx.m_chars))) {
    CopyNameCut(gfx.m_charTone[index], sizeof(gfx.m_charTone[index]), gfx.m_workTone);
  }
}

void SwapInNextSet(GfxEngine& gfx, bool always_background) {
  SceneSet& a = gfx.m_sceneA;
  SceneSet& b = gfx.m_sceneB;
  // Without a named next background the one on screen stays, as when SetBackground found the same
  // picture and built nothing.
  if (always_background || b.bg->name[0] != '\0') {
    a.bg->Clear();
    std::swap(a.bg, b.bg);
  }
  for (int i = 0; i < 3; ++i) {
    // Clearing before the swap leaves the next set with cleared sprites. This happens even where
    // no next character was prepared, so the old one leaves the screen.
    a.ch[i]->Clear();
    std::swap(a.ch[i], b.ch[i]);
    if (gfx.m_change[i].name[0] != '\0') gfx.m_change[i].Clear();
    if (a.ch[i]->m_key != 0) a.ch[i]->SetColor(kSceneOpaque);
  }
  a.bg->SetPos(g_BgScrollX, g_BgScrollY);
  if (a.bg->name[0] != '\0') a.bg->SetColor(kSceneOpaque);
}

// Loads a picture into the work image and applies its tone: an entry found by FindEffect for the
// name and channel wins, otherwise the layer's own effect counts. The tone is noted twice, in the
// layer and in m_workTone, which BuildCharacter copies for the sprite.
void GfxEngine::LoadLayerImage(const char* name, SceneLayer& layer, int channel) {
  ReportSceneCall("Load", name, nullptr, nullptr, nullptr, channel);
  LoadImageToWork(name);
  // Reset first, so that the early return below leaves both notes saying that no tone was applied,
  // not the previous picture's.
  CopyNameCut(layer.appliedEffect, sizeof(layer.appliedEffect), "NULL");
  CopyNameCut(m_workTone, sizeof(m_workTone), "NULL");
  const int entry = FindEffect(name, channel);
  const char* tone = entry >= 0 ? EffectNameAt(entry) : layer.effect;
  if (entry < 0 && NoTone(tone)) return;
  ApplyEffect(tone, m_workBmp, sizeof(m_workBmp));
  CopyNameCut(layer.appliedEffect, sizeof(layer.appliedEffect), tone);
  CopyNameCut(m_workTone, sizeof(m_workTone), tone);
}

int GfxEngine::SetBackground(const char* name, const TransitionRecord& record) {
  ReportSceneCall("SetBackground", name, nullptr, nullptr, &record);
  if (name == nullptr) return 0;
  // The filter belongs to the comparison because halving alters the pixels: the same name with
  // another filter needs a new load. A match skips only the building; characters are still
  // cleared, and a time above 0 still crossfades.
  const bool same = std::strcmp(name, m_sceneA.bg->name) == 0 && record.filter == m_bgFilter;
  if (!same) {
    m_bgFilter = record.filter;
    LoadLayerImage(name, g_SceneLayers[kBgLayer], kBgChannel);
    if (record.filter != 0) HalveBmpColours(m_workBmp, sizeof(m_workBmp));
    if (record.time == 0) {
      BuildBackground(*this, *m_sceneA.bg, name);
      m_sceneA.bg->SetColor(kSceneOpaque);
    } else {
      BuildBackground(*this, *m_sceneB.bg, name);
    }
  }
  ClearNamedCharacters(record.time == 0 ? m_sceneA : m_sceneB);
  if (record.time > 0) {
    TransitionRecord crossfade = record;
    return CrossfadeScene(crossfade);
  }
  if (record.time == 0) RenderFrame();
  return 0;
}

int GfxEngine::SetCentreCharacter(const char* name, const TransitionRecord& record) {
  ReportSceneCall("SetCentreCharacter", name, nullptr, nullptr, &record);
  if (name == nullptr) return 0;
  LoadLayerImage(name, g_SceneLayers[kCentreSlot], kCentreSlot);
  SceneSet& set = record.time == 0 ? m_sceneA : m_sceneB;
  // All three slots are cleared, so the new character stands alone in the set it is built into.
  for (OrderedSprite* ch : set.ch) ch->Clear();
  // A prepared character (time below 0) waits in the next set like a prepared background.
  BuildCharacter(*this, *set.ch[kCentreSlot], name, record.x, record.y, 1);
  if (record.time == 0) {
    set.ch[kCentreSlot]->SetColor(kSceneOpaque);
    // The change is shown at once: nothing else draws the frame after a centre character.
    RenderFrame();
  } else if (record.time > 0) {
    TransitionRecord crossfade = record;
    CrossfadeScene(crossfade);
  }
  return 0;
}

// The background is compared by name only, and is built before the character is loaded, since both
// pass through the same work image. The frame or crossfade comes from SetCentreCharacter, so
// character must not be null if one is to follow.
int GfxEngine::SetBackgroundAndCharacter(const char* bg, const char* character,
                                         const TransitionRecord& record) {
  ReportSceneCall("SetBackgroundAndCharacter", bg, character, nullptr, &record);
  if (bg != nullptr && std::strcmp(bg, m_sceneA.bg->name) != 0) {
    LoadLayerImage(bg, g_SceneLayers[kBgLayer], kBgChannel);
    if (record.time == 0) {
      BuildBackground(*this, *m_sceneA.bg, bg);
      m_sceneA.bg->SetColor(kSceneOpaque);
    } else {
      BuildBackground(*this, *m_sceneB.bg, bg);
    }
  }
  return SetCentreCharacter(character, record);
}

int GfxEngine::SetBackgroundBlack() {
  ReportSceneCall("SetBackgroundBlack");
  m_sceneA.bg->Clear();
  char path[kCgPathSize];
  // A path that cannot be made becomes an empty name, so SetBackground still runs instead of
  // returning as it does for null.
  if (!MakeCgPath(path, sizeof(path), "BLACK")) path[0] = '\0';
  TransitionRecord record;
  record.w = g_ScreenWidth;
  record.h = g_ScreenHeight;
  return SetBackground(path, record);
}

int GfxEngine::SetBackgroundWhite(const TransitionRecord& record) {
  ReportSceneCall("SetBackgroundWhite", nullptr, nullptr, nullptr, &record);
  char path[kCgPathSize];
  if (!MakeCgPath(path, sizeof(path), "WHITE")) path[0] = '\0';
  return SetBackground(path, record);
}

// Prepares the next set with time -1, so nothing is shown yet, then leaves the visible change to
// TransitionWait with the caller's own record. Without a character, the preparation takes only the
// engine's size and nothing from that record.
int GfxEngine::SetSceneAndWait(int waitMode, const char* bg, const char* character,
                               TransitionRecord& record) {
  ReportSceneCall("SetSceneAndWait", bg, character, nullptr, &record, waitMode);
  if (character == nullptr) {
    TransitionRecord prepare;
    prepare.w = m_width;
    prepare.h = m_height;
    prepare.time = -1;
    SetBackground(bg, prepare);
  } else {
    TransitionRecord prepare = record;
    prepare.time = -1;
    prepare.waitKind = 0;
    SetBackgroundAndCharacter(bg, character, prepare);
  }
  return TransitionWait(waitMode, record);
}

int GfxEngine::SetSceneCrossfade(const char* bg, const char* character,
                                 const TransitionRecord& record) {
  ReportSceneCall("SetSceneCrossfade", bg, character, nullptr, &record);
  TransitionRecord copy = record;
  copy.waitKind = 0;
  if (character != nullptr) {
    SetBackgroundAndCharacter(bg, character, copy);
    return 0;
  }
  if (bg == nullptr) return 0;
  // Keeps SetBackground from starting a crossfade itself; the one below gets only the size, time
  // and kind, so the filter acts just on the preparation.
  copy.time = -1;
  SetBackground(bg, copy);
  TransitionRecord crossfade;
  crossfade.w = m_width;
  crossfade.h = m_height;
  crossfade.time = record.time;
  crossfade.kind = record.kind;
  CrossfadeScene(crossfade);
  return 0;
}

int GfxEngine::Crossfade(TransitionRecord& record) {
  ReportSceneCall("Crossfade", nullptr, nullptr, nullptr, &record);
  return CrossfadeScene(record);
}

int GfxEngine::SetSceneWithRule(const char* bg, const char* character, const char* rule,
                                const TransitionRecord& record, int32_t extra) {
  ReportSceneCall("SetSceneWithRule", bg, character, rule, &record, extra);
  uint32_t words[4];
  // The rule goes to m_ruleBmp, since the work image is overwritten by the pictures loaded next.
  // Nothing is shown here: time -1 only fills the next set, and extra is merely reported.
  LoadImageComposedFrom(m_packs, m_cutBmp, sizeof(m_cutBmp), rule != nullptr ? rule : "",
                        m_ruleBmp, sizeof(m_ruleBmp), words[0], words[1], words[2], words[3]);
  TransitionRecord prepare = record;
  prepare.time = -1;
  prepare.waitKind = 0;
  if (character != nullptr) {
    SetBackgroundAndCharacter(bg, character, prepare);
  } else {
    SetBackground(bg, prepare);
  }
  return 0;
}
