// The effect pictures of the demo and the effect tests, in our own generated art: the rule
// picture "RULE1" (a diagonal sweep from the top left with a rippling edge), the frame
// animation "STARS" (a night sky with a shooting star crossing it and twinkling stars, eight
// frames) and the tone-curve pack "CG\TCP.TPF" with its set "YUUBE" (a warm evening glow).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gamekit/effect_files.h"
#include "gamekit/picture_writer.h"

namespace gamekit {

constexpr int kStarFrames = 8;

// The rule value at (x, y) of a width x height screen.
uint8_t SweepRule(int32_t x, int32_t y, int32_t width, int32_t height);
// Frame k of the shooting-star animation.
Image StarFrame(int k, int32_t width, int32_t height);
// The evening glow: reds lifted, blues pressed down, the shadows tinted violet.
ToneCurve EveningCurve();

// Writes folder/CG/RULE1.IAF, folder/CG/STARS.IAF and folder/CG/TCP.TPF (folder/CG must exist).
bool WriteEffectPictures(const std::string& folder, int32_t width = 800, int32_t height = 600);

}  // namespace gamekit
