// The bar made, deleted and seen as a panel by the message layer and the device reset.
#include "graphics/gfx_engine.h"
#include "text/waku_bar.h"

WakuBar* WakuBarMake() { return g_Gfx != nullptr ? new WakuBar() : nullptr; }
void WakuBarDelete(WakuBar* bar) { delete bar; }
Panel* WakuBarPanel(WakuBar* bar) { return bar; }
