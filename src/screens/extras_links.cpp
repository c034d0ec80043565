// The extras menus' page transition and their places in the input routing, the teardown and the
// device reset.
#include <cstdint>

#include "graphics/effect_loop.h"
#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "screens/extra_menu.h"
#include "shell/input_links.h"
#include "shell/waits.h"
#include "shell/wndproc.h"

namespace {

constexpr int kSteps = 16;

// The black ramp of the fade to black: 0xFF000000, 0xEF000000, ..., 0x0F000000.
constexpr uint32_t BlackStep(int i) { return uint32_t(0xFF - 0x10 * i) << 24; }

// Null also when the kind's own menu is not open, and for the third list (kind 2), so callers test
// the result first.
ExtraMenu* ShownList() {
  if (g_ListKind == 0) return g_CgMenu;
  if (g_ListKind == 1) return g_SceneMenu;
  return nullptr;
}

void DrawStep(GfxEngine& gfx, Sprite& page, int effect, int i) {
  const int32_t w = g_ScreenWidth;
  // A frame that cannot begin drops this step alone; the caller's loop goes on to the next one.
  if (GfxEngine::BeginFrame() < 0) return;
  switch (effect) {
    case 0:
      gfx.DrawSceneLayers();
      page.Draw(g_Device, g_AlphaRamp[i]);
      break;
    case 1:
      // The scene moves out to the right with the page's right edge against it: at width 800, step
      // 4 puts the scene at 200 and the page at -600. Case 2 mirrors this, with -200 and 600.
      gfx.DrawBackgroundAt(w * i / kSteps, 0);
      page.SetPos(w * i / kSteps - w, 0);
      page.Draw(g_Device, 0xFFFFFFFFu);
      break;
    case 2:
      gfx.DrawBackgroundAt(-(w * i / kSteps), 0);
      page.SetPos(w - w * i / kSteps, 0);
      page.Draw(g_Device, 0xFFFFFFFFu);
      break;
    default:
      gfx.DrawSceneLayers();
      page.Draw(g_Device, BlackStep(i));
      break;
  }
  gfx.EndFrame();
}

}  // namespace

void RunPageTransition(Panel& panel, int effect, uint32_t stepMs) {
  GfxEngine* gfx = g_Gfx;
  if (gfx == nullptr) return;
  // An inactive window starts in the end state, so the loop breaks at its first test and only the
  // final picture is drawn.
  g_EffectState = g_WindowActive != 0 ? effect_state::kTransition : effect_state::kTransition + 1;
  Sprite& page = panel.m_background;
  if (effect == 3) {
    gfx->SetBackgroundBlack();
  } else if (effect == 1 || effect == 2) {
    panel.Show(1);
  }
  for (int i = 0; i < kSteps; ++i) {
    // Tested before each step, so a state changed during the waits cuts the rest short; the code
    // after the loop still draws the end picture.
    if (g_EffectState == effect_state::kTransition + 1 || g_EffectSpeed == 0) break;
    WaitTime(0, stepMs);
    WaitTime(1, 0);
    DrawStep(*gfx, page, effect, i);
  }
  if (effect == 3) {
    if (GfxEngine::BeginFrame() > 0) {
      gfx->DrawSceneLayers();
      page.Draw(g_Device, 0xFF000000u);
      gfx->EndFrame();
    }
  } else {
    // The last step is 15 of 16, which leaves a slide at width 800 still 50 pixels short, so the
    // final positions are set here.
    page.SetPos(panel.m_x, panel.m_y);
    page.SetColor(0xFFFFFFFFu);
    if (gfx->m_sceneA.bg != nullptr) gfx->m_sceneA.bg->SetPos(0, 0);
    gfx->RenderFrame();
  }
  g_EffectState = effect_state::kIdle;
}

// The entries read the menu pointers at each call, so they can be installed before a menu exists.
void InstallExtrasLinks() {
  g_InputLinks.music_room_click = [](int x, int y) {
    return g_BgmMenu != nullptr ? g_BgmMenu->Click(x, y) : 0;
  };
  g_InputLinks.music_room_hover = [](int x, int y) {
    if (g_BgmMenu != nullptr) g_BgmMenu->Hover(x, y);
  };
  g_InputLinks.music_room_open = [] { return g_BgmMenu != nullptr; };
  g_InputLinks.list_click = [](int x, int y) {
    ExtraMenu* list = ShownList();
    return list != nullptr ? list->Click(x, y) : -1;
  };
  g_InputLinks.list_hover = [](int x, int y) {
    if (ExtraMenu* list = ShownList()) list->Hover(x, y);
  };
  g_InputLinks.list_page_index = [] { return int(g_ListPageIndex); };
  g_InputLinks.list_change_page = [](int page, int direction) {
    // The direction serves as the transition effect. BuildPage sets g_ListKind to the same kind
    // again, so the second test cannot fire after the first.
    if (g_ListKind == 0 && g_CgMenu != nullptr) g_CgMenu->ChangePage(page, direction);
    if (g_ListKind == 1 && g_SceneMenu != nullptr) g_SceneMenu->ChangePage(page, direction);
  };
}

void DeleteExtrasMenus() {
  if (g_Gfx != nullptr) {
    for (Panel* p : {static_cast<Panel*>(g_CgMenu), static_cast<Panel*>(g_SceneMenu),
                     static_cast<Panel*>(g_BgmMenu)}) {
      // The engine has to let go of a panel before the deletes below, or it would keep a pointer
      // to freed memory.
      if (p != nullptr && g_Gfx->IsActivePanel(p) != 0) g_Gfx->SetActivePanel(nullptr);
    }
  }
  delete g_CgMenu;
  g_CgMenu = nullptr;
  delete g_SceneMenu;
  g_SceneMenu = nullptr;
  delete g_BgmMenu;
  g_BgmMenu = nullptr;
}

void RebuildExtrasMenus() {
  // Neither list rebuilds its cells: Layout reads g_ListCells and g_ListPage, which still describe
  // the shown page.
  if (g_CgMenu != nullptr) g_CgMenu->Recreate();
  if (g_SceneMenu != nullptr) g_SceneMenu->Layout();
  if (g_BgmMenu != nullptr) g_BgmMenu->Layout();
}
