// Colour tones: the effect command's table and layer tones, the lookup of a picture's tone, the
// built-in tones pixel by pixel, the tone-curve file and pack, the rewind record's copy, and the
// tone a scene picture is loaded with.
#include "graphics/color_effects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gamekit/effect_files.h"
#include "gamekit/menu_strings_writer.h"
#include "gamekit/picture_writer.h"
#include "graphics/gfx_test_support.h"
#include "graphics/tone_curves.h"
#include "platform/files.h"
#include "script/scene_layers.h"

namespace {

void ResetTable() {
  std::memset(g_ColorEffects, 0, sizeof(g_ColorEffects));
  g_ColorEffectCount = 0;
  for (SceneLayer& l : g_SceneLayers) CopyNameCut(l.effect, sizeof(l.effect), "NULL");
}

void Put(const char* name, int32_t length, const char* tone) {
  ColorEffect& e = g_ColorEffects[g_ColorEffectCount++];
  std::memset(&e, 0, sizeof(e));
  std::memcpy(e.name, name, std::min<size_t>(std::strlen(name), sizeof(e.name)));
  std::strncpy(e.effect, tone, sizeof(e.effect) - 1);
  e.length = length;
}

// "NAME/LENGTH:TONE" per entry.
std::string Table() {
  std::string s;
  for (int i = 0; i < g_ColorEffectCount; ++i) {
    const ColorEffect& e = g_ColorEffects[i];
    if (!s.empty()) s += ",";
    s += std::string(e.name, strnlen(e.name, sizeof(e.name))) + "/" + std::to_string(e.length) +
         ":" + e.effect;
  }
  return s;
}

std::string LayerTones() {
  std::string s;
  for (const SceneLayer& l : g_SceneLayers) s += (s.empty() ? "" : " ") + std::string(l.effect);
  return s;
}

TEST(EffectCommandTest, ItemsDeclareTonesForChannelsAndPictures) {
  const std::string x40(40, 'X'), x32(32, 'X'), y40(40, 'Y'), y35(35, 'Y');
  struct Case {
    std::string command;
    bool prefill;  // the table holds "CGA"/3:MONO, "EV"/2:NEGA, "TX"/2:SEPIA first
    std::string table;
    std::string layers;  // slots 1-3, background
  } cases[] = {
      {"/A:NULL", true, "", "NULL NULL NULL NULL"},
      {"/1:SEPIA", false, "CH0/3:SEPIA", "SEPIA NULL NULL NULL"},
      {"/2:MONO/2:NEGA", false, "CH1/3:MONO,CH1/3:NEGA", "NULL NEGA NULL NULL"},
      {"/1:SEPIA/2:MONO", false, "CH0/3:SEPIA,CH0/3:SEPIA,CH1/3:MONO", "SEPIA MONO NULL NULL"},
      {"/4:TDOWN", false, "ALL/3:TDOWN", "TDOWN TDOWN TDOWN TDOWN"},
      {"/0:WARM", false, "CH3/3:WARM", "NULL NULL NULL WARM"},
      {"/EV:NONE", true, "CGA/3:MONO,TX/2:SEPIA", "NULL NULL NULL NULL"},
      {"/EV:MONO", true, "CGA/3:MONO,EV/2:MONO,TX/2:SEPIA", "NULL NULL NULL NULL"},
      {"/UNEW:BLACK", true, "CGA/3:MONO,EV/2:NEGA,TX/2:SEPIA,UNEW/4:BLACK", "NULL NULL NULL NULL"},
      // A name longer than the field keeps 8 bytes and its length (it never matches).
      {"/CGLONGNAME1:SEPIA", false, "CGLONGNA/11:SEPIA", "NULL NULL NULL NULL"},
      // Tones are cut: 32 characters into a layer, 35 into an entry.
      {"/1:" + x40, false, "CH0/3:" + x32, x32 + " NULL NULL NULL"},
      {"/CG1:" + y40, false, "CG1/3:" + y35, "NULL NULL NULL NULL"},
      // Characters that start no item are passed over; a picture item needs its colon.
      {"xyz/9/CG2", false, "", "NULL NULL NULL NULL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ResetTable();
    if (c.prefill) {
      Put("CGA", 3, "MONO");
      Put("EV", 2, "NEGA");
      Put("TX", 2, "SEPIA");
    }
    ParseEffectCommand(c.command.c_str());
    EXPECT_EQ(Table(), c.table);
    EXPECT_EQ(LayerTones(), c.layers);
  }
  // The table holds 32: a 33rd declaration is ignored.
  ResetTable();
  for (int i = 0; i < kColorEffectSlots; ++i) Put("CH0", 3, "MONO");
  const ColorEffect last = g_ColorEffects[kColorEffectSlots - 1];
  ParseEffectCommand("/2:NEGA/CNEW:SEPIA");
  EXPECT_EQ(g_ColorEffectCount, kColorEffectSlots);
  EXPECT_EQ(std::memcmp(&g_ColorEffects[kColorEffectSlots - 1], &last, sizeof(last)), 0);
  EXPECT_STREQ(g_SceneLayers[1].effect, "NEGA");
  ResetTable();
}

TEST(FindEffectTest, APictureMatchBeatsItsChannelAndTheChannelBeatsAll) {
  ResetTable();
  Put("CH1", 3, "MONO");
  Put("ALL", 3, "SEPIA");
  Put("CGA", 3, "NEGA");
  Put("CG", 2, "TDOWN");
  Put("CH1", 3, "BLACK");
  Put("LONGNAME", 9, "WHITE");  // saved data: a length past the field
  Put("ST", 200, "WHITE");
  struct Case {
    const char* file;
    int channel;
    int entry;
  } cases[] = {
      {"X\\CG\\CGA01", 1, 2},  // the first prefix match wins
      {"X\\CG\\CGB01", 1, 3},
      {"CGA01", 0, 2},         // a name without a folder is its own leaf
      {"X\\CG\\ST01", 1, 4},   // the last entry of the channel
      {"X\\CG\\ST01", 0, 1},   // else the last "ALL"
      {"X\\CG\\LONGNAMEXY", 2, 1},
      {"X\\CG\\ST01", 7, 1},   // a channel out of range has no entries of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " " << c.channel);
    EXPECT_EQ(FindEffect(c.file, c.channel), c.entry);
  }
  g_ColorEffectCount = 2;
  std::memcpy(g_ColorEffects[1].name, "CH2", 3);
  EXPECT_EQ(FindEffect("X\\ST01", 0), -1);
  g_ColorEffectCount = 1000;  // a saved count past the table reads only the table
  EXPECT_EQ(FindEffect("X\\CG\\CGA01", 0), 2);
  ResetTable();
}

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& p) {
  return os << int(p.r) << "," << int(p.g) << "," << int(p.b);
}

// A masked picture of the given pixels in one row; the tone applied; its pixels read back, with
// the mask behind it checked unchanged.
std::vector<Rgb> Toned(const char* tone, const std::vector<Rgb>& in) {
  gamekit::Image image = gamekit::SolidImage(int32_t(in.size()), 1, 0, true);
  for (size_t x = 0; x < in.size(); ++x) {
    uint8_t* p = image.Pixel(int32_t(x), 0);
    p[0] = in[x].b;
    p[1] = in[x].g;
    p[2] = in[x].r;
    image.Mask(int32_t(x), 0) = uint8_t(x * 7);
  }
  std::vector<uint8_t> bmp = gamekit::PictureBytes(image);
  const std::vector<uint8_t> mask = gamekit::MaskBmp(image);
  ApplyEffect(tone, bmp.data(), bmp.size());
  EXPECT_TRUE(std::equal(mask.begin(), mask.end(), bmp.end() - mask.size())) << tone;
  std::vector<Rgb> out;
  for (size_t x = 0; x < in.size(); ++x) {
    uint8_t bgr[3];
    EXPECT_TRUE(gamekit::PicturePixel(bmp.data(), bmp.size(), int32_t(x), 0, bgr));
    out.push_back({bgr[2], bgr[1], bgr[0]});
  }
  return out;
}

TEST(BuiltInToneTest, EachToneChangesEveryPixelByItsFormula) {
  const Rgb p{200, 100, 50};
  struct Case {
    const char* tone;
    std::vector<Rgb> in, out;
  } cases[] = {
      {"NONE", {p}, {p}},
      {"NULL", {p}, {p}},
      {"MONO", {p, {1, 1, 0}}, {{117, 117, 117}, {1, 1, 1}}},
      {"REVMONO", {p, {255, 255, 255}}, {{133, 133, 133}, {2, 2, 2}}},
      {"TDOWN", {p, {1, 255, 2}}, {{100, 50, 25}, {0, 127, 1}}},
      {"BLACK", {p}, {{0, 0, 0}}},
      {"WHITE", {p}, {{255, 255, 255}}},
      {"NEGA", {p}, {{55, 155, 205}}},
      // SEPIA: red 240/255, green 200/255, blue 145/255 of the luma, truncated. The last two
      // pixels lie where the factors' precision decides a green value: as single-precision
      // constants they give 106 and 162 (as exact decimals 107 and 163).
      {"SEPIA",
       {{255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {128, 128, 128}, {18, 207, 84}, {192, 210, 238}},
       {{239, 200, 144}, {0, 0, 0}, {71, 59, 43}, {120, 100, 72}, {128, 106, 77}, {195, 162, 118}}},
      {"sepia", {p}, {p}},  // names are exact: an unknown name and no curve leave it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tone);
    EXPECT_EQ(Toned(c.tone, c.in), c.out);
  }
  // A header that claims more than the buffer holds leaves the buffer alone.
  std::vector<uint8_t> bmp = gamekit::ColourBmp(gamekit::SolidImage(4, 4, 0x808080));
  const std::vector<uint8_t> whole = bmp;
  ApplyEffect("NEGA", bmp.data(), bmp.size() - 1);
  EXPECT_EQ(bmp, whole);
}

class ToneCurveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = gfxtest::MakeGameFolder();
    ASSERT_FALSE(folder_.empty());
    std::filesystem::create_directories(folder_ + "/CG");
    plat::ClearDirectoryCache();
    for (size_t i = 0; i < kToneCurveSize; ++i) g_ToneCurve[i] = 0xEE;
  }
  bool Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const bool ok = gamekit::WriteBytes(folder_ + "/CG/" + name, bytes);
    plat::ClearDirectoryCache();
    return ok;
  }
  std::string folder_;
};

