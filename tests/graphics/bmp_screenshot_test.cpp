// BMP screenshots on a headless engine over gamekit pictures: the picture and scene files read
// back as standard BMPs, the limit, the file rules, replacement and failures that keep the old file.
#include "graphics/bmp_screenshot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"
#include "gfx_test_support.h"
#include "graphics/bmp_image.h"
#include "graphics/thumbnail.h"
#include "platform/files.h"
#include "script/scene_layers.h"

namespace {

// Saves pictures and composed scenes as BMP files through a headless engine and checks the bytes
// on disk. The fixture's Write puts a source picture under CG, Path names it for the engine, and
// Saved and Exists look at the result under BMP. A save returns the number of bytes in the file,
// or 0 when it is refused or fails.
uint32_t Get32(const std::vector<uint8_t>& v, size_t at) {
  return uint32_t(v[at]) | uint32_t(v[at + 1]) << 8 | uint32_t(v[at + 2]) << 16 | uint32_t(v[at + 3]) << 24;
}

class BmpScreenshotTest : public ::testing::Test {
 protected:
  // Scene records are globals that outlive a test; a background left by an earlier one would upset
  // the check that a scene needs a background.
  void SetUp() override {
    folder_ = gfxtest::MakeGameFolder();
    gfxtest::SetGameGlobals(folder_);
    std::filesystem::create_directories(folder_ + "/CG");
    engine_ = gfxtest::MakeEngine();
    ResetSceneRecords();
  }
  // Clears the injected fault first, so a test that stops halfway cannot make later tests' writes
  // fail.
  void TearDown() override {
    plat::InjectFileFaultForTest(plat::FileFault::kNone);
    engine_.reset();
    g_Gfx = nullptr;
    std::filesystem::remove_all(folder_);
  }
  void Write(const char* leaf, const gamekit::Image& image) {
    ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/CG/" + leaf + ".IAF", gamekit::IafRecordOf(image, 0, 0)));
  }
  std::string Path(const char* leaf) const { return folder_ + "/CG\\" + leaf; }
  // A file that cannot be opened reads as an empty vector, so check the size before indexing.
  std::vector<uint8_t> Saved(const char* leaf) const {
    std::ifstream in(folder_ + "/BMP/" + leaf, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const char* leaf) const { return std::filesystem::exists(folder_ + "/BMP/" + leaf); }

  // An 803 x 5 picture whose pixel (x, y) is (x, y, x + y) in B, G, R.
  static gamekit::Image Odd() {
    gamekit::Image image = gamekit::SolidImage(803, 5, 0, true);
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 803; ++x) {
        uint8_t* p = image.Pixel(x, y);
        p[0] = uint8_t(x);
        p[1] = uint8_t(y);
        p[2] = uint8_t(x + y);
        // Cut to a byte: x = 7 gives 21, the value looked for in the saved mask, and x = 100 gives
        // 300 - 256 = 44.
        image.Mask(x, y) = uint8_t(x * 3);
      }
    }
    return image;
  }

  std::string folder_;
  std::unique_ptr<GfxEngine> engine_;
};

