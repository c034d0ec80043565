// Colour tone effects: the table of tone declarations the script makes (saved with the game and
// in rewind records), the effect command that fills it, the lookup of a picture's tone, and the
// tones themselves: the built-ins and tone curves from "CG\%s.AMP" or the pack "CG\TCP.TPF".
//
// An entry names a picture-name prefix (compared on its length bytes; a name longer than the
// 8-byte field never matches), "ALL", or a channel "CH0".."CH3" (0-2 the character slots, 3 the
// background). The table holds 32 entries; a declaration that would add a 33rd is ignored.
// Entries read back from saved data are outside input: the lookup compares at most the name
// field and treats a length above 8 as no match.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/rewind_ring.h"

// One entry (48 bytes): the layout of a rewind record's and a save record's table.
using ColorEffect = RewindEffect;
constexpr int kColorEffectSlots = kRewindEffectSlots;
constexpr int kEffectNameField = sizeof(ColorEffect::name);      // 8
constexpr int kEffectToneField = sizeof(ColorEffect::effect);    // 36
constexpr int kEntryToneMax = kEffectToneField - 1;              // 35 characters in an entry
constexpr int kLayerToneMax = 32;                                // in a scene layer's 33 bytes
constexpr int kChannels = 4;

extern ColorEffect g_ColorEffects[kColorEffectSlots];
extern int32_t g_ColorEffectCount;

// Applies one effect command ("/1:SEPIA/2:MONO", picture items "name:tone") to the table and to
// the scene layers' tone fields; empty layer tones become "NULL".
void ParseEffectCommand(const char* text);
// The entry that applies to the picture fileName on the channel: a prefix match of its leaf at
// once, else the last entry of its channel, else the last "ALL"; -1 for none.
int FindEffect(const char* fileName, int channel);
// The tone of entry index ("" when there is none).
const char* EffectNameAt(int index);
// Applies the named tone to the 24-bit BMP at bmp (capacity bytes; only the decoded picture's
// rows are touched). An unknown name is a tone curve; a name that is no plain file name (a path
// separator, "..") or has no curve leaves the picture unchanged. Like every change of the work
// image in place, a tone that changes pixels calls ClearLastImageName (picture_names.h).
void ApplyEffect(const char* effectName, uint8_t* bmp, size_t capacity);

// The rewind record's copy of the table; the count goes into the low 16 bits of its last field
// (bit 16 is the page's voice flag, kept).
void CaptureColorEffects(RewindSnapshot* rec);
