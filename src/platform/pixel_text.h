// CP932 text and filled rectangles drawn into ARGB pixel buffers, for what the layer draws itself
// (the menu strip, the message box). Text goes through a Font (fonts.h) as grey glyphs blended
// over the pixels; a character the font cannot draw takes half a cell per byte and shows nothing.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/fonts.h"

namespace plat {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// The character codes of a CP932 text: one byte, or lead << 8 | trail.
std::vector<uint16_t> CharacterCodes(std::string_view text_cp932);
// Pen advance of one character; cell is the height used when the font cannot draw it.
int CharacterAdvance(const Font& font, uint16_t code, int cell);
int TextWidth(const Font& font, std::string_view text_cp932, int cell);

// A view of w x h pixels, rows w apart; drawing is clipped to it.
struct PixelCanvas {
  uint32_t* px;
  int w, h;
  void Fill(int x, int y, int bw, int bh, uint32_t colour);
  void Fill(const PixelRect& r, uint32_t colour) { Fill(r.x, r.y, r.w, r.h, colour); }
  // A frame t pixels thick along the inside of r.
  void Frame(const PixelRect& r, int t, uint32_t colour);
  // Text with its top-left cell corner at (x, y), blended over what is there; returns the pen's x
  // after the text.
  int Text(const Font& font, int x, int y, std::string_view text_cp932, uint32_t colour);
};

}  // namespace plat
