/*
 * Paints the staff roll's pictures and synthesizes the music tracks, then writes both as numbered
 * files. Everything follows from the picture or track number, with fixed seeds and no clock, so a
 * rerun draws the same things. Each writer makes its own subfolder, then creates and writes one
 * file at a time, stopping at the first failure with the earlier files left behind.
 */
#include "gamekit/ending_art.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gamekit/pack_writer.h"
#include "gamekit/scene_art.h"
#include "gamekit/sound_writer.h"

namespace gamekit {

namespace {

constexpr uint32_t kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

// 1: the night sky over the hill, stars scattered; 2: the dawn, a warm band along the horizon.
Image EndingImage(int k, int32_t width, int32_t height) {
  Image image = k == 0 ? GradientImage(width, height, 0x0A1030, 0x1A2050)
                       : GradientImage(width, height, 0x402850, 0xE09060);
  const int32_t horizon = height * 2 / 3;
  FillRect(image, 0, horizon, width, height - horizon, k == 0 ? 0x101810 : 0x283020);
  // The centre lies a full height below the horizon: at 800 x 600 the radius 660 around y 1000
  // puts the hilltop at y 340, 60 rows above it.
  FillDisc(image, width / 2, horizon + height, height * 11 / 10, k == 0 ? 0x182818 : 0x304828);
  uint32_t seed = 12345u + uint32_t(k);
  for (int i = 0; i < 90; ++i) {
    seed = seed * 1103515245u + 12345u;
    // The shift drops the generator's lowest bits, which repeat after very few steps.
    const int32_t x = int32_t((seed >> 8) % uint32_t(width));
    seed = seed * 1103515245u + 12345u;
    const int32_t y = int32_t((seed >> 8) % uint32_t(horizon));
    FillDisc(image, x, y, 1 + int32_t(seed % 2), k == 0 ? 0xF0F0FF : 0xFFE8C0);
  }
  return image;
}

bool WriteEndingPictures(const std::string& folder, int32_t width, int32_t height) {
  // The result is ignored because the folder may already exist; a real failure shows up at the
  // first write. Only this one level is made, so folder itself must exist.
  mkdir((folder + "/CG").c_str(), 0755);
  for (int k = 0; k < kEndingPictures; ++k) {
    char path[64];
    std::snprintf(path, sizeof(path), "/CG/ED%02d.IAF", k + 1);
    if (!WriteFileBytes(folder + path, IafRecordOf(EndingImage(k, width, height), 0, 0))) {
      return false;
    }
  }
  return true;
}

// A pentatonic melody stepping by the track's own pattern, a note per quarter second, with a
// fifth below it in the other channel.
std::vector<int16_t> MusicSamples(int n, double seconds) {
  static const double kScale[] = {261.63, 293.66, 329.63, 392.00, 440.00, 523.25, 587.33, 659.25};
  const uint32_t frames = uint32_t(seconds * kRate);
  const uint32_t noteLen = kRate / 4;
  std::vector<int16_t> out(size_t(frames) * 2, 0);
  // The phases run on across notes, so a change of pitch bends the wave without a jump that would
  // click.
  double pa = 0, pb = 0;
  for (uint32_t i = 0; i < frames; ++i) {
    const uint32_t note = i / noteLen;
    // Track 1, note 6: 6 * 3 + 1 * 1 = 19, and 19 % 8 picks degree 3, 392 Hz.
    const int degree = int((note * uint32_t(n + 2) + note / 4 * uint32_t(n)) % 8);
    const double f = kScale[degree] * (n % 3 == 0 ? 0.5 : 1.0);
    pa += 2 * kPi * f / kRate;
    pb += 2 * kPi * f * 2.0 / 3.0 / kRate;
    const double u = double(i % noteLen) / noteLen;
    // The rise takes the first fortieth of a note, about 6 ms; the decay leaves about 5 percent at
    // its end.
    const double env = std::exp(-3.0 * u) * std::min(1.0, u * 40.0);
    // Fades the last half second to nothing.
    const double fade = std::min(1.0, double(frames - i) / (kRate / 2));
    // The two sines sum to at most 1.3, so the peak stays under 7800 and fits 16 bits.
    out[size_t(i) * 2] = int16_t(6000.0 * env * fade * (std::sin(pa) + 0.3 * std::sin(2 * pa)));
    out[size_t(i) * 2 + 1] = int16_t(4000.0 * fade * env * std::sin(pb));
  }
  return out;
}

bool WriteMusicTracks(const std::string& folder, const std::string& prefix, int count,
                      double seconds) {
  mkdir((folder + "/MUS").c_str(), 0755);
  for (int n = 1; n <= count; ++n) {
    char path[96];
    // Track 7 with prefix "A" becomes /MUS/AM007.ogg. A prefix beyond 82 characters would be cut,
    // and the extension with it.
    std::snprintf(path, sizeof(path), "/MUS/%sM%03d.ogg", prefix.c_str(), n);
    if (!WriteFileBytes(folder + path, EncodeOgg(MusicSamples(n, seconds), kRate, 2))) return false;
  }
  return true;
}

}  // namespace gamekit
