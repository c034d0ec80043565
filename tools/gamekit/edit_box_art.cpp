/*
 * Draws the entry field as a single square-cornered piece that covers the whole sheet, so no pixel
 * is left outside the field.
 */
#include "gamekit/edit_box_art.h"

#include "gamekit/sheet_builder.h"

namespace gamekit {

bool WriteEditBoxPicture(const std::string& folder) {
  SheetBuilder sheet(236, 20, 0x101828, false, 0);
  SheetPiece field;
  field.x = 0;
  field.y = 0;
  field.w = 236;
  field.h = 20;
  field.shape = PieceShape::kRect;
  field.fill = 0x101828;
  field.rim = 0xA8B8E8;
  field.rimWidth = 1;
  sheet.Add(field);
  return sheet.WritePicture(folder, "EDBXBG");
}

}  // namespace gamekit
