// StaticPict: the text, number and picture rows of a panel, drawn only while hovered. Each row
// is a text layer of the row's size at the row's place.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/text_layer.h"
#include "ui/label_tables.h"

class StaticPict {
 public:
  char m_text[kLabelSize] = {};
  int32_t m_w = 0, m_h = 0;
  int32_t m_hAlign = 0, m_vAlign = 0;
  std::unique_ptr<TextLayer> m_layer;

  // A text row: the text (at most kLabelSize - 1 bytes) drawn in the engine's current text style
  // at the place PlaceLabel gives, into a new layer of w x h at (x, y). state tells the first
  // call (0, the normal style) from the second (1, the hover style), whose drawing the row keeps.
  void CreateText(int state, const char* text, int32_t x, int32_t y, int32_t w, int32_t h,
                  int32_t hAlign, int32_t vAlign);
  // A number row: the first count digit codes laid out over the digit strip of the cut sheet in
  // part (size bytes; cut 1: with its mask) and drawn into a new layer.
  void CreateNumber(int index, const uint8_t* part, size_t size, const uint8_t* digits, int32_t x,
                    int32_t y, int32_t w, int32_t h, int cut, int count);
  // A picture row: the top-left w x h of the cut sheet.
  void CreateImage(int index, const uint8_t* part, size_t size, int32_t x, int32_t y, int32_t w,
                   int32_t h, int cut);
  void Draw();

 private:
  void NewLayer(int32_t x, int32_t y, int32_t w, int32_t h);
};
