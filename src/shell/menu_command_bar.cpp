// The whole menu bar enabled or greyed.
#include "platform/menu.h"
#include "shell/menu_commands.h"

void EnableMenuBar(int on) {
  for (int i = 0; i < plat::MenuBarCount(); ++i) plat::EnableMenu(i, on != 0);
  plat::DrawMenuBar();
  g_MenuBarEnabled = on;
}
