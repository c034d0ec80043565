/*
 * Paints the backlog screen's pictures from plain rectangles and gradients and stores them as
 * compressed IAF records below the CG folder. The button sheet is drawn by its own helper, the
 * other pictures in the writing function. Positions and sizes are fixed numbers, so whatever cuts
 * pieces out of the sheet has to agree with them.
 */
#include "gamekit/backlog_art.h"

#include <sys/stat.h>

#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"
#include "gamekit/picture_writer.h"

namespace gamekit {

namespace {

// A button face: a frame around a lighter inside.
void Face(Image& img, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t frame, uint32_t inside) {
  FillRect(img, x, y, w, h, frame);
  // Leaves a frame two pixels wide: a 36 x 38 face gets a 32 x 34 inside.
  FillRect(img, x + 2, y + 2, w - 4, h - 4, inside);
}

Image Sheet() {
  Image img = SolidImage(160, 600, 0, true);
  SetMask(img, 255);  // clear where nothing is drawn
  Face(img, 0, 0, 36, 38, 0x606880, 0x303850);    // close
  Face(img, 40, 0, 36, 38, 0xA0A8D0, 0x505880);
  FillRect(img, 8, 17, 20, 4, 0xE0E0F0);
  FillRect(img, 48, 17, 20, 4, 0xFFFFFF);
  Face(img, 0, 40, 24, 20, 0x606880, 0x303850);   // halve: a short bar
  Face(img, 30, 40, 24, 20, 0xA0A8D0, 0x505880);
  FillRect(img, 7, 48, 10, 4, 0xE0E0F0);
  FillRect(img, 37, 48, 10, 4, 0xFFFFFF);
  Face(img, 0, 60, 24, 20, 0x606880, 0x303850);   // double: a cross
  Face(img, 30, 60, 24, 20, 0xA0A8D0, 0x505880);
  for (int32_t x : {0, 30}) {
    FillRect(img, x + 7, 68, 10, 4, 0xE0E0F0);
    FillRect(img, x + 10, 65, 4, 10, 0xE0E0F0);
  }
  FillRect(img, 52, 100 + 16, 40, 34, 0x182040, 128);  // the voice mark's plate, half clear
  FillRect(img, 52, 170 + 16, 40, 34, 0x4050A0, 96);
  for (int k = 0; k < 4; ++k) {  // step marks: 1, 2, 3, 4 bars
    FillRect(img, 88, 521 + 20 * k, 10, 17, 0x202838);
    // Bars stack upwards three pixels apart; for k = 3 they lie at y 595, 592, 589 and 586, inside
    // the plate that starts at 581.
    for (int b = 0; b <= k; ++b) FillRect(img, 89, 535 + 20 * k - 3 * b, 8, 2, 0xF0E060);
  }
  return img;
}

}  // namespace

bool WriteBacklogPictures(const std::string& folder) {
  mkdir((folder + "/CG").c_str(), 0755);
  auto write = [&](const std::string& name, const Image& image) {
    return WriteBytes(folder + "/CG/" + name + ".IAF", IafRecordOf(image, 0, 0, PackMode::Lzss));
  };
  Image column = GradientImage(40, 600, 0x181C30, 0x283050);
  FillRect(column, 6, 49, 32, 500, 0x0C0E18);  // the track
  Image thumb = SolidImage(24, 500, 0x8090C0, true);
  FillRect(thumb, 2, 0, 20, 496, 0xA0B0E0);
  FillRect(thumb, 0, 496, 24, 4, 0x506090);  // the end cap
  // The chain stops at the first failed write, so a false result can leave some pictures written.
  return write("BLBASE", GradientImage(800, 600, 0x080A18, 0x181830)) && write("BLOGWB", column) &&
         write("BLOGWP", Sheet()) && write("BLOGBAR", thumb);
}

}  // namespace gamekit