TEST_F(ToneCurveTest, AShortCurveFileKeepsTheRestOfTheCurveRead) {
  const gamekit::ToneCurve warm =
      gamekit::CurveOf([](int v) { return uint8_t(255 - v); }, [](int v) { return uint8_t(v / 2); },
                       [](int v) { return uint8_t(v); });
  std::vector<uint8_t> file = gamekit::ToneCurveFile(warm);
  file.resize(300);  // red whole, green's first 44 entries
  ASSERT_TRUE(Write("WARM.AMP", file));
  EXPECT_EQ(LoadToneCurveFile("WARM", g_ToneCurve), 300u);
  EXPECT_TRUE(std::equal(file.begin(), file.end(), g_ToneCurve));
  for (size_t i = 300; i < kToneCurveSize; ++i) ASSERT_EQ(g_ToneCurve[i], 0xEE) << i;
  // Applied: red by its table, green by what it holds (0xEE past entry 43), blue 0xEE.
  EXPECT_EQ(Toned("WARM", {{10, 20, 30}, {10, 100, 30}}),
            (std::vector<Rgb>{{245, 10, 0xEE}, {245, 0xEE, 0xEE}}));
  EXPECT_EQ(LoadToneCurveFile("MISSING", g_ToneCurve), 0u);
}

