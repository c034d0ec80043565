// The engine's message-window operations: open and close the layer, the name plate, the offset,
// and the calls the frame, the wait timer and the dimming make into the layer.
#include <cstring>

#include "graphics/frame.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_engine.h"
#include "graphics/gfx_engine_pictures.h"
#include "platform/codepage.h"
#include "save/options.h"
#include "script/message_state.h"
#include "shell/game_state.h"
#include "shell/menu_strings.h"
#include "shell/input_state.h"
#include "text/msg_layer.h"
#include "text/text_planes.h"
#include "text/waku_bar.h"

namespace {

// ms.mhu items 18 to 20: the window's height, and the text's x and y.
int32_t WindowHeightItem() { return g_MsgWindowGeom[1]; }
int32_t TextXItem() { return g_MsgWindowGeom[2]; }
int32_t TextYItem() { return g_MsgWindowGeom[3]; }

void LayerDraw(MsgLayer* layer) { layer->Draw(g_Device); }
bool LayerPlateDrawn(const MsgLayer* layer) { return layer->m_plateDrawn != 0; }
void LayerNextClickFrame(MsgLayer* layer) { layer->NextClickFrame(); }
void LayerSetShown(MsgLayer* layer, int shown) { layer->m_shown = shown; }
// Only records -1; the icon goes away because later frames no longer draw it.
void HideClickFrame() {
  if (g_Gfx != nullptr) g_Gfx->m_msgLayer.ShowClickFrame(-1);
}

}  // namespace

void InstallMsgLayerLinks() {
  g_FrameLinks.msg_layer_draw = &LayerDraw;
  g_FrameLinks.msg_plate_drawn = &LayerPlateDrawn;
  g_FrameLinks.next_click_frame = &LayerNextClickFrame;
  g_ShellLinks.render_frame = &GfxRenderFrame;
  g_ShellLinks.hide_click_frame = &HideClickFrame;
  g_DimLinks.set_msg_layer_shown = &LayerSetShown;
}

// The frame picture passes through the shared m_workBmp, so Init must read it before another
// picture is loaded there. The bar and click frames survive Reset and are reused on the next
// opening.
void GfxEngine::OpenMsgLayer(const char* frameName) {
  ResetTextPlanePointers();
  LoadImageToWork(frameName);
  m_msgLayer.Reset();
  int64_t y = g_MsgWindowY;
  // With the hover bar up and not locked, the window's lower edge leaves the bottom 20 pixels.
  if (g_OptWakuBtnLock == 0 && g_HoverBarState == 1) {
    // g_MsgWindowY cancels out, leaving screen height - window height - 20. With a screen of 600,
    // a height of 150 and y 440, the subtraction is 10, y becomes 430 and the lower edge 580.
    y -= int64_t{WindowHeightItem()} - g_ScreenHeight + g_MsgWindowY + 20;
  }
  // Turns the text's screen position into an offset from the window. It uses the unshifted
  // g_MsgWindowY, so the text moves along when y was changed above.
  const int64_t ox = int64_t{TextXItem()} - g_MsgWindowX - 20;
  const int64_t oy = int64_t{TextYItem()} - g_MsgWindowY + 20;
  m_msgLayer.Init(m_device.get(), frameName, m_workBmp, sizeof(m_workBmp), g_MsgWindowX,
                  ClampPos(y), ClampPos(ox), ClampPos(oy));
  m_msgLayer.m_shown = 1;
  if (m_msgLayer.m_bar == nullptr) {
    m_msgLayer.m_bar = WakuBarMake();
    if (m_msgLayer.m_bar != nullptr && MsgVoicePlayable()) m_msgLayer.DrawVoiceButton();
  }
  m_msgLayer.CreateClickAnims();
}

// Hides the layer but keeps its textures. With the bar unlocked and the hover state 0, the bar and
// active panel are left untouched.
void GfxEngine::CloseMsgLayer() {
  m_msgLayer.m_shown = 0;
  m_msgLayer.m_plateDrawn = 0;
  if (g_OptWakuBtnLock == 0 && g_HoverBarState == 0) return;
  if (m_msgLayer.m_bar != nullptr) WakuBarShow(m_msgLayer.m_bar, 0);
  if (m_activePanel != nullptr) SetActivePanel(nullptr);
}

void GfxEngine::DrawNamePlate(const char* name) {
  m_msgLayer.ClearNamePlate();
  // The glyph calls read the shared m_textStyle, so the three fields changed here are put back at
  // the end.
  const TextStyle saved = m_textStyle;
  m_textStyle.size = kPlateFontSize;
  m_textStyle.weight = kPlateFontWeight;
  m_textStyle.fontIndex = 0;
  const auto* p = reinterpret_cast<const uint8_t*>(name != nullptr ? name : "");
  for (size_t i = 0; p[i] != 0;) {
    uint8_t chars[2] = {p[i], 0};
    size_t n = 1;
    if (plat::IsLeadByte(p[i])) {
      // A lead byte right before the terminator ends the name, so the loop can't step past the
      // end.
      if (p[i + 1] == 0) break;
      chars[1] = p[i + 1];
      n = 2;
    }
    // i counts bytes, so a two-byte character takes 20 pixels: after one single-byte and one
    // two-byte character the next starts at 30.
    const int64_t px = int64_t{kPlateCharStep} * static_cast<int64_t>(i);
    if (px >= m_msgLayer.m_plateW) break;  // the rest of a long name lies past the plate
    DrawGlyphGdi2(&m_msgLayer.m_plateTex, &m_msgLayer.m_plateShadowTex, chars,
                  static_cast<int32_t>(px), 0, m_msgLayer.m_plateW, m_msgLayer.m_plateH,
                  0x00FFFFFFu, 0);
    i += n;
  }
  // Set for an empty name too, so the plate is still drawn, with any voice button on it.
  m_msgLayer.m_plateDrawn = 1;
  m_textStyle.size = saved.size;
  m_textStyle.weight = saved.weight;
  m_textStyle.fontIndex = saved.fontIndex;
}

void GfxEngine::ClearMessageLayer() { m_msgLayer.ClearNamePlate(); }

// dy counts from g_MsgWindowY, not from the current place, so repeated calls don't add up: y 440
// with dy -10 gives 430 each time, before SetPosition adds the bar offset.
void GfxEngine::OffsetMessageLayer(int32_t dy) {
  if (m_msgLayer.name[0] == '\0') return;
  m_msgLayer.SetPosition(g_MsgWindowX, ClampPos(int64_t{g_MsgWindowY} + dy));
}
