// Composed pictures through the composition table, masked composition, the system-picture flag,
// and the engine's work image and scene helpers.
#include "graphics/composition.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"
#include "gamekit/picture_writer.h"
#include "graphics/dds_image.h"
#include "graphics/gfx_engine_pictures.h"
#include "graphics/picture_names.h"
#include "gfx_test_support.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/queue.h"

namespace {

using gamekit::Bytes;
using gamekit::Image;

// Packs the blue, green, red bytes into 0xRRGGBB. A pixel that can't be read gives 0xFFFFFFFF,
// which no 24-bit colour equals, so a failed read also fails the comparison that uses it.
uint32_t Rgb(const uint8_t* picture, size_t size, int32_t x, int32_t y) {
  uint8_t bgr[3];
  if (!gamekit::PicturePixel(picture, size, x, y, bgr)) return ~0u;
  return uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | bgr[0];
}

// ---- ComposeMasked on images in memory ----

TEST(ComposeMaskedTest, MaskValuesAndClipping) {
  const Image base = gamekit::SolidImage(20, 10, 0x102030);
  // The last argument gives the overlay a mask, which the loop below fills. A mask value counts
  // against the overlay: 255 hides it and 0 shows it in full.
  Image over = gamekit::SolidImage(12, 4, 0xF0E0D0, true);
  // Columns 0-3 transparent, 4-7 half (128), 8-11 opaque; column 0..11 also covers the 8-run paths.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 12; ++x) over.Mask(x, y) = x < 4 ? 255 : x < 8 ? 128 : 0;
  }
  const Bytes src = gamekit::PictureBytes(over);
  // Mask 128 weighs the overlay by 255 - 128 = 127 and the destination by 128, and the two
  // products are shifted down separately before they are added. For red, 127 * 240 >> 8 is 119 and
  // 128 * 16 >> 8 is 8, together 127. Green gives 111 + 16 and blue 103 + 24, so the blend is
  // 0x7F7F7F.
  const uint32_t half = (((127u * 0xF0) >> 8) + ((128u * 0x10) >> 8)) << 16 |
                        (((127u * 0xE0) >> 8) + ((128u * 0x20) >> 8)) << 8 |
                        (((127u * 0xD0) >> 8) + ((128u * 0x30) >> 8));
  // Position x, y is where the overlay's top-left goes and may be negative. Subtracting it from
  // the pixel gives the overlay column and row: for "clipped left", 0 - (-8) is column 8, the
  // first opaque one, and for "clipped top", row 1 - (-2) is row 3, the last one.
  struct Case {
    const char* what;
    int32_t x, y;
    int32_t px, py;    // a destination pixel to look at
    uint32_t expect;
  } cases[] = {
      {"transparent keeps", 2, 3, 2, 3, 0x102030},
      {"half blends", 2, 3, 6, 3, half},
      {"opaque copies", 2, 3, 13, 6, 0xF0E0D0},
      {"rows below the picture untouched", 2, 3, 13, 7, 0x102030},
      {"clipped left", -8, 0, 0, 0, 0xF0E0D0},
      {"clipped right", 14, 0, 19, 0, 0x102030},  // column 5 of the overlay: half
      {"clipped top", 10, -2, 18, 1, 0xF0E0D0},
      {"clipped bottom", 10, 8, 18, 9, 0xF0E0D0},
      {"entirely outside", 30, 30, 0, 0, 0x102030},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The destination is built anew for each case, so pixels drawn by an earlier row can't satisfy
    // a later one.
    Bytes dst = gamekit::PictureBytes(base);
    // The call has to succeed even when the overlay lies wholly outside. Clipping everything away
    // is not an error, it just leaves the destination as it was.
    ASSERT_TRUE(ComposeMasked(dst.data(), dst.size(), src.data(), src.size(), c.x, c.y));
    if (std::string(c.what) == "clipped right") {
      EXPECT_EQ(Rgb(dst.data(), dst.size(), 19, 0), half);
    } else {
      EXPECT_EQ(Rgb(dst.data(), dst.size(), c.px, c.py), c.expect);
    }
  }
}

