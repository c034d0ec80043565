// Text and rectangles in ARGB pixel buffers.
#include "platform/pixel_text.h"

#include <algorithm>

#include "platform/codepage.h"

namespace plat {

// Splits CP932 bytes into character codes, then measures or draws them glyph by glyph. TextWidth
// and PixelCanvas::Text both walk the codes made here and add the glyph's own advance where there
// is one, so a measured width matches the drawn one when the cell passed in is the font's height.
// A lead byte at the very end of the text has no partner and becomes a code of its own.
std::vector<uint16_t> CharacterCodes(std::string_view text) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    if (IsLeadByte(b) && i + 1 < text.size()) {
      out.push_back(static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(text[i + 1])));
      ++i;
    } else {
      out.push_back(b);
    }
  }
  return out;
}

int CharacterAdvance(const Font& font, uint16_t code, int cell) {
  GrayGlyph g;
  if (font.Valid() && font.GetGrayGlyph(code, &g)) return g.advance;
  // With a cell of 20, a two-byte code advances 20 and a one-byte code 10.
  return code > 0xFF ? cell : cell / 2;
}

int TextWidth(const Font& font, std::string_view text, int cell) {
  int w = 0;
  for (uint16_t c : CharacterCodes(text)) w += CharacterAdvance(font, c, cell);
  return w;
}

void PixelCanvas::Fill(int x, int y, int bw, int bh, uint32_t c) {
  for (int r = std::max(0, y); r < std::min(h, y + bh); ++r)
    for (int col = std::max(0, x); col < std::min(w, x + bw); ++col) px[r * w + col] = c;
}

// The strips overlap at the corners, which is harmless because Fill overwrites instead of
// blending.
void PixelCanvas::Frame(const PixelRect& r, int t, uint32_t c) {
  Fill(r.x, r.y, r.w, t, c);
  Fill(r.x, r.y + r.h - t, r.w, t, c);
  Fill(r.x, r.y, t, r.h, c);
  Fill(r.x + r.w - t, r.y, t, r.h, c);
}

int PixelCanvas::Text(const Font& f, int x, int y, std::string_view text, uint32_t colour) {
  GrayGlyph g;
  for (uint16_t code : CharacterCodes(text)) {
    if (!f.Valid() || !f.GetGrayGlyph(code, &g)) {
      x += CharacterAdvance(f, code, f.Valid() ? f.Height() : 0);
      continue;
    }
    // With y 10, ascent 14 and origin_y 12 the glyph's first row lands on 12.
    int top = y + f.Ascent() - g.origin_y;
    for (int r = 0; r < g.black_height; ++r) {
      int py = top + r;
      if (py < 0 || py >= h) continue;
      for (int c = 0; c < g.black_width; ++c) {
        int pxx = x + g.origin_x + c;
        if (pxx < 0 || pxx >= w) continue;
        // Scales level 64 to 255 and level 32 to 127.
        uint32_t a = g.levels[static_cast<size_t>(r) * g.pitch + c] * 255u / 64u;
        if (a == 0) continue;
        uint32_t d = px[py * w + pxx];
        uint32_t out = 0xFF000000u;
        for (int sh = 0; sh < 24; sh += 8) {
          uint32_t s = (colour >> sh) & 0xFF, dc = (d >> sh) & 0xFF;
          out |= ((s * a + dc * (255 - a) + 127) / 255) << sh;
        }
        px[py * w + pxx] = out;
      }
    }
    x += g.advance;
  }
  return x;
}

}  // namespace plat
