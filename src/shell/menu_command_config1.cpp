// Settings screen 1 from the menu, its key or the button bar.
#include "screens/settings_links.h"
#include "shell/game_state.h"
#include "shell/menu_commands.h"

void OpenConfigPage1() {
  if (!SettingsCommandPasses(BlockList::kConfig1)) return;
  g_Busy = 1;
  OpenConfigPage1Screen();
  g_Busy = 0;
}