TEST_F(BmpScreenshotTest, AnOddWidthMaskedPictureReadsBackAsAStandardPaddedBmpWithItsMaskAfterIt) {
  Write("ODD", Odd());
  const uint32_t size = engine_->SaveImageAsBmp(Path("ODD").c_str(), "BMP\\ODD.BMP", 1u << 30);
  const std::vector<uint8_t> f = Saved("ODD.BMP");
  const uint32_t row = 803 * 3 + 3;  // 2409 padded to 2412
  const uint32_t colour = 54 + row * 5;
  // 54 header bytes, 256 palette entries of 4 bytes and five rows of 804 give 5098; with 12114
  // colour bytes the file is 17212 long.
  const uint32_t mask = 54 + 1024 + 804 * 5;
  ASSERT_EQ(size, colour + mask);
  ASSERT_EQ(f.size(), size);
  EXPECT_EQ(Get32(f, 2), colour) << "the file size field: where the mask begins";
  EXPECT_EQ(Get32(f, 10), 54u);
  EXPECT_EQ(Get32(f, 18), 803u);
  EXPECT_EQ(Get32(f, 22), 5u);
  EXPECT_EQ(Get32(f, 34), row * 5) << "the image size field";
  for (uint32_t y = 0; y < 5; ++y) {  // stored bottom-up
    // For y = 0 the row starts 4 * 2412 = 9648 bytes past the headers.
    const uint8_t* r = f.data() + 54 + (4 - y) * row;
    // Columns 0, 401 and 802 are the first, middle and last pixel, so a wrong row length shows at
    // the far end too.
    for (uint32_t x = 0; x < 803; x += 401) {
      EXPECT_EQ(r[x * 3], uint8_t(x));
      EXPECT_EQ(r[x * 3 + 1], uint8_t(y));
      EXPECT_EQ(r[x * 3 + 2], uint8_t(x + y));
    }
    EXPECT_EQ(r[2409] | r[2410] | r[2411], 0) << "padding";
  }
  // The mask BMP: 8 bits with its palette, 803 padded to 804.
  ASSERT_EQ(f[colour], 'B');
  // The bit count is a 16-bit field; the upper half of this read belongs to the compression field
  // and is masked off.
  EXPECT_EQ(Get32(f, colour + 28) & 0xFFFF, 8u);
  EXPECT_EQ(f[colour + 1078 + 4 * 804 + 7], uint8_t(21));  // row 0 from the top, x = 7
  // Memory keeps its own unpadded form.
  BmpView v;
  ASSERT_TRUE(ParseBmp(engine_->m_workBmp, sizeof(engine_->m_workBmp), &v));
  // Rows of 2409 bytes give 12099, against 12114 in the file with its 15 padding bytes.
  EXPECT_EQ(v.fileSize, 54u + 803 * 3 * 5);
}

TEST_F(BmpScreenshotTest, TheSceneHasTheBackgroundsSizeWithoutTheMessageWindowAndNeedsABackground) {
  EXPECT_EQ(engine_->SaveSceneAsBmp(1u << 30, "BMP\\S.BMP"), 0u);
  EXPECT_FALSE(Exists("S.BMP"));
  Write("BG", gamekit::SolidImage(1024, 700, 0x336699));
  CopySceneName(g_BgName, "BG");
  for (int i = 0; i < 3; ++i) CopySceneName(g_SceneLayers[i].name, "NULL");
  // Opened so that the colour samples below would show it if the message window were drawn into
  // the scene.
  engine_->OpenMsgLayer("frame");
  const uint32_t size = engine_->SaveSceneAsBmp(1u << 30, "BMP\\S.BMP");
  const std::vector<uint8_t> f = Saved("S.BMP");
  ASSERT_EQ(size, 54u + 1024 * 3 * 700);
  ASSERT_EQ(f.size(), size);
  EXPECT_EQ(Get32(f, 18), 1024u);
  EXPECT_EQ(Get32(f, 22), 700u);
  // Samples every 997th pixel: the step is a multiple of 3 bytes, so i stays on a blue byte while
  // the column shifts from sample to sample.
  for (size_t i = 54; i < f.size(); i += 3 * 997) {
    EXPECT_EQ(f[i] | f[i + 1] << 8 | f[i + 2] << 16, 0x336699) << "the picture alone at " << i;
  }
  // The limit applies to the scene too; 64 bits of it.
  EXPECT_EQ(engine_->SaveSceneAsBmp(size - 1, "BMP\\T.BMP"), 0u);
  EXPECT_FALSE(Exists("T.BMP"));
  // Cut to 32 bits, this limit would be 0 and the save would be refused.
  EXPECT_EQ(engine_->SaveSceneAsBmp(uint64_t{5} << 32, "BMP\\T.BMP"), size) << "above 4 GiB";
}

TEST_F(BmpScreenshotTest, APictureAboveTheLimitOrWithoutANameWritesNothing) {
  Write("P", gamekit::SolidImage(8, 8, 0x102030));
  const uint32_t size = 54 + 8 * 3 * 8;
  EXPECT_EQ(engine_->SaveImageAsBmp(Path("P").c_str(), "BMP\\P.BMP", size - 1), 0u);
  EXPECT_FALSE(Exists("P.BMP"));
  EXPECT_EQ(engine_->SaveImageAsBmp("", "BMP\\P.BMP", 1u << 30), 0u);
  EXPECT_FALSE(Exists("P.BMP"));
  // The limit is inclusive: the file's own 246 bytes pass, while 245 was refused above.
  EXPECT_EQ(engine_->SaveImageAsBmp(Path("P").c_str(), "BMP\\P.BMP", size), size);
}

