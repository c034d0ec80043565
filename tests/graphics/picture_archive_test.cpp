// LoadIaf over fixture packs, loose files and dummies written with gamekit (stored packing).
#include "graphics/picture_archive.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"
#include "gamekit/picture_writer.h"
#include "graphics/image_cache.h"
#include "platform/backend.h"
#include "platform/files.h"

namespace {

using gamekit::Bytes;
using gamekit::IafWords;
using gamekit::Image;

// Each dummy has its own solid colour, so one pixel tells a test which fallback was loaded, or
// that a real picture was.
constexpr uint32_t kDummyColour = 0x111111;
constexpr uint32_t kSmallDummyColour = 0x222222;

// Gives each test a private temporary folder with CG, BG and both dummies, and makes it the
// current folder so that relative picture names resolve there. A test first writes its packs with
// Put, then calls OpenPacks, since the pack directories are read on opening; loose files may also
// be added later. Load leaves the picture in buf_ and its head words in w_, which Colour and the
// expectations then read.
class PictureArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::InitPlatform(plat::Backend::Headless);
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/picpacks_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = plat::CurrentFolder();
    mkdir((dir_ + "/CG").c_str(), 0755);
    mkdir((dir_ + "/BG").c_str(), 0755);
    ASSERT_EQ(plat::SetCurrentFolder(dir_), plat::FileError::kNone);
    // The head words differ as well (1, 2 against 3, 4), so h0 can also show that a dummy was
    // used.
    Put("dummy.iaf", gamekit::IafRecordOf(gamekit::SolidImage(8, 8, kDummyColour), 1, 2));
    Put("sdummy.iaf", gamekit::IafRecordOf(gamekit::SolidImage(4, 4, kSmallDummyColour, true), 3, 4));
    packs_ = std::make_unique<PicturePacks>();
    buf_.assign(kPackBufSize, 0);
  }
  // The packs are closed and the old current folder restored before the tree is deleted, so
  // nothing still works inside it.
  void TearDown() override {
    packs_->Close();
    plat::SetCurrentFolder(old_);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  // The directory cache is dropped after each write; otherwise a lookup could use a listing taken
  // before the file existed. A failed write ends only this helper, not the test that called it.
  void Put(const std::string& rel, const Bytes& bytes) {
    ASSERT_TRUE(gamekit::WriteBytes(dir_ + "/" + rel, bytes));
    plat::ClearDirectoryCache();
  }
  void OpenPacks() { packs_->Open(true, (dir_ + "/").c_str(), "", ""); }

  // capacity is what LoadIaf is told, while buf_ keeps its full size, so a test can pretend the
  // destination is short.
  uint32_t Load(const char* name, size_t capacity = kPackBufSize) {
    return LoadIaf(*packs_, name, buf_.data(), capacity, w_.h0, w_.h1, w_.h2, w_.h3);
  }
  // The top-left pixel of the last load as 0xRRGGBB, or ~0 when there is no picture.
  uint32_t Colour() const {
    uint8_t bgr[3];
    // No 24-bit colour equals ~0, so a missing picture cannot pass for an expected one.
    if (!gamekit::PicturePixel(buf_.data(), buf_.size(), 0, 0, bgr)) return ~0u;
    return uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | bgr[0];
  }
  // Lists the cache from oldest to newest: slot 0 is the next to be evicted.
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (int i = 0; i < packs_->m_cacheCount; ++i) keys.emplace_back(packs_->m_cacheNames[i]);
    return keys;
  }
  static Bytes Loose(uint32_t rgb, uint32_t x = 0, uint32_t y = 0) {
    return gamekit::IafRecordOf(gamekit::SolidImage(6, 6, rgb), x, y);
  }

  std::string dir_, old_;
  std::unique_ptr<PicturePacks> packs_;
  std::vector<uint8_t> buf_;
  IafWords w_;
};

