// What an effect's step frame draws after its pictures: the message window and the bars.
#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "script/script_state.h"

void GfxEngine::DrawEffectTail(Tail tail) {
  if (tail != Tail::kSlide && g_SceneUnchanged == 0) return;
  DrawMessageLayer();
  // The button bar is the panel the message layer owns; it draws as the active panel.
  const bool barActive = m_activePanel != nullptr && m_msgLayer.m_bar != nullptr &&
                         static_cast<const void*>(m_activePanel) ==
                             static_cast<const void*>(m_msgLayer.m_bar);
  if (barActive && (tail != Tail::kTransition || g_OptWakuBtnLock != 0) &&
      g_FrameLinks.panel_draw != nullptr) {
    g_FrameLinks.panel_draw(m_activePanel, -1, 0);
  }
  if (g_HpBar != nullptr && g_FrameLinks.hp_bar_draw != nullptr) g_FrameLinks.hp_bar_draw(g_HpBar);
}
