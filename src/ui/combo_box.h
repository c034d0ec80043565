// ComboBox: the combo box (control type 9). It shows one item of a list of up to 32 and, when
// clicked, opens its drop-down list (drop_list.h). Items are either texts or strings of digit
// codes drawn from the digit strip "CMBBX_NUM%d" (codes 0-9 the digits, 10 ':', 11 '[', 12 ']',
// 13 'x', 255 and anything else a gap of 8 pixels). The box and the list both wear a frame made
// of the 8 x 8 corners and the 96 x 8 fill strip of "CMBBX_BASE" (BuildFramePieces).
//
// Bounds: an item index outside 0..31 stores nothing, at most 128 codes are kept per item, and a
// Render of an index outside 0..31 shows nothing; an index above the highest one stored shows an
// empty item.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/sprite.h"
#include "graphics/text_layer.h"
#include "shell/utilities.h"

constexpr int kComboItemCount = 32;
constexpr int kComboItemSize = 128;
constexpr int32_t kComboListGap = 4;  // the list starts this far below the box

// The picture names both classes share.
extern const char* const g_ComboFrameName;     // "CMBBX_BASE"
extern const char* const g_ComboDigitsFormat;  // "CMBBX_NUM%d": 0 normal, 1 hovered
extern const char* const g_ComboSelFrameName;  // "CMBSELFRM"

// The frame pieces of a w x h box: fill bands of 8 rows (the last one what is left, the whole
// height when h <= 8), each tiled with 96-wide pieces from (32, 0) and the rest of the width, then
// the corners from (0, 0), (8, 0), (16, 0) and (24, 0).
std::vector<BlitRect> BuildFramePieces(int32_t w, int32_t h);

class ComboBox {
 public:
  uint32_t m_active = 0;
  uint32_t m_mode = 0;       // 0 text items, 1 digit items, 2 digit items with the selection frame
  int32_t m_highest = 0;     // the largest index stored since the last Clear
  int32_t m_glyphCount = 0;  // the largest code count stored
  int32_t m_x = 0, m_y = 0, m_w = 0, m_h = 0;
  int32_t m_dx = 0, m_dy = 0;  // the item layers' place relative to the box
  uint8_t m_items[kComboItemCount][kComboItemSize] = {};
  Sprite m_frame;
  std::unique_ptr<TextLayer> m_itemLayers[2];  // 0 normal, 1 hovered
  std::unique_ptr<TextLayer> m_selFrameLayer;
  int32_t m_fontSize = 0, m_fontWeight = 0;
  uint32_t m_colours[2] = {};

  ComboBox() = default;
  ~ComboBox();
  ComboBox(const ComboBox&) = delete;
  ComboBox& operator=(const ComboBox&) = delete;

  void Create(int32_t x, int32_t y, int32_t w, int32_t h);
  void Clear();
  void SetItemText(int k, const char* text);
  void SetItemGlyphs(int k, const uint8_t* codes, int n);
  void SetTextOffset(int32_t dx, int32_t dy);
  void Render(int k, int mode);
  // The frame, then item layer state (0 or 1); with state 1 the selection frame too.
  void Draw(int state);
  // Opens the drop-down list below the box (moved up to stay inside the game area) and makes it
  // own the input (game mode 28).
  void Open(int32_t px, int32_t py);

 private:
  TextLayer* ItemLayer(int state);
  void DrawDigits(TextLayer* layer, int k, int strip);
};

// The combo box's entry of the panel's control table.
struct ControlEntry;
ControlEntry ComboBoxControlEntry();
