/*
 * Paints backdrops and standing figures from discs and rectangles and writes them, with plain
 * black and white, as picture records. Later shapes cover earlier ones, so the order of the fill
 * calls decides what is seen. Backdrops are unmasked and scale with the requested size; figures
 * have a fixed size and a mask that cuts them out. WriteScenePictures draws each picture and
 * stores it with the position it takes on the screen.
 */
#include "gamekit/scene_art.h"

#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"

namespace gamekit {
namespace {

constexpr uint8_t kOpaqueMask = 0;
constexpr uint8_t kClearMask = 255;
// Mask values run against alpha, so 128 leaves an alpha of 127, about half.
constexpr uint8_t kSoftMask = 128;

// A figure's colours: hair, skin, clothes, trim.
struct Palette {
  uint32_t hair, skin, clothes, trim;
};

// Soft shapes and a horizon for the hill backdrops.
void DrawHills(Image& image, uint32_t sky, uint32_t far, uint32_t near, uint32_t sun) {
  // The size is read first because the next statement replaces the image.
  const int32_t w = image.width, h = image.height;
  // Adds 32 to each channel. A sky channel above 0xDF would carry into its neighbour.
  image = GradientImage(w, h, sky, sky + 0x202020);
  FillDisc(image, w * 4 / 5, h / 5, h / 12, sun);
  // The centre lies below the picture, so clipping leaves only a dome: at height 600 it is at 700
  // with radius 300, and the hill's top is at 400.
  FillDisc(image, w / 4, h + h / 6, h / 2, far);
  FillDisc(image, w * 3 / 4, h + h / 4, h / 2 + h / 10, far + 0x101010);
  FillRect(image, 0, h * 4 / 5, w, h / 5, near);
  for (int32_t i = 0; i < 9; ++i) {
    // The remainders scatter the dots in a repeatable way: at 800 x 600 the first three are at x
    // 40, 137, 234 and y 480, 517, 554. The height must be at least 6, or h / 6 would be a zero
    // divisor.
    FillDisc(image, (i * 97 + 40) % w, h * 4 / 5 + (i * 37) % (h / 6), 6, near + 0x182018);
  }
}

void DrawRoom(Image& image) {
  const int32_t w = image.width, h = image.height;
  image = GradientImage(w, h, 0xC8B89A, 0xA89878);
  FillRect(image, 0, h * 3 / 4, w, h / 4, 0x6A4A32);              // floor
  FillRect(image, 0, h * 3 / 4 - 6, w, 6, 0x4A3222);              // skirting
  FillRect(image, w / 8, h / 6, w / 4, h / 3, 0x5A4632);          // window frame
  // The pane is inset by 8 pixels, which leaves the frame visible around it.
  FillRect(image, w / 8 + 8, h / 6 + 8, w / 4 - 16, h / 3 - 16, 0x9CC4E4);
  // Centres a 6-pixel bar on the window: at width 800 the window spans 100 to 299 and the bar 197
  // to 202.
  FillRect(image, w / 8 + w / 8 - 3, h / 6, 6, h / 3, 0x5A4632);  // window cross
  FillRect(image, w / 8, h / 6 + h / 6 - 3, w / 4, 6, 0x5A4632);
  FillRect(image, w * 5 / 8, h / 3, w / 4, h * 5 / 12, 0x7A5A3A);  // shelf
  for (int32_t i = 0; i < 3; ++i) {
    FillRect(image, w * 5 / 8 + 8, h / 3 + 10 + i * (h / 8), w / 4 - 16, 4, 0x4A3222);
  }
}

Image Figure(const Palette& p, int32_t shoulder, int32_t skirt) {
  Image image = SolidImage(kFigureWidth, kFigureHeight, 0x000000, true);
  // A new masked image is opaque throughout. Without this the figure would stand in a black box;
  // from here on only what is drawn becomes visible.
  SetMask(image, kClearMask);
  const int32_t cx = kFigureWidth / 2;
  FillDisc(image, cx, 70, 58, p.hair, kOpaqueMask);                 // hair
  // Smaller than the hair disc and drawn over it, so hair remains at the top and sides.
  FillDisc(image, cx, 84, 44, p.skin, kOpaqueMask);                 // face
  FillRect(image, cx - 12, 124, 24, 22, p.skin, kOpaqueMask);      // neck
  FillRect(image, cx - shoulder / 2, 144, shoulder, 150, p.clothes, kOpaqueMask);
  for (int32_t y = 294; y < 430; ++y) {                            // skirt or coat, widening
    // Widens row by row from the shoulders towards the skirt width; 136 is the number of rows.
    // With shoulder 96 and skirt 170 the half width goes from 48 at y = 294 to 84 at y = 429.
    const int32_t half = shoulder / 2 + (y - 294) * (skirt - shoulder) / 2 / 136;
    FillRect(image, cx - half, y, 2 * half, 1, p.clothes, kOpaqueMask);
  }
  FillRect(image, cx - shoulder / 2, 200, shoulder, 8, p.trim, kOpaqueMask);  // belt
  FillRect(image, cx - 30, 430, 18, 50, p.skin, kOpaqueMask);      // legs
  FillRect(image, cx + 12, 430, 18, 50, p.skin, kOpaqueMask);
  // Half-covering edges along the sleeves.
  FillRect(image, cx - shoulder / 2 - 2, 144, 2, 150, p.clothes, kSoftMask);
  FillRect(image, cx + shoulder / 2, 144, 2, 150, p.clothes, kSoftMask);
  return image;
}

}  // namespace

Image BackdropImage(Backdrop which, int32_t width, int32_t height) {
  // Gives the drawing functions their size, and is the black result if no case matches.
  Image image = SolidImage(width, height, 0);
  switch (which) {
    case Backdrop::kHillDay:
      DrawHills(image, 0x5A8AD0, 0x3C7A44, 0x2C5A30, 0xFFF2B0);
      break;
    case Backdrop::kHillDusk:
      DrawHills(image, 0x8A4A6A, 0x3A3A5A, 0x282840, 0xFFA060);
      break;
    case Backdrop::kRoom:
      DrawRoom(image);
      break;
  }
  return image;
}

Image FigureImage(int k) {
  static const Palette kPalettes[3] = {
      {0x3A2418, 0xF2D2B8, 0xC03C48, 0xF0E0A0},
      {0x202838, 0xEACAB0, 0x3C5AB0, 0xE0E0E0},
      {0xB08A40, 0xF4D8C0, 0x3A8A5A, 0x2A4A30},
  };
  static const int32_t kShoulder[3] = {96, 110, 88};
  static const int32_t kSkirt[3] = {170, 120, 150};
  // An index out of range takes the nearest figure: -1 gives 0 and 7 gives 2.
  const int i = k < 0 ? 0 : (k > 2 ? 2 : k);
  return Figure(kPalettes[i], kShoulder[i], kSkirt[i]);
}

const std::vector<std::string>& ScenePictureNames() {
  // Keep in step with WriteScenePictures, which spells out the same names itself.
  static const std::vector<std::string> names = {"BLACK",   "WHITE",   "BGHILL1", "BGHILL2",
                                                 "BGROOM1", "STAND_A", "STAND_B", "STAND_C"};
  return names;
}

bool WriteScenePictures(const std::string& folder, int32_t width, int32_t height) {
  const std::string cg = (folder.empty() ? std::string() : folder + "/") + "CG/";
  auto put = [&](const std::string& name, const Image& image, uint32_t x, uint32_t y) {
    return WriteBytes(cg + name + ".IAF", IafRecordOf(image, x, y, PackMode::Lzss));
  };
  // The chain stops at the first failed write, and the figures are then skipped too.
  bool ok = put("BLACK", SolidImage(width, height, 0x000000), 0, 0) &&
            put("WHITE", SolidImage(width, height, 0xFFFFFF), 0, 0) &&
            put("BGHILL1", BackdropImage(Backdrop::kHillDay, width, height), 0, 0) &&
            put("BGHILL2", BackdropImage(Backdrop::kHillDusk, width, height), 0, 0) &&
            put("BGROOM1", BackdropImage(Backdrop::kRoom, width, height), 0, 0);
  // Centres the figure and stands it on the bottom edge. The screen must be at least as large as
  // the figure, since a negative difference would turn into a huge unsigned position.
  const uint32_t fx = static_cast<uint32_t>((width - kFigureWidth) / 2);
  const uint32_t fy = static_cast<uint32_t>(height - kFigureHeight);
  const char* figures[3] = {"STAND_A", "STAND_B", "STAND_C"};
  for (int k = 0; k < 3 && ok; ++k) ok = put(figures[k], FigureImage(k), fx, fy);
  return ok;
}

}  // namespace gamekit