TEST_F(ToneCurveTest, ThePackFindsItsSetsByTheirInvertedNames) {
  auto level = [](int k) {
    return gamekit::CurveOf([k](int) { return uint8_t(k); }, [k](int) { return uint8_t(k + 1); },
                            [k](int) { return uint8_t(k + 2); });
  };
  const std::vector<std::pair<std::string, gamekit::ToneCurve>> sets = {
      {"DUSK", level(10)}, {"NIGHT", level(20)}, {"DAWN", level(30)}};
  ASSERT_TRUE(Write("TCP.TPF", gamekit::TonePack(sets)));
  EXPECT_EQ(LoadToneCurveFromPack("DAWN", g_ToneCurve), 1);  // the last used slot, K - 1
  EXPECT_EQ(g_ToneCurve[0], 30);
  EXPECT_EQ(g_ToneCurve[256], 31);
  EXPECT_EQ(g_ToneCurve[767], 32);
  EXPECT_EQ(Toned("NIGHT", {{1, 2, 3}}), (std::vector<Rgb>{{20, 21, 22}}));
  EXPECT_EQ(LoadToneCurveFromPack("DAW", g_ToneCurve), 0);
  EXPECT_EQ(LoadToneCurveFromPack("NOON", g_ToneCurve), 0);

  struct Damaged {
    const char* what;
    gamekit::TonePackOptions options;
    size_t cut;  // bytes kept (0: all)
  } damaged[] = {
      {"wrong identification", {"VESKA_TCPAC_IDENX", INT64_MIN}, 0},
      {"no sets", {"VESKA_TCPAC_IDENT", 0}, 0},
      {"64 sets", {"VESKA_TCPAC_IDENT", -64}, 0},
      {"a positive count", {"VESKA_TCPAC_IDENT", 3}, 0},
      {"the last set cut short", {}, 1304 + 3 * 768 - 1},
  };
  for (const Damaged& d : damaged) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> pack = gamekit::TonePack(sets, d.options);
    if (d.cut != 0) pack.resize(d.cut);
    ASSERT_TRUE(Write("TCP.TPF", pack));
    for (size_t i = 0; i < kToneCurveSize; ++i) g_ToneCurve[i] = 0xEE;
    EXPECT_EQ(LoadToneCurveFromPack("DAWN", g_ToneCurve), 0);
    EXPECT_EQ(g_ToneCurve[0], 0xEE);
  }
}

