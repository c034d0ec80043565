// The frame: every layer drawn from scratch into the back buffer in a fixed order, then one
// present. The back buffer is never cleared: the background covers it.
#include <utility>

#include "graphics/gfx_engine.h"
#include "platform/window.h"
#include "save/options.h"
#include "shell/game_state.h"

TextLayer* g_ScreenLayer = nullptr;
DropList* g_DropList = nullptr;
BattleSel* g_BattleSel = nullptr;
HpBar* g_HpBar = nullptr;
int32_t g_PendingNamePlate = 0;
FrameLinks g_FrameLinks;

namespace {

// Depth of open frames: a frame drawn from inside another (a nested wait, a name plate drawn
// mid-frame) neither opens a second scene nor presents.
int s_frameDepth = 0;

void DrawPanel(Panel* panel, int focus, int highlight) {
  if (panel != nullptr && g_FrameLinks.panel_draw != nullptr) {
    g_FrameLinks.panel_draw(panel, focus, highlight);
  }
}

bool IsBattleSel(const Panel* panel) {
  return g_BattleSel != nullptr && static_cast<const void*>(panel) == g_BattleSel;
}

void DrawScreenLayer() {
  if (g_ScreenLayer != nullptr && g_FrameLinks.screen_layer_draw != nullptr) {
    g_FrameLinks.screen_layer_draw(g_ScreenLayer);
  }
}

void DrawDropList(int focus, int highlight) {
  if (g_DropList != nullptr && g_FrameLinks.drop_list_draw != nullptr) {
    g_FrameLinks.drop_list_draw(g_DropList, focus, highlight);
  }
}

// Slot indexes of a set whose pictures pass the test, by key descending (exchange sort: equal
// keys keep slot order).
template <typename Test>
int ListChars(const SceneSet& set, int32_t list[3], Test test) {
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    if (set.ch[i] != nullptr && test(*set.ch[i])) list[n++] = i;
  }
  for (int i = 0; i + 1 < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (set.ch[list[i]]->m_key < set.ch[list[j]]->m_key) std::swap(list[i], list[j]);
    }
  }
  return n;
}

}  // namespace

int GfxEngine::BeginFrame() {
  if (s_frameDepth > 0) {
    ++s_frameDepth;
    return 1;
  }
  if (g_Device == nullptr || g_Device->BeginScene() != plat::GpuStatus::Ok) return -1;
  // The render states are fixed in the device: source-alpha blending, texture x diffuse.
  ++s_frameDepth;
  return 1;
}

void GfxEngine::EndFrame() {
  if (s_frameDepth == 0) return;
  if (--s_frameDepth > 0) return;
  // The game-size back buffer is fitted by the present, black around it: in full screen into the
  // screen (scaled uniformly when stretching), in a window into the windowed game area (scaled
  // uniformly when that is not the game size).
  if (g_FullScreen != 0) {
    g_Device->SetFit(g_StretchDraw != 0 ? plat::GpuFit::Letterbox : plat::GpuFit::Native);
  } else {
    int w = 0, h = 0;
    plat::GetWindowGameArea(&w, &h);
    const bool scaled = w > 0 && h > 0 && (w != m_width || h != m_height);
    g_Device->SetFit(scaled ? plat::GpuFit::Letterbox : plat::GpuFit::Native);
  }
  g_Device->EndScene();
  g_Device->Present();
  ++m_logicalPresents;
  g_PresentParity ^= 1;
  if (g_FullScreen != 0 && g_PresentParity == 1) {
    // The second present of a full-screen frame has nothing to flip here: it is only counted.
    ++m_logicalPresents;
    g_PresentParity = 0;
  }
}

bool GfxEngine::IsFullScreenPanel() const {
  if (m_activePanel == nullptr || g_FrameLinks.panel_rect == nullptr) return false;
  const PanelRect r = g_FrameLinks.panel_rect(m_activePanel);
  return r.x == 0 && r.y == 0 && r.w == g_ScreenWidth && r.h == g_ScreenHeight;
}

void GfxEngine::RenderFrame() { DrawFrame(nullptr, -1, 0, false); }

void GfxEngine::RenderFrameFocused(Panel* panel, int focus, int highlight) {
  DrawFrame(panel, focus, highlight, true);
}