TEST(ComposeMaskedTest, UnmaskedOverlaysAreOpaqueAndBadImagesAreRefused) {
  const Image base = gamekit::SolidImage(8, 8, 0x102030);
  Image over = gamekit::SolidImage(4, 4, 0xABCDEF, true);
  // A mask of 255 would hide the overlay completely if it were used, so seeing 0xABCDEF below
  // shows that the mask was not applied.
  gamekit::SetMask(over, 255);
  const Bytes src = gamekit::PictureBytes(over);
  Bytes dst = gamekit::PictureBytes(base);
  // Not marked masked: the mask behind it is ignored.
  ASSERT_TRUE(ComposeMasked(dst.data(), dst.size(), src.data(), src.size(), 0, 0, false));
  EXPECT_EQ(Rgb(dst.data(), dst.size(), 3, 3), 0xABCDEFu);
  // Marked masked but with no mask behind it: opaque too.
  const Bytes colourOnly = gamekit::ColourBmp(gamekit::SolidImage(4, 4, 0x445566));
  // The masked argument is left at its default here. At position 4, 4 the 4 x 4 overlay exactly
  // fills the last quarter of the 8 x 8 base, so pixel 7, 7 is its final one.
  ASSERT_TRUE(ComposeMasked(dst.data(), dst.size(), colourOnly.data(), colourOnly.size(), 4, 4));
  EXPECT_EQ(Rgb(dst.data(), dst.size(), 7, 7), 0x445566u);
  // A source cut short, or a mask as destination, is refused and draws nothing.
  const Bytes before = dst;
  // The buffer itself is whole and just the stated size is short, so the refusal has to come from
  // checking the size against what the image needs.
  EXPECT_FALSE(ComposeMasked(dst.data(), dst.size(), src.data(), 60, 0, 0));
  const Bytes mask = gamekit::MaskBmp(base);
  Bytes maskDst = mask;
  EXPECT_FALSE(ComposeMasked(maskDst.data(), maskDst.size(), src.data(), src.size(), 0, 0));
  EXPECT_EQ(dst, before);
  EXPECT_EQ(maskDst, mask);
}

// ---- Composition over fixture files ----

