/*
 * Opens and closes the two settings pages and connects them to the shell's input routing. Each
 * page lives in its own global, and the openers refuse to work while either is set, so a switch
 * from one page to the other needs the old page closed first. The routed handlers read the globals
 * at each call, and with no page open they do nothing or answer 0 or false.
 */
#include "screens/settings_links.h"

#include "graphics/frame.h"
#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "platform/codepage.h"
#include "screens/config_page1.h"
#include "screens/config_page2.h"
#include "shell/input_state.h"
#include "shell/msg_box.h"
#include "sound/sound_control.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "ui/drop_list.h"

namespace {

bool AnyOpen() { return g_ConfigPage1 != nullptr || g_ConfigPage2 != nullptr; }

// Screen 2 from screen 1 while the sound does not go through DirectSound: the volumes cannot be
// set there.
void TellVolumesFixed() {
  const std::string text = plat::Utf8ToCp932(
      "DirectSoundを使用していないため、この画面では音量を変更できません。\n"
      "システムの音量調節をお使いください。");
  // The old busy value is restored rather than cleared, because the flag may already have been set
  // by a caller.
  const uint8_t busy = g_Busy;
  g_Busy = 1;
  MsgBox(text.c_str(), "", 0);
  g_Busy = busy;
}

// Without an engine the page still exists in its global but is neither activated nor drawn.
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

void OpenConfigPage2Screen() {
  if (AnyOpen()) return;
  g_ConfigPage2 = new ConfigPage2();
  MakeActive(g_ConfigPage2);
}

void CloseSettingsScreen() {
  // The order matters: the engine lets go of the page, the globals are cleared, and only then are
  // the objects deleted. With no page open the deletes act on null and do nothing, but the active
  // panel is still reset.
  if (g_Gfx != nullptr) g_Gfx->SetActivePanel(nullptr);
  ConfigPage1* first = g_ConfigPage1;
  ConfigPage2* second = g_ConfigPage2;
  g_ConfigPage1 = nullptr;
  g_ConfigPage2 = nullptr;
  delete first;
  delete second;
}

void DeleteSettingsScreens() {
  // The drop-down list goes first, while the page under it still exists.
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
    // True while the page's full-screen choice differs from the setting in force; a closed page
    // counts as no change.
    return g_ConfigPage1 != nullptr && static_cast<int32_t>(g_ConfigPage1->m_fullScreen) != g_FullScreen;
  };
  g_InputLinks.settings1_select_display_mode = [](int row) {
    if (g_ConfigPage1 != nullptr) g_ConfigPage1->SelectDisplayMode(row);
  };
  g_InputLinks.settings2_begin_drag = [](int x, int y) {
    if (g_ConfigPage2 != nullptr) g_ConfigPage2->BeginDrag(x, y);
  };
  g_InputLinks.settings2_click = [](int x, int y) {
    return g_ConfigPage2 != nullptr ? g_ConfigPage2->Click(x, y) : 0;
  };
  g_InputLinks.settings2_hover = [](int x, int y) {
    if (g_ConfigPage2 != nullptr) g_ConfigPage2->OnMouseMove(x, y);
  };
  g_InputLinks.settings2_apply = [] {
    if (g_ConfigPage2 != nullptr) g_ConfigPage2->Apply();
  };
  g_InputLinks.settings_close = &CloseSettingsScreen;
  // from_mode is the settings mode being left. Settings 1 leads to screen 2, after a message if
  // the volumes cannot be set there, and any other value leads to screen 1. Nothing opens if the
  // old page has not been closed.
  g_InputLinks.settings_open_other = [](int from_mode) {
    if (from_mode == GameMode::kSettings1) {
      if (!DirectSoundPath()) TellVolumesFixed();
      OpenConfigPage2Screen();
    } else {
      OpenConfigPage1Screen();
    }
  };
}
