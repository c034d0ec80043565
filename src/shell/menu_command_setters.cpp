// The menu items that follow the game state, one setter per item or group.
#include <initializer_list>

#include "platform/menu.h"
#include "save/options.h"
#include "script/message_window.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"
#include "text/waku_bar.h"

namespace {

constexpr int kFileMenu = 0;
constexpr int kOptionMenu = 2;

// The bar is drawn again, and a locked button bar under an open message window greys its buttons
// as the items are.
void Redraw() {
  plat::DrawMenuBar();
  if (g_OptWakuBtnLock != 0 && MessageWindowOpen()) WakuBarRelayout();
}

void Items(int on, std::initializer_list<uint32_t> ids) {
  for (uint32_t id : ids) plat::EnableMenuItem(id, on != 0);
}

}  // namespace

void EnableFileMenu(int on) {
  plat::EnableMenu(kFileMenu, on != 0);
  Redraw();
}
void EnableOptionMenu(int on) {
  plat::EnableMenu(kOptionMenu, on != 0);
  Redraw();
}
void EnableSaveItems(int on) {
  Items(on, {kCmdSave, kCmdQuickSave});
  Redraw();
}
void EnableLoadItems(int on) {
  Items(on, {kCmdLoad, kCmdQuickLoad});
  Redraw();
}
void EnableQuickLoad(int on) {
  Items(on, {kCmdQuickLoad});
  Redraw();
}
void EnableSkipItem(int on) { Items(on, {kCmdSkip}); }
void EnableAutoItem(int on) { Items(on, {kCmdAuto}); }
void EnableRewindItem(int on) { Items(on, {kCmdRewind}); }
void EnableHideItem(int on) { Items(on, {kCmdHideWindow}); }
