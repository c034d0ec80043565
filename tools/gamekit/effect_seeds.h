// Seed inputs of the effect fuzz targets (fuzz_tone_curves, fuzz_effect_command,
// fuzz_effect_pictures), in the layouts described at the top of each target.
#pragma once
#include <vector>

#include "gamekit/fuzz_seeds.h"

namespace gamekit {

std::vector<FuzzSeed> ToneCurveSeeds();
std::vector<FuzzSeed> EffectCommandSeeds();
std::vector<FuzzSeed> EffectPictureSeeds();

}  // namespace gamekit
