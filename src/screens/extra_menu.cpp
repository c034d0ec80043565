// The gallery and the scene replay list: their pages, layout, page numbers and page changes.
#include "screens/extra_menu.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <cstring>

#include "graphics/gfx_engine.h"
#include "platform/window.h"
#include "save/options.h"
#include "script/picture_path.h"

CgMenu* g_CgMenu = nullptr;
SceneMenu* g_SceneMenu = nullptr;

namespace {

// The controls and resting looks after the cells: first, previous, next, last page; the gallery
// list, the scene list, the third list and return.
struct Fixed {
  ControlRect rect;
  ControlRect hover;  // in "MENUXB"
  ControlRect rest;
};
constexpr Fixed kFixed[8] = {
    {{60, 484, 36, 20}, {0, 308, 36, 20}, {0, 288, 36, 20}},
    {{104, 484, 24, 20}, {36, 308, 24, 20}, {36, 288, 24, 20}},
    {{328, 484, 24, 20}, {60, 308, 24, 20}, {60, 288, 24, 20}},
    {{360, 484, 36, 20}, {84, 308, 36, 20}, {84, 288, 36, 20}},
    {{488, 480, 272, 24}, {0, 192, 272, 24}, {0, 0, 272, 24}},
    {{488, 504, 272, 24}, {0, 216, 272, 24}, {0, 24, 272, 24}},
    {{488, 528, 272, 24}, {0, 240, 272, 24}, {0, 48, 272, 24}},
    {{488, 552, 272, 24}, {0, 264, 272, 24}, {0, 72, 272, 24}},
};
constexpr int32_t kCurrentListY[2] = {96, 120};  // the current list's own button: its look
constexpr ControlRect kIndicator = {244, 480, 24, 28};
constexpr int32_t kIndicatorY = 328;
constexpr int32_t kPlaceholderX = 120, kPlaceholderY = 288;
constexpr uint32_t kCellNumberColour = 0xF0FFF0;

struct Layout8 {
  int32_t x0, y0, w, h, sx, sy, sceneOffset, galleryOffset;
};
// A list's page change: the shown page stays as the scene's background while the new one is
// built and slides or fades in over it; the pointer hovers the new page where it is.
template <class Menu>
void ChangeListPage(Menu& menu, int32_t page, int effect) {
  menu.m_background.CopyToBackground();
  // The page numbers' layer outlives the release: the new page clears and redraws it.
  std::unique_ptr<TextLayer> numbers = std::move(menu.m_textLayer);
  menu.ReleaseControls();
  menu.m_textLayer = std::move(numbers);
  menu.BuildPage(page);
  menu.PageTransition(effect);
  if (g_Gfx != nullptr) g_Gfx->SetBackgroundBlack();
  const plat::GamePoint p = plat::GetCursorPos();
  menu.Hover(p.x, p.y);
}

Layout8 Words() {
  const int32_t* l = g_GalleryLayout;
  return {l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]};
}

BlitRect Piece(const ControlRect& at, int32_t sx, int32_t sy) {
  return BlitRect{at.x, at.y, at.w, at.h, sx, sy};
}

void Path(char out[kCgPathSize], const char* name) { CgPathOrEmpty(out, name); }

}  // namespace

void ExtraMenu::SetNamesAndLayout(int kind, const char* background, const char* sheet,
                                  const char* pagePicture) {
  m_kind = kind;
  Path(m_bgName, background);
  Path(m_sheetName, sheet);
  Path(m_pageName, pagePicture);
  Layout();
}

