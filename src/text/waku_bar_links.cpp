// The message layer's and the script's calls on a bar they hold.
#include "graphics/gfx_engine.h"
#include "text/waku_bar.h"

WakuBar* WakuBarMake() { return g_Gfx != nullptr ? new WakuBar() : nullptr; }
void WakuBarDelete(WakuBar* bar) { delete bar; }
Panel* WakuBarPanel(WakuBar* bar) { return bar; }
void WakuBarEnableControl(WakuBar* bar, int control, int on) {
  if (bar != nullptr) bar->EnableControl(control, on);
}
void WakuBarClearHover(WakuBar* bar) {
  if (bar != nullptr) bar->ResetHover();
}
void RecreateWakuBar() {
  if (g_Gfx != nullptr) g_Gfx->RecreateWakuBar();
}
