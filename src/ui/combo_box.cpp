/*
 * Draws a framed box with one item of a stored table in it and opens a list of the whole table
 * when clicked. Create builds the frame, the item setters fill the table, and Render draws the
 * chosen item into a normal and a hovered layer, between which Draw picks by state. The layers
 * hold finished pixels, so a changed item shows only after another Render. Open copies the table
 * into the shared g_RowTexts before it makes the DropList, which reads its rows from there. The
 * Panel methods and the control entry at the end are the panel's way in.
 */
#include "ui/combo_box.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/frame.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "script/picture_path.h"
#include "shell/game_state.h"
#include "ui/control_table.h"
#include "ui/drop_list.h"
#include "ui/label_tables.h"
#include "ui/panel.h"

const char* const g_ComboFrameName = "CMBBX_BASE";
const char* const g_ComboDigitsFormat = "CMBBX_NUM%d";
const char* const g_ComboSelFrameName = "CMBSELFRM";

namespace {

constexpr int32_t kCorner = 8;
constexpr int32_t kFillTile = 96;
constexpr int32_t kFillSourceX = 32;
constexpr int32_t kFontSize = 18;
constexpr int32_t kFontWeight = 600;
constexpr uint32_t kNormalColour = 0xFFFFFF;
constexpr uint32_t kHoverColour = 0x0000FF;

// The frame and glyph builders give BlitRect records while the sprite and layer blits take
// DrawRect, so the fields are copied across one by one.
std::vector<DrawRect> AsDrawRects(const BlitRect* pieces, size_t n) {
  std::vector<DrawRect> rects;
  rects.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    rects.push_back({pieces[i].dx, pieces[i].dy, pieces[i].w, pieces[i].h, pieces[i].sx,
                     pieces[i].sy});
  }
  return rects;
}

}  // namespace

std::vector<BlitRect> BuildFramePieces(int32_t w, int32_t h) {
  std::vector<BlitRect> pieces;
  auto band = [&](int32_t y, int32_t bh) {
    int32_t x = 0;
    // A width of 200 gives tiles at 0 and 96 and a last piece 8 wide at 192; a width that is a
    // multiple of 96 leaves no last piece.
    for (; x + kFillTile <= w; x += kFillTile) pieces.push_back({x, y, kFillTile, bh, kFillSourceX, 0});
    if (w > x) pieces.push_back({x, y, w - x, bh, kFillSourceX, 0});
  };
  int32_t y = 0;
  // The strict comparison leaves the last band for the call below, so it is never empty for a
  // positive height: h = 20 gives bands at 0 and 8 and one of 4 rows at 16, h = 16 gives two full
  // ones.
  for (; y + kCorner < h; y += kCorner) band(y, kCorner);
  band(y, h - y);
  // The corners come last so that they cover the fill already laid under them.
  pieces.push_back({0, 0, kCorner, kCorner, 0, 0});
  pieces.push_back({w - kCorner, 0, kCorner, kCorner, 8, 0});
  pieces.push_back({0, h - kCorner, kCorner, kCorner, 16, 0});
  pieces.push_back({w - kCorner, h - kCorner, kCorner, kCorner, 24, 0});
  return pieces;
}

ComboBox::~ComboBox() {
  m_frame.Clear();
  m_itemLayers[0].reset();
  m_itemLayers[1].reset();
  m_selFrameLayer.reset();
}

void ComboBox::Create(int32_t x, int32_t y, int32_t w, int32_t h) {
  m_x = x;
  m_y = y;
  m_w = w;
  m_h = h;
  m_fontSize = kFontSize;
  m_fontWeight = kFontWeight;
  m_colours[0] = kNormalColour;
  m_colours[1] = kHoverColour;
  m_active = 1;
  // Without an engine the box keeps its place and font but gets no frame picture.
  if (g_Gfx == nullptr) return;
  m_frame.CreateBlank(g_Device, w, h);
  m_frame.SetPos(x, y);
  char path[kCgPathSize];
  CgPathOrEmpty(path, g_ComboFrameName);
  // The cut picture is left in the engine's shared m_cutBmp, so it has to be blitted before
  // anything else is cut.
  const int cut = g_Gfx->CutImagePart(path, 0, 0, -1, -1);
  const std::vector<BlitRect> pieces = BuildFramePieces(w, h);
  const std::vector<DrawRect> rects = AsDrawRects(pieces.data(), pieces.size());
  m_frame.BlitBmpRects(g_Gfx->m_cutBmp, sizeof g_Gfx->m_cutBmp, rects.data(),
                       static_cast<int>(rects.size()), cut != 0);
  m_frame.SetColor(plat::kGpuWhite);
}

