#include "screens/settings_links.h"

#include "graphics/frame.h"
#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "screens/config_page1.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "ui/drop_list.h"

namespace {

bool AnyOpen() { return g_ConfigPage1 != nullptr; }

void MakeActive(Panel* page) {
  if (g_Gfx == nullptr) return;
  g_Gfx->SetActivePanel(page);
  g_Gfx->RenderFrame();
}

}  // namespace

void OpenConfigPage1Screen() {
  if (AnyOpen()) return;
  g_ConfigPage1 = new ConfigPage1();
  MakeActive(g_ConfigPage1);
}

void OpenConfigPage2Screen() {}

void CloseSettingsScreen() {
  if (g_Gfx != nullptr) g_Gfx->SetActivePanel(nullptr);
  ConfigPage1* page = g_ConfigPage1;
  g_ConfigPage1 = nullptr;
  delete page;
}

void DeleteSettingsScreens() {
  CloseDropList();
  CloseSettingsScreen();
}

void InstallSettingsLinks() {
  g_InputLinks.settings1_press = [](int x, int y) {
    if (g_ConfigPage1 != nullptr) g_ConfigPage1->OnLButtonDown(x, y);
  };
  g_InputLinks.settings1_click = [](int x, int y) {
    return g_ConfigPage1 != nullptr ? g_ConfigPage1->Click(x, y) : 0;
  };
  g_InputLinks.settings1_hover = [](int x, int y) {
    if (g_ConfigPage1 != nullptr) g_ConfigPage1->OnMouseMove(x, y);
  };
  g_InputLinks.settings1_apply = [] {
    if (g_ConfigPage1 != nullptr) g_ConfigPage1->Apply();
  };
  g_InputLinks.settings1_full_screen_changed = [] {
    return g_ConfigPage1 != nullptr && static_cast<int32_t>(g_ConfigPage1->m_fullScreen) != g_FullScreen;
  };
  g_InputLinks.settings1_select_display_mode = [](int row) {
    if (g_ConfigPage1 != nullptr) g_ConfigPage1->SelectDisplayMode(row);
  };
  g_InputLinks.settings_close = &CloseSettingsScreen;
  g_InputLinks.settings_open_other = [](int from_mode) {
    if (from_mode == GameMode::kSettings1) {
      OpenConfigPage2Screen();
    } else {
      OpenConfigPage1Screen();
    }
  };
}
