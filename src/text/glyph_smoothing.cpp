#include "text/glyph_smoothing.h"

namespace {

// Ink pixels of output block (c, r-from-bottom): surface rows 2r, 2r + 1, columns 2c, 2c + 1.
int BlockInk(const uint8_t* surface, int32_t c, int32_t r) {
  return SurfaceInk(surface, 2 * r, 2 * c) + SurfaceInk(surface, 2 * r, 2 * c + 1) +
         SurfaceInk(surface, 2 * r + 1, 2 * c) + SurfaceInk(surface, 2 * r + 1, 2 * c + 1);
}

// Counting pass: rows from the bottom of the cell up, columns left to right. The right and
// upper neighbours are read before they are counted (they hold only units given to them).
void CountPass(const uint8_t* surface, HalfLevelMap* map) {
  const int32_t size = map->Size();
  for (int32_t r = 0; r < size; ++r) {
    const int32_t t = size - 1 - r;
    for (int32_t c = 0; c < size; ++c) {
      const int level = BlockInk(surface, c, r);
      map->Set(c, t, level);
      if (level == 0 || c == 0) continue;
      if (map->Get(c - 1, t) > 0 && map->Get(c + 1, t) > 0 && map->Get(c, t + 1) > 0 &&
          map->Get(c, t - 1) == 0) {
        map->Set(c, t, level - 1);
        if (t > 0) map->Set(c, t - 1, 1);  // the top row's unit is dropped
      }
    }
  }
}

// Corner pass: rows from the top, columns left to right, in place. Above and left exist only
// inside the cell; below and right read 0 beyond it.
void CornerPass(HalfLevelMap* map) {
  const int32_t size = map->Size();
  for (int32_t t = 0; t < size; ++t) {
    for (int32_t c = 0; c < size; ++c) {
      const int v = map->Get(c, t);
      const bool hasAbove = t > 0;
      const bool hasLeft = c > 0;
      const int above = map->Get(c, t - 1);
      const int left = map->Get(c - 1, t);
      const int below = map->Get(c, t + 1);
      const int right = map->Get(c + 1, t);
      if (v == 4) {
        const int corners = (hasAbove && hasLeft && above < 2 && left < 2) +
                            (below < 2 && right < 2) + (hasLeft && below < 2 && left < 2) +
                            (hasAbove && above < 2 && right < 2);
        const bool stays = (hasAbove && above < 2 && below < 2) || (hasLeft && left < 2 && right < 2);
        if (!stays && corners > 0) map->Set(c, t, 3);
      } else if (v < 2) {
        const int k = v + 2;
        const int corners = (hasAbove && hasLeft && above > k && left > k) +
                            (hasAbove && above > k && right > k) + (below > k && right > k) +
                            (hasLeft && below > k && left > k);
        if (corners > 0) map->Set(c, t, v + 1);
      }
    }
  }
}

}  // namespace

void HalfSmooth(const uint8_t* surface, HalfLevelMap* map) {
  CountPass(surface, map);
  CornerPass(map);
}