TEST_F(PictureArchiveTest, EvBeatsLooseAndCarriesTheMaskWords) {
  gamekit::CgPackWriter ev;
  // The packed picture is red and the loose one blue, so the colour shows which source won.
  ev.AddImage("EV01", "EV01M", gamekit::SolidImage(10, 4, 0xAA0000, true), 7, 9);
  Put("CG/EV.CGF", ev.Build());
  Put("CG/EV01.IAF", Loose(0x0000AA));
  OpenPacks();

  const Image image = gamekit::SolidImage(10, 4, 0xAA0000, true);
  EXPECT_EQ(Load("CG\\EV01"), gamekit::PictureBytes(image).size());
  EXPECT_EQ(Colour(), 0xAA0000u);
  EXPECT_EQ(w_.h0, 7u);
  EXPECT_EQ(w_.h1, 9u);
  // The value 400 in h2 goes with a masked picture throughout these tests.
  EXPECT_EQ(w_.h2, 400u);
  EXPECT_EQ(std::memcmp(buf_.data(), gamekit::PictureBytes(image).data(),
                        gamekit::PictureBytes(image).size()), 0);
  // Pack lookups take the leaf only; the cache keys keep the whole name and the pack of the mask.
  EXPECT_EQ(Load("OTHER\\EV01"), gamekit::PictureBytes(image).size());
  EXPECT_EQ(Colour(), 0xAA0000u);
  // The first load adds the colour, then its mask. The second adds OTHER\EV01 and finds the mask
  // again, which moves to the end, so three entries serve two loads.
  EXPECT_EQ(Keys(), (std::vector<std::string>{"CG\\EV01", "OTHER\\EV01", "EV:EV01M"}));
}

TEST_F(PictureArchiveTest, CachedPackPictureStillGoesThroughThePackWithItsColourFromTheCache) {
  gamekit::CgPackWriter ev;
  ev.AddImage("EV01", "EV01M", gamekit::SolidImage(10, 4, 0xAA0000, true), 7, 9);
  const Bytes pack = ev.Build();
  Put("CG/EV.CGF", pack);
  OpenPacks();
  ASSERT_GT(Load("CG\\EV01"), 0u);
  // Overwrite the colour pixels in the open file: a second load must not read them.
  {
    // Opening for both input and output keeps the existing contents, where output alone would
    // truncate the pack. The inner block closes the stream, and so flushes the bytes, before the
    // next load.
    std::fstream f(dir_ + "/CG/EV.CGF", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(pack.size() - 3));
    f.write("\x01\x02\x03", 3);
  }
  Load("CG\\EV01");
  EXPECT_EQ(Colour(), 0xAA0000u);
  EXPECT_EQ(w_.h2, 400u);
  // One entry for the colour and one for the mask; the repeated load adds none.
  EXPECT_EQ(packs_->m_cacheCount, 2);
}

TEST_F(PictureArchiveTest, SameLoosePictureTwiceReadsTheFileOnceAndBecomesNewest) {
  Put("BG/BG01.IAF", Loose(0x123456, 5, 6));
  Put("BG/BG02.IAF", Loose(0x654321));
  OpenPacks();
  ASSERT_GT(Load("BG\\BG01"), 0u);
  ASSERT_GT(Load("BG\\BG02"), 0u);
  // With the file gone and the listing refreshed, only the cache can supply the second load of
  // BG01.
  ASSERT_EQ(unlink((dir_ + "/BG/BG01.IAF").c_str()), 0);
  plat::ClearDirectoryCache();
  EXPECT_GT(Load("BG\\BG01"), 0u);
  EXPECT_EQ(Colour(), 0x123456u);
  // The head words are cached together with the picture, so a hit restores them too.
  EXPECT_EQ(w_.h0, 5u);
  EXPECT_EQ(w_.h1, 6u);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"BG\\BG02", "BG\\BG01"}));
}

