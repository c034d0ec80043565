// GfxEngine's scene pictures: a background built on screen at once, or into the next set for a
// transition to show.
#include "graphics/scene_pictures.h"

#include <cstring>

#include "graphics/gfx_engine.h"
#include "script/transition_record.h"

int32_t g_BgScrollX = 0;
int32_t g_BgScrollY = 0;

namespace {

constexpr uint32_t kOpaque = 0xFFFFFFFFu;

// Builds the background sprite from the work image: cleared, named, placed at the scroll position.
void BuildBackground(GfxEngine& gfx, Sprite& bg, const char* name) {
  bg.Clear();
  bg.CreateNamed(g_Device, name, gfx.m_workBmp, sizeof(gfx.m_workBmp));
  bg.SetPos(g_BgScrollX, g_BgScrollY);
}

void ClearNamedCharacters(SceneSet& set) {
  for (OrderedSprite* ch : set.ch) {
    if (ch != nullptr && ch->name[0] != '\0') ch->Clear();
  }
}

}  // namespace

int GfxEngine::SetBackground(const char* name, const TransitionRecord& record) {
  if (name == nullptr || m_sceneA.bg == nullptr || m_sceneB.bg == nullptr) return 0;
  const bool now = record.time == 0;
  const bool same = std::strcmp(name, m_sceneA.bg->name) == 0 && record.filter == m_bgFilter;
  if (!same) {
    m_bgFilter = record.filter;
    LoadImageToWork(name);
    // The colour-tone effect of the background layer and the half-brightness filter are applied
    // to the work image here once their code exists; until then the picture is used as loaded.
    if (now) {
      BuildBackground(*this, *m_sceneA.bg, name);
      m_sceneA.bg->SetColor(kOpaque);
    } else {
      BuildBackground(*this, *m_sceneB.bg, name);
    }
  }
  ClearNamedCharacters(now ? m_sceneA : m_sceneB);
  if (now) {
    RenderFrame();
    return 0;
  }
  // Time above 0: the crossfade that shows the next set follows once transitions exist; until
  // then the next set stays prepared, as for time -1.
  return 0;
}
