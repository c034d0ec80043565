// TransitionRecord: what a display routine hands to one graphics-engine method. The routine zeroes
// it and fills only the fields its method reads; several fields carry other meanings for the
// shakes and the character moves (noted beside each).
#pragma once
#include <cstdint>

struct TransitionRecord {
  int32_t x = 0;       // rectangle x; shake: duration in ms; moves: from-position of character 1
  int32_t y = 0;       // rectangle y; moves: to-position of character 1
  int32_t w = 0;       // rectangle width; character shake / moves / additions: character 2
  int32_t h = 0;       // rectangle height; character shake / moves: character 2
  int32_t word4 = 0;   // character shake, moves, additions: character 3
  int32_t word5 = 0;   // moves: to-position of character 3
  // Transition time in units of 100 ms (scaled by the OVERLAP percentage); 0 at once; -1 load as
  // the next scene without showing it. Shake: the step interval in ms.
  int32_t time = 0;
  uint8_t waitKind = 0;  // the click kind that may cut the transition short; moves: fade flag 1
  uint8_t filter = 0;    // 1: background at half brightness; moves: fade flag 2
  uint8_t flag3 = 0;     // moves: fade flag 3
  uint8_t mode = 0;      // added (x 3) to the transition's wait mode; shake: 1 vertical
  uint8_t amount = 0;    // shake: amplitude in pixels; moves: arrange flag; centre character: 1
  uint8_t kind = 0;      // 0 new background, 1 same family, 2 from "BLACK", 3 from "WHITE"
};
