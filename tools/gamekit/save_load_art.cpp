/*
 * Composes the save and load pictures from the rectangles of the layout tables and writes them one
 * after another. Page and Frame make the three unmasked pages, while Looks, Piece and Backdrop
 * fill the masked button sheet. A sheet piece has two positions to keep apart: its rectangle says
 * where it lies on the sheet, and the button's height on the screen decides which page colour goes
 * behind it.
 */
#include "gamekit/save_load_art.h"

#include "gamekit/sheet_builder.h"
#include "screens/save_load_layout.h"

namespace gamekit {
namespace {

using namespace save_load_layout;

constexpr uint32_t kPageTop = 0x1A2438, kPageBottom = 0x0C1220;
// Page and PageAt share this border, so a backdrop matches the page it is copied onto: y = 299
// takes the top colour and y = 300 the bottom one.
constexpr int32_t kSkyHeight = 300;  // the page's upper part
constexpr uint32_t kSlotFill = 0x121A2C, kSlotRim = 0x5A6C98;
constexpr uint32_t kRestFill = 0x2A3A5C, kRestRim = 0x6A7CA8, kRestText = 0xB8C4DC;
constexpr uint32_t kHoverFill = 0x3C5488, kHoverRim = 0xC8D8FF, kHoverText = 0xFFFFFF;
constexpr uint32_t kOnFill = 0x8A5A20, kOnRim = 0xFFE0A0, kOnText = 0xFFF4D8;
constexpr uint32_t kGreyFill = 0x303030, kGreyRim = 0x505050, kGreyText = 0x707070;

SheetPiece Piece(const ControlRect& r, const char* label, uint32_t fill, uint32_t rim, uint32_t text) {
  SheetPiece p;
  p.x = r.x;
  p.y = r.y;
  p.w = r.w;
  p.h = r.h;
  p.fill = fill;
  p.rim = rim;
  p.rimWidth = 1;
  p.mask = 0;
  p.label = label;
  p.labelColour = text;
  // Low pieces get smaller lettering: a height of 24 gives size 14, a height of 23 gives 12.
  p.labelSize = r.h >= 24 ? 14 : 12;
  return p;
}

// The page's colour at a height of the screen (its upper part lighter).
uint32_t PageAt(int32_t y) { return y < kSkyHeight ? kPageTop : kPageBottom; }

// The page's colour under a look the screens copy into their background (a button at rest or
// greyed, a caption), behind its rounded corners: the copy takes the sheet's mask with the
// colours, so a corner left transparent would cut a hole through the background.
void Backdrop(SheetBuilder& sheet, const ControlRect& r, uint32_t page) {
  SheetPiece p;
  p.shape = PieceShape::kRect;
  p.x = r.x;
  p.y = r.y;
  p.w = r.w;
  p.h = r.h;
  p.fill = page;
  sheet.Add(p);
}

// The four looks of a button that stands on the page at height y, one under the other.
void Looks(SheetBuilder& sheet, const Look& look, const char* label, int32_t y) {
  // Only the rest and greyed looks are copied into the background, so only they get a backdrop. It
  // is added before the button itself so that it ends up behind it.
  Backdrop(sheet, LookAt(look, 0), PageAt(y));
  Backdrop(sheet, LookAt(look, kGreyRow), PageAt(y));
  sheet.Add(Piece(LookAt(look, 0), label, kRestFill, kRestRim, kRestText));
  sheet.Add(Piece(LookAt(look, kHoverRow), label, kHoverFill, kHoverRim, kHoverText));
  sheet.Add(Piece(LookAt(look, kOnRow), label, kOnFill, kOnRim, kOnText));
  sheet.Add(Piece(LookAt(look, kGreyRow), label, kGreyFill, kGreyRim, kGreyText));
}

// Indexed in step with kCommonControls, so the order must follow that table. A label too few would
// leave a null pointer at the end.
const char* const kCommonLabels[kCommonCount] = {
    "決定", "削除", "ヘルプ", "タイトルへ", "ゲーム終了", "セーブ", "ロード", "Qロード", "リスト", "グリッド", "ゲームに戻る",
};
const char* const kTabLabels[6] = {"1", "2", "3", "4", "5", "Q"};

SheetBuilder Page() {
  // The whole page starts in the bottom colour, then the sky rectangle covers its upper 300 rows.
  SheetBuilder page(800, 600, kPageBottom, false);
  SheetPiece sky;
  sky.shape = PieceShape::kRect;
  sky.w = 800;
  sky.h = kSkyHeight;
  sky.fill = kPageTop;
  page.Add(sky);
  return page;
}

void Frame(SheetBuilder& page, const ControlRect& r) {
  SheetPiece p;
  p.shape = PieceShape::kRect;
  // Grows the slot by the rim's 2 pixels on each side: x = 10 with a width of 100 becomes x = 8
  // with a width of 104.
  p.x = r.x - 2;
  p.y = r.y - 2;
  p.w = r.w + 4;
  p.h = r.h + 4;
  p.fill = kSlotFill;
  p.rim = kSlotRim;
  p.rimWidth = 2;
  page.Add(p);
}

}  // namespace

bool WriteSaveLoadPictures(const std::string& folder) {
  bool ok = true;
  SheetBuilder list = Page();
  for (int p = 0; p < kListSlots; ++p) Frame(list, ListAreaRect(p));
  // The write stands before "&& ok" so that it still runs after an earlier failure; one failed
  // picture makes the result false without holding back the rest.
  ok = list.WritePicture(folder, "SVLD1") && ok;
  for (int quick = 0; quick < 2; ++quick) {
    SheetBuilder grid = Page();
    const int cells = quick != 0 ? kQuickSaveCells : kGridCells;
    for (int i = 0; i < cells; ++i) {
      const ControlRect c = GridCellRect(i);
      // The frame takes in the label strip below the cell, so the height grows by kCellLabelH.
      Frame(grid, {c.x, c.y, c.w, c.h + kCellLabelH});
    }
    Frame(grid, ListAreaRect(-1));
    ok = grid.WritePicture(folder, quick != 0 ? "SVLD3" : "SVLD2") && ok;
  }

  // The sheet starts with mask 255, fully transparent, and the pieces bring mask 0, so the space
  // around them stays clear.
  SheetBuilder sheet(kSheetW, kSheetH, 0, true, 255);
  for (int k = 0; k < 6; ++k) Looks(sheet, kTabLook(k), kTabLabels[k], kTabRect(k).y);
  for (int k = 0; k < 2; ++k) Looks(sheet, kGridPageLook[k], k == 0 ? "スロット" : "クイック", kGridPageRect[k].y);
  for (int k = 0; k < kCommonCount; ++k) {
    Looks(sheet, kCommonControls[k].look, kCommonLabels[k], kCommonControls[k].rect.y);
  }
  sheet.Add(Piece(kEmptyCell, "", kSlotFill, kSlotRim, kRestText));
  sheet.Add(Piece(kEmptyCellSelected, "", kOnFill, kOnRim, kOnText));
  const ControlRect greys[3] = {kGreySave, kGreyLoad, kGreyQuick};
  const char* const greyLabels[3] = {"セーブ", "ロード", "Qロード"};
  // Names the screen button each extra grey look stands for, since the look's own rectangle tells
  // only its place on the sheet. The three arrays run in parallel.
  const Common greyOf[3] = {kSaveButton, kLoadButton, kQuickSwitch};
  for (int k = 0; k < 3; ++k) {
    Backdrop(sheet, greys[k], PageAt(kCommonControls[greyOf[k]].rect.y));
    sheet.Add(Piece(greys[k], greyLabels[k], kGreyFill, kGreyRim, kGreyText));
  }
  for (int mode = 0; mode < 2; ++mode) {
    const ControlRect& r = mode == 0 ? kCaptionSave : kCaptionLoad;
    Backdrop(sheet, r, PageAt(kCaptionY));
    SheetPiece caption = Piece(r, mode == 0 ? "セーブ" : "ロード", kPageTop, mode == 0 ? kOnRim : kHoverRim,
                               mode == 0 ? kOnText : kHoverText);
    // Replaces the size Piece chose from the height, and must therefore come after it.
    caption.labelSize = 18;
    sheet.Add(caption);
  }
  ok = sheet.WritePicture(folder, "SVLDB") && ok;
  return ok;
}

}  // namespace gamekit
