#include "script/menu_items.h"

#include "shell/game_state.h"
#include "shell/startup_pending.h"

namespace {

bool BarOffMode(uint8_t mode) {
  switch (mode) {
    case GameMode::kLoadScreen:
    case GameMode::kSaveScreen:
    case GameMode::kWindowHidden:
    case GameMode::kSettings1:
    case GameMode::kSettings2:
    case GameMode::kBacklog:
      return true;
    default:
      return false;
  }
}

}  // namespace

void UpdateMenuItems() {
  EnableMenuBar(1);
  if (g_Busy == 2 || BarOffMode(g_GameMode)) EnableMenuBar(0);
}
