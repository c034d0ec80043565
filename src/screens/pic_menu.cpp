// The picture menu: its items, fade-in, rebuild and its place in the input routing.
#include "screens/pic_menu.h"

#include <cstring>

#include "graphics/effect_loop.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_engine.h"
#include "platform/window.h"
#include "save/options.h"
#include "save/save_flow.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "shell/input_links.h"
#include "shell/utilities.h"
#include "shell/wait_timer.h"
#include "shell/waits.h"
#include "shell/wndproc.h"
#include "sound/snd_device.h"
#include "sound/sound_control.h"

// Shows a full-screen picture with up to five push-button items cut from one overlay sheet. The
// constructor turns the setup globals into item rectangles and hover pictures, then Build makes
// the background, overlays and controls from them; Recreate runs Build again without touching the
// rectangles. OpenPictMenu replaces an open menu, makes the new one the active panel and returns
// only after the fade. The installed links look at g_PictMenu when they are called, so one
// installation serves every later menu.
PictMenu* g_PictMenu = nullptr;
char g_PictBgName[kCgPathSize];
char g_PictOverlayName[kCgPathSize];
int32_t g_PictMusic = 0;
int32_t g_PictItemCount = 4;
int32_t g_PictLayout[kPictLayoutWords] = {16, 20, 320, 60, 100};

namespace {

constexpr ControlRect kItemRects[kPictMenuItems] = {
    {56, 464, 216, 48}, {296, 464, 216, 48}, {536, 464, 216, 48},
    {168, 528, 216, 48}, {416, 528, 216, 48}};
constexpr int kLoadItem = 1;
constexpr int kFadeSteps = 16;

// Keeps loops over the five-entry arrays in bounds: a count of 7 gives 5, a count of -1 gives 0.
int32_t ItemCount() {
  if (g_PictItemCount < 0) return 0;
  return g_PictItemCount > kPictMenuItems ? kPictMenuItems : g_PictItemCount;
}

}  // namespace

// The words repeat the initialiser of g_PictLayout above; a change to one has to be made in both.
void ResetPictMenuSetup() {
  g_PictBgName[0] = 0;
  g_PictOverlayName[0] = 0;
  g_PictMusic = 0;
  g_PictItemCount = 4;
  const int32_t words[kPictLayoutWords] = {16, 20, 320, 60, 100};
  std::memcpy(g_PictLayout, words, sizeof(words));
}

PictMenu::PictMenu(bool noSave) : m_noSave(noSave) {
  const int32_t count = ItemCount();
  const int32_t w = g_PictLayout[kPictItemWidthWord], h = g_PictLayout[kPictItemHeightWord];
  for (int i = 0; i < count; ++i) {
    // The skipped item keeps its zeroed rectangle, which IsItemEnabled reads as absent, and the
    // later items keep their indices and sheet rows.
    if (i == kLoadItem && m_noSave) continue;
    m_rects[i] = kItemRects[i];
    // The hover rows follow all the rest rows: with 4 items of height 60, item 2 rests at y 120
    // and is hovered at y 360.
    m_pictures[i].normal = {0, (count + i) * h, w, h};
  }
  // The scene's background name, so that saves and thumbnails see the menu's picture.
  CopySceneName(g_BgName, g_PictBgName);
  Build();
}

void PictMenu::Build() {
  char path[kCgPathSize];
  CgPathOrEmpty(path, g_PictBgName);
  LoadBackground(path, 0, 0, g_ScreenWidth, g_ScreenHeight, 0, 0);
  char sheet[kCgPathSize];
  CgPathOrEmpty(sheet, g_PictOverlayName);
  const int32_t w = g_PictLayout[kPictItemWidthWord], h = g_PictLayout[kPictItemHeightWord];
  for (int i = 0; i < kPictMenuItems; ++i) {
    if (!IsItemEnabled(i)) continue;
    // The overlay takes its size from the layout words (320 x 60 by default), not from the
    // rectangle that is clicked, so the two may differ.
    SetOverlay(i, sheet, m_rects[i].x, m_rects[i].y, w, h, 0, i * h);
  }
  uint32_t types[kPictMenuItems];
  ControlGroup groups[kPictMenuItems];
  for (int i = 0; i < kPictMenuItems; ++i) {
    types[i] = kPushButton;
    groups[i] = {1, i};
  }
  // All five entries are passed, absent ones with empty rectangles, so that a control's index is
  // its item's index.
  CreateControls(sheet, kPictMenuItems, m_rects, m_pictures, types, kPictMenuItems, groups);
  g_ResultIndex = 0;
  Show(1);
}

