// TextButton: a picture button with a text label (the choices, the backlog entries). It draws
// itself in full every frame: its normal picture with the normal label, or while highlighted its
// hover picture with the hover label. Each label is a text layer of the button's size drawn in
// its own text style. The two scaled draws serve the choice effects.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/ordered_sprite.h"
#include "graphics/text_layer.h"
#include "ui/label_tables.h"

class TextButton {
 public:
  uint32_t m_active = 0;
  int32_t m_state = -1;
  uint32_t m_enabled = 1;      // 0: neither drawn nor hit
  uint32_t m_hasNormal = 0;
  int32_t m_index = 0;         // its rank among the text buttons of its panel
  uint32_t m_pictureCount = 0;
  OrderedSprite m_pictures[2];  // 0 the normal look, 1 the hover look
  int32_t m_width = 0, m_height = 0;
  std::unique_ptr<TextLayer> m_labels[2];
  int32_t m_hAlign[2] = {}, m_vAlign[2] = {};
  char m_text[kLabelSize] = {};

  // Picture k from the image in part (size bytes; cut 1: with its mask as alpha) at (x, y),
  // hidden, and its label: a new layer of the button's size with the text drawn in the current
  // text style. w 0: the size is the image's, from its "BM" or "DDS " header (a side outside 1 to
  // 4095 counts as none). Without a size no picture is made (for k = 0 the button then has no
  // normal picture).
  void SetImage(int k, const uint8_t* part, size_t size, const char* text, int32_t x, int32_t y,
                int32_t w, int32_t h, int cut, int32_t hAlign, int32_t vAlign);
  // k 1 while highlighted: picture k opaque and label k; picture k hidden again afterwards
  // unless the state is 1 and k is 1. Nothing while inactive, disabled or without its normal
  // picture.
  void Draw(int k);
  // Label k's text again (an alignment of -1 keeps the stored one), in the current text style.
  void SetText(int k, const char* text, int32_t hAlign, int32_t vAlign);
  // Both labels drawn again from the text field in the current style, and shown.
  void Relayout();
  // Both labels emptied.
  void ClearText();
  // The button drawn narrowed to num / den of its width about its vertical centre line, resp.
  // shrunk or grown about its centre; nothing when num or den is not positive.
  void DrawSqueezed(int k, int32_t num, int32_t den);
  void DrawZoomed(int k, int32_t num, int32_t den);

 private:
  void DrawLabel(int k);
  void DrawScaled(int k, int32_t num, int32_t den, bool zoom);
};
