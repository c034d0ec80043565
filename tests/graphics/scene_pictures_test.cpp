// The engine's scene methods on a headless engine over the gamekit scene pictures: which set a
// time builds, what is cleared, loaded and drawn, the scene from its records with the pictures a
// slot change keeps, and the effects' final states.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gamekit/picture_writer.h"
#include "graphics/gfx_engine_pictures.h"
#include "graphics/halve_colours.h"
#include "graphics/scene_test_support.h"
#include "graphics/thumbnail.h"
#include "save/save_flow.h"
#include "script/transition_record.h"

namespace {

using scenetest::Calls;
using scenetest::Path;
using scenetest::Rgb;

constexpr uint32_t kOpaque = 0xFFFFFFFFu;
constexpr uint32_t kClothesA = 0xC03C48, kClothesB = 0x3C5AB0, kClothesC = 0x3A8A5A;

TransitionRecord Timed(int32_t time, uint8_t filter = 0) {
  TransitionRecord r;
  r.w = 800;
  r.h = 600;
  r.time = time;
  r.filter = filter;
  return r;
}

class ScenePicturesTest : public scenetest::SceneTest {
 protected:
  // A character in each slot of both sets.
  void FillBothSets() {
    for (SceneSet* set : {&engine_->m_sceneA, &engine_->m_sceneB}) {
      for (int i = 0; i < 3; ++i) {
        engine_->LoadImageToWork(Path("STAND_A").c_str());
        set->ch[i]->Create(g_Device, "OLD", engine_->m_workBmp, sizeof(engine_->m_workBmp), 0, 0,
                           0, 0);
        set->ch[i]->m_key = i + 1;
      }
    }
  }
  int Named(const SceneSet& set) const {
    int n = 0;
    for (const OrderedSprite* ch : set.ch) n += ch->name[0] != '\0';
    return n;
  }
  uint32_t Day(int x, int y) const {
    return Rgb(gamekit::BackdropImage(gamekit::Backdrop::kHillDay, 800, 600), x, y);
  }
};

TEST_F(ScenePicturesTest, TheTimeDecidesWhichSetABackgroundGoesTo) {
  const std::string day = Path("BGHILL1");
  struct Case {
    int32_t time;
    bool onScreen;    // the background ends on screen
    int namedA, namedB;  // characters left in each set
    int crossfades;
    int frames;
  } cases[] = {
      {0, true, 0, 3, 0, 1},
      {-1, false, 3, 0, 0, 0},
      {5, true, 0, 0, 1, 11},  // ten crossfade steps and the final frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    engine_->ClearSceneLayers();
    engine_->m_sceneB.bg->Clear();
    FillBothSets();
    Calls().clear();
    const uint64_t presents = Presents();
    EXPECT_EQ(engine_->SetBackground(day.c_str(), Timed(c.time)), 0);
    EXPECT_EQ(std::string(engine_->m_sceneA.bg->name), c.onScreen ? day : "");
    EXPECT_EQ(std::string(engine_->m_sceneB.bg->name), c.onScreen ? "" : day);
    EXPECT_EQ(c.onScreen ? engine_->m_sceneA.bg->m_colour : engine_->m_sceneB.bg->m_colour,
              c.onScreen ? kOpaque : 0u);
    EXPECT_EQ(Named(engine_->m_sceneA), c.namedA);
    EXPECT_EQ(Named(engine_->m_sceneB), c.namedB);
    EXPECT_EQ(Count("CrossfadeScene"), c.crossfades);
    EXPECT_EQ(Presents(), presents + c.frames);
    if (c.onScreen) {
      EXPECT_EQ(Pixel(10, 10), Day(10, 10));
    }
  }
}

TEST_F(ScenePicturesTest, TheSameBackgroundAndFilterLoadOnceButStillClearAndRender) {
  const std::string day = Path("BGHILL1");
  engine_->SetBackground(day.c_str(), Timed(0));
  FillBothSets();
  const uint64_t presents = Presents();
  engine_->SetBackground(day.c_str(), Timed(0));
  EXPECT_EQ(Loads("BGHILL1"), 1);
  EXPECT_EQ(Named(engine_->m_sceneA), 0);
  EXPECT_EQ(Presents(), presents + 1);

  // Another filter loads again, at half brightness.
  engine_->SetBackground(day.c_str(), Timed(0, 1));
  EXPECT_EQ(Loads("BGHILL1"), 2);
  EXPECT_EQ(engine_->m_bgFilter, 1);
  const uint32_t full = Day(10, 10);
  EXPECT_EQ(Pixel(10, 10), (full >> 1) & 0x7F7F7F);
}

TEST_F(ScenePicturesTest, ACentreCharacterAtOnceTakesTheMiddleSlotAlone) {
  TransitionRecord r = Timed(0);
  r.x = g_CharX[3];
  const std::string b = Path("STAND_B");
  engine_->SetBackground(Path("BGHILL1").c_str(), Timed(0));
  FillBothSets();
  const uint64_t presents = Presents();
  EXPECT_EQ(engine_->SetCentreCharacter(b.c_str(), r), 0);
  const OrderedSprite& centre = *engine_->m_sceneA.ch[1];
  EXPECT_EQ(std::string(centre.name), b);
  EXPECT_EQ(centre.m_key, 1);
  EXPECT_EQ(centre.dx, (800 - gamekit::kFigureWidth) / 2);
  EXPECT_EQ(centre.dy, 600 - gamekit::kFigureHeight);
  EXPECT_EQ(centre.m_colour, kOpaque);
  EXPECT_EQ(Named(engine_->m_sceneA), 1);
  EXPECT_EQ(Presents(), presents + 1);
  EXPECT_EQ(Pixel(400, scenetest::kTorsoY), kClothesB);

  // Prepared (-1): the next set holds it, the screen stays.
  const uint64_t before = Presents();
  r.time = -1;
  engine_->SetCentreCharacter(Path("STAND_C").c_str(), r);
  EXPECT_EQ(std::string(engine_->m_sceneB.ch[1]->name), Path("STAND_C"));
  EXPECT_EQ(Named(engine_->m_sceneB), 1);
  EXPECT_EQ(std::string(engine_->m_sceneA.ch[1]->name), b);
  EXPECT_EQ(Presents(), before);
}

TEST_F(ScenePicturesTest, BlackIsLoadedAgainEvenWhenItIsShown) {
  engine_->SetBackground(Path("BLACK").c_str(), Timed(0));
  engine_->SetBackgroundBlack();
  engine_->SetBackgroundBlack();
  EXPECT_EQ(Loads("BLACK"), 3);
  EXPECT_EQ(std::string(engine_->m_sceneA.bg->name), Path("BLACK"));
  EXPECT_EQ(Pixel(400, 300), 0x000000u);
}

// The scene record of three slots and a background through the display routine, built at once.
void Stand(const char* c1, const char* c2, const char* c3, const char* bg, int32_t t = 0,
           int32_t p = 0) {
  ScriptShowStanding(c1, c2, c3, bg, t, p, 0);
}

TEST_F(ScenePicturesTest, ASceneFromItsRecordsStandsByCountAndDepth) {
  g_SceneLayers[0].position = 2;
  g_SceneLayers[1].position = 1;
  g_SceneLayers[2].position = 3;
  Stand("STAND_A", "STAND_B", "STAND_C", "BGHILL1");
  const int32_t offsets[3] = {g_CharX[1], g_CharX[3], g_CharX[5]};
  const int32_t keys[3] = {2, 1, 3};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(engine_->m_sceneA.ch[i]->x, offsets[i]) << i;
    EXPECT_EQ(engine_->m_sceneA.ch[i]->m_key, keys[i]) << i;
    EXPECT_EQ(g_SceneLayers[i].x, offsets[i] + kScreenCentreX) << i;
  }
  EXPECT_EQ(Pixel(scenetest::FigureX(g_CharX[1]), scenetest::kTorsoY), kClothesA);
  EXPECT_EQ(Pixel(scenetest::FigureX(g_CharX[3]), scenetest::kTorsoY), kClothesB);
  EXPECT_EQ(Pixel(scenetest::FigureX(g_CharX[5]), scenetest::kTorsoY), kClothesC);
  EXPECT_EQ(Count("CrossfadeScene"), 0);

