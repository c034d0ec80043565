// The switch between the game's window and desktop full screen (the real display mode is never
// changed): the device is reset for the new state, the menu bar goes or comes back trimmed, the
// window returns to its place with the game area at the chosen size (FULLSZ), the screen saver is
// as start-up found it, FULLSCREEN is written.
#include "graphics/gfx_engine.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "save/options.h"
#include "script/menu_items.h"
#include "script/message_window.h"
#include "shell/game_state.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"
#include "shell/startup.h"
#include "shell/wait_timer.h"
#include "shell/wndproc.h"
#include "text/waku_bar.h"

namespace {

// The bar the pointer brought up goes before the screen changes under it.
void DropHoveringBar() {
  if (g_HoverBarState == 0) return;
  if (g_OptWakuBtnLock == 0) HideWindowButtons();
  g_HoverBarState = 0;
}

void ToFullScreen() {
  GfxResetDevice(2);
  RemoveMenuBar();
  plat::SetFullScreen(true);
  if (g_ScreenSaverWasOn != 0) plat::SetScreenSaverEnabled(false);
}

void ToWindow() {
  GfxResetDevice(2);
  plat::SetFullScreen(false);
  plat::SetMenuBar(LoadMainMenu());
  plat::CheckMenuItem(kCmdToggleHal, g_OptEffect != 0);
  TrimMainMenu();
  if (g_OptWakuBtnLock != 0 && MessageWindowOpen()) WakuBarRelayout();
  plat::MoveMainWindow(g_WindowX, g_WindowY);
  // The game area at the chosen size (the window kept inside the desktop).
  plat::SetWindowGameArea(g_DisplayWidth, g_DisplayHeight);
  if (g_ScreenSaverWasOn != 0) plat::SetScreenSaverEnabled(true);
}

}  // namespace

void ToggleFullScreen() {
  g_ActivationClick = 0;
  if (g_InputBlocked != 0 && g_MenuItemMask == 0) return;
  if (IsCommandBlocked(BlockList::kFullScreen) != 0 || g_Busy != 0) return;
  const int32_t kept = g_WaitReason;
  if (kept != WaitReason::kNone && kept != WaitReason::kClickWait && kept != WaitReason::kIdle) return;
  if (g_FullScreenSwitching != 0) return;
  if (kept != WaitReason::kNone) SetWaitTimer(1, 0, 0);
  DropHoveringBar();
  g_FullScreen = g_FullScreen != 0 ? 0 : 1;
  g_FullScreenSwitching = 1;
  g_Busy = 1;
  if (IsClientVisible() != 0) g_RepaintState = 1;
  if (g_FullScreen != 0) {
    ToFullScreen();
  } else {
    ToWindow();
  }
  SetOption(kOptFullScreen, g_FullScreen, g_FullScreenKeepAspect);
  if (g_Gfx != nullptr) {
    g_Gfx->RecreateWakuBar();
    g_Gfx->OffsetMessageLayer(0);
  }
  UpdateMenuItems();
  g_FullScreenSwitching = 0;
  g_Busy = 0;
  if (kept == WaitReason::kClickWait) SetWaitTimer(0, WaitReason::kClickWait, 100);
  if (kept == WaitReason::kIdle) StartIdleTimer();
}
