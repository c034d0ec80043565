/*
 * Rasterises pieces into one in-memory image and hands that image to the record and pack writers.
 * Add tests every pixel of a piece with Inside, stores the hits through Put and then lets
 * DrawLabel blend the text on top, so pieces added later cover earlier ones. DrawLabel and
 * LabelWidth advance by the same rule, and centring holds only while the two agree.
 */
#include "gamekit/sheet_builder.h"

#include <algorithm>

#include "gamekit/menu_strings_writer.h"
#include "platform/codepage.h"
#include "platform/fonts.h"

namespace gamekit {
namespace {

// Pixels outside the image are dropped, which is what clips pieces to the sheet. Bytes are stored
// blue, green, red.
void Put(Image& image, int32_t x, int32_t y, uint32_t rgb, bool setMask, uint8_t mask) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  uint8_t* p = image.Pixel(x, y);
  p[0] = uint8_t(rgb);
  p[1] = uint8_t(rgb >> 8);
  p[2] = uint8_t(rgb >> 16);
  if (setMask && !image.mask.empty()) image.Mask(x, y) = mask;
}

// Whether (px, py) of a w x h piece lies inside its shape, and inside the rim of width rim.
bool Inside(const SheetPiece& p, int32_t px, int32_t py, int32_t inset) {
  const int32_t w = p.w - 2 * inset, h = p.h - 2 * inset;
  px -= inset;
  py -= inset;
  if (w <= 0 || h <= 0 || px < 0 || py < 0 || px >= w || py >= h) return false;
  if (p.shape == PieceShape::kDisc) {
    const int64_t r = std::min(w, h);
    // Doubled coordinates measure from pixel centres without fractions. In a 4 x 4 piece, pixel
    // (0, 0) gives 9 + 9 = 18 > 16 and is out, while (1, 0) gives 1 + 9 = 10 and is in.
    const int64_t dx = 2 * int64_t{px} + 1 - w, dy = 2 * int64_t{py} + 1 - h;
    return dx * dx + dy * dy <= r * r;
  }
  if (p.shape != PieceShape::kRoundedRect) return true;
  const int32_t r = std::min(std::min(w, h) / 4, 8);
  // Moves the point to the nearest one of the core rectangle, so only corners can fail. For 100 x
  // 24, r is 6: pixel (0, 0) is 6 away on both axes, 72 > 36, and stays out.
  const int32_t cx = px < r ? r : (px >= w - r ? w - r - 1 : px);
  const int32_t cy = py < r ? r : (py >= h - r ? h - r - 1 : py);
  const int32_t dx = px - cx, dy = py - cy;
  return dx * dx + dy * dy <= r * r;
}

}  // namespace

SheetBuilder::SheetBuilder(int32_t w, int32_t h, uint32_t background, bool masked,
                           uint8_t backgroundMask)
    : image_(SolidImage(w, h, background, masked)) {
  if (masked) SetMask(image_, backgroundMask);
}

bool SheetBuilder::Add(const SheetPiece& piece) {
  for (int32_t j = 0; j < piece.h; ++j) {
    for (int32_t i = 0; i < piece.w; ++i) {
      if (!Inside(piece, i, j, 0)) continue;
      // Without a rim every pixel counts as inner and takes the fill; a frame then skips the inner
      // pixels, leaving their colour and mask alone.
      const bool inner = piece.rimWidth <= 0 || Inside(piece, i, j, piece.rimWidth);
      if (inner && piece.shape == PieceShape::kFrame) continue;
      Put(image_, piece.x + i, piece.y + j, inner ? piece.fill : piece.rim, true, piece.mask);
    }
  }
  return piece.label.empty() || DrawLabel(piece);
}

bool SheetBuilder::DrawLabel(const SheetPiece& piece) {
  plat::Font font;
  if (!font.Create(plat::Utf8ToCp932("ゴシック").c_str(), piece.labelSize, 400)) return false;
  const std::string text = plat::Utf8ToCp932(piece.label);
  // A label wider than its piece starts at the left edge and runs on past the right one; only the
  // sheet's bounds clip it.
  int32_t penX = piece.x + std::max(0, (piece.w - LabelWidth(piece.label, piece.labelSize)) / 2);
  const int32_t top = piece.y + std::max(0, (piece.h - piece.labelSize) / 2);
  const int32_t baseline = top + font.Ascent();
  for (size_t k = 0; k < text.size();) {
    const auto lead = static_cast<uint8_t>(text[k]);
    // A lead byte that ends the text is taken as a single character, so the read stays inside the
    // string.
    const bool dbcs = plat::IsLeadByte(lead) && k + 1 < text.size();
    const uint16_t code = dbcs ? uint16_t(lead << 8 | uint8_t(text[k + 1])) : lead;
    plat::GrayGlyph g;
    if (font.GetGrayGlyph(code, &g)) {
      uint8_t ink[3] = {uint8_t(piece.labelColour), uint8_t(piece.labelColour >> 8),
                        uint8_t(piece.labelColour >> 16)};
      for (int r = 0; r < g.black_height; ++r) {
        for (int c = 0; c < g.black_width; ++c) {
          const int level = std::min<int>(g.levels[size_t(r) * g.pitch + c], 64);
          const int32_t px = penX + g.origin_x + c, py = baseline - g.origin_y + r;
          if (level == 0 || px < 0 || py < 0 || px >= image_.width || py >= image_.height) continue;
          uint8_t* p = image_.Pixel(px, py);
          // Levels run from 0 to 64 as weights: white ink at level 32 over black gives 255 * 32 /
          // 64 = 127. The mask is left as it was.
          for (int ch = 0; ch < 3; ++ch) p[ch] = uint8_t((ink[ch] * level + p[ch] * (64 - level)) / 64);
        }
      }
    }
    penX += dbcs ? piece.labelSize + 2 : (piece.labelSize + 2) / 2;
    k += dbcs ? 2 : 1;
  }
  return true;
}

Bytes SheetBuilder::Record(uint32_t x, uint32_t y, PackMode mode) const {
  return IafRecordOf(image_, x, y, mode);
}

bool SheetBuilder::WritePicture(const std::string& folder, const std::string& name) const {
  return WriteBytes(folder + "/CG/" + name + ".IAF", Record());
}

void SheetBuilder::AddTo(CgPackWriter& pack, const std::string& name,
                         const std::string& maskName) const {
  pack.AddImage(name, maskName, image_, 0, 0);
}

// "Qロード" at size 14 takes 8 + 3 * 16 = 56 pixels, so in an 84-pixel button it starts 14 pixels in.
int32_t LabelWidth(const std::string& utf8, int32_t size) {
  const std::string text = plat::Utf8ToCp932(utf8);
  int32_t w = 0;
  for (size_t k = 0; k < text.size();) {
    const bool dbcs = plat::IsLeadByte(uint8_t(text[k])) && k + 1 < text.size();
    w += dbcs ? size + 2 : (size + 2) / 2;
    k += dbcs ? 2 : 1;
  }
  return w;
}

}  // namespace gamekit
