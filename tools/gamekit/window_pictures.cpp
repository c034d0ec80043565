/*
 * Computes the message window's pictures pixel by pixel or from filled shapes, and writes them as
 * LZSS-packed IAF files. Each image function returns a finished picture with its own mask, where 0
 * is opaque and 255 clear. WriteWindowPictures draws the frame once, saves it under two names, and
 * goes on to the other pictures as long as the writes succeed.
 */
#include "gamekit/window_pictures.h"

#include <cmath>
#include <cstdio>

#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"

namespace gamekit {
namespace {

constexpr int32_t kCorner = 12;
constexpr int32_t kRim = 3;

// Whether (x, y) lies inside the w x h rectangle rounded by radius r.
bool InsideRounded(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r) {
  // Clamps the point to the nearest corner centre, so along the straight edges one of the
  // distances is 0. With r 12, pixel (3, 3) gives 81 + 81 = 162, over 144 and outside, while (4,
  // 4) gives 128 and is inside.
  const int32_t cx = x < r ? r : (x >= w - r ? w - r - 1 : x);
  const int32_t cy = y < r ? r : (y >= h - r ? h - r - 1 : y);
  const int32_t dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= r * r;
}

// Takes 0xRRGGBB and stores it blue first.
void SetPixel(Image& image, int32_t x, int32_t y, uint32_t rgb, uint8_t mask) {
  uint8_t* p = image.Pixel(x, y);
  p[0] = uint8_t(rgb);
  p[1] = uint8_t(rgb >> 8);
  p[2] = uint8_t(rgb >> 16);
  image.Mask(x, y) = mask;
}

// prefix must be empty or end in a slash, since CG/ is joined straight onto it.
bool WritePicture(const std::string& prefix, const std::string& name, const Image& image) {
  return WriteBytes(prefix + "CG/" + name + ".IAF", IafRecordOf(image, 0, 0, PackMode::Lzss));
}

}  // namespace

Image WindowFrameImage(int32_t w, int32_t h) {
  Image image = SolidImage(w, h, 0, true);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (!InsideRounded(x, y, w, h, kCorner)) {
        SetPixel(image, x, y, 0, 255);
      } else if (!InsideRounded(x - kRim, y - kRim, w - 2 * kRim, h - 2 * kRim, kCorner - kRim) ||
                 x < kRim || y < kRim || x >= w - kRim || y >= h - kRim) {
        SetPixel(image, x, y, 0xB8C8F0, 0);  // the rim, opaque
      } else {
        // The body lightens downwards: shade runs from 24 at the top towards 48, and is 36
        // halfway. Blue, the largest channel, stays below 96, so no channel spills into the next.
        const uint32_t shade = uint32_t(0x18 + 0x18 * y / h);
        SetPixel(image, x, y, shade << 16 | (shade + 0x08) << 8 | (shade + 0x30), 1);
      }
    }
  }
  return image;
}

Image RevealGradientImage() {
  Image image = SolidImage(96, 4, 0xFFFFFF, true);
  for (int32_t x = 0; x < 96; ++x) {
    // Column 34 gives exactly 61 * 255 / 61 = 255 and columns to its left give more, hence the cap
    // before the cast to a byte. Column 64 gives 129 and column 95 gives 0.
    const int v = (95 - x) * 255 / (95 - 34);
    for (int32_t y = 0; y < 4; ++y) image.Mask(x, y) = uint8_t(v > 255 ? 255 : v);
  }
  return image;
}

Image ClickFrameImage(int i) {
  Image image = SolidImage(16, 16, 0xFFF0C0, true);
  SetMask(image, 255);
  // Each frame turns the dot by 30 degrees. As y grows downwards it runs clockwise: frame 0 is at
  // (12, 8), frame 3 at (8, 12).
  const double a = i * 2 * 3.14159265358979 / 12;
  const int32_t cx = 8 + int32_t(std::lround(4 * std::cos(a)));
  const int32_t cy = 8 + int32_t(std::lround(4 * std::sin(a)));
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      const int32_t d2 = (x - 8) * (x - 8) + (y - 8) * (y - 8);
      if (d2 >= 25 && d2 <= 36) image.Mask(x, y) = 128;  // the ring, half seen
      // Tested after the ring, so the dot stays opaque where the two overlap.
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 5) image.Mask(x, y) = 0;
    }
  }
  return image;
}

Image ButtonSheetImage() {
  Image image = SolidImage(680, 32, 0x202840, true);
  // Twenty cells of 32 pixels end at x 640; each plate leaves a 2-pixel border in the sheet's dark
  // ground.
  for (int32_t b = 0; b < 20; ++b) FillRect(image, b * 32 + 2, 2, 28, 28, 0x506090, 0);
  // The voice-replay button: a round plate with a speaker and two waves.
  FillRect(image, 648, 0, 32, 32, 0, 255);
  FillDisc(image, 664, 16, 15, 0x3070C0, 0);
  // The smaller disc over the first leaves a darker rim about two pixels wide.
  FillDisc(image, 664, 16, 13, 0x4890E0, 0);
  FillRect(image, 654, 12, 5, 8, 0xFFFFFF, 0);
  for (int32_t k = 0; k < 6; ++k) FillRect(image, 659 + k, 12 - k, 1, 8 + 2 * k, 0xFFFFFF, 0);
  // The two end pixels of each wave sit one column to the left, which bends the line into an arc.
  for (int32_t y = 9; y <= 23; ++y) {
    FillRect(image, 669 + (y == 9 || y == 23 ? 0 : 1), y, 1, 1, 0xFFFFFF, 0);
    if (y >= 12 && y <= 20) FillRect(image, 672 + (y == 12 || y == 20 ? 0 : 1), y, 1, 1, 0xFFFFFF, 0);
  }
  return image;
}

bool WriteWindowPictures(const std::string& folder, int wallpaper, int32_t w, int32_t h) {
  // An empty folder gives paths relative to the current directory, not ones starting at the root.
  const std::string prefix = folder.empty() ? "" : folder + "/";
  const Image frame = WindowFrameImage(w, h);
  char name[32];
  std::snprintf(name, sizeof(name), "WAKU%d0", wallpaper);
  bool ok = WritePicture(prefix, name, frame) && WritePicture(prefix, "WAKU20", frame) &&
            WritePicture(prefix, "MSGGR", RevealGradientImage()) &&
            WritePicture(prefix, "WAKUB", ButtonSheetImage());
  // ok in the condition ends the loop at the first failed write; pictures already written stay on
  // disk.
  for (int i = 0; ok && i < 12; ++i) {
    std::snprintf(name, sizeof(name), "CLICK_%02d", i);
    ok = WritePicture(prefix, name, ClickFrameImage(i));
  }
  return ok;
}

}  // namespace gamekit
