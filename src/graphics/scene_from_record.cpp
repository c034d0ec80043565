// GfxEngine's whole scene from the four scene records, and the records written back from the
// characters on screen.
#include <algorithm>
#include <cstring>
#include <utility>

#include "graphics/gfx_engine.h"
#include "graphics/gfx_engine_pictures.h"
#include "graphics/scene_build.h"
#include "graphics/scene_calls.h"
#include "graphics/scene_pictures.h"
#include "save/options.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "script/transition_record.h"
#include "shell/waits.h"

namespace {

constexpr uint32_t kSettleMs = 500;

// The staging x of slots 1, 2, 3 in the background record: offsets 344, 360 and 352.
void StageSlotX(SceneLayer* records) {
  const SceneLayer& bg = records[kBgLayer];
  records[0].x = bg.offset;
  records[1].x = bg.x;
  records[2].x = bg.filterW;
}

// A character that changes slot keeps its picture: each named record takes an on-screen picture
// that shows its path at its staged x into its own slot. A slot that already shows its own
// record's picture keeps it and no picture moves twice, so rotations and one picture named in
// two records load only what no slot shows yet.
void ReuseOnScreenPictures(SceneSet& set, const SceneLayer* records) {
  OrderedSprite* old[3] = {set.ch[0], set.ch[1], set.ch[2]};
  OrderedSprite* placed[3] = {nullptr, nullptr, nullptr};
  bool taken[3] = {false, false, false};
  auto shows = [&](int j, int i) {
    return SlotNamed(records[i].name) && std::strcmp(old[j]->name, records[i].path) == 0 &&
           old[j]->x == records[i].x - kScreenCentreX;
  };
  auto take = [&](int i, int j) {
    placed[i] = old[j];
    taken[j] = true;
  };
  for (int i = 0; i < 3; ++i) {
    if (shows(i, i)) take(i, i);
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3 && placed[i] == nullptr; ++j) {
      if (!taken[j] && shows(j, i)) take(i, j);
    }
  }
  // The pictures no record took fill the remaining slots, each staying in its own when it can.
  for (int i = 0; i < 3; ++i) {
    if (placed[i] == nullptr && !taken[i]) take(i, i);
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3 && placed[i] == nullptr; ++j) {
      if (!taken[j]) take(i, j);
    }
    set.ch[i] = placed[i];
  }
}

}  // namespace

int GfxEngine::SetSceneFromRecord(SceneLayer* records, int32_t t, int32_t p, int32_t q) {
  TransitionRecord args;
  args.time = t;
  ReportSceneCall("SetSceneFromRecord", records[kBgLayer].path, nullptr, nullptr, &args, t, p, q);
  SceneLayer& bg = records[kBgLayer];
  if (t == 0 && p == 0) {
    if (std::strcmp(bg.path, m_sceneA.bg->name) != 0) {
      LoadLayerImage(bg.path, bg, kBgChannel);
      BuildBackground(*this, *m_sceneA.bg, bg.path);
      m_sceneA.bg->SetColor(kSceneOpaque);
    }
    StageSlotX(records);
    ReuseOnScreenPictures(m_sceneA, records);
    for (int i = 0; i < 3; ++i) {
      OrderedSprite& ch = *m_sceneA.ch[i];
      const SceneLayer& rec = records[i];
      if (!SlotNamed(rec.name)) {
        ch.Clear();
        continue;
      }
      if (std::strcmp(ch.name, rec.path) == 0 && ch.x == rec.x - kScreenCentreX) continue;
      LoadLayerImage(rec.path, records[i], i);
      BuildCharacter(*this, ch, rec.path, rec.x - kScreenCentreX, 0, rec.position);
      ch.SetColor(kSceneOpaque);
    }
    RenderFrame();
    return 0;
  }

  bool bgChanged = false;
  if (std::strcmp(bg.path, m_sceneA.bg->name) != 0) {
    TransitionRecord prepare;
    prepare.w = g_ScreenWidth;
    prepare.h = g_ScreenHeight;
    prepare.time = -1;
    SetBackground(bg.path, prepare);
    m_sceneB.bg->SetColor(kSceneOpaque);
    bgChanged = true;
  }
  StageSlotX(records);
  for (int i = 0; i < 3; ++i) {
    const SceneLayer& rec = records[i];
    if (!SlotNamed(rec.name)) continue;
    LoadLayerImage(rec.path, records[i], i);
    BuildCharacter(*this, *m_sceneB.ch[i], rec.path, rec.x - kScreenCentreX, 0, rec.position);
  }
  TransitionRecord record;
  record.w = g_ScreenWidth;
  record.h = g_ScreenHeight;
  record.time = p;
  if (t == 0 || p == 0) record.amount = 255;
  if (g_SceneUnchanged == 1 && g_DimLinks.set_msg_layer_shown != nullptr) {
    g_DimLinks.set_msg_layer_shown(&m_msgLayer, 1);
  }
  if (p != 0) {
    CrossfadeScene(record);
  } else {
    if (bgChanged) {
      m_sceneA.bg->Clear();
      std::swap(m_sceneA.bg, m_sceneB.bg);
    }
    for (int i = 0; i < 3; ++i) {
      m_sceneA.ch[i]->Clear();
      std::swap(m_sceneA.ch[i], m_sceneB.ch[i]);
      if (m_sceneA.ch[i]->m_key != 0) m_sceneA.ch[i]->SetColor(kSceneOpaque);
    }
  }
  WaitTime(0, kSettleMs);
  if (p != -1) RenderFrame();
  return 0;
}

void GfxEngine::RecordSceneCharacters() {
  ReportSceneCall("RecordSceneCharacters");
  for (int i = 0; i < 3; ++i) {
    const OrderedSprite& ch = *m_sceneA.ch[i];
    const bool shown = ch.name[0] != '\0';
    SceneLayer& layer = g_SceneLayers[i];
    CopySceneName(layer.name, shown ? PictureLeaf(ch.name) : "NULL");
    CopyNameCut(layer.appliedEffect, sizeof(layer.appliedEffect),
                shown ? m_charTone[&ch - m_chars] : "NULL");
    // Where and in which depth the moves left the character, so that the scene built again from
    // the records (a load, a redraw) and the save thumbnail show her there.
    if (shown) {
      layer.position = static_cast<uint8_t>(std::clamp<int32_t>(ch.m_key, 0, 3));
      RecordOwnX(layer, ch.x);
    } else {
      ForgetOwnX(layer);
    }
  }
}
