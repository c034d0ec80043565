// The two smoothing schemes that turn the ink of the glyph drawing surface into alpha.
//
// The surface is 80 x 80 bytes, bottom-up (memory row 0 is the bottom row); a non-zero byte is
// ink, and everything outside it is clear. A cell of side s sits in its bottom-left corner:
// surface row r (from the bottom) is cell row s - 1 - r (from the top).
//
// Corner smoothing (cells of s x s surface pixels): an empty pixel with at least one inner
// corner of ink (below-left, below-right, above-right, above-left) gets 85; an ink pixel gets
// 255 in a one-pixel stroke or without an empty outer corner, else 170. The neighbour below and
// the one to the left exist only inside the cell (r > 0, c > 0); those above and to the right
// are read from the surface.
//
// Half-size smoothing (cells of 2s x 2s surface pixels, one level 0..4 per 2 x 2 block): a
// counting pass from the bottom row up, in which a block may give one unit to the block above
// it, then a corner pass from the top row down, in place; alpha = level x 255 / 4.
#pragma once
#include <cstdint>

constexpr int32_t kGlyphSurface = 80;

inline bool SurfaceInk(const uint8_t* surface, int32_t r, int32_t c) {
  if (r < 0 || c < 0 || r >= kGlyphSurface || c >= kGlyphSurface) return false;
  return surface[r * kGlyphSurface + c] != 0;
}

// The corner-smoothed alpha of surface pixel (r, c) of a cell, or -1 when nothing is written.
inline int CornerAlpha(const uint8_t* surface, int32_t r, int32_t c) {
  const bool hasBelow = r > 0;
  const bool hasLeft = c > 0;
  const bool below = hasBelow && SurfaceInk(surface, r - 1, c);
  const bool left = hasLeft && SurfaceInk(surface, r, c - 1);
  const bool above = SurfaceInk(surface, r + 1, c);
  const bool right = SurfaceInk(surface, r, c + 1);
  if (!SurfaceInk(surface, r, c)) {
    const bool corner = (below && left) || (below && right) || (above && right) || (above && left);
    return corner ? 85 : -1;
  }
  const bool corner = (hasBelow && hasLeft && !below && !left) || (!above && !right) ||
                      (hasLeft && !above && !left) || (hasBelow && !below && !right);
  const bool stroke = (hasBelow && !below && !above) || (hasLeft && !left && !right);
  return stroke || !corner ? 255 : 170;
}

// Calls put(c, row, alpha) for every pixel of the size x size cell that corner smoothing writes
// (row 0 the top of the cell).
template <typename Put>
void CornerSmooth(const uint8_t* surface, int32_t size, Put put) {
  for (int32_t r = 0; r < size; ++r) {
    for (int32_t c = 0; c < size; ++c) {
      const int v = CornerAlpha(surface, r, c);
      if (v >= 0) put(c, size - 1 - r, static_cast<uint8_t>(v));
    }
  }
}

// The 120 x 120 level map of half-size smoothing, by output column c and output row t from the
// top of a cell of side size. Blocks outside the cell read as 0; so do blocks past the map's
// room, which no ink on the 80 x 80 surface can reach.
class HalfLevelMap {
 public:
  static constexpr int32_t kRoom = 120;
  explicit HalfLevelMap(int32_t size) : size_(size) {}
  int32_t Size() const { return size_; }
  int Get(int32_t c, int32_t t) const {
    int32_t i = Index(c, t);
    return i < 0 ? 0 : levels_[i];
  }
  void Set(int32_t c, int32_t t, int v) {
    int32_t i = Index(c, t);
    if (i >= 0) levels_[i] = static_cast<int8_t>(v);
  }

 private:
  // Stored by the row counted from the bottom, so a cell taller than the map keeps the rows the
  // surface can reach.
  int32_t Index(int32_t c, int32_t t) const {
    if (c < 0 || t < 0 || c >= size_ || t >= size_) return -1;
    const int32_t r = size_ - 1 - t;
    if (c >= kRoom || r >= kRoom) return -1;
    return r * kRoom + c;
  }
  int32_t size_;
  int8_t levels_[kRoom * kRoom] = {};
};

// Runs both passes of half-size smoothing over the surface into map.
void HalfSmooth(const uint8_t* surface, HalfLevelMap* map);

// Calls put(c, t, alpha) for every block of the size x size output (alpha = level x 255 / 4).
template <typename Put>
void HalfSmoothOut(const HalfLevelMap& map, Put put) {
  const int32_t size = map.Size();
  for (int32_t t = 0; t < size; ++t) {
    for (int32_t c = 0; c < size; ++c) put(c, t, static_cast<uint8_t>(map.Get(c, t) * 255 / 4));
  }
}