TEST_F(PictureArchiveTest, LoosePicturesLoadFromAnAbsoluteFolderButNamesMayNotClimbOut) {
  Put("CG/BG01.IAF", Loose(0x123456));
  Put("SECRET.IAF", Loose(0x0A0B0C));
  OpenPacks();
  const std::string absolute = dir_ + "/CG/BG01";  // as the path builder makes it from FOLDER
  ASSERT_GT(Load(absolute.c_str()), 0u);
  EXPECT_EQ(Colour(), 0x123456u);
  // The path leads to SECRET.IAF, which does exist, so getting the dummy shows a refusal and not
  // just a missing file.
  const std::string climbing = dir_ + "\\CG\\..\\SECRET";
  ASSERT_GT(Load(climbing.c_str()), 0u);
  EXPECT_EQ(Colour(), kDummyColour) << "a name with a parent step is not opened";
}

TEST_F(PictureArchiveTest, The257thPictureEvictsExactlyTheOldest) {
  OpenPacks();
  // The bound is inclusive: P000 to P256 makes 257 pictures, one more than the cache holds.
  for (int i = 0; i <= 256; ++i) {
    char rel[32], name[32];
    std::snprintf(rel, sizeof rel, "BG/P%03d.IAF", i);
    std::snprintf(name, sizeof name, "BG\\P%03d", i);
    // The remainder keeps the red byte between 1 and 200. P001 gets 1 % 200 + 1 = 2, hence the
    // 0x020000 expected at the end.
    Put(rel, Loose(0x010000u * uint32_t(i % 200 + 1)));
    ASSERT_GT(Load(name), 0u);
  }
  ASSERT_EQ(packs_->m_cacheCount, 256);
  EXPECT_STREQ(packs_->m_cacheNames[0], "BG\\P001");
  EXPECT_STREQ(packs_->m_cacheNames[255], "BG\\P256");
  ASSERT_EQ(unlink((dir_ + "/BG/P001.IAF").c_str()), 0);
  plat::ClearDirectoryCache();
  Load("BG\\P001");  // still served from the cache
  EXPECT_EQ(Colour(), 0x020000u);
}

TEST_F(PictureArchiveTest, MissingPicturesTakeTheDummyOfTheirLeaf) {
  // The names mix upper and lower case and some have no folder. The single letter B takes the
  // small dummy although BGX takes the large one.
  struct Case {
    const char* name;
    uint32_t colour;
  } cases[] = {{"CG\\vstA01", kSmallDummyColour}, {"BG\\bg01", kDummyColour},
               {"CG\\bt01", kSmallDummyColour},   {"CHAR01", kSmallDummyColour},
               {"x\\Face1", kSmallDummyColour},   {"BG\\BGX", kDummyColour},
               {"ev01", kDummyColour},            {"B", kSmallDummyColour}};
  OpenPacks();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_GT(Load(c.name), 0u);
    EXPECT_EQ(Colour(), c.colour);
  }
  // The dummy is cached under the missing name, so a later miss costs no file search.
  EXPECT_EQ(packs_->m_cacheCount, int(std::size(cases)));
}

