// The script's and the settings screen's calls on the bar.
#include "graphics/gfx_engine.h"
#include "text/waku_bar.h"

void WakuBarEnableControl(WakuBar* bar, int control, int on) {
  if (bar != nullptr) bar->EnableControl(control, on);
}
void WakuBarClearHover(WakuBar* bar) {
  if (bar != nullptr) bar->ResetHover();
}
void RecreateWakuBar() {
  if (g_Gfx != nullptr) g_Gfx->RecreateWakuBar();
}
