/*
 * Works out which of the save, load and quick-load buttons a settings page may offer, paints the
 * greyed looks over the others, and renders a page with its hover state.
 */
#include "screens/settings_common.h"

#include <vector>

#include "graphics/gfx_engine.h"
#include "script/picture_path.h"
#include "script/script_state.h"
#include "shell/menu_commands.h"
#include "shell/message_window_click.h"
#include "shell/utilities.h"
#include "ui/panel.h"

SaveButtons UsableSaveButtons(uint8_t openedFrom) {
  static constexpr uint8_t kNoSaveModes[] = {4, 5, 6, 7, 8, 9, 12, 13, 14, 24};
  bool savableMode = true;
  for (const uint8_t m : kNoSaveModes) savableMode = savableMode && m != openedFrom;
  SaveButtons b;
  b.save = savableMode && g_CommandRunning == 0 && g_ScriptSwitch100 != 0;
  if (g_ScriptSwitch70 != 0) {
    // The save files are checked only when script value 70 allows loading. A negative result
    // offers neither button, 0 offers load alone, and 1 or more offers quick load too.
    const int saves = CheckSaveFileNow();
    b.load = saves >= 0;
    b.quickLoad = saves >= 1;
  }
  return b;
}

void GreySaveButtons(Panel& panel, bool save, bool load, bool quickLoad) {
  std::vector<BlitRect> pieces;
  // Each piece is the button's rectangle on the page followed by its source corner in the sheet,
  // so these numbers must match kCommonControls and kGreySave, kGreyLoad and kGreyQuick.
  if (!save) pieces.push_back({56, 16, 52, 24, 480, 200});
  if (!load) pieces.push_back({128, 16, 52, 24, 480, 224});
  if (!quickLoad) pieces.push_back({200, 16, 84, 24, 480, 248});
  if (pieces.empty()) return;
  char path[kCgPathSize];
  CgPathOrEmpty(path, "SVLDB");
  panel.BlitDecorations(path, pieces.data(), static_cast<int>(pieces.size()));
}

void RenderFocused(Panel& panel) {
  if (g_Gfx == nullptr) return;
  int focus = panel.m_hovered;
  const ControlSlot* slot = panel.Slot(focus);
  // A focus of -1 also covers a hovered index that has no slot.
  if (slot == nullptr || (slot->type == kToggle && slot->value == 1)) focus = -1;
  g_Gfx->RenderFrameFocused(&panel, focus, 0);
}