TEST_F(PictureArchiveTest, ColourEntriesAfterOneMaskShareIt) {
  // A colour entry belongs to the nearest mask before it in the pack, so the order of these calls
  // is the test: A and B fall under M1, C under M2.
  gamekit::CgPackWriter ev;
  const Image a = gamekit::SolidImage(4, 2, 0x0000A1, true);
  ev.AddMask("M1", gamekit::MaskBmp(a), IafWords{11, 12, 400, 0});
  ev.AddColour("A", gamekit::ColourBmp(a));
  ev.AddColour("B", gamekit::ColourBmp(gamekit::SolidImage(4, 2, 0x0000B2)));
  ev.AddMask("M2", gamekit::MaskBmp(a), IafWords{21, 22, 400, 0});
  ev.AddColour("C", gamekit::ColourBmp(gamekit::SolidImage(4, 2, 0x0000C3)));
  Put("CG/EV.CGF", ev.Build());
  OpenPacks();

  struct Case {
    const char* name;
    uint32_t colour, h0;
  } cases[] = {{"A", 0xA1, 11}, {"B", 0xB2, 11}, {"C", 0xC3, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // B and C were built without a mask of their own, yet come out as large as the masked A
    // because the shared mask is joined to them.
    EXPECT_EQ(Load(c.name), gamekit::PictureBytes(a).size());
    EXPECT_EQ(Colour(), c.colour);
    EXPECT_EQ(w_.h0, c.h0);
  }
  // Loading A gives A, M1. Loading B appends B, then the hit on M1 moves it behind B. C then
  // brings its own mask M2.
  EXPECT_EQ(Keys(), (std::vector<std::string>{"A", "B", "EV:M1", "C", "EV:M2"}));
}

TEST_F(PictureArchiveTest, EqualMaskNamesInTwoPacksKeepTheirOwnMasks) {
  gamekit::CgPackWriter st, ev;
  st.AddImage("S1", "M", gamekit::SolidImage(4, 2, 0x00005A, true), 1, 1);
  ev.AddImage("E1", "M", gamekit::SolidImage(4, 2, 0x0000E0, true), 2, 2);
  Put("CG/ST.CGF", st.Build());
  Put("CG/EV.CGF", ev.Build());
  OpenPacks();
  Load("S1");
  EXPECT_EQ(w_.h0, 1u);
  Load("E1");
  EXPECT_EQ(w_.h0, 2u);
  // By now both masks named M have been loaded, so a cache key without the pack would hand S1 the
  // words of E1.
  Load("S1");
  EXPECT_EQ(w_.h0, 1u);
}

TEST_F(PictureArchiveTest, EvbRecordsAndStFollowEv) {
  gamekit::EvbPackWriter evb;
  evb.Add("EB01", gamekit::IafRecordOf(gamekit::SolidImage(6, 6, 0x00EB01), 30, 40));
  Put("CG/EVB.CGF", evb.Build());
  gamekit::CgPackWriter st;
  st.AddImage("ST01", "ST01M", gamekit::SolidImage(6, 6, 0x005701, true), 0, 0);
  Put("CG/ST.CGF", st.Build());
  Put("EB01.IAF", Loose(0x777777));
  OpenPacks();
  // AddImage writes a mask entry and a colour entry, so one ST picture counts as 2, while an EVB
  // record is a single entry. The absent EV pack leaves its count at 0 without stopping the
  // others.
  EXPECT_TRUE(packs_->m_evbCount == 1 && packs_->m_stCount == 2 && packs_->m_evEntries == 0);
  Load("CG\\EB01");
  EXPECT_EQ(Colour(), 0x00EB01u);
  EXPECT_EQ(w_.h0, 30u);
  EXPECT_EQ(w_.h1, 40u);
  Load("CG\\ST01");
  EXPECT_EQ(Colour(), 0x005701u);
}

TEST_F(PictureArchiveTest, DirectoryNamesAreComparedBoundedAndOnlyColourEntriesMatch) {
  // The full name must match, while the same name one character longer or shorter must not, so a
  // common prefix is not enough.
  const std::string full28(28, 'N');
  gamekit::CgPackWriter ev;
  const Image image = gamekit::SolidImage(4, 2, 0x0000D0, true);
  // A colour entry with no mask before it, then a mask that shares its name with a colour entry.
  ev.AddColour("ORPHAN", gamekit::ColourBmp(image));
  ev.AddMask("MASKONLY", gamekit::MaskBmp(image), IafWords{});
  // Builds the colour record by hand: the unpacked size, the pack word with mode and length, then
  // the stored bytes. It follows MASKONLY and so takes that mask.
  ev.AddRawEntry(full28, [&] {
    Bytes colour;
    const Bytes bmp = gamekit::ColourBmp(image);
    gamekit::AppendU32(colour, uint32_t(bmp.size()));
    gamekit::AppendU32(colour, gamekit::PackWord(gamekit::PackMode::Stored, uint32_t(bmp.size())));
    colour.insert(colour.end(), bmp.begin(), bmp.end());
    return colour;
  }(), false);
  Put("CG/EV.CGF", ev.Build());
  OpenPacks();

  // ORPHAN fails because no mask comes before it, and MASKONLY because a mask entry is not a
  // picture.
  struct Case {
    std::string name;
    uint32_t colour;
  } cases[] = {{"ORPHAN", kDummyColour},
               {"MASKONLY", kDummyColour},
               {full28, 0x0000D0},
               {full28 + "X", kDummyColour},
               {full28.substr(0, 27), kDummyColour}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.name.c_str());
    EXPECT_EQ(Colour(), c.colour);
  }
}