void GfxEngine::DrawFrame(Panel* given, int focus, int highlight, bool focused) {
  if (BeginFrame() < 0) return;
  // The arguments a panel gets: (focus, highlight) when it is the given one, else (-1, 0).
  auto args = [&](const void* panel, int* f, int* h) {
    const bool hit = focused && panel != nullptr && panel == given;
    *f = hit ? focus : -1;
    *h = hit ? highlight : 0;
  };
  int f = -1, h = 0;

  if (IsFullScreenPanel()) {
    args(m_activePanel, &f, &h);
    DrawPanel(m_activePanel, f, h);
    DrawScreenLayer();
    args(m_modalPanel, &f, &h);
    DrawPanel(m_modalPanel, f, h);
    args(g_DropList, &f, &h);
    DrawDropList(f, h);
    EndFrame();
    return;
  }

  DrawSceneLayers();
  m_overlay.DrawIfVisible(g_Device);
  DrawMessageLayer();
  if (m_activePanel != nullptr) {
    args(m_activePanel, &f, &h);
    if (IsBattleSel(m_activePanel) && (!focused || m_activePanel == given)) {
      if (g_FrameLinks.battle_sel_draw != nullptr) g_FrameLinks.battle_sel_draw(g_BattleSel, f, h);
    } else {
      DrawPanel(m_activePanel, f, h);
    }
  }
  if (!focused) DrawScreenLayer();
  if (m_modalPanel != nullptr) {
    args(m_modalPanel, &f, &h);
    DrawPanel(m_modalPanel, f, h);
  }
  DrawDropList(-1, 0);
  if (g_HpBar != nullptr && g_FrameLinks.hp_bar_draw != nullptr) g_FrameLinks.hp_bar_draw(g_HpBar);
  if (!focused && g_WaitReason == WaitReason::kClickWait &&
      g_FrameLinks.next_click_frame != nullptr) {
    g_FrameLinks.next_click_frame(&m_msgLayer);
  }
  EndFrame();
}

void GfxEngine::DrawMessageLayer() {
  if (g_BattleSel != nullptr) return;
  const bool drawn =
      g_FrameLinks.msg_plate_drawn != nullptr && g_FrameLinks.msg_plate_drawn(&m_msgLayer);
  if (!drawn && g_PendingNamePlate != 0) {
    const int32_t speaker = g_PendingNamePlate;
    g_PendingNamePlate = 0;
    if (g_FrameLinks.show_speaker_name != nullptr) g_FrameLinks.show_speaker_name(speaker);
  }
  if (g_FrameLinks.msg_layer_draw != nullptr) g_FrameLinks.msg_layer_draw(&m_msgLayer);
}

void GfxEngine::Invalidate(int code, int /*value*/, const void* /*rect*/) {
  if (code == -1) RenderFrame();
}

void GfxEngine::DrawSceneLayers() {
  if (m_sceneA.bg != nullptr) m_sceneA.bg->DrawIfVisible(g_Device);
  int32_t list[3];
  const int n = ListVisibleCharsA(list);
  for (int i = 0; i < n; ++i) m_sceneA.ch[list[i]]->DrawIfVisible(g_Device);
}

int GfxEngine::ListVisibleCharsA(int32_t list[3]) const {
  return ListChars(m_sceneA, list, [](const OrderedSprite& s) { return s.m_key != 0; });
}

int GfxEngine::ListVisibleCharsB(int32_t list[3]) const {
  return ListChars(m_sceneB, list, [](const OrderedSprite& s) { return s.name[0] != '\0'; });
}

void GfxEngine::DrawBackgroundAt(int32_t x, int32_t y) {
  if (m_sceneA.bg == nullptr) return;
  m_sceneA.bg->SetPos(x, y);
  m_sceneA.bg->DrawIfVisible(g_Device);
}

Panel* GfxEngine::SetActivePanel(Panel* panel) {
  if (panel == m_activePanel) return panel;
  Panel* former = m_activePanel;
  if (former != nullptr && panel != nullptr) m_prevPanel = former;
  m_activePanel = panel;
  if (panel != nullptr) return former;
  if (m_prevPanel != nullptr) {
    m_activePanel = m_prevPanel;
    m_prevPanel = nullptr;
    return m_activePanel;
  }
  return nullptr;
}
