// Cached cuts with their end caps and when they load, further cuts of the sheet just loaded, the blit of a picture rectangle into the
// screen layer, the scene thumbnail (composition, placement, the area-averaging shrink and the
// block's layout), icons, and the flipped row copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"
#include "gfx_test_support.h"
#include "graphics/bmp_image.h"
#include "graphics/halve_colours.h"
#include "graphics/image_cut.h"
#include "graphics/picture_names.h"
#include "graphics/text_layer.h"
#include "graphics/thumbnail.h"
#include "graphics/thumbnail_shrink.h"
#include "script/scene_layers.h"

namespace {

class ImagePartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = gfxtest::MakeGameFolder();
    gfxtest::SetGameGlobals(folder_);
    std::filesystem::create_directories(folder_ + "/CG");
    // A 40 x 20 sheet: pixel (x, y) has blue x, green y; mask x + y.
    const gamekit::Image sheet = gfxtest::CodedSheet(40, 20);
    Write("SHEET", sheet, 0, 0);
    Write("PLAIN", gamekit::SolidImage(8, 8, 0x102030), 0, 0);
    Write("LOW", gamekit::SolidImage(8, 2, 0x405060), 0, 0);
    engine_ = gfxtest::MakeEngine();
    ResetSceneRecords();
  }
  void TearDown() override {
    engine_.reset();
    g_Gfx = nullptr;
    ScreenLayerDelete();
    g_ScreenWidth = 800;
    g_ScreenHeight = 600;
    std::filesystem::remove_all(folder_);
  }
  void Write(const char* leaf, const gamekit::Image& image, uint32_t h0, uint32_t h1) {
    ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/CG/" + leaf + ".IAF",
                                    gamekit::IafRecordOf(image, h0, h1)));
  }
  std::string Path(const char* leaf) const { return folder_ + "/CG\\" + leaf; }
  BmpView Cut() const {
    BmpView v;
    EXPECT_TRUE(ParseBmp(engine_->m_cutBmp, sizeof(engine_->m_cutBmp), &v));
    return v;
  }
  // Blue and green of row r (from the top) of the cut at column c: the sheet's x and y there.
  static std::pair<int, int> XY(const BmpView& v, int32_t c, int32_t r) {
    return {v.Row(r)[c * 3], v.Row(r)[c * 3 + 1]};
  }

  std::string folder_;
  std::unique_ptr<GfxEngine> engine_;
};

TEST_F(ImagePartsTest, CachedCutsEndWithTheSheetsBottomRows) {
  ASSERT_EQ(engine_->CutImagePartCached(Path("SHEET").c_str(), 5, 3, 4, 10), 1);
  BmpView cut = Cut();
  ASSERT_EQ(cut.height, 10);
  for (int32_t r = 0; r < 6; ++r) EXPECT_EQ(XY(cut, 1, r), std::pair(6, 3 + r));
  for (int32_t r = 6; r < 10; ++r) EXPECT_EQ(XY(cut, 1, r), std::pair(6, 16 + r - 6));
  BmpView mask;
  ASSERT_TRUE(ParseBmpMask(engine_->m_cutBmp, sizeof(engine_->m_cutBmp), cut, &mask));
  EXPECT_EQ(mask.Row(9)[0], 5 + 19);

  // Fewer than four rows: all of them from the bottom; a sheet lower than four rows: the rows
  // above it black.
  engine_->CutImagePartCached(Path("SHEET").c_str(), 0, 0, 2, 2);
  cut = Cut();
  EXPECT_EQ(XY(cut, 0, 0), std::pair(0, 18));
  EXPECT_EQ(XY(cut, 0, 1), std::pair(0, 19));
  EXPECT_EQ(engine_->CutImagePartCached(Path("LOW").c_str(), 0, 0, 3, 5), 0);
  cut = Cut();
  EXPECT_EQ(cut.Row(0)[2], 0x40);  // row y 0
  EXPECT_EQ(cut.Row(1)[2], 0);     // the cap's two rows above the sheet
  EXPECT_EQ(cut.Row(2)[2], 0);
  EXPECT_EQ(cut.Row(4)[2], 0x40);
  // Too large for the cut buffer with its mask: refused, no image.
  EXPECT_EQ(engine_->CutImagePartCached(Path("SHEET").c_str(), 0, 0, 2000, 1000), 0);
  EXPECT_FALSE(ParseBmp(engine_->m_cutBmp, sizeof(engine_->m_cutBmp), &cut));
}

