// Picture paths by the install flag and the "SR" names, the name comparison, the effects gate, and
// the background display routine on a headless engine: shown at once, or only prepared.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"
#include "graphics/gfx_test_support.h"
#include "link_gaps.h"
#include "script/display_routines.h"
#include "script/picture_path.h"
#include "script/script_state.h"
#include "shell/menu_strings.h"

namespace {

// Path building, name comparison and the effects gate are checked from tables, then the background
// routine is run on a headless engine with small picture files written to a game folder. Each
// PathCase row sets the install globals, gives MakeCgPath a name and a buffer size, and states the
// text and the return value expected. ShowCgTest prepares two scene sets: m_sceneA, which is on
// screen, and m_sceneB, which is built ahead. Its tests tell showing from preparing by which set
// changed and whether the device presented a frame.
struct PathCase {
  const char* what;
  int32_t instCg;
  const char* installDir;
  const char* discRoot;
  const char* discFolder;
  const char* name;
  size_t cap;
  const char* expected;
  bool fits;
};

TEST(MakeCgPathTest, BuildsThePathOfEveryCase) {
  // The buffer size includes the closing zero: C:\CG\BG01 has 10 characters and just fits in 11,
  // while 8 leaves room for C:\CG\B. With a two-byte character in place of that B, room remains
  // for its first byte alone, so the whole character is dropped. A second byte in the range a-z is
  // not a letter and is not raised.
  const PathCase cases[] = {
      {"sr003 from the install folder", 0, "C:\\Game\\", "Q:", "DATA", "sr003", 260,
       "C:\\GAME\\CG\\SR003", true},
      {"Sr007 any case", 0, "C:\\Game\\", "Q:", "DATA", "Sr007", 260, "C:\\GAME\\CG\\SR007", true},
      {"sr008 from the medium", 0, "C:\\Game\\", "Q:", "data", "sr008", 260,
       "Q:\\DATA\\CG\\SR008", true},
      {"longer than an SR name", 0, "C:\\", "Q:", "DATA", "SR0071", 260, "Q:\\DATA\\CG\\SR0071",
       true},
      {"install flag", 1, "/home/p/game/", "Q:", "DATA", "bg01", 260, "/HOME/P/GAME/CG\\BG01",
       true},
      {"no medium root", 0, "C:\\", "", "DATA", "bg01", 260, "\\DATA\\CG\\BG01", true},
      {"trail byte a-z kept", 1, "C:\\", "", "", "\x82\x61x\x83z", 260,
       "C:\\CG\\\x82\x61X\x83z", true},
      {"exact room", 1, "C:\\", "", "", "bg01", 11, "C:\\CG\\BG01", true},
      {"cut at the room", 1, "C:\\", "", "", "bg01", 8, "C:\\CG\\B", false},
      {"no half character", 1, "C:\\", "", "", "\x82\x61" "b", 8, "C:\\CG\\", false},
      {"one byte of room", 1, "C:\\", "", "", "bg01", 1, "", false},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.what);
    g_InstCg = c.instCg;
    std::snprintf(g_InstallDir, sizeof(g_InstallDir), "%s", c.installDir);
    std::snprintf(g_DiscRoot, sizeof(g_DiscRoot), "%s", c.discRoot);
    g_DiscFolder = c.discFolder;
    char out[kCgPathSize];
    // The filling leaves no zero byte in the buffer, so the comparison ends properly just when
    // MakeCgPath wrote its own terminator, even in the cut cases.
    std::memset(out, '#', sizeof(out));
    EXPECT_EQ(MakeCgPath(out, c.cap, c.name), c.fits);
    EXPECT_STREQ(out, c.expected);
  }
  // With no room at all not even the terminator may be written.
  char untouched = '#';
  EXPECT_FALSE(MakeCgPath(&untouched, 0, "bg01"));
  EXPECT_EQ(untouched, '#');
}

TEST(MbsICmpTest, ComparesWithTheUpperCasedName) {
  EXPECT_EQ(MbsICmp("SR001", "sr001"), 0);
  EXPECT_EQ(MbsICmp("SR001", "SR002"), -1);
  EXPECT_EQ(MbsICmp("SR002", "sr001"), 1);
  EXPECT_EQ(MbsICmp("SR", "sr\x82"), -1);             // unsigned bytes: 0x82 sorts last
  EXPECT_EQ(MbsICmp("\x82\x61", "\x82\x61"), 0);      // the trail byte is not raised
  // Equality here would mean that the second byte 0x61 had been raised to 0x41, turning one
  // character into another.
  EXPECT_NE(MbsICmp("\x82\x41", "\x82\x61"), 0);
  const std::string longName(300, 'a');
  // The name counts up to kMbsICmpMax bytes, so 300 letters equal a string of exactly that many.
  EXPECT_EQ(MbsICmp(std::string(kMbsICmpMax, 'A').c_str(), longName.c_str()), 0);
}