  // A named slot with depth code 0 (possible in saved data) is loaded but never drawn.
  g_SceneLayers[1].position = 0;
  Stand("STAND_A", "STAND_C", "STAND_B", "BGHILL1");
  EXPECT_EQ(engine_->m_sceneA.ch[1]->m_key, 0);
  EXPECT_EQ(Pixel(scenetest::FigureX(g_CharX[3]), scenetest::kTorsoY),
            Day(scenetest::FigureX(g_CharX[3]), scenetest::kTorsoY));
}

// What the moves leave on screen is what the scene built again from its records shows (a load
// rebuilds it so), and what the save thumbnail composes: each character where she stood and in
// the scene, also at places that placing by count never gives.
TEST_F(ScenePicturesTest, CharactersTheMovesLeftStandWhereTheyStoodWhenBuiltFromTheRecords) {
  struct Mover {
    const char* name;
    int32_t from, to;  // position codes
    uint32_t clothes;
  };
  struct Case {
    const char* what;
    std::vector<Mover> movers;  // in one move
  } cases[] = {
      {"one walks in to the centre", {{"STAND_B", 102, 3, kClothesB}}},
      {"one comes to the left of the centre", {{"STAND_A", 101, 2, kClothesA}}},
      {"two at the ends", {{"STAND_A", 101, 1, kClothesA}, {"STAND_C", 102, 5, kClothesC}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stand("NULL", "NULL", "NULL", "BGHILL1");
    TransitionRecord r;
    int32_t* ends[3][2] = {{&r.x, &r.y}, {&r.w, &r.h}, {&r.word4, &r.word5}};
    std::string paths[3];
    for (size_t k = 0; k < c.movers.size(); ++k) {
      *ends[k][0] = c.movers[k].from;
      *ends[k][1] = c.movers[k].to;
      paths[k] = Path(c.movers[k].name);
    }
    auto path = [&](int k) { return paths[k].empty() ? nullptr : paths[k].c_str(); };
    engine_->MoveCharacters(path(0), path(1), path(2), r);
    engine_->RecordSceneCharacters();
    ComposeThumbnail();
    for (const Mover& m : c.movers) {
      uint8_t bgr[3];
      ASSERT_TRUE(gamekit::PicturePixel(g_ThumbBmp, sizeof(g_ThumbBmp),
                                        scenetest::FigureX(g_CharX[m.to]), scenetest::kTorsoY, bgr));
      EXPECT_EQ(uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | bgr[0], m.clothes) << m.name;
    }

    // The save keeps the records; the loader clears the screen, takes them back and rebuilds.
    SceneLayer saved[kSceneLayerCount];
    std::memcpy(saved, g_SceneLayers, sizeof saved);
    engine_->SetBackgroundBlack();
    std::memcpy(g_SceneLayers, saved, sizeof saved);
    RebuildScene(10);
    for (const Mover& m : c.movers) {
      EXPECT_EQ(Pixel(scenetest::FigureX(g_CharX[m.to]), scenetest::kTorsoY), m.clothes) << m.name;
    }
  }

  // A slot stands at its own x only while it names the picture the moves left there: STAND_A
  // and STAND_C were left in slots 1 and 2.
  Stand("STAND_B", "STAND_C", "NULL", "BGHILL1");
  EXPECT_EQ(engine_->m_sceneA.ch[0]->x, g_CharX[2]);
  EXPECT_EQ(engine_->m_sceneA.ch[1]->x, g_CharX[5]);
}

TEST_F(ScenePicturesTest, PicturesThatKeepTheirPlaceAreNotLoadedAgain) {
  for (SceneLayer& l : g_SceneLayers) l.position = 1;
  struct Step {
    const char* what;
    const char* slots[3];
    int loads;  // character loads of this step
  } steps[] = {
      {"two characters", {"STAND_A", "NULL", "STAND_C"}, 2},
      {"slot 1 to 2 keeps x 200", {"NULL", "STAND_A", "STAND_C"}, 0},
      {"rotation of all three pointers", {"STAND_A", "STAND_C", "NULL"}, 0},
      {"one picture in two slots", {"STAND_C", "STAND_C", "NULL"}, 1},
      {"back to one of each", {"STAND_A", "NULL", "STAND_C"}, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Calls().clear();
    Stand(s.slots[0], s.slots[1], s.slots[2], "BGHILL1");
    EXPECT_EQ(Loads("STAND_A") + Loads("STAND_C"), s.loads);
    for (int i = 0; i < 3; ++i) {
      const OrderedSprite& ch = *engine_->m_sceneA.ch[i];
      if (std::strcmp(s.slots[i], "NULL") == 0) {
        EXPECT_EQ(ch.name[0], '\0') << i;
      } else {
        EXPECT_EQ(std::string(ch.name), Path(s.slots[i])) << i;
        EXPECT_EQ(ch.x, g_SceneLayers[i].x - kScreenCentreX) << i;
      }
    }
    // Every slot holds its own picture object: none was handed to two slots.
    EXPECT_NE(engine_->m_sceneA.ch[0], engine_->m_sceneA.ch[1]);
    EXPECT_NE(engine_->m_sceneA.ch[1], engine_->m_sceneA.ch[2]);
    EXPECT_NE(engine_->m_sceneA.ch[0], engine_->m_sceneA.ch[2]);
  }
}

TEST_F(ScenePicturesTest, ATimedSceneIsBuiltNextAndSwappedIn) {
  for (SceneLayer& l : g_SceneLayers) l.position = 1;
  int shownFlag = -1;
  static int* flag = nullptr;
  flag = &shownFlag;
  g_DimLinks.set_msg_layer_shown = [](MsgLayer*, int shown) { *flag = shown; };
  struct Case {
    int32_t t, p;
    int crossfades;
    int32_t recordTime;
    uint8_t amount;
  } cases[] = {{0, 10, 1, 10, 255}, {1, 10, 1, 10, 0}, {1, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.t) + "/" + std::to_string(c.p));
    Stand("NULL", "NULL", "NULL", "BLACK");
    Calls().clear();
    g_SceneUnchanged = 1;
    shownFlag = -1;
    Stand("STAND_A", "NULL", "NULL", "BGHILL1", c.t, c.p);
    EXPECT_EQ(Count("CrossfadeScene"), c.crossfades);
    if (const SceneCall* x = Last("CrossfadeScene")) {
      EXPECT_EQ(x->record.time, c.recordTime);
      EXPECT_EQ(x->record.amount, c.amount);
    }
    EXPECT_EQ(shownFlag, 1);
    EXPECT_EQ(std::string(engine_->m_sceneA.bg->name), Path("BGHILL1"));
    EXPECT_EQ(std::string(engine_->m_sceneA.ch[0]->name), Path("STAND_A"));
    EXPECT_EQ(engine_->m_sceneA.ch[0]->m_colour, kOpaque);
    EXPECT_EQ(Pixel(scenetest::FigureX(g_CharX[1]), scenetest::kTorsoY), kClothesA);
    g_SceneUnchanged = 0;
  }
  g_DimLinks.set_msg_layer_shown = nullptr;
}

TEST_F(ScenePicturesTest, TheLayerToneIsRecordedAsApplied) {
  struct Case {
    const char* effect;
    const char* applied;
  } cases[] = {{"NULL", "NULL"}, {"NONE", "NULL"}, {"", "NULL"}, {"SEPIA", "SEPIA"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    SceneLayer& bg = g_SceneLayers[kBgLayer];
    CopyNameCut(bg.effect, sizeof(bg.effect), c.effect);
    CopyNameCut(bg.appliedEffect, sizeof(bg.appliedEffect), "STALE");
    engine_->SetBackgroundBlack();
    EXPECT_STREQ(bg.appliedEffect, c.applied);
  }
}

TEST_F(ScenePicturesTest, TheRecordTakesTheLeavesOfTheCharactersOnScreen) {
  for (SceneLayer& l : g_SceneLayers) l.position = 1;
  Stand("STAND_A", "NULL", "STAND_C", "BGHILL1");
  CopySceneName(g_SceneLayers[0].name, "X");
  CopySceneName(g_SceneLayers[1].name, "Y");
  engine_->RecordSceneCharacters();
  EXPECT_STREQ(g_SceneLayers[0].name, "STAND_A");
  EXPECT_STREQ(g_SceneLayers[1].name, "NULL");
  EXPECT_STREQ(g_SceneLayers[2].name, "STAND_C");
}

TEST_F(ScenePicturesTest, EffectsEndInTheirFinalState) {
  // A scene change builds the next set from the records: two characters stand at 2 and 4.
  StoreScenePath(g_SceneLayers[kBgLayer], "BGHILL1");
  const char* names[3] = {"STAND_A", "NULL", "STAND_C"};
  for (int i = 0; i < 3; ++i) {
    CopySceneName(g_SceneLayers[i].name, names[i]);
    StoreScenePath(g_SceneLayers[i], names[i]);
    g_SceneLayers[i].position = static_cast<uint8_t>(i + 1);
  }
  TransitionRecord r = Timed(10);
  EXPECT_EQ(engine_->ChangeScene(r), 0);
  EXPECT_EQ(engine_->m_sceneA.ch[0]->x, g_CharX[2]);
  EXPECT_EQ(engine_->m_sceneA.ch[2]->x, g_CharX[4]);
  EXPECT_EQ(engine_->m_sceneA.ch[2]->m_key, 3);
  EXPECT_EQ(engine_->m_sceneA.ch[1]->name[0], '\0');
  EXPECT_EQ(Pixel(scenetest::FigureX(g_CharX[4]), scenetest::kTorsoY), kClothesC);

  // The background replaced in place clears the characters.
  engine_->CrossfadeBackground(Path("BGROOM1").c_str(), 5);
  EXPECT_EQ(std::string(engine_->m_sceneA.bg->name), Path("BGROOM1"));
  EXPECT_EQ(Named(engine_->m_sceneA), 0);

  // The band picture stands at its place.
  engine_->SlideInBandAt(0, 100, 200, Path("STAND_B").c_str());
  EXPECT_EQ(engine_->m_overlay.y, 100);
  EXPECT_EQ(engine_->m_overlay.m_colour, kOpaque);

  // The scroll reaches its target in six steps and a final frame; at the target nothing is drawn.
  g_BgScrollX = -40;
  uint64_t presents = Presents();
  engine_->ScrollBackground(3);
  EXPECT_EQ(engine_->m_sceneA.bg->x, -40);
  EXPECT_EQ(Presents(), presents + 7);
  presents = Presents();
  engine_->ScrollBackground(3);
  EXPECT_EQ(Presents(), presents);
  g_BgScrollX = 0;
}

TEST(HalveBmpColoursTest, HalvesOnlyInsideThePictureAndItsPalette) {
  // 24-bit 3 x 3: 27 pixel bytes, three blocks of 8 and a tail of 3 that stays; 7 x 1: 21
  // bytes, two blocks and a tail of 5.
  for (int32_t w : {3, 7}) {
    SCOPED_TRACE(w);
    const int32_t h = w == 3 ? 3 : 1;
    std::vector<uint8_t> bytes = gamekit::ColourBmp(gamekit::SolidImage(w, h, 0xFFFFFF));
    const size_t blocks = size_t(w) * h * 3 / 8 * 8;
    HalveBmpColours(bytes.data(), bytes.size());
    for (size_t i = 54; i < 54 + blocks; ++i) EXPECT_EQ(bytes[i], 0x7F) << i;
    for (size_t i = 54 + blocks; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0xFF) << i;
  }
  gamekit::Image image = gamekit::SolidImage(3, 3, 0xFFFFFF);

  // 8-bit: the palette's colours halved, the pixel bytes and the reserved bytes kept.
  std::vector<uint8_t> mask = gamekit::MaskBmp(gamekit::SolidImage(4, 2, 0, true));
  for (size_t i = 54; i < 54 + 1024; ++i) mask[i] = 0xF0;
  const std::vector<uint8_t> before = mask;
  mask[46] = mask[47] = 0;  // colours used 0: all 256
  HalveBmpColours(mask.data(), mask.size());
  for (int e = 0; e < 256; ++e) {
    EXPECT_EQ(mask[54 + e * 4], 0x78);
    EXPECT_EQ(mask[57 + e * 4], 0xF0);
  }
  // A colours-used count above 256 halves 256 entries and nothing after them.
  std::vector<uint8_t> big = before;
  big[46] = 0x2C;
  big[47] = 0x01;  // 300
  HalveBmpColours(big.data(), big.size());
  EXPECT_EQ(big[54 + 255 * 4], 0x78);
  EXPECT_EQ(std::vector<uint8_t>(big.begin() + 1078, big.end()),
            std::vector<uint8_t>(before.begin() + 1078, before.end()));

  // Headers that claim more than the buffer holds leave it alone.
  std::vector<uint8_t> cut = gamekit::ColourBmp(image);
  const std::vector<uint8_t> whole = cut;
  HalveBmpColours(cut.data(), cut.size() - 1);
  EXPECT_EQ(cut, whole);
  HalveBmpColours(cut.data(), 20);
  EXPECT_EQ(cut, whole);
}

}  // namespace
