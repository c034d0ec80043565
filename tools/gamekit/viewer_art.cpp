/*
 * Draws the viewer's button column twice with the same geometry and different colours, once at
 * rest and once for hover, and writes both as LZSS-packed IAF pictures. Sharing Column keeps the
 * two sheets aligned button for button.
 */
#include "gamekit/viewer_art.h"

#include <sys/stat.h>

#include "gamekit/pack_writer.h"
#include "gamekit/sheet_builder.h"
#include "gamekit/sound_writer.h"

namespace gamekit {

namespace {

// The labels top to bottom, as the buttons stand in the column.
const char* const kLabels[4] = {"一覧へ", "画像保存", "自動送り", "次へ"};

Image Column(uint32_t fill, uint32_t rim, uint32_t text) {
  // The ground starts at mask 255, fully clear, so just the buttons show.
  SheetBuilder sheet(64, 80, 0x000000, true, 255);
  for (int i = 0; i < 4; ++i) {
    SheetPiece p;
    p.x = 1;
    // Each button sits one pixel inside its 64 x 20 cell: button 2 starts at y 41 and is 18 high,
    // within the cell from 40 to 59.
    p.y = i * 20 + 1;
    p.w = 62;
    p.h = 18;
    p.fill = fill;
    p.rim = rim;
    p.rimWidth = 1;
    p.mask = 40;
    p.label = kLabels[i];
    p.labelColour = text;
    p.labelSize = 12;
    sheet.Add(p);  // without a Japanese font the buttons stay unlabelled
  }
  return sheet.image();
}

}  // namespace

Image ViewerBase() { return Column(0x202838, 0x8090B0, 0xD0D8E8); }
Image ViewerButtons() { return Column(0x4060A0, 0xFFFFFF, 0xFFFFFF); }

bool WriteViewerPictures(const std::string& folder) {
  // The result is ignored because mkdir also fails when the folder is already there. It makes one
  // level, so the parent must exist.
  mkdir((folder + "/CG").c_str(), 0755);
  auto write = [&](const std::string& name, const Image& image) {
    return WriteFileBytes(folder + "/CG/" + name + ".IAF", IafRecordOf(image, 0, 0, PackMode::Lzss));
  };
  return write("CGNext_BASE", ViewerBase()) && write("CGNext_Btn", ViewerButtons());
}

}  // namespace gamekit