struct GateCase {
  int32_t time;
  int32_t effectSpeed;
  int32_t readMode;
  bool skipKey;
  int32_t expected;
};

// Held outside the test because the capture-free lambda behind is_skipping can reach nothing
// local.
bool g_skipKey = false;

TEST(EffectsGateTest, PassesTheTimeOnlyWithEffectsAndNoSkipping) {
  // -1 passes in each state tried, whereas 5 becomes 0 with effects off, in read mode 1 or with
  // the key held. A read mode of -1 does not count as skipping.
  const GateCase cases[] = {
      {-1, 0, 0, false, -1},  {-1, 100, 1, false, -1}, {-1, 100, 0, true, -1},
      {5, 100, 0, false, 5},  {5, 0, 0, false, 0},     {5, 100, 1, false, 0},
      {5, 100, 0, true, 0},   {5, 100, -1, false, 5},  {0, 100, 0, false, 0},
  };
  g_ScriptRunLinks.is_skipping = [] { return g_skipKey; };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.time) + " speed " + std::to_string(c.effectSpeed) + " mode " +
                 std::to_string(c.readMode) + (c.skipKey ? " key" : ""));
    g_EffectSpeed = c.effectSpeed;
    g_ReadMode = c.readMode;
    g_skipKey = c.skipKey;
    EXPECT_EQ(GateTransitionTime(c.time), c.expected);
  }
  // Unhooked so that later tests do not read this test's key.
  g_ScriptRunLinks.is_skipping = nullptr;
  g_ReadMode = 0;
}

int g_closes = 0;

class ShowCgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = gfxtest::MakeGameFolder();
    gfxtest::SetGameGlobals(folder_);
    // Loose pictures are read below the game folder, the current folder: the install folder is
    // given relative to it.
    std::snprintf(g_InstallDir, sizeof(g_InstallDir), ".\\");
    ASSERT_TRUE(gamekit::WriteDummyPictures(folder_));
    std::filesystem::create_directories(folder_ + "/CG");
    Put("CG/BG01.IAF", gamekit::SolidImage(800, 600, 0x204060));
    Put("CG/BG02.IAF", gamekit::SolidImage(800, 600, 0x806040));
    engine_ = gfxtest::MakeEngine();
    g_EffectSpeed = 100;
    g_ReadMode = 0;
    g_SceneUnchanged = 0;
    g_closes = 0;
    g_DisplayRoutineLinks.close_message_window = [] { ++g_closes; };
    // A character in each set, to see which set a background clears.
    const auto ch = gfxtest::Picture(100, 200, 0xC08040, true);
    for (SceneSet* set : {&engine_->m_sceneA, &engine_->m_sceneB}) {
      ASSERT_TRUE(set->ch[1]->Create(g_Device, "CH", ch.data(), ch.size(), 300, 0, 0, 0));
      set->ch[1]->m_key = 1;
    }
  }
  void TearDown() override {
    g_DisplayRoutineLinks.close_message_window = nullptr;
    // The engine is destroyed with the fixture, after TearDown, so the global pointer is dropped
    // while its target still exists.
    g_Gfx = nullptr;
  }
  void Put(const std::string& rel, const gamekit::Image& image) {
    ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/" + rel, gamekit::IafRecordOf(image, 0, 0)));
    // The folder's contents have just changed, and a cached listing would not show the new file.
    plat::ClearDirectoryCache();
  }
  std::string Path(const char* name) {
    char out[kCgPathSize];
    MakeCgPath(out, sizeof(out), name);
    return out;
  }
  // B, G, R of the last captured frame at x, y.
  std::string FramePixel(int x, int y) {
    const auto& f = g_Device->LastCapturedFrame();
    const size_t at = (size_t(y) * g_Device->LastCapturedWidth() + x) * 4;
    // A missing or too small frame gives a text that matches no colour, in place of a read past
    // the end.
    if (f.size() < at + 3) return "no frame";
    char text[16];
    // Writing the bytes in reverse gives the same digits as the colour passed to SolidImage, so
    // 0x204060 reads "204060".
    std::snprintf(text, sizeof(text), "%02X%02X%02X", f[at + 2], f[at + 1], f[at]);
    return text;
  }
  std::string folder_;
  std::unique_ptr<GfxEngine> engine_;
};