void ExtraMenu::Layout() {
  const Layout8 l = Words();
  std::memset(m_rects, 0, sizeof(m_rects));
  std::memset(m_pictures, 0, sizeof(m_pictures));
  std::fill(std::begin(m_pieces), std::end(m_pieces), BlitRect{});
  for (int r = 0; r < kListRows; ++r) {
    for (int c = 0; c < kListColumns; ++c) {
      const uint8_t v = g_ListCells[r + kListRows * c];
      if (v == kCellEmpty || v == kCellLocked) continue;
      const int i = r * kListColumns + c;
      m_rects[i] = {l.x0 + c * l.sx, l.y0 + r * l.sy, l.w, l.h};
      const int32_t y = m_kind == 0 ? (l.h + 54) * r + l.galleryOffset : l.sceneOffset + r * l.h;
      m_pieces[i] = Piece(m_rects[i], c * l.w, y);
    }
  }
  for (int k = 0; k < 8; ++k) {
    const int i = kFirstPageButton + k;
    if (i == kListButtons + m_kind) continue;  // the list shown has no button of its own
    m_rects[i] = kFixed[k].rect;
    m_pictures[i].normal = kFixed[k].hover;
  }
  LoadBackground(m_bgName, 0, 0, 800, 600, 0, 0);
  BlitDecorations(m_pageName, m_pieces, kListCells);

  std::fill(std::begin(m_pieces), std::end(m_pieces), BlitRect{});
  for (int r = 0; r < kListRows; ++r) {
    for (int c = 0; c < kListColumns; ++c) {
      if (g_ListCells[r + kListRows * c] != kCellLocked) continue;
      const ControlRect at = {l.x0 + c * l.sx, l.y0 + r * l.sy, l.w, l.h};
      m_pieces[r * kListColumns + c] = Piece(at, kPlaceholderX, kPlaceholderY);
    }
  }
  for (int k = 0; k < 8; ++k) {
    const bool current = k == 4 + m_kind;
    const ControlRect& rest = kFixed[k].rest;
    m_pieces[kListCells + k] = Piece(kFixed[k].rect, rest.x, current ? kCurrentListY[m_kind] : rest.y);
  }
  m_pieces[kListCells + 8] = Piece(kIndicator, (g_ListPage - 1) * kIndicator.w, kIndicatorY);
  BlitDecorations(m_sheetName, m_pieces, kListPieces);

  uint32_t types[kListControls];
  ControlGroup groups[kListControls];
  for (int i = 0; i < kListControls; ++i) {
    types[i] = kPushButton;
    groups[i] = {1, i};
  }
  CreateControlsOnLoadedSheet(m_sheetName, kListControls, m_rects, m_pictures, types,
                              kListControls, groups);
  Show(1);
}

void ExtraMenu::PageTransition(int effect) {
  RunPageTransition(*this, effect, uint32_t(g_EffectSpeed + 1) / 2);
}

// ---- The gallery ----

CgMenu::CgMenu(int32_t page) : ExtraMenu(0) { BuildPage(page); }

void CgMenu::BuildPage(int32_t page) {
  BuildGalleryCells(page);
  if (g_Gfx != nullptr) g_Gfx->SetTextStyle(1, 18, 600, 0xFFFFFF, 0);
  g_ListKind = 0;
  char picture[16];
  std::snprintf(picture, sizeof(picture), "MenuCG%d1", int(g_ListPage));
  SetNamesAndLayout(0, "MENUCG00", "MENUXB", picture);
  DrawPageNumber();
}

void CgMenu::DrawPageNumber() {
  if (g_Gfx == nullptr) return;
  if (m_textLayer == nullptr) {
    m_textLayer = std::make_unique<TextLayer>(g_ScreenWidth, g_ScreenHeight);
    m_numberCount = 0;
  }
  // The layer holds nothing but the numbers drawn last: clearing where they lie clears it all.
  // Each clear and each number goes to the textures on its own, a small copy each.
  TextLayer& layer = *m_textLayer;
  for (int k = 0; k < m_numberCount; ++k) {
    const NumberArea& a = m_numberAreas[k];
    layer.ClearRect(a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0);
    layer.Upload();
    layer.Flush();
  }
  m_numberCount = 0;
  layer.SetVisible(1);
  g_Gfx->SetTextStyle(1, 18, 600, kCellNumberColour, 0);
  const Layout8 l = Words();
  for (int r = 0; r < kListRows; ++r) {
    for (int c = 0; c < kListColumns; ++c) {
      const uint8_t v = g_ListCells[r + kListRows * c];
      if (v == kCellEmpty || v == kCellLocked) continue;
      char text[16];
      std::snprintf(text, sizeof(text), "%2d/%2d", int(GallerySeenCount(v)),
                    int(GalleryPictureCount(v)));
      layer.DrawText(text, l.x0 + c * l.sx + 2, l.y0 + r * l.sy + 2, -1);
      NumberArea& a = m_numberAreas[m_numberCount++];
      layer.ChangedArea(&a.x0, &a.y0, &a.x1, &a.y1);
      layer.Upload();
      layer.Flush();
    }
  }
}

void CgMenu::ChangePage(int32_t page, int effect) { ChangeListPage(*this, page, effect); }

void CgMenu::Recreate() {
  Layout();
  DrawPageNumber();
}

// ---- The scene replay list ----

SceneMenu::SceneMenu(int32_t page) : ExtraMenu(1) { BuildPage(page); }

void SceneMenu::BuildPage(int32_t page) {
  BuildSceneCells(page);
  g_ListKind = 1;
  char picture[16];
  std::snprintf(picture, sizeof(picture), "MenuH%d1", int(g_ListPage));
  SetNamesAndLayout(1, "MENUH00", "MENUXB", picture);
}

void SceneMenu::ChangePage(int32_t page, int effect) { ChangeListPage(*this, page, effect); }