void PictMenu::Recreate() {
  CopySceneName(g_BgName, g_PictBgName);
  Build();
}

// Absence is told by an empty rectangle, which covers both the left-out load item and those past
// the item count.
bool PictMenu::IsItemEnabled(int i) const {
  return i >= 0 && i < kPictMenuItems && m_rects[i].w != 0 && m_rects[i].h != 0;
}

void PictMenu::FadeIn() {
  GfxEngine* gfx = g_Gfx;
  if (gfx == nullptr) return;
  // kTransition + 1 ends the loop below at its first test, so an inactive window goes straight to
  // the closing frame.
  g_EffectState = g_WindowActive != 0 ? effect_state::kTransition : effect_state::kTransition + 1;
  m_background.SetColor(0xFFFFFFFFu);
  // Whole milliseconds: a speed of 50 gives 30 ms a step, 480 ms for the 16 steps.
  const uint32_t stepMs = static_cast<uint32_t>(g_EffectSpeed) * 3 / 5;
  for (int s = 0; s < kFadeSteps; ++s) {
    if (g_EffectState == effect_state::kTransition + 1 || g_EffectSpeed == 0) break;
    WaitTime(0, stepMs);
    if (GfxEngine::BeginFrame() > 0) {
      // The background is opaque from the first step and covers the scene layers; only the items
      // follow the ramp.
      gfx->DrawSceneLayers();
      m_background.Draw(g_Device, 0xFFFFFFFFu);
      for (auto& overlay : m_overlays) {
        if (overlay != nullptr) overlay->Draw(g_Device, g_AlphaRamp[s]);
      }
      gfx->EndFrame();
    }
    WaitTime(1, 0);
  }
  Show(1);
  // Drawn however the loop ended, so a fade cut short or left out still shows the items at the
  // last ramp value.
  if (GfxEngine::BeginFrame() > 0) {
    gfx->DrawSceneLayers();
    m_background.Draw(g_Device, 0xFFFFFFFFu);
    for (auto& overlay : m_overlays) {
      if (overlay != nullptr) overlay->Draw(g_Device, g_AlphaRamp[kFadeSteps - 1]);
    }
    gfx->EndFrame();
  }
  g_EffectState = effect_state::kIdle;
}

void OpenPictMenu() {
  DeletePictMenu();
  // A missing link gives -1, which counts as no save and leaves the load item out.
  const int check = g_InputLinks.check_save_file != nullptr ? g_InputLinks.check_save_file() : -1;
  g_PictMenu = new PictMenu(check < 0);
  if (g_Gfx != nullptr) g_Gfx->SetActivePanel(g_PictMenu);
  g_PictMenu->FadeIn();
}

void DeletePictMenu() {
  if (g_PictMenu == nullptr) return;
  // The engine has to let go of the panel before the delete, or it would keep a pointer to a freed
  // object.
  if (g_Gfx != nullptr && g_Gfx->IsActivePanel(g_PictMenu) != 0) g_Gfx->SetActivePanel(nullptr);
  delete g_PictMenu;
  g_PictMenu = nullptr;
}

void InstallPictMenuLinks() {
  g_InputLinks.picture_menu_click = [](int x, int y) {
    return g_PictMenu != nullptr ? g_PictMenu->Click(x, y) : -1;
  };
  g_InputLinks.picture_menu_begin_drag = [](int x, int y) {
    if (g_PictMenu != nullptr) g_PictMenu->BeginDrag(x, y);
  };
  g_InputLinks.picture_menu_hover = [](int x, int y) {
    if (g_PictMenu != nullptr) g_PictMenu->Hover(x, y);
  };
  g_InputLinks.picture_menu_item_enabled = [](int item) {
    // A negative item passes the count test and is turned down by IsItemEnabled.
    return g_PictMenu != nullptr && item < g_PictItemCount && g_PictMenu->IsItemEnabled(item);
  };
  // The load screen opened over the menu takes it away; leaving it without loading brings a new
  // one back as the script's command showed it: faded in, its music endless, the idle timer armed.
  g_SaveFlowLinks.delete_picture_menu = &DeletePictMenu;
  g_SaveFlowLinks.recreate_picture_menu = [] {
    // Returns when the fade is over, so the music and the idle timer start after it.
    OpenPictMenu();
    PlayBgm(g_PictMusic, kPlaysEndless, 0);
    StartIdleTimer();
  };
}
