/*
 * Draws the dialog and choice-panel pictures, each on its own SheetBuilder sheet, and writes them
 * under the given folder. WriteDialogPictures calls the writers in turn and stops at the first
 * that fails, so pictures already written stay on disk. The writers share no state.
 */
#include "gamekit/dialog_pictures.h"

#include "gamekit/sheet_builder.h"

namespace gamekit {

namespace {

// A dark blue panel with a light rim, the corners outside the rounding transparent.
bool WriteFrame(const std::string& folder, const std::string& name, int32_t w, int32_t h) {
  SheetBuilder sheet(w, h, 0, true, 255);
  SheetPiece body;
  body.x = 0;
  body.y = 0;
  body.w = w;
  body.h = h;
  body.fill = 0x1C2850;
  body.rim = 0xD8E0FF;
  body.rimWidth = 2;
  sheet.Add(body);
  return sheet.WritePicture(folder, name);
}

bool WriteButtons(const std::string& folder) {
  SheetBuilder sheet(64, 160, 0, true, 255);
  const char* labels[] = {"はい", "いいえ", "OK", "キャンセル"};
  for (int hover = 0; hover < 2; ++hover) {
    for (int k = 0; k < 4; ++k) {
      SheetPiece p;
      p.x = 0;
      // Hover picks the half of the sheet and k the row within it: the hovered OK (hover 1, k 2)
      // lands at y 80 + 40 = 120.
      p.y = 80 * hover + 20 * k;
      p.w = 64;
      p.h = 20;
      p.fill = hover != 0 ? 0x5870C8 : 0x303C70;
      p.rim = hover != 0 ? 0xFFFFFF : 0x8890B8;
      p.rimWidth = 1;
      p.label = labels[k];
      p.labelColour = hover != 0 ? 0xFFFFA0 : 0xFFFFFF;
      p.labelSize = 14;
      sheet.Add(p);
    }
  }
  return sheet.WritePicture(folder, "MSGDLGBTN");
}

// A veil over the scene: black at mask 140 (a little more than half the scene shows through).
bool WriteBackdrop(const std::string& folder, int32_t screenW, int32_t screenH) {
  // No piece is added: the sheet's own black and mask are the whole picture, 808 x 602 for an 800
  // x 600 screen.
  SheetBuilder sheet(screenW + 8, screenH + 2, 0, true, 140);
  return sheet.WritePicture(folder, "SelBase");
}

bool WriteChoiceFrame(const std::string& folder) {
  SheetBuilder sheet(kChoiceFrameW, kChoiceFrameH, 0, true, 255);
  SheetPiece p;
  p.x = 0;
  p.y = 0;
  p.w = kChoiceFrameW;
  p.h = kChoiceFrameH;
  p.fill = 0x203060;
  p.rim = 0xC8D4FF;
  p.rimWidth = 2;
  // Read like the veil's mask of 140, 40 lets about a sixth of the scene through.
  p.mask = 40;
  sheet.Add(p);
  return sheet.WritePicture(folder, "WAKU_S");
}

}  // namespace

bool WriteDialogPictures(const std::string& folder, int32_t screenW, int32_t screenH) {
  return WriteFrame(folder, "MSGDLG", kDialogFrameW, kDialogFrameH) &&
         WriteFrame(folder, "MSGDLG512", kDialogWideFrameW, kDialogFrameH) &&
         WriteButtons(folder) && WriteBackdrop(folder, screenW, screenH) &&
         WriteChoiceFrame(folder);
}

}  // namespace gamekit
