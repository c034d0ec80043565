/*
 * Paints the settings screens' pictures in memory and writes each one out as a loose picture.
 * WritePage walks a page's control tables once, drawing every visible button at rest on an 800 x
 * 600 page and its hover and "on" looks on a separate sheet, so both come from the same index into
 * rects, pictures, types and labels. The combo box pieces, the greyed buttons and the knob have
 * their sizes and places written out here. WriteSettingsPictures goes on after a failure, so one
 * bad picture still lets the later steps run, and the result is false if any step failed.
 */
#include "gamekit/settings_art.h"

#include <vector>

#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"
#include "gamekit/sheet_builder.h"
#include "screens/config_page1_layout.h"
#include "screens/config_page2_layout.h"

namespace gamekit {
namespace {

using namespace config_layout;

// All colours are 0xRRGGBB. Each look is a fill and a rim, and a button's rest, hover and "on"
// looks differ only in these and in the text colour.
constexpr uint32_t kPageTop = 0x18223A, kPageBottom = 0x0C1220;
constexpr uint32_t kRestFill = 0x2A3A5C, kRestRim = 0x6A7CA8, kRestText = 0xB8C4DC;
constexpr uint32_t kHoverFill = 0x3C5488, kHoverRim = 0xC8D8FF;
constexpr uint32_t kOnFill = 0x8A5A20, kOnRim = 0xFFE0A0;
constexpr uint32_t kLabelText = 0xE8ECF4;

// A row label of the page: text at (x, y), its box w x h.
struct RowLabel {
  // Entries that leave out size get 16; the tables give 14 where a smaller text is wanted.
  int32_t x, y, w, h;
  const char* text;
  int32_t size = 16;
};

// Indexed by control number, in step with kRects1, kPictures1 and kTypes1. An empty string draws
// no text. Every control needs an entry, since a missing one would be a null pointer and
// SheetPiece's std::string label cannot be built from that.
const char* const kLabels1[kConfig1Controls] = {
    "全画面", "ウィンドウ", "比率を保つ", "すべて", "", "", "", "", "",
    "巻き戻し", "履歴画面", "しない", "する", "しない", "する", "しない", "する", "しない",
    "する", "しない", "する", "しない", "する", "しない", "する", "0", "1", "2", "3", "4", "5",
    "", "", "ヘルプ", "タイトル", "終了", "セーブ", "ロード", "Qロード", "表示・文字", "音声",
    "初期設定", "決定",
};
const RowLabel kRows1[] = {
    {16, 16, 36, 24, "記録", 14},
    {90, 100, 110, 24, "画面"},
    {60, 144, 140, 24, "全画面の大きさ", 14},
    {90, 236, 268, 18, "文字の速さ"},
    {90, 288, 268, 18, "オートの速さ"},
    {90, 340, 268, 18, "演出の速さ"},
    {90, 392, 268, 18, "文字窓の濃さ"},
    {652, 196, 144, 24, "ボタンを固定"},
    {652, 232, 144, 24, "未読も飛ばす"},
    {652, 268, 144, 24, "既読を飛ばす"},
    {652, 304, 144, 24, "選択肢で止める"},
    {652, 340, 144, 24, "オートを止める"},
    {652, 376, 144, 24, "カーソルを消す"},
    {652, 412, 144, 24, "文字窓を隠す"},
    {652, 460, 144, 24, "ホイール"},
    {652, 508, 144, 24, "履歴の種類"},
};

// The same rule as kLabels1, in step with the page 2 tables. Inserting a control means inserting
// its label at the same index, or every later button takes its neighbour's text.
const char* const kLabels2[kConfig2Controls] = {
    "", "", "", "", "", "", "入", "切", "入", "切", "入", "切", "入", "切", "入", "切", "入", "切",
    "", "", "", "", "", "", "", "入", "切", "入", "切", "入", "切", "入", "切", "入", "切", "", "",
    "", "", "試聴", "試聴", "試聴", "試聴", "試聴", "試聴", "", "", "", "", "", "", "", "ヘルプ",
    "タイトル", "終了", "セーブ", "ロード", "Qロード", "表示・文字", "音声", "初期設定", "決定",
};
const RowLabel kRows2[] = {
    {16, 16, 36, 24, "記録", 14},
    {40, 78, 170, 24, "全体の音量"},
    {40, 118, 170, 24, "音楽"},
    {40, 148, 170, 24, "効果音"},
    {40, 178, 170, 24, "環境音"},
    {40, 208, 170, 24, "音声"},
    {40, 238, 170, 24, "音声中の音楽"},
    {40, 268, 170, 24, "音声の中断"},
    {40, 298, 170, 24, "DirectSound", 14},  // 入: used (DSNOUSE 0), 切: not used
    {40, 338, 170, 24, "ミナ"},
    {40, 372, 170, 24, "ソラ"},
    {40, 406, 170, 24, "コハク"},
    {40, 440, 170, 24, "女性"},
    {40, 474, 170, 24, "その他"},
};

bool Write(const std::string& folder, const std::string& name, const Image& image) {
  return WriteBytes(folder + "/CG/" + name + ".IAF", IafRecordOf(image, 0, 0));
}

// Leaves shape and mask at SheetPiece's defaults, a rounded rectangle with mask 0, so a button is
// opaque even on a sheet that starts transparent.
SheetPiece Button(int32_t x, int32_t y, int32_t w, int32_t h, const char* label, uint32_t fill,
                  uint32_t rim, uint32_t text) {
  SheetPiece p;
  p.x = x;
  p.y = y;
  p.w = w;
  p.h = h;
  p.fill = fill;
  p.rim = rim;
  p.rimWidth = 1;
  p.label = label;
  p.labelColour = text;
  // Keeps the text clear of the rim: a 24-high button gets size 14 with 5 pixels above it, an
  // 18-high one size 12 with 3.
  p.labelSize = h >= 24 ? 14 : 12;
  return p;
}

// The page at rest and its sheet of looks, from one page's tables.
bool WritePage(const std::string& folder, const std::string& page, const std::string& sheetName,
               const ControlRect* rects, const ControlImageRect* pictures, const uint32_t* types,
               int count, const char* const* labels, const RowLabel* rows, size_t rowCount,
               int32_t sheetHeight, int firstUnusedSlider = -1) {
  // The page has no mask. Its background is the lower colour, and the rectangle added first covers
  // rows 0 to 299 with the upper one; it must come before the labels and controls, which are
  // painted over it.
  SheetBuilder back(800, 600, kPageBottom, false);
  SheetPiece sky;
  sky.shape = PieceShape::kRect;
  sky.w = 800;
  sky.h = 300;
  sky.fill = kPageTop;
  back.Add(sky);
  for (size_t r = 0; r < rowCount; ++r) {
    SheetPiece p;
    p.x = rows[r].x;
    p.y = rows[r].y;
    p.w = rows[r].w;
    p.h = rows[r].h;
    // A frame with rimWidth 0 paints no pixels of its own, so only the label lands on the page.
    p.shape = PieceShape::kFrame;
    p.label = rows[r].text;
    p.labelColour = kLabelText;
    p.labelSize = rows[r].size;
    back.Add(p);
  }
  // The sheet starts fully transparent (mask 255), so the gaps between the looks stay see-through.
  SheetBuilder sheet(kConfigSheetWidth, sheetHeight, 0, true, 255);
  for (int i = 0; i < count; ++i) {
    const ControlRect& r = rects[i];
    // An empty rectangle drops the control altogether, its looks on the sheet included.
    if (r.w == 0 || r.h == 0) continue;
    if (types[i] == kSlider) {
      // Only sliders are cut off by this index; buttons after it are still drawn. The default -1
      // turns the test off.
      if (firstUnusedSlider >= 0 && i >= firstUnusedSlider) continue;  // never shown
      SheetPiece groove;
      groove.shape = PieceShape::kRect;
      groove.x = r.x;
      // Centres the 4-pixel track in the control: with y 100 and h 16 it covers rows 106 to 109.
      groove.y = r.y + r.h / 2 - 2;
      groove.w = r.w;
      groove.h = 4;
      groove.fill = kRestRim;
      back.Add(groove);
      continue;
    }
    if (types[i] != kToggle && types[i] != kPushButton) continue;
    back.Add(Button(r.x, r.y, r.w, r.h, labels[i], kRestFill, kRestRim, kRestText));
    const ControlImageRect& pic = pictures[i];
    // Width 0 in the picture table means the control has no such look; the resting look on the
    // page does not depend on it.
    if (pic.normal.w > 0) {
      sheet.Add(Button(pic.normal.x, pic.normal.y, pic.normal.w, pic.normal.h, labels[i], kHoverFill,
                       kHoverRim, 0xFFFFFF));
    }
    if (pic.alt.w > 0) {
      sheet.Add(Button(pic.alt.x, pic.alt.y, pic.alt.w, pic.alt.h, labels[i], kOnFill, kOnRim, 0xFFFFFF));
    }
  }
  return back.WritePicture(folder, page) && sheet.WritePicture(folder, sheetName);
}

// The combo box: the frame pieces (corners at x 0, 8, 16, 24 with their rim on the outer sides,
// the 96 x 8 fill from x 32), the digit strips and the selection frame.
bool WriteComboPictures(const std::string& folder) {
  constexpr uint32_t kFill = 0x101C34, kRim = 0x8898C8;
  Image base = SolidImage(128, 8, kFill, true);
  const struct {
    int32_t x;
    bool top, left;
  } corners[] = {{0, true, true}, {8, true, false}, {16, false, true}, {24, false, false}};
  // Each 8 x 8 corner gets one full row and one full column of rim. The piece at x 24, neither top
  // nor left, gets row 7 and column 31.
  for (const auto& c : corners) {
    FillRect(base, c.x, c.top ? 0 : 7, 8, 1, kRim);
    FillRect(base, c.left ? c.x : c.x + 7, 0, 1, 8, kRim);
  }
  const char* const glyphs[14] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", "[", "]", "x"};
  bool ok = Write(folder, "CMBBX_BASE", base);
  for (int strip = 0; strip < 2; ++strip) {
    SheetBuilder digits(120, 16, kFill, true, 0);
    for (int k = 0; k < 14; ++k) {
      SheetPiece p;
      p.shape = PieceShape::kRect;
      p.x = 8 * k;
      // Thirteen cells of 8 and a last one of 16 fill the 120-pixel strip exactly. At label size
      // 14 a half-width character advances (14 + 2) / 2 = 8 pixels, so each digit fits its cell.
      p.w = k == 13 ? 16 : 8;
      p.h = 16;
      p.fill = kFill;
      p.label = glyphs[k];
      p.labelColour = strip == 0 ? 0xFFFFFF : 0xFFD060;
      p.labelSize = 14;
      digits.Add(p);
    }
    ok = digits.WritePicture(folder, strip == 0 ? "CMBBX_NUM0" : "CMBBX_NUM1") && ok;
  }
  // The selection frame: a light rim, see-through inside, as large as the widest box.
  Image frame = SolidImage(200, 32, 0xFFE0A0, true);
  // Leaves a 2-pixel rim around columns 2 to 197 and rows 2 to 13; the next call clears rows 16 to
  // 31, so the frame takes up only the upper half.
  FillRect(frame, 2, 2, 196, 12, 0, 255);
  FillRect(frame, 0, 16, 200, 16, 0, 255);
  FillRect(frame, 0, 14, 200, 2, 0xFFE0A0, 0);
  ok = Write(folder, "CMBSELFRM", frame) && ok;
  return ok;
}

}  // namespace

bool WriteSettingsPictures(const std::string& folder) {
  bool ok = WritePage(folder, "MENUS_1", "MENUS_1B", kRects1, kPictures1, kTypes1, kConfig1Controls,
                      kLabels1, kRows1, sizeof kRows1 / sizeof kRows1[0], kConfig1SheetHeight);
  // 23 is the index from which page 2's sliders get no track.
  ok = WritePage(folder, "MENUS_2", "MENUS_2B", kRects2, kPictures2, kTypes2, kConfig2Controls, kLabels2,
                 kRows2, sizeof kRows2 / sizeof kRows2[0], kConfig2SheetHeight, 23) && ok;
  ok = WriteComboPictures(folder) && ok;
  // The greyed save, load and quick-load looks.
  SheetBuilder svldb(564, 272, 0, false);
  // The three looks are 24 high and stacked without gaps; the last ends at 248 + 24 = 272 and the
  // widest at 480 + 84 = 564, which gives the sheet its size.
  const struct {
    int32_t y, w;
    const char* label;
  } greyed[] = {{200, 52, "セーブ"}, {224, 52, "ロード"}, {248, 84, "Qロード"}};
  for (const auto& g : greyed) svldb.Add(Button(480, g.y, g.w, 24, g.label, 0x303030, 0x505050, 0x707070));
  ok = svldb.WritePicture(folder, "SVLDB") && ok;
  Image knob = SolidImage(16, 16, 0, true);
  SetMask(knob, 255);
  // The larger disc goes first, since the smaller one is painted over its middle.
  FillDisc(knob, 8, 8, 7, 0xE8ECF4);
  FillDisc(knob, 8, 8, 4, 0x6A7CA8);
  ok = Write(folder, "CURSOR", knob) && ok;
  return ok;
}

}  // namespace gamekit
