// The checks a rewind record passes before anything is restored from it: records come back from
// save files, so each field the restore uses is outside input.
#pragma once
#include <cstdint>

#include "script/rewind_ring.h"

// Bit 16 of a message record's last field: the page had a voice. The low 16 bits hold the
// colour-effect count.
constexpr uint32_t kRewindVoiceFlag = 1u << 16;

// A record the restore may use: its script offset inside the image, resume code 0 or 80, items
// done within the item count, a speaker inside the name table with a state 0..4, at most 32
// colour effects of name lengths 0..8, and a band picture within the screen.
bool RewindRecordValid(const RewindSnapshot& rec);
// The colour-effect count the record restores: the low 16 bits, at most 32.
int32_t RewindEffectCount(const RewindSnapshot& rec);
// Slot depth codes outside 1..3 become the defaults 3, 1, 2; a replay position outside -2 and
// -1..38 becomes -2. Run on every record of the ring after a load.
void RewindRepairRing();