class CompositionTest : public ::testing::Test {
 protected:
  // Builds a temporary game folder and makes it the current one. Tests write their files with Put
  // first and call OpenPacks afterwards.
  void SetUp() override {
    plat::InitPlatform(plat::Backend::Headless);
    // mkdtemp writes the final name over the X characters, so the template has to be a writable
    // array and not a string literal.
    char tmpl[] = "/tmp/compose_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = plat::CurrentFolder();
    mkdir((dir_ + "/CG").c_str(), 0755);
    ASSERT_EQ(plat::SetCurrentFolder(dir_), plat::FileError::kNone);
    // This picture stands in when a requested name has no file. Its colour 0x111111 is how a test
    // recognises that the fallback was loaded.
    Put("dummy.iaf", gamekit::IafRecordOf(gamekit::SolidImage(8, 8, 0x111111), 0, 0));
    packs_ = std::make_unique<PicturePacks>();
    dst_.assign(kPackBufSize, 0);
    cut_.assign(kPackBufSize, 0);
    // Both globals outlive a test, so they are put back to a known state before any picture is
    // loaded.
    g_SystemImage = 0;
    g_LastImageName[0] = '\0';
  }
  // The packs are closed and the old current folder is restored before the temporary folder is
  // deleted, so nothing still refers to it when it goes.
  void TearDown() override {
    packs_->Close();
    plat::SetCurrentFolder(old_);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  // The directory cache is dropped after each write, because a listing cached earlier would not
  // contain the new file. A failed assertion here leaves just this helper; the calling test goes
  // on.
  void Put(const std::string& rel, const Bytes& bytes) {
    ASSERT_TRUE(gamekit::WriteBytes(dir_ + "/" + rel, bytes));
    plat::ClearDirectoryCache();
  }
  // The composition table has to be on disk before this call: m_compCount is already filled in
  // when Open returns, without any picture having been loaded.
  void OpenPacks() { packs_->Open(true, (dir_ + "/").c_str(), "", ""); }
  // Returns the size of the picture left in dst_ and stores its four placement words in w_. At
  // then reads pixels out of dst_, so it sees the latest load.
  uint32_t Load(const char* name) {
    return LoadImageComposedFrom(*packs_, cut_.data(), cut_.size(), name, dst_.data(), dst_.size(),
                                 w_[0], w_[1], w_[2], w_[3]);
  }
  uint32_t At(int32_t x, int32_t y) const { return Rgb(dst_.data(), dst_.size(), x, y); }
  // A 6 x 6 opaque square overlay record at words (x, y).
  static Bytes Square(uint32_t rgb, uint32_t x, uint32_t y) {
    return gamekit::IafRecordOf(gamekit::SolidImage(6, 6, rgb, true), x, y);
  }

  std::string dir_, old_;
  std::unique_ptr<PicturePacks> packs_;
  std::vector<uint8_t> dst_, cut_;
  uint32_t w_[4] = {};
};

TEST_F(CompositionTest, ListedNameComposesEvenWithALooseFileAndPlacesOverlaysByTheirWords) {
  Put("CG/EVINFO.BIN", gamekit::CompositionTable({
                           {"EVC01", "EVB01", {"EVO01"}},
                           {"EVC02", "EVB02", {"EVO02"}},
                       }));
  // This red file carries the listed name itself. If the loader took it instead of composing, the
  // checks below would find 0xFF0000.
  Put("CG/EVC01.IAF", gamekit::IafRecordOf(gamekit::SolidImage(64, 64, 0xFF0000), 0, 0));
  Put("CG/EVB01.IAF", gamekit::IafRecordOf(gamekit::SolidImage(64, 64, 0x000040), 100, 50));
  Put("CG/EVO01.IAF", Square(0x00FF00, 140, 90));
  Put("CG/EVB02.IAF", gamekit::IafRecordOf(gamekit::SolidImage(64, 64, 0x000040), 0, 0));
  Put("CG/EVO02.IAF", Square(0x0000FF, 10, 20));
  OpenPacks();

  const size_t baseSize = gamekit::PictureBytes(gamekit::SolidImage(64, 64, 0)).size();
  // The result has the size of the bare base picture, and the words returned are the base's own,
  // 100 and 50, not those of the overlay.
  EXPECT_EQ(Load("CG\\EVC01"), baseSize);
  EXPECT_EQ(w_[0], 100u);
  EXPECT_EQ(w_[1], 50u);
  // The overlay lands at its words minus the base's: 140 - 100 = 40 and 90 - 50 = 40. Being 6
  // pixels wide and high it covers 40 to 45, so 39 and 46 still show the base.
  EXPECT_EQ(At(40, 40), 0x00FF00u);
  EXPECT_EQ(At(45, 45), 0x00FF00u);
  EXPECT_EQ(At(39, 40), 0x000040u);
  EXPECT_EQ(At(46, 46), 0x000040u);

  EXPECT_EQ(Load("CG\\EVC02"), baseSize);
  EXPECT_EQ(At(10, 20), 0x0000FFu);
  EXPECT_EQ(At(9, 20), 0x000040u);
  EXPECT_EQ(At(10, 19), 0x000040u);
}

TEST_F(CompositionTest, OverlayCountsAreClampedAndOnlyReadRecordsCount) {
  // The count of 7 exceeds the three names given and -2 is below zero. The first has to draw all
  // three overlays and stop, the second has to draw none.
  Put("CG/EVINFO.BIN", gamekit::CompositionTable(
                           {
                               {"MANY", "BASE", {"O1", "O2", "O3"}, 7},
                               {"NONE", "BASE", {"O1", "O2", "O3"}, -2},
                           },
                           5));  // announces more records than the file holds
  Put("CG/BASE.IAF", gamekit::IafRecordOf(gamekit::SolidImage(40, 10, 0x000040), 0, 0));
  Put("CG/O1.IAF", Square(0x010101, 0, 0));
  Put("CG/O2.IAF", Square(0x020202, 10, 0));
  Put("CG/O3.IAF", Square(0x030303, 20, 0));
  OpenPacks();
  // Five records are announced but two are present, and the count has to follow what was really
  // read.
  EXPECT_EQ(packs_->m_compCount, 2);

  Load("CG\\MANY");
  EXPECT_EQ(At(0, 0), 0x010101u);
  EXPECT_EQ(At(10, 0), 0x020202u);
  EXPECT_EQ(At(20, 0), 0x030303u);
  EXPECT_EQ(At(30, 0), 0x000040u);
  // The base is loaded afresh over the previous result, so the overlay that MANY drew at 0, 0 is
  // gone.
  Load("CG\\NONE");
  EXPECT_EQ(At(0, 0), 0x000040u);
  // Names are compared exactly: another case is not listed and loads as a file (here the dummy).
  Load("CG\\many");
  EXPECT_EQ(At(0, 0), 0x111111u);
}

TEST_F(CompositionTest, UnterminatedNamesAndALongTableStayBounded) {
  // Ten records more than the table can keep. LATE sits at kCompRecordMax + 5, past the limit, so
  // it must not be found once the count has been capped.
  std::vector<gamekit::CompositionEntry> entries(kCompRecordMax + 10, {"FILLER", "BASE", {}});
  entries[kCompRecordMax + 5] = {"LATE", "BASE", {"O1"}};
  // A name of 16 characters leaves no room for a terminator in its record, so a comparison that
  // relied on one would run on into the next field.
  entries[3] = {std::string(16, 'L'), "BASE", {"O1"}};
  Put("CG/EVINFO.BIN", gamekit::CompositionTable(entries));
  Put("CG/BASE.IAF", gamekit::IafRecordOf(gamekit::SolidImage(10, 10, 0x000040), 0, 0));
  Put("CG/O1.IAF", Square(0x010101, 0, 0));
  OpenPacks();
  EXPECT_EQ(packs_->m_compCount, kCompRecordMax);
  EXPECT_EQ(FindComposition(*packs_, "LATE"), nullptr);
  // The full 16 characters match record 3, while 15 or 17 do not: neither a prefix of the stored
  // name nor a longer name that begins with it counts as equal.
  EXPECT_EQ(FindComposition(*packs_, std::string(16, 'L').c_str()), &packs_->m_compRecords[3]);
  EXPECT_EQ(FindComposition(*packs_, std::string(15, 'L').c_str()), nullptr);
  EXPECT_EQ(FindComposition(*packs_, std::string(17, 'L').c_str()), nullptr);
}

TEST_F(CompositionTest, SystemPictureFlagAndLastCutName) {
  OpenPacks();
  // The flag follows the name and not the file, since none of these pictures exist here. A leading
  // folder is ignored, but another case or an extra letter breaks the match. Zeros come after ones
  // in the list, so a load must also clear the flag.
  struct Case {
    const char* name;
    int32_t flag;
  } cases[] = {{"SYS\\WAKU10", 1}, {"BG01", 0}, {"WAKUB_BASE", 1}, {"waku10", 0},
               {"___MSGDLG", 1},   {"X\\WAKU10X", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.name);
    EXPECT_EQ(g_SystemImage, c.flag);
  }
  // Loading the remembered cut again keeps its name, while loading any other picture empties it.
  std::strcpy(g_LastImageName, "CG\\CUT");
  Load("CG\\CUT");
  EXPECT_STREQ(g_LastImageName, "CG\\CUT");
  Load("CG\\OTHER");
  EXPECT_STREQ(g_LastImageName, "");
}

// ---- The engine's helpers ----

class EngineHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::InitPlatform(plat::Backend::Headless);
    old_ = plat::CurrentFolder();
    folder_ = gfxtest::MakeGameFolder();
    gfxtest::SetGameGlobals(folder_);
    engine_ = gfxtest::MakeEngine();
    // The hooks capture nothing, so they work through the static members g_shown and g_open
    // instead of the fixture object.
    g_DimLinks.set_msg_layer_shown = [](MsgLayer*, int shown) { g_shown = shown; };
    g_DimLinks.msg_window_open = [] { return g_open; };
  }
  // g_Gfx is cleared once the engine is destroyed, so it does not keep pointing at freed memory
  // when the next test starts.
  void TearDown() override {
    g_DimLinks = DimLinks{};
    engine_.reset();
    g_Gfx = nullptr;
    plat::SetCurrentFolder(old_);
    std::system(("rm -rf '" + folder_ + "'").c_str());
  }
  static inline int g_shown = -1;
  static inline int g_open = 0;
  std::string old_, folder_;
  std::unique_ptr<GfxEngine> engine_;
};