TEST_F(ImagePartsTest, ACachedCutLoadsOnlyWhenTheWorkImageNoLongerHoldsItsSheet) {
  // The work image's pixel (0, 0) of the sheet: stored row 19, first byte after the headers.
  auto mark = [&](uint8_t v) { engine_->m_workBmp[kBmpHeadersSize + 19 * 40 * 3] = v; };
  auto cutFirst = [&] {
    engine_->CutImagePartCached(Path("SHEET").c_str(), 0, 0, 1, 5);
    return Cut().Row(0)[0];
  };
  cutFirst();
  mark(77);
  EXPECT_EQ(cutFirst(), 77);  // not loaded again
  engine_->LoadImageToWork(Path("PLAIN").c_str());
  EXPECT_EQ(cutFirst(), 0);   // another picture was loaded in between
  mark(77);
  HalveBmpColours(engine_->m_workBmp, sizeof(engine_->m_workBmp));
  EXPECT_EQ(cutFirst(), 0);   // the sheet was changed in place
  mark(77);
  ClearLastImageName();
  EXPECT_EQ(cutFirst(), 0);

  // The mask flag is that of the sheet in the work image, whichever cut loaded it.
  EXPECT_EQ(engine_->CutImagePartCached(Path("PLAIN").c_str(), 0, 0, 4, 4), 0);
  EXPECT_EQ(engine_->CutImagePart(Path("SHEET").c_str(), 0, 0, 4, 4), 1);
  EXPECT_EQ(engine_->CutImagePartCached(Path("SHEET").c_str(), 0, 0, 4, 4), 1);
  // A name that loads nothing is not remembered.
  EXPECT_EQ(engine_->CutImagePart(Path("NONE").c_str(), 0, 0, 4, 4), 0);
  EXPECT_STREQ(g_LastImageName, "");
}

TEST_F(ImagePartsTest, AFurtherCutTakesTheSheetTheLastCutLoadedAndLoadsAnyOther) {
  auto mark = [&](uint8_t v) { engine_->m_workBmp[kBmpHeadersSize + 19 * 40 * 3] = v; };
  ASSERT_EQ(engine_->CutImagePart(Path("SHEET").c_str(), 0, 0, 4, 4), 1);
  mark(77);
  EXPECT_EQ(engine_->CutImagePartAgain(Path("SHEET").c_str(), 0, 0, 3, 6), 1) << "with its mask";
  BmpView cut = Cut();
  EXPECT_EQ(cut.height, 6);
  EXPECT_EQ(cut.Row(0)[0], 77) << "not loaded again";
  EXPECT_EQ(XY(cut, 2, 5), std::pair(2, 5));
  // Another name loads that picture.
  EXPECT_EQ(engine_->CutImagePartAgain(Path("PLAIN").c_str(), 0, 0, 2, 2), 0);
  EXPECT_EQ(Cut().Row(0)[2], 0x10);
  EXPECT_EQ(engine_->CutImagePartAgain(Path("SHEET").c_str(), 0, 0, 1, 1), 1);
  EXPECT_EQ(Cut().Row(0)[0], 0) << "loaded again after the other picture";
  // After a load of its own the work image is not the last cut's.
  mark(77);
  engine_->LoadImageToWork(Path("PLAIN").c_str());
  engine_->LoadImageToWork(Path("SHEET").c_str());
  mark(77);
  EXPECT_EQ(engine_->CutImagePartAgain(Path("SHEET").c_str(), 0, 0, 1, 1), 1);
  EXPECT_EQ(Cut().Row(0)[0], 0);
  EXPECT_EQ(engine_->CutImagePartAgain(Path("NONE").c_str(), 0, 0, 1, 1), 0);
  EXPECT_EQ(engine_->CutImagePartAgain(Path("NONE").c_str(), 0, 0, 1, 1), 0);
}

