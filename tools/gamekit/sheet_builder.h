// Picture sheets of the screens, in our own art: pieces (plain or rounded rectangles, frames,
// discs) placed at given rectangles of a sheet, each optionally with a Japanese label drawn
// through the platform's fonts service, written as a loose picture or as the entries of a pack.
// The screens cut their buttons, frames and digits out of such sheets; the tests and the demo
// build theirs with this.
#pragma once
#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include "gamekit/pack_writer.h"
#include "gamekit/picture_writer.h"

namespace gamekit {

enum class PieceShape {
  kRect,         // the whole rectangle
  kRoundedRect,  // corners rounded by a quarter of the shorter side (at most 8)
  kFrame,        // only the rim: the inside keeps what was there
  kDisc,         // the largest disc centred in the rectangle
};

struct SheetPiece {
  int32_t x = 0, y = 0, w = 0, h = 0;
  PieceShape shape = PieceShape::kRoundedRect;
  uint32_t fill = 0x808080;  // 0xRRGGBB
  uint32_t rim = 0xFFFFFF;   // the rim's colour
  int32_t rimWidth = 0;      // 0: no rim
  uint8_t mask = 0;          // the mask inside the shape (0 opaque, 255 transparent)
  std::string label;         // UTF-8, drawn centred in the piece; "" none
  uint32_t labelColour = 0xFFFFFF;
  int32_t labelSize = 16;    // the label's cell height in pixels
};

class SheetBuilder {
 public:
  // A w x h sheet of one colour; masked sheets start with mask backgroundMask everywhere.
  SheetBuilder(int32_t w, int32_t h, uint32_t background = 0, bool masked = true,
               uint8_t backgroundMask = 255);
  // A sheet that starts as the given picture (labels drawn over it blend into its pixels).
  explicit SheetBuilder(Image start) : image_(std::move(start)) {}

  // Draws the piece (clipped to the sheet), its rim, then its label. Returns false when the
  // label could not be drawn because no Japanese font is installed (the piece is drawn anyway).
  bool Add(const SheetPiece& piece);

  const Image& image() const { return image_; }
  // The decoded picture (colour BMP, its mask behind it when masked).
  Bytes Picture() const { return PictureBytes(image_); }
  // A loose record with placement words x, y (masked sheets get h2 = 400).
  Bytes Record(uint32_t x = 0, uint32_t y = 0, PackMode mode = PackMode::Lzss) const;
  // Writes folder/CG/<name>.IAF (folder/CG must exist).
  bool WritePicture(const std::string& folder, const std::string& name) const;
  // Adds the sheet to a pack: its colour entry as name, its mask entry as maskName.
  void AddTo(CgPackWriter& pack, const std::string& name, const std::string& maskName) const;

 private:
  bool DrawLabel(const SheetPiece& piece);
  Image image_;
};

// The width in pixels a label takes at a cell height (full-width characters the height plus 2,
// others half of it), as the game lays its labels out.
int32_t LabelWidth(const std::string& utf8, int32_t size);

}  // namespace gamekit
