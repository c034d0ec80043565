/*
 * Builds the recipe for a short clip whose picture and sound are both computed from the frame or
 * sample number alone, so nothing carries over from one frame to the next. The backdrop and the
 * star list are made once and held by shared pointers inside the draw callback, which keeps them
 * alive after the function returns. Each frame is painted from back to front: dimmed backdrop,
 * stars, emblem.
 */
#include "gamekit/opening_movie.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gamekit/scene_art.h"
#include "gamekit/tunes.h"

namespace gamekit {
namespace {

constexpr int kStars = 90;
constexpr double kRate = 44100;

struct Star {
  double x, y, speed, phase;
  int size;
};

uint8_t Scale(uint8_t v, double k) { return static_cast<uint8_t>(std::clamp(v * k, 0.0, 255.0)); }

// Keeps the brighter of star and backdrop, so a dim star never darkens the sky, and clips each
// pixel, since stars may drift off the picture.
void Plot(Image& image, int x, int y, int size, double light) {
  const auto v = static_cast<uint8_t>(std::clamp(light * 255.0, 0.0, 255.0));
  for (int dy = 0; dy < size; ++dy) {
    for (int dx = 0; dx < size; ++dx) {
      const int px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
      uint8_t* p = image.Pixel(px, py);
      p[0] = std::max<uint8_t>(p[0], v);
      p[1] = std::max<uint8_t>(p[1], v);
      p[2] = std::max<uint8_t>(p[2], static_cast<uint8_t>(v * 0.9));
    }
  }
}

// A five-pointed star of radius r at (cx, cy) with a soft glow, in warm white.
void Emblem(Image& image, int cx, int cy, int r, double light) {
  const int reach = r * 2;
  for (int y = cy - reach; y <= cy + reach; ++y) {
    for (int x = cx - reach; x <= cx + reach; ++x) {
      if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
      const double dx = x - cx, dy = y - cy;
      const double d = std::sqrt(dx * dx + dy * dy);
      // The quarter turn puts a tip straight up, as y grows downwards: there a and t are 0 and the
      // edge is r, while t = 0.5 gives the notch at 0.4 r.
      const double a = std::atan2(dy, dx) + M_PI / 2;
      // The outline of the star: radius between r / 2.5 and r by the angle's place in a point.
      const double t = std::fmod(a + 2 * M_PI, 2 * M_PI / 5) / (2 * M_PI / 5);
      const double edge = r * (0.4 + 0.6 * std::fabs(1 - 2 * t));
      // The glow starts at 0.35 on the outline and reaches 0 one radius further out, hence the
      // reach of 2 r.
      double k = d <= edge ? 1.0 : std::max(0.0, 0.35 * (1 - (d - edge) / r));
      k *= light;
      if (k <= 0) continue;
      uint8_t* p = image.Pixel(x, y);
      p[0] = static_cast<uint8_t>(p[0] + (200 - p[0]) * k);
      p[1] = static_cast<uint8_t>(p[1] + (240 - p[1]) * k);
      p[2] = static_cast<uint8_t>(p[2] + (255 - p[2]) * k);
    }
  }
}

}  // namespace

MovieSpec OpeningMovieSpec(int width, int height) {
  MovieSpec spec;
  spec.format = MovieFormat::kMpegPs;
  spec.width = width;
  spec.height = height;
  spec.fps = 25;
  spec.frames = kOpeningFrames;
  spec.video_bit_rate = 6000000;
  auto backdrop = std::make_shared<Image>(BackdropImage(Backdrop::kHillDusk, width, height));
  auto stars = std::make_shared<std::vector<Star>>();
  uint32_t seed = 12345;
  // Takes bits 8 to 23, as the lowest bits of such a generator repeat quickly; the fixed seed
  // gives the same sky on each run.
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8 & 0xFFFF) / 65535.0;
  };
  for (int i = 0; i < kStars; ++i) {
    stars->push_back({next() * width, next() * height * 0.6, 0.3 + next() * 1.2, next() * 6.28,
                      next() < 0.15 ? 2 : 1});
  }
  spec.draw = [backdrop, stars, width, height](int n, Image& image) {
    const double t = n / 25.0;
    const double dawn = std::min(1.0, t / 1.2);  // out of the dark
    for (size_t i = 0; i < image.bgr.size(); ++i) image.bgr[i] = Scale(backdrop->bgr[i], 0.25 + 0.75 * dawn);
    for (const Star& s : *stars) {
      const double x = std::fmod(s.x + s.speed * n, width);
      const double y = s.y + 0.15 * s.speed * n;
      const double twinkle = 0.6 + 0.4 * std::sin(s.phase + t * 5 * s.speed);
      Plot(image, static_cast<int>(x), static_cast<int>(y), s.size, twinkle);
    }
    // The emblem rises over the hill and settles.
    const double rise = std::min(1.0, std::max(0.0, (t - 0.4) / 1.6));
    // Quick at first, then slowing: halfway through the rise ease is 0.75. It is also the light,
    // so the emblem fades in as it climbs.
    const double ease = 1 - (1 - rise) * (1 - rise);
    const int cy = static_cast<int>(height * (0.62 - 0.30 * ease));
    Emblem(image, width / 2, cy, height / 10, ease);
  };
  spec.audio_seconds = kOpeningFrames / 25.0;
  spec.sound = [](int64_t i, int16_t* lr) {
    const double t = i / kRate;
    const double s = 0.30 * BellStrike(t - 0.45, 880) + 0.25 * BellStrike(t - 1.35, 1318.5) +
                     0.22 * BellStrike(t - 2.0, 1046.5);
    // Full until 3.5 s, 0.5 at 3.75 s and 0 at 4 s; the 4.0 has to follow kOpeningFrames.
    const double fade = std::min(1.0, (4.0 - t) / 0.5);  // out at the end
    const auto v = static_cast<int16_t>(std::clamp(s * fade, -1.0, 1.0) * 26000);
    lr[0] = lr[1] = v;
  };
  return spec;
}

}  // namespace gamekit
