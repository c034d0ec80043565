// The two message planes of the engine (m_planeA text, m_planeB shadow): 792 x 120 pixels each
// behind a DDS header, copied into the message layer's text textures. The engine's operations
// on them are in gfx_engine.h (ResetTextPlanes ... RedrawFrame); the layout rules of a line are
// here, shared by the line drawing and the reveal.
#pragma once
#include <cstdint>

#include "text/plane_copy.h"

constexpr int32_t kTextPlaneW = 792;
constexpr int32_t kTextPlaneH = 120;

// The next tab stop after x for a font size: step (size x 8 + 16) / 2, x + step rounded down to
// a multiple of the step. A step below 1 leaves x where it is.
int64_t NextTabStop(int64_t x, int32_t size);
// The advance of a character of n bytes: size + 2 for a double-byte one, half of it for a
// single byte.
int64_t GlyphAdvance(int n, int32_t size);
// An x position as the glyph calls take it (far positions only clip).
int32_t ClampPos(int64_t x);

// Walks a NUL-terminated CP932 string: tabs move x to the next tab stop, every other character
// (a lead byte with its trail byte) is handed to draw(x, chars) and advances x. A lead byte
// right before the NUL ends the walk. Returns the end position.
template <typename Draw>
int64_t WalkLine(const char* text, int64_t x, int32_t size, Draw draw);

// ---- implementation ----
bool IsLeadByteOf(uint8_t b);

template <typename Draw>
int64_t WalkLine(const char* text, int64_t x, int32_t size, Draw draw) {
  if (text == nullptr) return x;
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  while (*p != 0) {
    if (*p == '\t') {
      x = NextTabStop(x, size);
      ++p;
      continue;
    }
    uint8_t chars[2] = {p[0], 0};
    int n = 1;
    if (IsLeadByteOf(p[0])) {
      if (p[1] == 0) break;
      chars[1] = p[1];
      n = 2;
    }
    draw(x, chars);
    x += GlyphAdvance(n, size);
    p += n;
  }
  return x;
}
