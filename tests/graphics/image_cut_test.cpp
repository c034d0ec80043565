// Cuts of a picture sheet into the cut buffer: whole sheets, rectangles with their mask, the
// sheet's header words, and rectangles reaching past the sheet.
#include <gtest/gtest.h>

#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"
#include "gfx_test_support.h"
#include "graphics/bmp_image.h"
#include "graphics/image_cut.h"
#include "graphics/picture_names.h"

namespace {

class ImageCutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = gfxtest::MakeGameFolder();
    gfxtest::SetGameGlobals(folder_);
    std::filesystem::create_directories(folder_ + "/CG");
    // A 40 x 20 sheet: pixel (x, y) has blue x, green y; mask x + y.
    const gamekit::Image sheet = gfxtest::CodedSheet(40, 20);
    ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/CG/SHEET.IAF", gamekit::IafRecordOf(sheet, 7, 9)));
    ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/CG/PLAIN.IAF",
                                    gamekit::IafRecordOf(gamekit::SolidImage(8, 8, 0x102030), 0, 0)));
    engine_ = gfxtest::MakeEngine();
  }
  void TearDown() override {
    engine_.reset();
    g_Gfx = nullptr;
    std::filesystem::remove_all(folder_);
  }
  std::string Path(const char* leaf) const { return folder_ + "/CG\\" + leaf; }

  std::string folder_;
  std::unique_ptr<GfxEngine> engine_;
};

TEST_F(ImageCutTest, RectanglesComeWithTheirMask) {
  ASSERT_EQ(engine_->CutImagePart(Path("SHEET").c_str(), 5, 3, 10, 4), 1);
  EXPECT_EQ(g_CutWords3[0][0], 400u);
  EXPECT_EQ(std::string(g_LastImageName), Path("SHEET"));
  const uint8_t* cut = engine_->m_cutBmp;
  BmpView colour, mask;
  ASSERT_TRUE(ParseBmp(cut, sizeof(engine_->m_cutBmp), &colour));
  ASSERT_TRUE(ParseBmpMask(cut, sizeof(engine_->m_cutBmp), colour, &mask));
  EXPECT_EQ(colour.width, 10);
  EXPECT_EQ(colour.height, 4);
  EXPECT_EQ(colour.fileSize, 54u + 10 * 4 * 3);  // the mask starts there
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 10; ++x) {
      EXPECT_EQ(colour.Row(y)[x * 3], 5 + x);
      EXPECT_EQ(colour.Row(y)[x * 3 + 1], 3 + y);
      EXPECT_EQ(mask.Row(y)[x], 5 + x + 3 + y);
    }
  }
  // -1 takes the sheet's width and height.
  ASSERT_EQ(engine_->CutImagePart(Path("SHEET").c_str(), 0, 0, -1, -1), 1);
  ASSERT_TRUE(ParseBmp(cut, sizeof(engine_->m_cutBmp), &colour));
  EXPECT_EQ(colour.width, 40);
  EXPECT_EQ(colour.height, 20);
  EXPECT_EQ(colour.Row(19)[39 * 3], 39);
}

TEST_F(ImageCutTest, AnUnmaskedSheetCutsWithoutMaskAndOutsideIsTransparentBlack) {
  EXPECT_EQ(engine_->CutImagePart(Path("PLAIN").c_str(), 0, 0, 4, 4), 0);
  BmpView colour, mask;
  ASSERT_TRUE(ParseBmp(engine_->m_cutBmp, sizeof(engine_->m_cutBmp), &colour));
  EXPECT_EQ(colour.Row(0)[0], 0x30);
  // A rectangle hanging over the sheet's corner: the outside part black, its mask 255.
  ASSERT_EQ(engine_->CutImagePart(Path("SHEET").c_str(), 36, -2, 8, 6), 1);
  ASSERT_TRUE(ParseBmp(engine_->m_cutBmp, sizeof(engine_->m_cutBmp), &colour));
  ASSERT_TRUE(ParseBmpMask(engine_->m_cutBmp, sizeof(engine_->m_cutBmp), colour, &mask));
  EXPECT_EQ(colour.Row(2)[0], 36);  // sheet (36, 0)
  EXPECT_EQ(mask.Row(2)[3], 39);
  EXPECT_EQ(colour.Row(0)[0], 0);   // above the sheet
  EXPECT_EQ(mask.Row(0)[0], 255);
  EXPECT_EQ(mask.Row(2)[4], 255);   // right of it
  // A missing picture with no dummy leaves no image in the buffer.
  EXPECT_EQ(engine_->CutImagePart(Path("NONE").c_str(), 0, 0, 4, 4), 0);
  EXPECT_FALSE(ParseBmp(engine_->m_cutBmp, sizeof(engine_->m_cutBmp), &colour));
}

}  // namespace
