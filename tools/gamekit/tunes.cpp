#include "gamekit/tunes.h"

#include <algorithm>
#include <cmath>

namespace gamekit {

namespace {

constexpr double kPi = 3.14159265358979323846;

int16_t Sample(double v) { return static_cast<int16_t>(std::clamp(v, -1.0, 1.0) * 32767.0); }

// Notes of the melody: start and length in beats of 0.75 s, frequency in Hz.
struct Note {
  double beat;
  double beats;
  double hz;
};
constexpr double kBeat = 0.75;
constexpr Note kMelody[] = {
    {0, 2, 440.0},    {2, 1, 523.25}, {3, 1, 587.33}, {4, 2, 659.25},  {6, 2, 587.33},
    {8, 1, 523.25},   {9, 1, 440.0},  {10, 2, 392.0}, {12, 1.5, 440.0}, {13.5, 0.5, 523.25},
    {14, 2, 440.0},
};

// A soft note: quick rise, long fall, with a little of its octave.
double NoteAt(double t, double length, double hz) {
  if (t < 0 || t >= length) return 0;
  const double env = std::min(1.0, t / 0.04) * std::exp(-2.2 * t / length) * std::min(1.0, (length - t) / 0.05);
  return env * (std::sin(2 * kPi * hz * t) + 0.25 * std::sin(4 * kPi * hz * t));
}

}  // namespace

double BellStrike(double t, double f0) {
  if (t < 0) return 0;
  const double partials[][3] = {{1.0, 1.0, 1.6}, {2.76, 0.5, 2.6}, {5.4, 0.25, 4.0}, {8.93, 0.12, 6.0}};
  double s = 0;
  for (const auto& p : partials) s += p[1] * std::sin(2 * kPi * f0 * p[0] * t) * std::exp(-p[2] * t);
  return s * std::min(1.0, t * 400);  // no click at the strike
}

std::vector<int16_t> Chime(uint32_t rate) {
  const uint32_t frames = rate * 6 / 5;
  std::vector<int16_t> out(frames);
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = double(i) / rate;
    const double fade = std::min(1.0, (1.2 - t) / 0.15);
    out[i] = Sample(0.28 * fade * (BellStrike(t, 2093.0) + 0.8 * BellStrike(t - 0.2, 2637.0)));
  }
  return out;
}

std::vector<int16_t> SlowMelody(uint32_t rate) {
  const uint32_t frames = rate * kSlowMelodySeconds;
  std::vector<int16_t> out(size_t{frames} * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = double(i) / rate;
    // 110 Hz and 165 Hz both fit a whole number of cycles into 12 s.
    const double drone = 0.10 * std::sin(2 * kPi * 110.0 * t) + 0.06 * std::sin(2 * kPi * 165.0 * t);
    double melody = 0;
    for (const Note& n : kMelody) melody += NoteAt(t - n.beat * kBeat, n.beats * kBeat, n.hz);
    out[size_t{i} * 2] = Sample(drone + 0.22 * melody);
    out[size_t{i} * 2 + 1] = Sample(drone + 0.18 * melody);
  }
  return out;
}

}  // namespace gamekit