TEST_F(PictureArchiveTest, DamagedRecordsFallBackToTheDummy) {
  const Image image = gamekit::SolidImage(6, 6, 0x00AB00, true);
  const Bytes good = gamekit::IafRecordOf(image, 0, 0);
  const Bytes picture = gamekit::PictureBytes(image);
  const uint32_t stored = gamekit::PackWord(gamekit::PackMode::Stored, uint32_t(picture.size()));
  Bytes huge;  // N claims more than the packed buffer
  huge.push_back(0);
  gamekit::AppendU32(huge, uint32_t(kPackBufSize));
  huge.insert(huge.end(), 64, 0);

  // The intact record is also tried with a capacity one byte too small, which still leaves room
  // for the dummy.
  struct Case {
    const char* what;
    Bytes file;
    size_t capacity;
  } cases[] = {
      {"whole", good, kPackBufSize},  // the control case: the real picture
      {"cut in the packed bytes", Bytes(good.begin(), good.begin() + 40), kPackBufSize},
      {"cut in the trailer", Bytes(good.begin(), good.end() - 3), kPackBufSize},
      {"cut in the head", Bytes(good.begin(), good.begin() + 3), kPackBufSize},
      {"packed length past the buffer", huge, kPackBufSize},
      {"unpacks past the destination", good, picture.size() - 1},
      {"size word past the destination", gamekit::RawIafRecord(picture, stored + 4096, {}),
       kPackBufSize},
  };
  OpenPacks();
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh leaf for each case keeps an earlier cached result from answering.
    const std::string leaf = "PIC" + std::to_string(i++);
    Put("BG/" + leaf + ".IAF", c.file);
    // Clearing the buffer keeps pixels of the previous case from being taken for this one's
    // result.
    buf_.assign(buf_.size(), 0);
    const uint32_t size = Load(("BG\\" + leaf).c_str(), c.capacity);
    // what is a C string, so comparing it directly with the literal would compare addresses.
    if (c.what == std::string("whole")) {
      EXPECT_EQ(size, picture.size());
      EXPECT_EQ(Colour(), 0x00AB00u);
    } else {
      EXPECT_EQ(Colour(), kDummyColour);
      EXPECT_EQ(w_.h0, 1u);
      // The one entry is the intact picture, which must therefore be the first case. A dummy
      // standing in for a missing file is cached, but one standing in for a damaged file is not.
      EXPECT_EQ(packs_->m_cacheCount, 1) << "a damaged record is not cached";
    }
  }
}

TEST_F(PictureArchiveTest, DamagedPackRecordsFallBackToTheDummy) {
  const Image image = gamekit::SolidImage(6, 6, 0x00AB00, true);
  gamekit::CgPackWriter ev;
  ev.AddImage("GOOD", "M", image, 0, 0);
  ev.AddRawOffset("PAST", 0x00FFFFFF);        // colour record past the end
  // Only the top bit differs from the offset above, and it makes this a mask entry.
  ev.AddRawOffset("M2", 0x80FFFFFFu);          // mask record past the end
  // The colour record itself is intact; the load fails because the nearest mask before it is M2.
  ev.AddColour("MASKBAD", gamekit::ColourBmp(image));
  Bytes pack = ev.Build();
  gamekit::EvbPackWriter evb;
  const Bytes record = gamekit::IafRecordOf(image, 0, 0);
  evb.Add("EVCUT", Bytes(record.begin(), record.begin() + 30));
  Put("CG/EV.CGF", pack);
  Put("CG/EVB.CGF", evb.Build());
  OpenPacks();
  for (const char* name : {"PAST", "MASKBAD", "EVCUT"}) {
    SCOPED_TRACE(name);
    buf_.assign(buf_.size(), 0);
    Load(name);
    EXPECT_EQ(Colour(), kDummyColour);
  }
  // Bad neighbours must not spoil an intact entry of the same pack.
  Load("GOOD");
  EXPECT_EQ(Colour(), 0x00AB00u);
}

