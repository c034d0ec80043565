// Japanese fonts: finding the faces that stand in for the two system fonts the game names, and
// rendering one character the two ways the game draws text.
//
// The game names its faces in CP932 (the Japanese Gothic and Mincho system fonts). A name that
// contains "明朝" or "Mincho" means the Mincho family, any other the Gothic family. fontconfig
// finds the file of a family: IPA Gothic / IPA Mincho first, then Noto Sans / Serif CJK JP.
//
// Sizes follow the game's font heights: a positive height is the cell height in pixels, and a
// double-byte character is a square of that height (the em); the ascent keeps the face's own
// proportion of ascent to descent. Weights are 0..900; 600 and
// more is drawn emboldened (the faces have no bold of their own).
//
// Two renderings of a character (code: a single byte, or lead << 8 | trail of a double-byte
// character, in CP932):
//   GrayGlyph  the outline as 65 grey levels (0..64) in its black box, rows padded to 4 bytes,
//              with the box's origin relative to the pen on the baseline (y up) and the advance;
//   DrawInk    the 1-bit ink of the character written as 255 into an 8-bit surface, the cell's
//              top-left corner at (x, y); other bytes are left as they are.
// Everything runs on the window thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class FontFamily { Gothic, Mincho };

FontFamily FamilyOfFace(const char* face_cp932);
// The font file standing in for the family, or "" when none is installed.
std::string FindFontFile(FontFamily family);
// Whether the face the game names can be drawn (its family's file is installed and loads).
bool FontFaceAvailable(const char* face_cp932);

struct GrayGlyph {
  int black_width = 0;   // black box in pixels
  int black_height = 0;
  int origin_x = 0;      // left edge of the box from the pen
  int origin_y = 0;      // top edge of the box above the baseline
  int advance = 0;       // pen advance in pixels
  int pitch = 0;         // bytes per row: (black_width + 3) rounded down to a multiple of 4
  std::vector<uint8_t> levels;  // pitch * black_height grey levels, 0..64, top row first
};

class Font {
 public:
  // False when the face's family has no usable file or the height is not positive.
  bool Create(const char* face_cp932, int height, int weight);
  bool Valid() const { return face_ != nullptr; }
  int Height() const { return height_; }
  int Ascent() const { return ascent_; }
  int Descent() const { return height_ - ascent_; }

  bool GetGrayGlyph(uint16_t code, GrayGlyph* out) const;
  // surface: width x height bytes with the given pitch; bottom_up = row 0 in memory is the
  // picture's bottom row. Returns the advance, or -1 when the character cannot be drawn.
  int DrawInk(uint16_t code, uint8_t* surface, int width, int height, int pitch, bool bottom_up, int x,
              int y) const;

 private:
  bool Prepare(uint16_t code, bool mono) const;
  void* face_ = nullptr;  // the family's shared face
  int height_ = 0;
  int ascent_ = 0;
  int weight_ = 400;
  int em_pixels_64_ = 0;  // em size in 1/64 pixels
};

}  // namespace plat