TEST_F(EngineHelpersTest, DimAndUndim) {
  SceneSet& a = engine_->m_sceneA;
  const auto bg = gfxtest::Picture(16, 16, 0x204060);
  ASSERT_TRUE(a.bg->CreateNamed(g_Device, "BG", bg.data(), bg.size()));
  a.bg->SetColor(0xFFFFFFFF);
  ASSERT_TRUE(a.ch[1]->Create(g_Device, "CH1", bg.data(), bg.size(), 0, 0, 0, 0));
  a.ch[0]->Clear();
  a.ch[2]->Clear();
  a.ch[0]->SetColor(0x12345678);  // no name: left alone

  // Undimming brings the message window back just when it was open. The value of g_shown carries
  // over between steps, so the last row holds whether the hook is called with 0 or not called at
  // all.
  struct Step {
    int dim, open;
    uint32_t colour;
    int shown;
  } steps[] = {{1, 1, kDimColour, 0}, {0, 1, kUndimColour, 1}, {1, 0, kDimColour, 0},
               {0, 0, kUndimColour, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.dim * 10 + s.open);
    g_open = s.open;
    engine_->DimScene(s.dim, 0);
    EXPECT_EQ(a.bg->m_colour, s.colour);
    EXPECT_EQ(a.ch[1]->m_colour, s.colour);
    EXPECT_EQ(a.ch[0]->m_colour, 0x12345678u);
    EXPECT_EQ(g_shown, s.shown);
  }
}