TEST_F(PictureArchiveTest, DirectoriesLongerThanTheirFileRefuseThePack) {
  Bytes ev;
  // The leading word claims a directory far larger than the 64 bytes that follow, so Open must
  // fail, keep no entries and leave the file closed.
  gamekit::AppendU32(ev, 0x10000000u);
  ev.insert(ev.end(), 64, 'A');
  Put("CG/EV.CGF", ev);
  EXPECT_FALSE(packs_->Open(true, (dir_ + "/").c_str(), "", ""));
  EXPECT_EQ(packs_->m_evEntries, 0);
  EXPECT_FALSE(packs_->m_evFile.IsOpen());
}

TEST_F(PictureArchiveTest, PacksComeFromTheMediumWhenCgIsNotInstalled) {
  mkdir((dir_ + "/disc").c_str(), 0755);
  mkdir((dir_ + "/disc/GAME").c_str(), 0755);
  mkdir((dir_ + "/disc/GAME/CG").c_str(), 0755);
  gamekit::EvbPackWriter evb;
  evb.Add("EB01", Loose(0x00EB01));
  Put("disc/GAME/CG/EVB.CGF", evb.Build());
  packs_->Open(false, "", (dir_ + "/disc").c_str(), "GAME");
  EXPECT_EQ(packs_->m_evbCount, 1);
  // Reopening as installed looks only in the game folder, which has no EVB pack. The count falls
  // to 0, so the earlier directory is dropped and the medium is not tried as a fallback.
  packs_->Open(true, (dir_ + "/").c_str(), (dir_ + "/disc").c_str(), "GAME");
  EXPECT_EQ(packs_->m_evbCount, 0);
}

TEST_F(PictureArchiveTest, UncachedNamesAndNoDummy) {
  OpenPacks();
  // This picture loads normally but is not cached, which the count of 0 below confirms.
  Put("BG/BGGAMETM01.IAF", Loose(0x0A0B0C));
  EXPECT_GT(Load("BG\\BGGAMETM01"), 0u);
  EXPECT_EQ(Colour(), 0x0A0B0Cu);
  const std::string longName = "BG\\" + std::string(300, 'Q');
  EXPECT_GT(Load(longName.c_str()), 0u);  // the dummy, not cached under a name that does not fit
  EXPECT_EQ(packs_->m_cacheCount, 0);

  unlink((dir_ + "/dummy.iaf").c_str());
  plat::ClearDirectoryCache();
  // Nonzero words beforehand prove that a failed load clears all four; their OR is 0 only if each
  // one is.
  w_ = IafWords{9, 9, 9, 9};
  EXPECT_EQ(Load("BG\\NOTHERE"), 0u);
  EXPECT_EQ(w_.h0 | w_.h1 | w_.h2 | w_.h3, 0u);
}

}  // namespace

namespace {

TEST_F(PictureArchiveTest, StartupPicturesLoadAtTheGameSize) {
  ASSERT_TRUE(gamekit::WriteStartupPictures(dir_, 800, 600));
  // WriteStartupPictures does not go through Put, so the listing has to be refreshed here. It also
  // replaces the fixture's small dummies.
  plat::ClearDirectoryCache();
  OpenPacks();
  EXPECT_EQ(Load("CG\\BASE"), gamekit::PictureBytes(gamekit::BaseImage(800, 600)).size());
  EXPECT_EQ(Colour(), 0x101838u);
  Load("CG\\vst01");  // the real small dummy: masked
  EXPECT_EQ(w_.h2, 400u);
  // The first miss caches the dummy under this name, so the second load checks that a cached dummy
  // still reports its full size.
  Load("BG\\none");
  EXPECT_EQ(Load("BG\\none"), gamekit::PictureBytes(gamekit::DummyImage(false)).size());
}

}  // namespace
