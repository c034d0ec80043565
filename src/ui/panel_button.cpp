/*
 * Shows and hides a button's two pictures through their colour: 0 hides one, opaque white shows
 * it. Pictures are made hidden, and SetState then picks the visible one. Draw passes over hidden
 * pictures, while DrawHighlighted paints one in white regardless of its colour.
 */
#include "ui/panel_button.h"

#include "graphics/gfx_device.h"

void PanelButton::SetImage(int k, const uint8_t* part, size_t size, const char* name, int32_t x,
                           int32_t y, int32_t w, int32_t h, int cut) {
  if (k < 0 || k > 1) return;
  m_active = m_enabled = 1;
  m_w = w;
  m_h = h;
  if (w == 0 || h == 0) {
    if (k == 0) m_hasNormal = 0;
    return;
  }
  OrderedSprite& pic = m_pictures[k];
  pic.CreateMasked(g_Device, name, part, size, x, y, 0, 0, cut != 0 ? 1 : 0);
  pic.SetColor(0);
  if (k == 0) {
    m_hasNormal = 1;
    // Picture 0 has to be set before picture 1: this resets the count, and with a count of 1 Draw
    // and SetState would ignore picture 1.
    m_pictureCount = 1;
  } else {
    m_pictureCount = 2;
  }
}

void PanelButton::ReloadImage(int k, const uint8_t* part, size_t size, int cut) {
  if (k < 0 || k > 1) return;
  m_pictures[k].UpdateImage(g_Device, part, size, cut != 0);
}

void PanelButton::Move(int32_t x, int32_t y) {
  m_pictures[0].SetPos(x, y);
  if (m_pictureCount == 2) m_pictures[1].SetPos(x, y);
}

void PanelButton::SetState(int32_t s) {
  if (s == 0) {
    m_state = 0;
    m_pictures[0].SetColor(plat::kGpuWhite);
    m_pictures[1].SetColor(0);
  } else if (s == 1 && m_pictureCount == 2) {
    m_state = 1;
    m_pictures[0].SetColor(0);
    m_pictures[1].SetColor(plat::kGpuWhite);
  } else {
    m_state = -1;
    m_pictures[0].SetColor(0);
    m_pictures[1].SetColor(0);
  }
}

void PanelButton::Draw() {
  if (m_active == 0) return;
  for (uint32_t k = 0; k < m_pictureCount && k < 2; ++k) {
    OrderedSprite& pic = m_pictures[k];
    if (pic.m_colour != 0) pic.Draw(g_Device, pic.m_colour);
  }
}

void PanelButton::DrawHighlighted(int k) {
  if (m_active == 0 || m_hasNormal == 0 || k < 0 || k > 1) return;
  OrderedSprite& pic = m_pictures[k];
  pic.Draw(g_Device, plat::kGpuWhite);
  pic.SetExtraOffset(0, 0);
  // An on button keeps picture 1's colour, so the next plain Draw still shows it once the
  // highlight has gone.
  if (!(m_state == 1 && k == 1)) pic.SetColor(0);
}
