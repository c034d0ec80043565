// The sheet builder of the screens' art: pieces by shape, mask and rim at their rectangles,
// Japanese labels drawn centred through the fonts service, and a sheet the game cuts as written.
#include "ui_fixture.h"

#include "gamekit/sheet_builder.h"
#include "graphics/bmp_image.h"

namespace {

class SheetBuilderTest : public uitest::UiTest {};

uint32_t Rgb(gamekit::Image& img, int32_t x, int32_t y) {
  const uint8_t* p = img.Pixel(x, y);
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

TEST_F(SheetBuilderTest, PiecesLandInTheirRectanglesWithTheirShapesAndLabels) {
  gamekit::SheetBuilder sheet(200, 100, 0x000000, true, 255);
  gamekit::SheetPiece button;
  button.x = 10;
  button.y = 10;
  button.w = 80;
  button.h = 30;
  button.fill = 0x203040;
  button.rim = 0xA0B0C0;
  button.rimWidth = 2;
  button.label = "はい";
  button.labelSize = 16;
  EXPECT_TRUE(sheet.Add(button));
  gamekit::SheetPiece frame = button;
  frame.x = 100;
  frame.shape = gamekit::PieceShape::kFrame;
  frame.label.clear();
  frame.mask = 1;
  sheet.Add(frame);
  gamekit::SheetPiece disc;
  disc.x = 10;
  disc.y = 60;
  disc.w = disc.h = 30;
  disc.shape = gamekit::PieceShape::kDisc;
  disc.fill = 0xFF0000;
  sheet.Add(disc);
  gamekit::Image img = sheet.image();

  EXPECT_EQ(img.Mask(10, 10), 255);  // the rounded corner
  EXPECT_EQ(Rgb(img, 10, 25), 0xA0B0C0u);  // the rim
  EXPECT_EQ(img.Mask(10, 25), 0);
  EXPECT_EQ(Rgb(img, 14, 14), 0x203040u);
  EXPECT_EQ(Rgb(img, 140, 25), 0u);  // a frame keeps its inside
  EXPECT_EQ(img.Mask(140, 25), 255);
  EXPECT_EQ(img.Mask(100, 25), 1);
  EXPECT_EQ(Rgb(img, 25, 75), 0xFF0000u);
  EXPECT_EQ(img.Mask(10, 60), 255);
  // The label's ink lies in its centred box: two characters of 16 + 2 in the 80-pixel piece.
  const int32_t w = gamekit::LabelWidth("はい", 16);
  EXPECT_EQ(w, 36);
  int ink = 0, outside = 0;
  for (int32_t y = 14; y < 36; ++y) {
    for (int32_t x = 20; x < 80; ++x) {
      if (Rgb(img, x, y) == 0x203040u) continue;
      const bool inBox = x >= 10 + 22 && x < 10 + 22 + w && y >= 17 && y < 17 + 16;
      (inBox ? ink : outside) += 1;
    }
  }
  EXPECT_GT(ink, 20);
  EXPECT_EQ(outside, 0);

  // Written as a picture, cut by the game as drawn.
  ASSERT_TRUE(sheet.WritePicture(folder_, "ART"));
  const std::string art = folder_ + "/CG\\ART";
  ASSERT_EQ(engine_->CutImagePart(art.c_str(), 10, 10, 80, 30), 1);
  BmpView cut, mask;
  ASSERT_TRUE(ParseBmp(engine_->m_cutBmp, sizeof(engine_->m_cutBmp), &cut));
  ASSERT_TRUE(ParseBmpMask(engine_->m_cutBmp, sizeof(engine_->m_cutBmp), cut, &mask));
  EXPECT_EQ(cut.Row(4)[4 * 3], 0x40);
  EXPECT_EQ(mask.Row(0)[0], 255);
  EXPECT_EQ(mask.Row(4)[4], 0);
}

}  // namespace
