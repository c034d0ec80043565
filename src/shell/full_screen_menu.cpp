// The menu bar taken off for full screen.
#include "platform/menu.h"
#include "save/options.h"
#include "script/message_window.h"
#include "shell/menu_commands.h"
#include "text/waku_bar.h"

void RemoveMenuBar() {
  plat::RemoveMenuBar();
  plat::DrawMenuBar();
  if (g_OptWakuBtnLock != 0 && MessageWindowOpen()) WakuBarRelayout();
}