void ComboBox::Clear() {
  // Zero also stands for "item 0 is the highest", so a cleared box still opens a list of one empty
  // row. The glyph count, the mode and the layers already drawn are left as they are.
  m_highest = 0;
  std::memset(m_items, 0, sizeof m_items);
}

// The old text is wiped first and at most 127 bytes are copied, so the item always ends in a zero
// byte; a null text leaves it empty. The mode belongs to the whole box, not to the item, so the
// last setter called decides it.
void ComboBox::SetItemText(int k, const char* text) {
  if (k < 0 || k >= kComboItemCount) return;
  std::memset(m_items[k], 0, kComboItemSize);
  if (text != nullptr) {
    std::memcpy(m_items[k], text, std::min(std::strlen(text), size_t{kComboItemSize - 1}));
  }
  m_highest = std::max(m_highest, k);
  m_mode = 0;
}

// Codes have no terminator; their number is kept once for the box as the largest n given. An n of
// 200 is cut to 128 and a negative one becomes 0.
void ComboBox::SetItemGlyphs(int k, const uint8_t* codes, int n) {
  if (k < 0 || k >= kComboItemCount) return;
  n = std::clamp(n, 0, kComboItemSize);
  if (codes != nullptr && n > 0) std::memcpy(m_items[k], codes, static_cast<size_t>(n));
  m_highest = std::max(m_highest, k);
  m_glyphCount = std::max(m_glyphCount, n);
  m_mode = 1;
}

// Takes effect when an item layer is first made, so it must be called before the first Render;
// later calls do not move existing layers.
void ComboBox::SetTextOffset(int32_t dx, int32_t dy) {
  m_dx = dx;
  m_dy = dy;
}

// Makes the layer on first use and afterwards hands the same one back, emptied, so that a new item
// is not drawn over the old one.
TextLayer* ComboBox::ItemLayer(int state) {
  std::unique_ptr<TextLayer>& layer = m_itemLayers[state];
  if (layer == nullptr) {
    layer = std::make_unique<TextLayer>(m_w, m_h);
    layer->SetPos(m_x + m_dx, m_y + m_dy);
  }
  layer->Clear();
  return layer.get();
}

// Item k's codes from strip "CMBBX_NUM<strip>" into the layer.
void ComboBox::DrawDigits(TextLayer* layer, int k, int strip) {
  char name[32];
  std::snprintf(name, sizeof name, g_ComboDigitsFormat, strip);
  char path[kCgPathSize];
  CgPathOrEmpty(path, name);
  const int cut = g_Gfx->CutImagePart(path, 0, 0, -1, -1);
  // The limit is the size of one item row, which keeps the layout from reading into the next item.
  const int n = std::clamp(m_glyphCount, 0, kComboItemSize);
  std::vector<BlitRect> pieces(static_cast<size_t>(n));
  const GlyphLayout layout = LayoutNumberGlyphs(m_items[k], pieces.data(), n);
  const std::vector<DrawRect> rects = AsDrawRects(pieces.data(), static_cast<size_t>(layout.records));
  layer->DrawBitmap(g_Gfx->m_cutBmp, sizeof g_Gfx->m_cutBmp, rects.data(),
                    static_cast<int>(rects.size()), cut != 0);
}

void ComboBox::Render(int k, int mode) {
  // Stored even without an engine, because Open looks at the mode to decide whether the list gets
  // a glyph count.
  m_mode = static_cast<uint32_t>(mode);
  if (g_Gfx == nullptr) return;
  TextLayer* normal = ItemLayer(0);
  TextLayer* hovered = ItemLayer(1);
  // Tested after both layers were emptied, so an index such as -1 blanks the box instead of
  // leaving the previous item in it.
  if (k < 0 || k >= kComboItemCount) return;  // no item to show
  const bool stored = k <= m_highest;
  if (mode == 1 || mode == 2) {
    if (stored) {
      DrawDigits(normal, k, 0);
      // Mode 1 marks hovering with the second digit strip; mode 2 uses the normal strip for both
      // layers and marks it with the selection frame instead.
      DrawDigits(hovered, k, mode == 1 ? 1 : 0);
    }
    normal->SetVisible(1);
    hovered->SetVisible(1);
    if (mode == 1) return;
    if (m_selFrameLayer == nullptr) {
      m_selFrameLayer = std::make_unique<TextLayer>(m_w, m_h);
      m_selFrameLayer->SetPos(m_x, m_y);
    }
    m_selFrameLayer->Clear();
    char path[kCgPathSize];
    CgPathOrEmpty(path, g_ComboSelFrameName);
    const int cut = g_Gfx->CutImagePart(path, 0, 0, -1, -1);
    const DrawRect whole{0, 0, m_w, m_h, 0, 0};
    m_selFrameLayer->DrawBitmap(g_Gfx->m_cutBmp, sizeof g_Gfx->m_cutBmp, &whole, 1, cut != 0);
    m_selFrameLayer->SetVisible(1);
    return;
  }
  if (mode != 0) return;
  char text[kComboItemSize];
  // Works on a copy with a forced end, since an item stored as 128 codes may contain no zero byte.
  std::memcpy(text, m_items[k], kComboItemSize);
  text[kComboItemSize - 1] = '\0';
  if (!stored) text[0] = '\0';
  TextLayer* layers[2] = {normal, hovered};
  for (int s = 0; s < 2; ++s) {
    // The text style is set on the engine, not on the layer, so it has to be set again before each
    // DrawText to get the two colours.
    g_Gfx->SetTextStyle(0, m_fontSize, m_fontWeight, m_colours[s], 0);
    layers[s]->DrawText(text, 0, 0, 0);
    g_Gfx->RenderFrame();
    layers[s]->SetVisible(1);
  }
}