TEST_F(ShowCgTest, TimeZeroShowsThePictureAndClearsTheCharacters) {
  const uint64_t presents = g_Device->PresentCount();
  EXPECT_EQ(ScriptShowCg("bg01", 0, 0, 800, 600, 0, 0), 0);
  EXPECT_EQ(g_closes, 1);
  EXPECT_EQ(engine_->m_sceneA.bg->name, Path("BG01"));
  EXPECT_EQ(engine_->m_sceneA.bg->m_colour, 0xFFFFFFFFu);
  EXPECT_EQ(engine_->m_sceneA.ch[1]->name[0], '\0');
  EXPECT_EQ(engine_->m_sceneA.ch[1]->m_key, 0);
  // The second set still has its character: showing at once clears the visible set alone.
  EXPECT_STREQ(engine_->m_sceneB.ch[1]->name, "CH");
  EXPECT_EQ(g_Device->PresentCount(), presents + 1);
  EXPECT_EQ(FramePixel(400, 300), "204060");

  // Effects off turn a timed change into one at once; an unchanged scene keeps the window open.
  g_EffectSpeed = 0;
  g_SceneUnchanged = 1;
  EXPECT_EQ(ScriptShowCg("BG02", 0, 0, 800, 600, 5, 0), 0);
  // The count stays at 1 from the first call, so the second did not close the window.
  EXPECT_EQ(g_closes, 1);
  EXPECT_EQ(FramePixel(10, 10), "806040");
}

TEST_F(ShowCgTest, TheSameBackgroundLoadsNothingButStillClearsAndRedraws) {
  ScriptShowCg("BG01", 0, 0, 800, 600, 0, 0);
  // The texture's address serves as proof: the same pointer afterwards means that the picture was
  // not created again.
  const plat::GpuTexture* texture = engine_->m_sceneA.bg->m_texture.get();
  const auto ch = gfxtest::Picture(100, 200, 0xC08040, true);
  ASSERT_TRUE(engine_->m_sceneA.ch[0]->Create(g_Device, "CH", ch.data(), ch.size(), 0, 0, 0, 0));
  const uint64_t presents = g_Device->PresentCount();
  ScriptShowCg("BG01", 0, 0, 800, 600, 0, 0);
  EXPECT_EQ(engine_->m_sceneA.bg->m_texture.get(), texture);
  EXPECT_EQ(engine_->m_sceneA.ch[0]->name[0], '\0');
  EXPECT_EQ(g_Device->PresentCount(), presents + 1);
}

TEST_F(ShowCgTest, PreparedTimesBuildOnlyTheNextSet) {
  ScriptShowCg("BG01", 0, 0, 800, 600, 0, 0);
  struct Case {
    int32_t time;
    int32_t effectSpeed;
    // Both rows would turn an ordinary time into 0; a time of -1 has to stay a preparation.
    int32_t readMode;
  } cases[] = {{-1, 0, 0}, {-1, 100, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    g_EffectSpeed = c.effectSpeed;
    g_ReadMode = c.readMode;
    // Emptied for each case, so that BG02 found here was put there by this call and not by the
    // previous one.
    engine_->m_sceneB.bg->Clear();
    engine_->m_sceneB.ch[1]->SetName("CH");
    const uint64_t presents = g_Device->PresentCount();
    EXPECT_EQ(ScriptShowCg("BG02", 0, 0, 800, 600, c.time, 0), 0);
    EXPECT_EQ(engine_->m_sceneB.bg->name, Path("BG02"));
    // The picture exists but has colour 0, where a shown one has 0xFFFFFFFF.
    EXPECT_EQ(engine_->m_sceneB.bg->m_colour, 0u);
    EXPECT_TRUE(engine_->m_sceneB.bg->m_sprite);
    EXPECT_EQ(engine_->m_sceneB.ch[1]->name[0], '\0');
    EXPECT_EQ(engine_->m_sceneA.bg->name, Path("BG01"));
    EXPECT_EQ(g_Device->PresentCount(), presents);
  }
  g_ReadMode = 0;
}

TEST_F(ShowCgTest, WithoutAnEngineNothingHappens) {
  g_Gfx = nullptr;
  EXPECT_EQ(ScriptShowCg("BG01", 0, 0, 800, 600, 0, 0), 0);
  // The message window is closed even with no engine to draw on, and the routine still returns 0.
  EXPECT_EQ(g_closes, 1);
}

}  // namespace
