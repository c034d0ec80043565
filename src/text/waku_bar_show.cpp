// A bar shown or hidden at once.
#include "text/waku_bar.h"

void WakuBarShow(WakuBar* bar, int on) {
  if (bar != nullptr) bar->Show(on);
}