// A state other than 0 or 1 draws the bare frame, and before the first Render there are no layers
// to draw.
void ComboBox::Draw(int state) {
  m_frame.Draw(g_Device, plat::kGpuWhite);
  if (state != 0 && state != 1) return;
  if (m_itemLayers[state] != nullptr) m_itemLayers[state]->Draw();
  if (state == 1 && m_selFrameLayer != nullptr) m_selFrameLayer->Draw();
}

void ComboBox::Open(int32_t /*px*/, int32_t /*py*/) {
  static_assert(sizeof g_RowTexts == sizeof m_items);
  std::memcpy(g_RowTexts, m_items, sizeof m_items);
  g_ComboGlyphCount = m_mode == 0 ? 0 : m_glyphCount;
  // Indices start at 0, so the row count is one more than the highest index: items up to 4 give 5
  // rows.
  const int32_t count = std::clamp(m_highest, 0, kComboItemCount - 1) + 1;
  const int32_t listH = m_h * count;
  int32_t listY = m_y + m_h + kComboListGap;
  // A list that would run below the game area moves up until it fits, never above its top.
  if (int64_t{listY} + listH > g_ScreenHeight) listY = std::max(0, g_ScreenHeight - listH);
  delete g_DropList;  // a list left open by a lost click
  g_DropList = new DropList(m_x, listY, m_w, listH, count, 1, g_ComboGlyphCount);
  // The mode has to be saved before it is overwritten, as CloseDropList restores it from here.
  g_GameModeBeforeList = g_GameMode;
  g_GameMode = GameMode::kDropDown;
  if (g_Gfx != nullptr) g_Gfx->RenderFrame();
}

namespace {

ComboBox* AsCombo(void* control) { return static_cast<ComboBox*>(control); }

// The slot's type is checked before the untyped control pointer is cast, so the calls below do
// nothing for an index that holds another kind of control.
ComboBox* ComboAt(Panel& panel, int i) {
  ControlSlot* slot = panel.Slot(i);
  if (slot == nullptr || slot->type != kComboBox) return nullptr;
  return AsCombo(slot->control);
}

}  // namespace

// The operations not set here stay null: a combo box has no knob to grab, no value and no range.
ControlEntry ComboBoxControlEntry() {
  ControlEntry e;
  e.create = [](Panel& panel, int index, int, const char*, const ControlImageRect&) -> void* {
    const ControlSlot* slot = panel.Slot(index);
    auto* combo = new ComboBox();
    combo->Create(slot->x, slot->y, slot->w, slot->h);
    return combo;
  };
  e.draw = [](void* c, int state) { AsCombo(c)->Draw(state); };
  e.click = [](Panel&, int, void* c, int32_t x, int32_t y) -> int32_t {
    AsCombo(c)->Open(x, y);
    return -1;
  };
  e.destroy = [](void* c) { delete AsCombo(c); };
  return e;
}

void Panel::ClearComboItems(int i) {
  if (ComboBox* c = ComboAt(*this, i)) c->Clear();
}

void Panel::SetComboItem(int i, int k, const void* data, int length, int glyphMode) {
  ComboBox* c = ComboAt(*this, i);
  if (c == nullptr) return;
  // The length counts for glyph codes only; a text must end in a zero byte.
  if (glyphMode == 0) {
    c->SetItemText(k, static_cast<const char*>(data));
  } else {
    c->SetItemGlyphs(k, static_cast<const uint8_t*>(data), length);
  }
}

// The box does not remember k, so the caller has to keep the selection and pass it again after
// changing items.
void Panel::SetComboSelection(int i, int k, int mode) {
  if (ComboBox* c = ComboAt(*this, i)) c->Render(k, mode);
}

void Panel::SetComboTextOffset(int i, int32_t dx, int32_t dy) {
  if (ComboBox* c = ComboAt(*this, i)) c->SetTextOffset(dx, dy);
}
