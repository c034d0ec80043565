/*
 * Builds the message window's button bar from one table of buttons and two tables of colours, one
 * row of the sheet per state. WakuBarSheet walks the buttons for each row and then adds the two
 * voice-replay plates, which stand outside the rows. WakuBarBase makes the strip that goes under
 * the buttons, and WriteWakuBarPictures saves both.
 */
#include "gamekit/waku_bar_art.h"

#include <sys/stat.h>

#include "text/waku_bar.h"
#include "text/waku_bar_sheet.h"

namespace gamekit {
namespace {

using namespace waku_sheet;

struct Button {
  int32_t x, w;
  const char* label;
};
// The lock and its locked look are separate entries with the same label, told apart by their x.
constexpr Button kButtons[] = {
    {kLockX, kLockWidth, "ロック"},       {kLockedX, kLockWidth, "ロック"},
    {kBacklogX, kRewindWidth, "バックログ"}, {kRewindX, kRewindWidth, "巻き戻し"},
    {kSaveX, kButtonWidth, "セーブ"},     {kLoadX, kButtonWidth, "ロード"},
    {kSettingsX, kButtonWidth, "設定"},   {kSkipX, kButtonWidth, "スキップ"},
    {kAutoX, kButtonWidth, "オート"},     {kQuickSaveX, kButtonWidth, "Qセーブ"},
    {kQuickLoadX, kButtonWidth, "Qロード"},
};

struct Look {
  uint32_t fill, rim, text;
};
// Resting, hovered, greyed; the locked lock glows amber in every row but the greyed one.
constexpr Look kLooks[3] = {
    {0x22304E, 0x5A6C98, 0xC8D2E8},
    {0x3A5690, 0xD0DCFF, 0xFFFFFF},
    {0x2C2C34, 0x4A4A54, 0x7A7A84},
};
// Indexed by row like kLooks, so the two tables must keep the same order of states.
constexpr Look kLockedLooks[3] = {
    {0x6A4818, 0xD8A850, 0xFFE8B8},
    {0x8A6020, 0xFFE0A0, 0xFFFFFF},
    {0x2C2C34, 0x4A4A54, 0x7A7A84},
};

// The voice-replay button: a round plate with a speaker and two waves.
void White(SheetBuilder& sheet, int32_t x, int32_t y, int32_t w, int32_t h) {
  SheetPiece piece;
  piece.x = x;
  piece.y = y;
  piece.w = w;
  piece.h = h;
  piece.shape = PieceShape::kRect;
  piece.fill = 0xFFFFFF;
  sheet.Add(piece);
}

// All offsets are from the plate's left edge x, so both looks share one drawing. The disc goes
// first because the white parts lie on it.
void VoiceButton(SheetBuilder& sheet, int32_t x, uint32_t plate, uint32_t rim) {
  SheetPiece disc;
  disc.x = x;
  disc.w = disc.h = kVoiceSide;
  disc.shape = PieceShape::kDisc;
  disc.fill = plate;
  disc.rim = rim;
  disc.rimWidth = 2;
  sheet.Add(disc);
  White(sheet, x + 7, 12, 5, 8);
  // The speaker's cone: each column is one pixel further right and two taller, from 8 pixels at y
  // 12 to 18 at y 7, which keeps it centred on the same height.
  for (int32_t k = 0; k < 6; ++k) White(sheet, x + 12 + k, 12 - k, 1, 8 + 2 * k);
  White(sheet, x + 21, 10, 2, 12);
  White(sheet, x + 25, 7, 2, 18);
}

}  // namespace

SheetBuilder WakuBarSheet() {
  SheetBuilder sheet(kSheetWidth, kSheetHeight);
  for (int row = 0; row < 3; ++row) {
    for (const Button& b : kButtons) {
      // The locked colours are chosen by position, so kLockedX must differ from the x of the other
      // buttons.
      const Look& look = b.x == kLockedX ? kLockedLooks[row] : kLooks[row];
      // The values are matched to SheetPiece's fields by position, so a change in the order of
      // those fields must be followed here. The one-pixel inset leaves a gap of two pixels between
      // buttons in touching cells.
      SheetPiece piece{b.x + 1, row * kRowHeight + 1, b.w - 2, kRowHeight - 2, PieceShape::kRoundedRect,
                       look.fill, look.rim, 1, 0, b.label, look.text, 12};
      sheet.Add(piece);
    }
  }
  VoiceButton(sheet, kVoiceNormalX, 0x3070C0, 0x90B8F0);
  VoiceButton(sheet, kVoiceAltX, 0x4890E0, 0xFFFFFF);
  return sheet;
}

SheetBuilder WakuBarBase() {
  SheetBuilder base(kWakuBaseWidth, kWakuBaseHeight, 0x101828, true, 48);  // a little see-through
  SheetPiece edge;  // a light line along the top
  edge.w = kWakuBaseWidth;
  edge.h = 1;
  edge.shape = PieceShape::kRect;
  edge.fill = 0x6A7CA8;
  base.Add(edge);
  return base;
}

bool WriteWakuBarPictures(const std::string& folder) {
  // A failure here is normal when the folder exists; one that matters shows up when the pictures
  // are written.
  mkdir((folder + "/CG").c_str(), 0755);
  // A missing font leaves the labels out; the pictures are written all the same.
  return WakuBarSheet().WritePicture(folder, "WAKUB") && WakuBarBase().WritePicture(folder, "WAKUB_BASE");
}

}  // namespace gamekit
