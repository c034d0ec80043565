// The bar of the message window laid out again, when there is one.
#include "graphics/gfx_engine.h"
#include "text/msg_layer.h"
#include "text/waku_bar.h"

void WakuBarRelayout() {
  if (g_Gfx != nullptr && g_Gfx->m_msgLayer.m_bar != nullptr) g_Gfx->m_msgLayer.m_bar->Relayout();
}