TEST_F(ToneCurveTest, ToneNamesThatAreNoPlainFileNamesAreNotLookedUp) {
  ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/OUT.AMP", std::vector<uint8_t>(768, 1)));
  ASSERT_TRUE(Write("SUB.AMP", std::vector<uint8_t>(768, 2)));
  plat::ClearDirectoryCache();
  for (const char* name : {"..\\OUT", "../OUT", "CG\\SUB", "X:SUB", "", "A..B"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(LoadToneCurveFile(name, g_ToneCurve), 0u);
    EXPECT_EQ(LoadToneCurveFromPack(name, g_ToneCurve), 0);
  }
  EXPECT_EQ(LoadToneCurveFile("SUB", g_ToneCurve), 768u);
}

TEST(CaptureEffectsTest, TheRecordTakesTheTableAndTheCountBesideThePagesVoiceFlag) {
  ResetTable();
  Put("CH0", 3, "SEPIA");
  Put("CGA", 3, "MONO");
  RewindSnapshot rec{};
  rec.effect_count = 0x10000;  // a voice flag already set
  CaptureColorEffects(&rec);
  EXPECT_EQ(rec.effect_count, 0x10002u);
  EXPECT_EQ(std::memcmp(rec.effects, g_ColorEffects, sizeof(rec.effects)), 0);
  ResetTable();
}

}  // namespace
