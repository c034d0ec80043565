/*
 * Renders a text, number or picture row once into a layer of its own, which Draw then only shows.
 * Each of the Create calls starts with NewLayer, which replaces any earlier layer, so the last
 * call decides what the row looks like.
 */
#include "ui/static_pict.h"

#include <cstring>
#include <vector>

#include "graphics/gfx_engine.h"
#include "shell/utilities.h"

void StaticPict::NewLayer(int32_t x, int32_t y, int32_t w, int32_t h) {
  m_w = w;
  m_h = h;
  // Assigning the pointer destroys the previous layer together with what was drawn on it.
  m_layer = std::make_unique<TextLayer>(w, h);
  m_layer->SetPos(x, y);
}

void StaticPict::CreateText(int /*state*/, const char* text, int32_t x, int32_t y, int32_t w,
                            int32_t h, int32_t hAlign, int32_t vAlign) {
  CopyLabel(m_text, text, kLabelSize - 1);
  m_hAlign = hAlign;
  m_vAlign = vAlign;
  NewLayer(x, y, w, h);
  const int32_t size = g_Gfx != nullptr ? g_Gfx->m_textStyle.size : 0;
  // The length is that of the stored copy, which may be shorter than text.
  const LabelPos at = PlaceLabel(w, h, size, std::strlen(m_text), hAlign, vAlign);
  m_layer->DrawText(m_text, at.x, at.y, 0);
  m_layer->SetVisible(1);
}

void StaticPict::CreateNumber(int /*index*/, const uint8_t* part, size_t size,
                              const uint8_t* digits, int32_t x, int32_t y, int32_t w, int32_t h,
                              int cut, int count) {
  NewLayer(x, y, w, h);
  if (digits != nullptr && count > 0) {
    std::vector<BlitRect> pieces(static_cast<size_t>(count));
    const GlyphLayout layout = LayoutNumberGlyphs(digits, pieces.data(), count);
    std::vector<DrawRect> rects;
    // pieces has room for count entries, but just those the layout reports are drawn.
    for (int i = 0; i < layout.records; ++i) {
      const BlitRect& p = pieces[static_cast<size_t>(i)];
      rects.push_back({p.dx, p.dy, p.w, p.h, p.sx, p.sy});
    }
    m_layer->DrawBitmap(part, size, rects.data(), static_cast<int>(rects.size()), cut != 0);
  }
  // Without digits, or with a count of 0, nothing is drawn on the new layer, yet it is still
  // shown.
  m_layer->SetVisible(1);
}

void StaticPict::CreateImage(int /*index*/, const uint8_t* part, size_t size, int32_t x, int32_t y,
                             int32_t w, int32_t h, int cut) {
  NewLayer(x, y, w, h);
  const DrawRect whole{0, 0, w, h, 0, 0};
  m_layer->DrawBitmap(part, size, &whole, 1, cut != 0);
  m_layer->SetVisible(1);
}

void StaticPict::Draw() {
  if (m_layer != nullptr) m_layer->Draw();
}
