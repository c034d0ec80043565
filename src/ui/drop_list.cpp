/*
 * Shows the rows of an opened combo box as a panel, with a frame as background and the digits of
 * all rows on a single text layer. The constructor lays everything out at once from g_RowTexts, so
 * ComboBox::Open must fill that first. Input and drawing arrive through the functions that
 * InstallDropListLinks puts into the shared link tables. CloseDropList ends the list and gives the
 * input back to the game mode saved by Open.
 */
#include "ui/drop_list.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "graphics/frame.h"
#include "graphics/gfx_engine.h"
#include "script/picture_path.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "ui/combo_box.h"
#include "ui/label_tables.h"

uint8_t g_GameModeBeforeList = 0;

namespace {

constexpr int kListSlots = kComboItemCount;
constexpr int32_t kDigitHeight = 16;
constexpr int32_t kDigitIndent = 4;

// Every row is a picture row, each its own group.
struct ListTables {
  uint32_t types[kListSlots];
  // One entry fewer than there are slots; CreateControls is given this same count.
  ControlGroup groups[kListSlots - 1];
  ListTables() {
    for (int i = 0; i < kListSlots; ++i) types[i] = kPictureRow;
    for (int i = 0; i < kListSlots - 1; ++i) groups[i] = {1, i};
  }
};
const ListTables kTables;

}  // namespace

DropList::DropList(int32_t x, int32_t y, int32_t w, int32_t h, int32_t rowCount,
                   uint32_t digitRows, int32_t glyphCount)
    : m_listX(x),
      m_listY(y),
      m_listW(w),
      m_listH(h),
      m_digitRows(digitRows),
      m_rowCount(rowCount),
      m_glyphCount(glyphCount) {
  Layout();
}

// The list is hidden before the frame is rendered, so that the screen is redrawn without it.
DropList::~DropList() {
  m_textLayer.reset();
  Show(0);
  if (g_Gfx != nullptr) g_Gfx->RenderFrame();
}

void DropList::Layout() {
  if (g_Gfx == nullptr) return;
  m_x = m_listX;
  m_y = m_listY;
  m_w = m_listW;
  m_h = m_listH;
  char path[kCgPathSize];
  CreateBlankBackground(m_listX, m_listY, m_listW, m_listH);
  CgPathOrEmpty(path, g_ComboFrameName);
  const std::vector<BlitRect> frame = BuildFramePieces(m_listW, m_listH);
  BlitDecorations(path, frame.data(), static_cast<int>(frame.size()));
  m_background.SetColor(plat::kGpuWhite);

  // All 32 slots are always created; those past the last row keep a rectangle of zero size.
  ControlRect rects[kListSlots] = {};
  ControlImageRect pictures[kListSlots] = {};
  m_textLayer = std::make_unique<TextLayer>(m_listW, m_listH);
  m_textLayer->SetPos(m_listX, m_listY);
  m_textLayer->SetVisible(1);
  const int rows = std::clamp(m_rowCount, 0, kListSlots);
  // Open makes the height a multiple of the row count, so the division is exact: 100 over 5 rows
  // gives 20. With no rows it is skipped to avoid dividing by zero.
  const int32_t r = rows > 0 ? m_listH / rows : 0;
  char digits[32];
  std::snprintf(digits, sizeof digits, g_ComboDigitsFormat, 0);
  CgPathOrEmpty(path, digits);
  const int cut = g_Gfx->CutImagePart(path, 0, 0, -1, -1);
  const int n = std::clamp(m_glyphCount, 0, kRowTextSize);
  std::vector<BlitRect> glyphs(static_cast<size_t>(n));
  std::vector<DrawRect> draws;
  for (int i = 0; i < rows; ++i) {
    rects[i] = {m_listX, m_listY + i * r, m_listW, r};
    const GlyphLayout layout =
        LayoutNumberGlyphs(reinterpret_cast<const uint8_t*>(g_RowTexts[i]), glyphs.data(), n);
    // Centres the digits in their row: with rows of 20, row 2 starts at 40 and its digits at 42.
    const int32_t down = i * r + (r - kDigitHeight) / 2;
    for (int g = 0; g < layout.records; ++g) {
      const BlitRect& p = glyphs[static_cast<size_t>(g)];
      // The glyph buffer is reused for the next row, so the pieces are copied out here, shifted to
      // their row, and drawn together after the loop.
      draws.push_back({p.dx + kDigitIndent, p.dy + down, p.w, p.h, p.sx, p.sy});
    }
  }
  m_textLayer->DrawBitmap(g_Gfx->m_cutBmp, sizeof g_Gfx->m_cutBmp, draws.data(),
                          static_cast<int>(draws.size()), cut != 0);
  CgPathOrEmpty(path, g_ComboSelFrameName);
  CreateControls(path, kListSlots, rects, pictures, kTables.types, kListSlots - 1, kTables.groups);
  Show(1);
}

// The pick is stored in the list itself, so it must be read before CloseDropList deletes it.
int DropList::Click(int32_t px, int32_t py) {
  m_picked = Panel::Click(px, py);
  return m_picked;
}

void CloseDropList() {
  DropList* list = g_DropList;
  if (list == nullptr) return;
  g_GameMode = g_GameModeBeforeList;
  g_GameModeBeforeList = 0;
  g_DropList = nullptr;  // the frame the list's end renders no longer draws it
  delete list;
}

// The click and hover links look g_DropList up on each call, so they need installing once and not
// for each list; with no list open a click gives -1. The draw link relies on its caller for a list
// that is not null.
void InstallDropListLinks() {
  g_FrameLinks.drop_list_draw = [](DropList* list, int focus, int highlight) {
    list->Draw(focus, highlight);
  };
  g_InputLinks.drop_list_click = [](int x, int y) {
    return g_DropList != nullptr ? g_DropList->Click(x, y) : -1;
  };
  g_InputLinks.drop_list_hover = [](int x, int y) {
    if (g_DropList != nullptr) g_DropList->OnMouseMove(x, y);
  };
  g_InputLinks.drop_list_close = &CloseDropList;
}