// The whole sheet left where it was decoded: the pixels, the mask flag and the further cuts of
// the whole cut; nothing for a picture that does not load.
TEST_F(ImagePartsTest, AWholeSheetLoadGivesWhatTheWholeCutWouldAndKeepsTheSheetForFurtherCuts) {
  for (const char* name : {"SHEET", "PLAIN"}) {
    const int cutMasked = engine_->CutImagePart(Path(name).c_str(), 0, 0, -1, -1);
    BmpView cut = Cut();
    size_t size = 0;
    EXPECT_EQ(engine_->LoadWholeSheet(Path(name).c_str(), &size), cutMasked) << name;
    BmpView whole;
    ASSERT_TRUE(ParseBmp(engine_->m_workBmp, size, &whole)) << name;
    ASSERT_EQ(whole.width, cut.width);
    ASSERT_EQ(whole.height, cut.height);
    for (int32_t y = 0; y < cut.height; ++y) {
      EXPECT_EQ(std::memcmp(whole.Row(y), cut.Row(y), size_t(cut.width) * 3), 0) << name << y;
    }
    EXPECT_STREQ(g_LastImageName, Path(name).c_str());
  }
  engine_->m_workBmp[kBmpHeadersSize] = 77;  // a further cut does not load the sheet again
  EXPECT_EQ(engine_->CutImagePartAgain(Path("PLAIN").c_str(), 0, 7, 1, 1), 0);
  EXPECT_EQ(Cut().Row(0)[0], 77);
  size_t size = 1;
  EXPECT_EQ(engine_->LoadWholeSheet(Path("NONE").c_str(), &size), 0);
  EXPECT_EQ(size, 0u);
  EXPECT_STREQ(g_LastImageName, "");
}

TEST_F(ImagePartsTest, ARectangleOfAPictureGoesIntoTheScreenLayer) {
  engine_->BlitImagePartToScreen(Path("SHEET").c_str(), 10, 20, 4, 4, 30, 15, true);  // no layer
  ScreenLayerCreate();
  engine_->BlitImagePartToScreen(Path("SHEET").c_str(), 10, 20, 4, 4, 30, 15, true);
  const uint8_t* p = g_ScreenLayer->PixelA(12, 21);
  EXPECT_EQ(p[0], 32);
  EXPECT_EQ(p[1], 16);
  EXPECT_EQ(p[3], 255 - 48);
  EXPECT_EQ(g_ScreenLayer->PixelA(14, 21)[3], 0);
  ASSERT_NE(g_ScreenLayer->TextureA(), nullptr);
  EXPECT_EQ(g_ScreenLayer->TextureA()->Pixels()[21 * 1024 + 12] & 0xFF, 32u);
}

class ThumbnailTest : public ImagePartsTest {
 protected:
  // A masked w x h figure of one colour, placed by its header words.
  void Figure(const char* leaf, uint32_t rgb, uint32_t h0, uint32_t h1) {
    Write(leaf, gamekit::SolidImage(20, 20, rgb, true), h0, h1);
  }
  void Character(int slot, const char* name, uint8_t depth) {
    CopySceneName(g_SceneLayers[slot].name, name);
    g_SceneLayers[slot].position = depth;
  }
  uint32_t Composed(int32_t x, int32_t y) const {
    uint8_t bgr[3];
    EXPECT_TRUE(gamekit::PicturePixel(g_ThumbBmp, sizeof(g_ThumbBmp), x, y, bgr));
    return uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | bgr[0];
  }
  // Pixel (x, y) of the block, y from the top (rows are stored bottom-up).
  uint32_t Block(const uint8_t* block, int32_t x, int32_t y) const {
    const uint8_t* p = block + (static_cast<size_t>(kThumbHeight - 1 - y) * kThumbWidth + x) * 4;
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  }
};

