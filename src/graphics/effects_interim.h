// Interim bodies of the engine's effects, with their final signatures (declared in gfx_engine.h
// and below). Each ends at once in its final state and reports its call through the scene-call
// hook (scene_calls.h). They are replaced by:
//
//   the transitions:
//     CrossfadeScene, CrossfadeEx   the sets swap at once and the final frame is drawn
//     ChangeScene                   the next set is built from g_SceneLayers, then swapped
//     CrossfadeBackground           the background is replaced in place, the characters cleared
//     TransitionWipe                the background prepared and swapped in at once
//     TransitionWait                returns 0 at once
//     ReapplyEffects                returns at once
//   the shakes, slides and character moves:
//     ShakeScreen, ShakeCharacters, MoveCharacters, ChangeCharacters,
//     RemoveCharacters              render one frame
//     ArrangeCharacters             returns at once (nothing moves)
//     SlideInBand, SlideInBandAt    show the band picture at its place
//     ScrollBackground              jumps to the scroll target
//   the picture animation:
//     PlayIafAnimation              returns at once
//   the colour tone effects:
//     ParseEffectCommand            returns at once
//     FindEffect                    finds nothing (-1)
//     EffectNameAt, ApplyEffect     no table, no tone
#pragma once
#include <cstddef>
#include <cstdint>

// Applies one effect command of the script to the colour-effect table and the scene layers.
void ParseEffectCommand(const char* text);
// The index of the colour-effect entry that applies to the picture on the channel (0-2 the
// character slots, 3 the background), or -1.
int FindEffect(const char* fileName, int channel);
// The tone name of entry index ("" when there is none).
const char* EffectNameAt(int index);
// Applies the named tone to the 24-bit BMP image in bmp (capacity bytes). Like every change of
// the work image in place, a tone that changes pixels calls ClearLastImageName (picture_names.h).
void ApplyEffect(const char* effectName, uint8_t* bmp, size_t capacity);
