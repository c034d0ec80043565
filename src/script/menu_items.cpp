/*
 * Derives the state of the menu bar afresh on each call from g_Busy, g_GameMode and the disable
 * flags, and keeps nothing between calls.
 */
#include "script/menu_items.h"

#include "shell/game_state.h"
#include "shell/menu_commands.h"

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

int On(int32_t flag) { return flag == 0 ? 1 : 0; }

}  // namespace

void UpdateMenuItems() {
  int32_t flags[kMenuFlagCount];
  GetMenuDisableFlags(flags);
  EnableMenuBar(1);
  // ScriptRun holds g_Busy at 2 while commands run and resets it before its exit update, or the
  // bar would stay off. The items are not touched on this path.
  if (g_Busy == 2 || BarOffMode(g_GameMode)) {
    EnableMenuBar(0);
    return;
  }
  using namespace MenuFlag;
  EnableAutoItem(On(flags[kAuto]));
  EnableRewindItem(On(flags[kRewind]));
  EnableHideItem(On(flags[kHide]));
  EnableSkipItem(On(flags[kSkip]));
  EnableFileMenu(On(flags[kBackToStart]));
  EnableSaveItems(On(flags[kSave]));
  // The load items before quick load: enabling the load items enables quick load too.
  EnableLoadItems(On(flags[kLoad]));
  EnableQuickLoad(On(flags[kQuickLoad]));
  EnableOptionMenu(On(flags[kConfig1]));
}