// Without a button release there is no click, so the result is 0. The pending move and press must
// still be taken off the queue, which the peek without removal confirms.
TEST_F(EngineHelpersTest, CheckMouseClickWithAPressAndNoRelease) {
  plat::PostMessage(plat::kMainWindow, plat::msg::kMouseMove, 0, 0);
  plat::PostMessage(plat::kMainWindow, 0x0201, 1, 0);  // left button down
  EXPECT_EQ(CheckMouseClick(), 0);
  plat::Message m;
  EXPECT_FALSE(plat::PeekMessage(&m, plat::msg::kMouseFirst, plat::msg::kMouseLast, false));
}

TEST_F(EngineHelpersTest, WorkImageTexturesAndTheBackgroundCopy) {
  ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/BG01.IAF",
                                  gamekit::IafRecordOf(gamekit::SolidImage(8, 4, 0x0A0B0C), 3, 4)));
  plat::ClearDirectoryCache();
  EXPECT_EQ(engine_->LoadImageToWork("BG01"), 0);
  EXPECT_EQ(engine_->m_workWords[0], 3u);
  EXPECT_EQ(engine_->m_workWords[1], 4u);
  // Pixel 7, 3 is the last one of the 8 x 4 picture, so reading it shows that the whole image
  // arrived.
  EXPECT_EQ(Rgb(engine_->m_workBmp, sizeof(engine_->m_workBmp), 7, 3), 0x0A0B0Cu);

  // Text planes: DDS images into textures.
  WriteDdsHeader(engine_->m_planeA, 4, 2);
  // Four bytes for each of the 4 x 2 pixels are set to 0x7F, which is why the first texture pixel
  // reads 0x7F7F7F7F.
  std::memset(engine_->m_planeA + kDdsHeaderSize, 0x7F, 4 * 2 * 4);
  WriteDdsHeader(engine_->m_planeB, 2, 2);
  engine_->m_planePtr[0] = engine_->m_planeA;
  engine_->m_planePtr[1] = engine_->m_planeB;
  TexturePtr ta, tb;
  ASSERT_TRUE(engine_->CreateTextPlaneTextures(&ta, &tb));
  EXPECT_EQ(ta->Width(), 8);
  EXPECT_EQ(ta->Pixels()[0], 0x7F7F7F7Fu);
  TexturePtr bad;
  // A DDS header with its magic takes 128 bytes, so 100 can't hold an image. The call fails and
  // leaves the pointer null.
  EXPECT_FALSE(engine_->CreateTextureFromImage(engine_->m_planeA, 100, &bad));
  EXPECT_EQ(bad, nullptr);

  // The game-sized top-left of a locked image into the on-screen background.
  const auto bg = gfxtest::Picture(800, 600, 0x000000);
  SceneSet& a = engine_->m_sceneA;
  ASSERT_TRUE(a.bg->CreateNamed(g_Device, "BG", bg.data(), bg.size()));
  std::vector<uint32_t> image(1024 * 1024, 0xFF112233u);
  // The lock just describes the vector's memory with a pitch of 1024 * 4 bytes, so the vector has
  // to stay alive until the copy is done.
  plat::GpuLockedRect locked{reinterpret_cast<uint8_t*>(image.data()), 1024 * 4};
  engine_->CopyWorkRectToBackground(locked, 1024, 1024);
  const plat::GpuTexture& tex = *a.bg->m_texture;
  EXPECT_EQ(tex.Pixels()[0] & 0xFFFFFF, 0x112233u);
  // The copy stops at the game size of 800 x 600: column 799 of row 599 is its last pixel, and the
  // next one to the right stays 0. Alpha is masked off in the colour checks.
  EXPECT_EQ(tex.Pixels()[599 * tex.Width() + 799] & 0xFFFFFF, 0x112233u);
  EXPECT_EQ(tex.Pixels()[599 * tex.Width() + 800], 0u);

  // Clearing empties the layer's name and colour but keeps the sprite object, so the reference
  // taken above stays usable.
  engine_->ClearSceneLayers();
  EXPECT_EQ(a.bg->name[0], '\0');
  EXPECT_EQ(a.bg->m_colour, 0u);
}

}  // namespace
