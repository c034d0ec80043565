// Seed inputs of fuzz_staff_roll, in the layout described at the top of the target.
#pragma once
#include <vector>

#include "gamekit/fuzz_seeds.h"

namespace gamekit {

std::vector<FuzzSeed> StaffRollSeeds();

}  // namespace gamekit
