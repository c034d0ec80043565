/*
 * Computes the effect pictures from formulas and a position hash, with no random source, so every
 * frame agrees on where the stars stand. WriteEffectPictures first draws all star frames into
 * memory, then writes the rule, the animation and the tone pack in that order. It stops at the
 * first failed write and leaves the earlier files in place.
 */
#include "gamekit/effect_art.h"

#include <algorithm>
#include <cmath>

#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"

namespace gamekit {
namespace {

uint32_t Rgb(int r, int g, int b) {
  // Clamping keeps an out-of-range channel from spilling into its neighbour when the three are
  // packed.
  auto c = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

// A small hash of a position, for the scattered stars.
uint32_t Scatter(int32_t x, int32_t y) {
  uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  return h ^ (h >> 15);
}

}  // namespace

uint8_t SweepRule(int32_t x, int32_t y, int32_t width, int32_t height) {
  // A diagonal from the top left, its edge rippling like a curtain.
  const double along = double(x) / width * 0.65 + double(y) / height * 0.35;
  const double ripple = 0.04 * std::sin(double(y) / height * 18.0) +
                        0.02 * std::sin(double(x) / width * 31.0);
  // Values stay in 1..255, so 0 never comes out, even where the ripple pushes past either end. The
  // centre of 800 x 600 gives along 0.5 and ripple about 0.02, hence 119 + 14 = 133.
  return uint8_t(std::clamp(int((along + ripple) * 230.0) + 14, 1, 255));
}

Image StarFrame(int k, int32_t width, int32_t height) {
  Image image = GradientImage(width, height, 0x0A1030, 0x1C2A58);
  for (int i = 0; i < 60; ++i) {
    // The hash takes i but not k: a star keeps its place in every frame and only its size and
    // colour change.
    const uint32_t h = Scatter(i, 7);
    const int32_t x = int32_t(h % uint32_t(width));
    const int32_t y = int32_t((h >> 12) % uint32_t(height * 3 / 4));
    const int twinkle = ((i + k) % 4 == 0) ? 2 : 1;
    FillDisc(image, x, y, twinkle, (i + k) % 3 == 0 ? 0xFFF6D0 : 0xC8D0FF);
  }
  // The shooting star: from the upper right toward the lower left, its tail fading behind it.
  const int32_t headX = width - width * (k + 1) / (kStarFrames + 2);
  // At 800 x 600 the head moves from (720, 85) in frame 0 to (160, 260) in frame 7.
  const int32_t headY = height / 10 + height * (k + 1) / (3 * kStarFrames);
  // Counts down so that the head, t 0, is drawn last and lies over its tail.
  for (int t = 12; t >= 0; --t) {
    const int32_t px = headX + t * width / 60;
    const int32_t py = headY - t * height / 120;
    const int glow = 255 - t * 16;
    FillDisc(image, px, py, t == 0 ? 5 : 3, Rgb(glow, glow, 200 + t * 4));
  }
  // The dark hill line the scene keeps.
  FillDisc(image, width / 3, height + height / 3, height / 2, 0x101828);
  // Both centres lie below the picture, so only the caps show; drawn last, they cover stars and
  // trail.
  FillDisc(image, width * 4 / 5, height + height / 4, height / 2, 0x141C30);
  return image;
}

ToneCurve EveningCurve() {
  return CurveOf([](int v) { return uint8_t(std::min(255, 30 + v * 240 / 255)); },
                 [](int v) { return uint8_t(std::min(255, 10 + v * 190 / 255)); },
                 [](int v) { return uint8_t(std::min(255, 40 + v * 150 / 255)); });
}

bool WriteEffectPictures(const std::string& folder, int32_t width, int32_t height) {
  // An empty folder gives the relative "CG/", not "/CG/" at the root.
  const std::string cg = (folder.empty() ? std::string() : folder + "/") + "CG/";
  std::vector<Image> frames;
  for (int k = 0; k < kStarFrames; ++k) frames.push_back(StarFrame(k, width, height));
  return WriteBytes(cg + "RULE1.IAF",
                    RulePicture(width, height,
                                [&](int32_t x, int32_t y) {
                                  return SweepRule(x, y, width, height);
                                })) &&
         WriteBytes(cg + "STARS.IAF", FrameAnimation(frames, PackMode::Lzss)) &&
         WriteBytes(cg + "TCP.TPF", TonePack({{"YUUBE", EveningCurve()}}));
}

}  // namespace gamekit
