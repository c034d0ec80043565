// Sounds of our own for the demo and the tests: a bell strike, a two-strike chime and a slow
// melody that loops without a seam.
#pragma once
#include <cstdint>
#include <vector>

namespace gamekit {

// One bell strike at t seconds after it (0 before): a few inharmonic partials that die away,
// peak about 1.
double BellStrike(double t, double f0);

// Two bell strikes (2093 and 2637 Hz) a fifth of a second apart, 1.2 s in all, mono 16-bit.
std::vector<int16_t> Chime(uint32_t rate);

// 12 s of a slow A-minor pentatonic melody over a steady 110 Hz drone with its fifth, stereo
// 16-bit interleaved. Every note and the drone complete their cycles within the piece, so the
// end runs into the start without a click.
std::vector<int16_t> SlowMelody(uint32_t rate);
constexpr int kSlowMelodySeconds = 12;

}  // namespace gamekit