TEST_F(BmpScreenshotTest, AnExistingFileIsReplacedAndAFailedWriteKeepsIt) {
  Write("A", gamekit::SolidImage(8, 8, 0x111111));
  Write("B", gamekit::SolidImage(4, 4, 0x222222));
  ASSERT_NE(engine_->SaveImageAsBmp(Path("A").c_str(), "BMP\\X.BMP", 1u << 30), 0u);
  ASSERT_NE(engine_->SaveImageAsBmp(Path("B").c_str(), "BMP\\X.BMP", 1u << 30), 0u);
  const std::vector<uint8_t> second = Saved("X.BMP");
  EXPECT_EQ(Get32(second, 18), 4u) << "replaced";
  // Fails the save at writing, syncing and renaming in turn; after each, the old file must be the
  // same byte for byte.
  for (auto fault : {plat::FileFault::kWrite, plat::FileFault::kSync, plat::FileFault::kRename}) {
    plat::InjectFileFaultForTest(fault, plat::FileError::kNoSpace);
    EXPECT_EQ(engine_->SaveImageAsBmp(Path("A").c_str(), "BMP\\X.BMP", 1u << 30), 0u);
    EXPECT_EQ(Saved("X.BMP"), second);
  }
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder_ + "/BMP")) files += e.is_regular_file();
  EXPECT_EQ(files, 1u) << "no temporary file left";
}

TEST_F(BmpScreenshotTest, NamesThatWouldLeaveTheBmpFolderAreRefused) {
  Write("P", gamekit::SolidImage(8, 8, 0x102030));
  // Covers a parent folder, subfolders by either slash, a drive colon, a double dot inside the
  // leaf, another folder, no folder, an empty leaf, an absolute path and null.
  const char* refused[] = {"BMP\\..\\SAVE\\X.BMP", "BMP\\A\\B.BMP", "BMP\\A/B.BMP", "BMP\\C:X.BMP",
                           "BMP\\..BMP", "SAVE\\X.BMP", "X.BMP", "BMP\\", "/tmp/X.BMP", nullptr};
  for (const char* name : refused) {
    SCOPED_TRACE(name != nullptr ? name : "(null)");
    EXPECT_EQ(engine_->SaveImageAsBmp(Path("P").c_str(), name, 1u << 30), 0u);
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/SAVE/X.BMP"));
  // A double-byte character whose second byte is 0x5C is part of the leaf.
  const std::string sjis = std::string("BMP\\") + "\x95\x5C" + ".BMP";
  // A scan byte by byte would take 0x5C for a backslash and refuse the name as a subfolder.
  EXPECT_NE(engine_->SaveImageAsBmp(Path("P").c_str(), sjis.c_str(), 1u << 30), 0u);
  EXPECT_TRUE(IsScreenshotFileName("bmp/Scene.bmp"));
}

TEST_F(BmpScreenshotTest, AHostileFileSizeFieldIsNotWhatBoundsTheBytesWritten) {
  // A composed image whose file-size field claims far more than the buffer holds.
  std::vector<uint8_t> image = gamekit::PictureBytes(gamekit::SolidImage(16, 16, 0x010203));
  image[2] = image[3] = image[4] = image[5] = 0xFF;
  // The size comes from the width and height: 54 + 768 = 822 bytes.
  EXPECT_EQ(WriteBmpScreenshot(image.data(), image.size(), true, 1u << 30, "BMP\\H.BMP"), 54u + 16 * 3 * 16);
  // Rows that would run past the buffer: refused.
  EXPECT_EQ(WriteBmpScreenshot(image.data(), image.size() - 1, false, 1u << 30, "BMP\\I.BMP"), 0u);
  EXPECT_FALSE(Exists("I.BMP"));
}

}  // namespace
