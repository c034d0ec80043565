/*
 * Paints the title background and the menu item sheet in memory, then stores each as an IAF record
 * under folder/CG. The background starts from the ending's sky with plain disc fills, then moves
 * into a SheetBuilder that adds the text; the menu sheet goes through a SheetBuilder from the
 * start. WriteTitlePictures stops at the first failed write, so a failed background leaves the
 * menu sheet unwritten.
 */
#include "gamekit/title_art.h"

#include "gamekit/ending_art.h"
#include "gamekit/menu_strings_writer.h"
#include "gamekit/sheet_builder.h"

namespace gamekit {

Image TitleBackground(int32_t width, int32_t height, const std::string& title,
                      const std::string& subtitle) {
  // The night sky of the ending, a pale moon, and the title with a soft shadow.
  Image sky = EndingImage(0, width, height);
  FillDisc(sky, width * 4 / 5, height / 6, height / 16, 0xF8F0D0);
  // A night-coloured disc of the same radius bites into the pale one and leaves a crescent, so it
  // must come second. At 800 x 600 the moon sits at (640, 100) with radius 37 and the bite at
  // (660, 90).
  FillDisc(sky, width * 4 / 5 + height / 40, height / 6 - height / 60, height / 16, 0x0E1436);
  SheetBuilder sheet(std::move(sky));
  SheetPiece text;
  text.shape = PieceShape::kFrame;  // no fill: only the label
  text.x = 0;
  text.w = width;
  text.h = 64;
  text.labelSize = 48;
  text.label = title;
  // The shadow goes in first, 3 pixels lower, so the light title lands on top. The one piece is
  // reused, and fields not set again carry over to the next Add.
  text.y = height / 5 + 3;
  text.labelColour = 0x080818;
  sheet.Add(text);
  text.y = height / 5;
  text.labelColour = 0xFFF4D8;
  sheet.Add(text);
  text.label = subtitle;
  text.labelSize = 18;
  text.h = 24;
  text.y = height / 5 + 72;
  text.labelColour = 0xB8C8F0;
  sheet.Add(text);
  return sheet.image();
}

Image TitleMenuSheet(const std::vector<std::string>& labels) {
  const int32_t n = static_cast<int32_t>(labels.size());
  SheetBuilder sheet(kTitleItemWidth, kTitleItemHeight * 2 * n);
  for (int32_t lit = 0; lit < 2; ++lit) {
    for (int32_t i = 0; i < n; ++i) {
      SheetPiece p;
      p.x = 0;
      // With 3 labels, item 1 is at y 48 at rest and at (3 + 1) * 48 = 192 lit.
      p.y = (lit * n + i) * kTitleItemHeight;
      p.w = kTitleItemWidth;
      p.h = kTitleItemHeight;
      p.fill = lit != 0 ? 0x4060B0 : 0x182448;
      p.rim = lit != 0 ? 0xFFE8A0 : 0x7088C8;
      p.rimWidth = 2;
      p.mask = lit != 0 ? 0 : 48;
      p.label = labels[size_t(i)];
      p.labelSize = 22;
      p.labelColour = lit != 0 ? 0xFFFFFF : 0xD8E0F8;
      sheet.Add(p);
    }
  }
  return sheet.image();
}

bool WriteTitlePictures(const std::string& folder, int32_t width, int32_t height,
                        const std::string& title, const std::string& subtitle,
                        const std::vector<std::string>& labels) {
  return WriteBytes(folder + "/CG/TITLE.IAF",
                    IafRecordOf(TitleBackground(width, height, title, subtitle), 0, 0)) &&
         WriteBytes(folder + "/CG/TITLEMENU.IAF", IafRecordOf(TitleMenuSheet(labels), 0, 0));
}

}  // namespace gamekit