TEST_F(ThumbnailTest, CharactersComposeByDepthAtThePlacesOfThoseShown) {
  Write("BG", gamekit::SolidImage(800, 600, 0x000040), 0, 0);
  Figure("FRONT", 0xFF0000, 400, 100);  // slot 1: position 2 when slot 2 is empty, x 200
  Figure("BACK", 0x00FF00, 20, 100);    // slot 3: position 4, x 580 - 400 + 20 = 200
  CopySceneName(g_BgName, "BG");
  // Depth 1 is in front; stale order bytes and a depth code out of range take no part.
  g_SceneLayers[kBgLayer].order[0] = 200;
  g_SceneLayers[kBgLayer].order[1] = 7;
  Character(0, "FRONT", 1);
  Character(1, "NULL", 9);
  Character(2, "BACK", 3);
  ComposeThumbnail();
  EXPECT_EQ(g_SceneLayers[0].x, 200);
  EXPECT_EQ(g_SceneLayers[2].x, 580);
  EXPECT_EQ(g_SceneLayers[1].x, 400);  // the empty slot keeps its place of one or three
  EXPECT_EQ(Composed(205, 105), 0xFF0000u);
  EXPECT_EQ(Composed(205, 95), 0x000040u);
  // Now behind: the other one shows.
  g_SceneLayers[0].position = 3;
  g_SceneLayers[2].position = 1;
  ComposeThumbnail();
  EXPECT_EQ(Composed(205, 105), 0x00FF00u);
  // A depth code out of range leaves its character out.
  g_SceneLayers[2].position = 5;
  ComposeThumbnail();
  EXPECT_EQ(Composed(205, 105), 0xFF0000u);

  // Without a background the composed picture stays as it is.
  std::memset(g_ThumbBmp, 0x5A, 64);
  g_BgName[0] = '\0';
  ComposeThumbnail();
  EXPECT_EQ(g_ThumbBmp[0], 0x5A);
  EXPECT_EQ(g_ThumbBmp[63], 0x5A);
}

TEST_F(ThumbnailTest, TheBlockHoldsTheSceneAboveASmallCopyAndBlackBesideIt) {
  Write("BG", gamekit::SolidImage(800, 600, 0x123456), 0, 0);
  CopySceneName(g_BgName, "BG");
  uint32_t size = 0;
  const uint8_t* block = engine_->MakeThumbnail(&size);
  EXPECT_EQ(block, engine_->GetIconBuffer());
  EXPECT_EQ(size, 69120u);
  for (int32_t y : {0, 45, 89}) {
    for (int32_t x : {0, 60, 119}) EXPECT_EQ(Block(block, x, y), 0xFF123456u) << x << "," << y;
  }
  for (int32_t y : {90, 120, 143}) {
    EXPECT_EQ(Block(block, 0, y), 0xFF123456u);
    EXPECT_EQ(Block(block, 71, y), 0xFF123456u);
    EXPECT_EQ(Block(block, 72, y), 0xFF000000u);
    EXPECT_EQ(Block(block, 119, y), 0xFF000000u);
  }
  // A background smaller than the game: the whole of it is shrunk.
  Write("SMALL", gamekit::SolidImage(400, 300, 0x654321), 0, 0);
  CopySceneName(g_BgName, "SMALL");
  engine_->MakeThumbnail(&size);
  EXPECT_EQ(Block(block, 119, 89), 0xFF654321u);
  EXPECT_EQ(Block(block, 71, 143), 0xFF654321u);
}

class AreaAverageTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { SetAreaAverageAvx2(GetParam()); }
  void TearDown() override { SetAreaAverageAvx2(true); }
};
INSTANTIATE_TEST_SUITE_P(Kernels, AreaAverageTest, ::testing::Bool());

TEST_P(AreaAverageTest, EachPixelIsTheMeanOfTheAreaItCovers) {
  // One row 0, 90, 180 into two pixels: (2 x 0 + 90) / 3 and (90 + 2 x 180) / 3.
  gamekit::Image row = gamekit::SolidImage(3, 1, 0);
  for (int x = 0; x < 3; ++x) row.Pixel(x, 0)[0] = static_cast<uint8_t>(90 * x);
  std::vector<uint8_t> bmp = gamekit::ColourBmp(row);
  BmpView v;
  ASSERT_TRUE(ParseBmp(bmp.data(), bmp.size(), &v));
  uint8_t out[2 * 4] = {};
  ResizeAreaAverage(v, 3, 1, out, 8, 2, 1);
  EXPECT_EQ(out[0], 30);
  EXPECT_EQ(out[4], 150);
  EXPECT_EQ(out[7], 255);

  // A one-pixel checker: its mean where the ratio is whole, within a step of it elsewhere.
  gamekit::Image checker = gamekit::SolidImage(480, 360, 0);
  for (int32_t y = 0; y < 360; ++y) {
    for (int32_t x = 0; x < 480; ++x) {
      if ((x + y) % 2 != 0) std::memset(checker.Pixel(x, y), 255, 3);
    }
  }
  bmp = gamekit::ColourBmp(checker);
  ASSERT_TRUE(ParseBmp(bmp.data(), bmp.size(), &v));
  std::vector<uint8_t> big(120 * 90 * 4), small(72 * 54 * 4);
  ResizeAreaAverage(v, 480, 360, big.data(), 120 * 4, 120, 90);
  ResizeAreaAverage(v, 480, 360, small.data(), 72 * 4, 72, 54);
  for (size_t i = 0; i < big.size(); i += 4) ASSERT_EQ(big[i], 128) << i;
  for (size_t i = 0; i < small.size(); i += 4) ASSERT_NEAR(small[i], 128, 3) << i;

  // Growing copies each pixel over the area it covers; empty areas write nothing.
  ResizeAreaAverage(v, 2, 1, out, 8, 2, 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[4], 255);
  out[0] = 9;
  ResizeAreaAverage(v, 0, 1, out, 8, 2, 1);
  ResizeAreaAverage(v, 2, 1, out, 8, 0, 1);
  EXPECT_EQ(out[0], 9);
}

