// The save and load screens made, deleted and reopened, and their entries in the flow, the input
// routing and the device reset.
#include "graphics/device_reset.h"
#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "save/save_file.h"
#include "save/save_flow.h"
#include "screens/save_load.h"
#include "shell/game_state.h"
#include "shell/input_links.h"

SaveLoadList* g_SaveLoadList = nullptr;
SaveLoadGrid* g_SaveLoadGrid = nullptr;

namespace {

// After a layout or mode switch: the new screen at the first page of the bank (the load screen
// at the first page with a used slot, or the quick page).
void Reopen(int request) {
  // Request -1 flips the layout between 0 (the list) and 1 (the grid) and stores it as an option.
  // Request -2 derives save or load mode from g_GameMode, which therefore has to hold the new mode
  // already. Any other value rebuilds the screen with both unchanged.
  if (request == -1) {
    g_SaveLoadLayout = g_SaveLoadLayout != 0 ? 0 : 1;
    SetOption(kOptSaveLoadD, g_SaveLoadLayout, g_SaveLoadLayout2);
  } else if (request == -2) {
    g_SaveMode = g_GameMode == GameMode::kSaveScreen ? 1 : 0;
  }
  MakeSaveThumbnail();
  g_SaveSelSlot = g_SaveSelSlotKept = 0;
  // A negative result leaves through the close function that matches g_SaveMode, with g_Result at
  // 99, and no screen is created.
  if (OpenSaveFile(g_SaveMode, SaveBank() * kSaveBankSlots) < 0) {
    g_Result = 99;
    if (g_SaveMode == 1) {
      CloseSaveScreen();
    } else {
      CloseLoadScreen();
    }
    return;
  }
  CreateSaveLoadScreen(g_SaveMode);
}

}  // namespace

// Null when neither screen exists, so callers test the result. CreateSaveLoadPanel deletes both
// before it makes one, which keeps the order of the two tests from mattering.
SaveLoadBase* OpenSaveLoadScreen() {
  if (g_SaveLoadList != nullptr) return g_SaveLoadList;
  return g_SaveLoadGrid;
}

void CreateSaveLoadPanel(int layout, int saveMode) {
  DeleteSaveLoadScreens();
  // The slot saved or loaded last is selected when its page is shown.
  const int per = layout == 0 ? 10 : kSaveBankSlots;
  // The remembered slot is compared within its bank, so the page base is reduced the same way. If
  // a bank has 50 slots, page base 70 gives base 20, and a remembered slot 23 selects position 3.
  const int base = g_SavePageBase % kSaveBankSlots;
  const int remembered = g_SaveLoadLayout2 - base;
  // On the quick page, or when the remembered slot lies on another page, the current selection
  // stays if it fits this layout. Position 30 from the grid does not fit the list's ten and falls
  // back to 0.
  if (g_SavePageBase != kQuickPageBase && remembered >= 0 && remembered < per) {
    g_SaveSelSlot = g_SaveSelSlotKept = remembered;
  } else if (g_SaveSelSlot < 0 || g_SaveSelSlot >= per) {
    g_SaveSelSlot = g_SaveSelSlotKept = 0;
  }
  SaveLoadBase* screen;
  if (layout == 0) {
    g_SaveLoadList = new SaveLoadList(saveMode);
    screen = g_SaveLoadList;
  } else {
    g_SaveLoadGrid = new SaveLoadGrid(saveMode);
    screen = g_SaveLoadGrid;
  }
  if (g_Gfx != nullptr) g_Gfx->SetActivePanel(screen);
}

void DeleteSaveLoadScreens() {
  SaveLoadBase* screens[2] = {g_SaveLoadList, g_SaveLoadGrid};
  // Both globals are cleared before either delete, so nothing that runs during destruction can
  // find a half-destroyed screen through them.
  g_SaveLoadList = nullptr;
  g_SaveLoadGrid = nullptr;
  for (SaveLoadBase* s : screens) {
    if (s == nullptr) continue;
    // The engine must let go of the panel before it is freed. Another active panel is left alone.
    if (g_Gfx != nullptr && g_Gfx->IsActivePanel(s) != 0) g_Gfx->SetActivePanel(nullptr);
    delete s;
  }
}

// The handlers look the screen up at each call, so they stay valid when Reopen replaces it. With
// no screen open a click answers 0 and the others do nothing.
void InstallSaveLoadLinks() {
  g_SaveFlowLinks.create_screen = &CreateSaveLoadPanel;
  g_SaveFlowLinks.delete_screen = &DeleteSaveLoadScreens;
  g_InputLinks.save_load_click = [](int x, int y) {
    SaveLoadBase* s = OpenSaveLoadScreen();
    return s != nullptr ? s->Click(x, y) : 0;
  };
  g_InputLinks.save_load_double_click = [](int x, int y) {
    if (SaveLoadBase* s = OpenSaveLoadScreen()) s->OnDblClick(x, y);
  };
  g_InputLinks.save_load_hover = [](int x, int y) {
    if (SaveLoadBase* s = OpenSaveLoadScreen()) s->Hover(x, y);
  };
  g_InputLinks.save_load_key = [](uint32_t vk) {
    if (SaveLoadBase* s = OpenSaveLoadScreen()) s->OnKey(vk);
  };
  g_InputLinks.save_load_delete = &DeleteSaveLoadScreens;
  g_InputLinks.save_load_reopen = &Reopen;
  g_InputLinks.save_load_clear_pending_slot = [] {
    if (SaveLoadBase* s = OpenSaveLoadScreen()) s->ClearPendingSlot();
  };
  g_InputLinks.save_load_commit_named_save = [] {
    if (SaveLoadBase* s = OpenSaveLoadScreen()) s->CommitPendingSlot();
  };
  // The first function yields null while the screen is closed. The last one dereferences the
  // global without a test, so it relies on that answer having been checked.
  g_ScreenResets[static_cast<int>(ResetScreen::kSaveLoadList)] = {
      [] { return static_cast<Panel*>(g_SaveLoadList); }, nullptr, [] { g_SaveLoadList->Recreate(); }};
  g_ScreenResets[static_cast<int>(ResetScreen::kSaveLoadGrid)] = {
      [] { return static_cast<Panel*>(g_SaveLoadGrid); }, nullptr, [] { g_SaveLoadGrid->Recreate(); }};
}