TEST(AreaAverageKernelsTest, TheVectorAndPlainSumsGiveTheSamePixels) {
  gamekit::Image noise = gamekit::SolidImage(803, 601, 0);
  uint32_t seed = 12345;
  for (uint8_t& b : noise.bgr) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  const std::vector<uint8_t> bmp = gamekit::ColourBmp(noise);
  BmpView v;
  ASSERT_TRUE(ParseBmp(bmp.data(), bmp.size(), &v));
  std::vector<uint8_t> blocks[2];
  for (bool avx2 : {false, true}) {
    SetAreaAverageAvx2(avx2);
    std::vector<uint8_t>& block = blocks[avx2 ? 1 : 0];
    block.assign(kThumbBytes, 0);
    ShrinkSceneIntoBlock(v, 803, 601, block.data());
  }
  SetAreaAverageAvx2(true);
  EXPECT_EQ(blocks[0], blocks[1]);
}

TEST_F(ThumbnailTest, AnIconIsACutOfThePictureInStoredOrder) {
  gamekit::Image pic = gamekit::SolidImage(200, 200, 0);
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 200; ++x) {
      pic.Pixel(x, y)[0] = static_cast<uint8_t>(x);
      pic.Pixel(x, y)[1] = static_cast<uint8_t>(y);
    }
  }
  Write("ICON", pic, 0, 0);
  uint32_t size = 0;
  const uint8_t* block = engine_->MakeIcon(&size, Path("ICON").c_str(), 30, 40);
  EXPECT_EQ(size, 69120u);
  EXPECT_EQ(Block(block, 0, 0), 0xFF00281Eu);     // (30, 40)
  EXPECT_EQ(Block(block, 119, 143), 0xFF00B795u);  // (149, 183)
  // Nothing to cut: black.
  engine_->MakeIcon(&size, Path("NONE").c_str(), 0, 0);
  EXPECT_EQ(Block(block, 5, 5), 0xFF000000u);
}

TEST(CopyPixelRowsFlippedTest, RowsGoUpwardsAndAreClippedToBothImages) {
  std::vector<uint32_t> dst(10 * 6, 0);
  std::vector<uint32_t> src(4 * 3);
  for (int i = 0; i < 12; ++i) src[i] = 100 + i;
  auto* d = reinterpret_cast<uint8_t*>(dst.data());
  const auto* s = reinterpret_cast<const uint8_t*>(src.data());
  CopyPixelRowsFlipped(d, 10, 6, 1, 2, 4, 3, s, src.size() * 4, 0);
  EXPECT_EQ(dst[4 * 10 + 1], 100u);  // the first source row to row y + h - 1
  EXPECT_EQ(dst[2 * 10 + 4], 111u);
  // Past the right and top edges, and a source shorter than asked.
  std::fill(dst.begin(), dst.end(), 0);
  CopyPixelRowsFlipped(d, 10, 6, 8, -2, 4, 3, s, src.size() * 4, 16);
  EXPECT_EQ(dst[0 * 10 + 8], 104u);  // source row 0 (from offset 16) to row 0
  EXPECT_EQ(dst[0 * 10 + 9], 105u);
  EXPECT_EQ(std::count(dst.begin(), dst.end(), 0u), 58);
  CopyPixelRowsFlipped(d, 10, 6, -3, 0, 4, 3, s, src.size() * 4, src.size() * 4);
}

}  // namespace
