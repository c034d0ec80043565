// Shakes, slides, the background scroll and the character moves on a headless engine over the
// virtual clock, read from the draw log: the offsets of each step, where the moving characters
// stand and how they fade, how present characters make room and close up, and the slots at the
// end.
#include <gtest/gtest.h>

#include <filesystem>

#include "gamekit/scene_art.h"
#include "graphics/effect_loop.h"
#include "graphics/effects_test_support.h"
#include "save/options.h"

namespace {

using effecttest::Draw;
using scenetest::Path;

constexpr int32_t kDx = (800 - gamekit::kFigureWidth) / 2;  // a figure's placement words
constexpr int32_t kDy = 600 - gamekit::kFigureHeight;
constexpr uint32_t kOpaque = 0xFFFFFFFFu;

TransitionRecord Shake(int32_t duration, int32_t interval, uint8_t amp, bool vertical) {
  TransitionRecord r;
  r.x = duration;
  r.time = interval;
  r.amount = amp;
  r.mode = vertical ? 1 : 0;
  return r;
}

class MovesTest : public effecttest::EffectTest {
 protected:
  // The draw of leaf in frame k, or null.
  const Draw* DrawOf(size_t k, const char* leaf) const {
    for (const Draw& d : FrameDraws(k)) {
      if (d.leaf == leaf) return &d;
    }
    return nullptr;
  }
  // The x (offset) of each on-screen slot's picture, by leaf; "" for an empty slot.
  std::string Slots() const {
    std::string s;
    for (const OrderedSprite* ch : engine_->m_sceneA.ch) {
      if (!s.empty()) s += " ";
      s += ch->name[0] != '\0' ? std::string(PictureLeaf(ch->name)) + "@" + std::to_string(ch->x)
                               : "-";
    }
    return s;
  }
  void Alias(const char* from, const char* to) {
    std::filesystem::copy_file(folder_ + "/CG/" + from + ".IAF", folder_ + "/CG/" + to + ".IAF",
                               std::filesystem::copy_options::overwrite_existing);
    plat::ClearDirectoryCache();
  }
};

TEST_F(MovesTest, ShakesStepThroughTheirPatternAndEndAtRest) {
  Stand("STAND_A", "STAND_B", "STAND_C", "BGHILL1");
  // Interval 30 ms over 200 ms: steps at 0, 30, ... 180, then the final frame.
  struct Case {
    TransitionRecord record;
    bool characters;
    std::vector<int32_t> bg;  // the background's offset per step
    std::vector<int32_t> a;   // figure A's (in front, drawing list number 0)
    size_t frames;
  } cases[] = {
      {Shake(200, 30, 6, false), false, {-6, 0, 6, -6, 0, 6, -6}, {-6, 0, 6, -6, 0, 6, -6}, 8},
      {Shake(200, 30, 6, true), false, {-6, 0, 6, -6, 0, 6, -6}, {-6, 0, 6, -6, 0, 6, -6}, 8},
      {Shake(0, 30, 6, false), false, {}, {}, 1},
      {Shake(5, 0, 6, false), false, {-6, 0, 6, -6, 0}, {-6, 0, 6, -6, 0}, 6},  // interval 0: 1 ms
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.record.x << " " << c.record.time << " " << int(c.record.mode));
    effecttest::ClearLog();
    const uint32_t start = plat::NowMs();
    EXPECT_EQ(engine_->ShakeScreen(c.record), 0);
    ASSERT_EQ(Frames(), c.frames);
    const bool vertical = c.record.mode != 0;
    for (size_t k = 0; k < c.bg.size(); ++k) {
      const Draw* bg = DrawOf(k, "BGHILL1");
      const Draw* a = DrawOf(k, "STAND_A");
      ASSERT_TRUE(bg && a);
      EXPECT_EQ(vertical ? bg->y : bg->x, c.bg[k]) << k;
      EXPECT_EQ(vertical ? bg->x : bg->y, 0) << k;
      EXPECT_EQ((vertical ? a->y - kDy : a->x - kDx - g_CharX[1]), c.a[k]) << k;
    }
    const Draw* restA = DrawOf(c.frames - 1, "STAND_A");
    ASSERT_TRUE(restA);
    EXPECT_EQ(restA->x, kDx + g_CharX[1]);
    EXPECT_EQ(restA->y, kDy);
    EXPECT_GE(plat::NowMs() - start, uint32_t(c.record.x));
    EXPECT_EQ(g_EffectState, 0);
  }

  // Only the characters at the named positions shake, downward, neighbours out of phase; the
  // background stays. Keys: A 1, B 2, C 3 -> drawing list C, B, A.
  engine_->ClearSceneLayers();
  g_SceneLayers[0].position = 1;
  g_SceneLayers[1].position = 2;
  g_SceneLayers[2].position = 3;
  ScriptShowStanding("STAND_A", "STAND_B", "STAND_C", "BGHILL1", 0, 0, 0);
  TransitionRecord r = Shake(90, 30, 5, true);
  r.w = 1;  // A
  r.h = 5;  // C
  effecttest::ClearLog();
  engine_->ShakeCharacters(r);
  ASSERT_EQ(Frames(), 4u);
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(DrawOf(k, "BGHILL1")->y, 0);
    EXPECT_EQ(DrawOf(k, "STAND_B")->y, kDy);
    EXPECT_EQ(DrawOf(k, "STAND_C")->y - kDy, int32_t(5 * ((k + 0) % 3)));  // list number 0
    EXPECT_EQ(DrawOf(k, "STAND_A")->y - kDy, int32_t(5 * ((k + 2) % 3)));  // list number 2
    EXPECT_EQ(DrawOf(k, "STAND_A")->x, kDx + g_CharX[1]);
  }
}

TEST_F(MovesTest, ABandSlidesInBy8PixelsUntilItHasCrossedZero) {
  Stand("NULL", "NULL", "NULL", "BGHILL1");
  struct Case {
    int direction;
    int32_t width;
    size_t steps;
    float first, last;
  } cases[] = {
      {0, 800, 100, 800, 8},
      {1, 800, 100, -800, -8},
      {0, 804, 101, 804, 4},  // a width that is no multiple of 8
      {2, 800, 0, 0, 0},      // no slide: the final frame at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction << " " << c.width);
    g_ScreenWidth = c.width;
    effecttest::ClearLog();
    const uint32_t start = plat::NowMs();
    EXPECT_EQ(engine_->SlideInBandAt(c.direction, 120, 300, Path("STAND_B").c_str()), 0);
    g_ScreenWidth = 800;
    ASSERT_EQ(Frames(), c.steps + 1);
    if (c.steps > 0) {
      EXPECT_EQ(DrawOf(0, "STAND_B")->x, c.first);
      EXPECT_EQ(DrawOf(c.steps - 1, "STAND_B")->x, c.last);
      EXPECT_EQ(plat::NowMs() - start, uint32_t(c.steps * (200 / (c.width / 8))));
    }
    const Draw* final = DrawOf(c.steps, "STAND_B");
    ASSERT_TRUE(final);
    EXPECT_EQ(final->x, 0);
    EXPECT_EQ(final->y, 120);
    EXPECT_EQ(g_EffectState, 0);  // the slide state is the caller's
  }
}

TEST_F(MovesTest, AScrollEasesToItsTargetAndDoesNothingWhenItStandsThere) {
  Stand("NULL", "NULL", "NULL", "BGHILL1");
  effecttest::ClearLog();
  engine_->ScrollBackground(4);
  EXPECT_EQ(Frames(), 0u);
  EXPECT_EQ(g_EffectState, 0);
  g_BgScrollX = -80;
  g_BgScrollY = 40;
  engine_->ScrollBackground(2);
  ASSERT_EQ(Frames(), 5u);
  const float xs[4] = {0, -20, -40, -60};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(DrawOf(k, "BGHILL1")->x, xs[k]) << k;
    EXPECT_EQ(DrawOf(k, "BGHILL1")->y, -xs[k] / 2) << k;
  }
  EXPECT_EQ(DrawOf(4, "BGHILL1")->x, -80);
  g_BgScrollX = g_BgScrollY = 0;
}

// One character moved by its start and end codes in two steps (time 1): where each step draws
// it, its colour, and where it stands afterwards. STAND_B stands at the centre; STAND_A comes in.
TEST_F(MovesTest, MoveCodesPlaceAndFadeTheCharacter) {
  struct Case {
    const char* name;
    int32_t from, to;
    uint8_t fade;
    float x0, x1, y0, y1;      // draw positions of steps 0 and 1
    uint32_t c0, c1;           // colours of steps 0 and 1
    const char* slots;         // afterwards
  } cases[] = {
      {"STAND_B", 0, 1, 0, kDx + 0, kDx - 132, kDy, kDy, kOpaque, kOpaque, "- STAND_B@-264 -"},
      {"STAND_B", 0, 1, 1, kDx + 0, kDx - 132, kDy, kDy, kOpaque, kOpaque, "- STAND_B@-264 -"},
      {"STAND_A", 101, 2, 1, -220, -220 + 155, kDy, kDy, g_AlphaRamp[0], g_AlphaRamp[8],
       "STAND_A@-200 STAND_B@0 -"},
      {"STAND_A", 102, 4, 0, 2 * kDx + 800, kDx + 635, kDy, kDy, kOpaque, kOpaque,
       "STAND_B@0 STAND_A@180 -"},
      {"STAND_A", 103, 5, 0, kDx, kDx + 116, 2 * kDy + 600, kDy + 360, kOpaque, kOpaque,
       "STAND_B@0 STAND_A@232 -"},
      {"STAND_B", 3, 102, 1, kDx, kDx + 545, kDy, kDy, g_AlphaRamp[15], g_AlphaRamp[7], "- - -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.from << " -> " << c.to);
    Stand("NULL", "STAND_B", "NULL", "BGHILL1");
    TransitionRecord r;
    r.x = c.from;
    r.y = c.to;
    r.w = r.h = r.word4 = r.word5 = -1;
    r.waitKind = c.fade;
    r.time = 1;
    effecttest::ClearLog();
    engine_->MoveCharacters(Path(c.name).c_str(), nullptr, nullptr, r);
    ASSERT_EQ(Frames(), 3u);
    const Draw* s0 = DrawOf(0, c.name);
    const Draw* s1 = DrawOf(1, c.name);
    ASSERT_TRUE(s0 && s1);
    EXPECT_EQ(s0->x, c.x0);
    EXPECT_EQ(s1->x, c.x1);
    EXPECT_EQ(s0->y, c.y0);
    EXPECT_EQ(s1->y, c.y1);
    EXPECT_EQ(s0->colour, c.c0);
    EXPECT_EQ(s1->colour, c.c1);
    EXPECT_EQ(Slots(), c.slots);
    EXPECT_EQ(g_EffectState, 0);
    engine_->m_sceneA.ch[0]->Clear();
    engine_->m_sceneA.ch[1]->Clear();
    engine_->m_sceneA.ch[2]->Clear();
  }
}

TEST_F(MovesTest, PresentCharactersMakeRoomForNewOnesByTheirPlaces) {
  Alias("STAND_A", "STAND_D");
  Alias("STAND_C", "STAND_E");
  struct Case {
    const char* present[3];  // slots 1-3 as the scene record stands them
    int32_t codes[3];        // newcomers D and E at these positions (-1: not given)
    const char* slots;
  } cases[] = {
      {{"NULL", "STAND_B", "NULL"}, {2, -1}, "STAND_D@-200 STAND_B@180 -"},
      {{"NULL", "STAND_B", "NULL"}, {4, -1}, "STAND_B@-200 STAND_D@180 -"},
      {{"NULL", "STAND_B", "NULL"}, {5, -1}, "STAND_B@0 STAND_D@232 -"},
      {{"NULL", "STAND_B", "NULL"}, {1, 3}, "STAND_D@-264 STAND_E@0 STAND_B@232"},
      {{"NULL", "STAND_B", "NULL"}, {5, 1}, "STAND_E@-264 STAND_B@0 STAND_D@232"},
      {{"NULL", "STAND_B", "NULL"}, {3, 5}, "STAND_B@-264 STAND_D@0 STAND_E@232"},
      {{"NULL", "STAND_B", "NULL"}, {2, 4}, "STAND_D@-200 STAND_B@0 STAND_E@180"},
      {{"STAND_A", "NULL", "STAND_C"}, {1, -1}, "STAND_D@-264 STAND_A@0 STAND_C@232"},
      {{"STAND_A", "NULL", "STAND_C"}, {3, -1}, "STAND_A@-264 STAND_D@0 STAND_C@232"},
      {{"STAND_A", "NULL", "STAND_C"}, {5, -1}, "STAND_A@-264 STAND_C@0 STAND_D@232"},
      {{"STAND_A", "NULL", "STAND_C"}, {2, -1}, "STAND_A@-200 STAND_D@-200 STAND_C@180"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.present[0] << c.present[1] << c.present[2] << " "
                                    << c.codes[0] << "," << c.codes[1]);
    Stand(c.present[0], c.present[1], c.present[2], "BGHILL1");
    TransitionRecord r;
    r.x = c.codes[0];
    r.w = c.codes[1];
    r.word4 = -1;
    r.amount = 1;
    r.time = 0;
    const std::string d = Path("STAND_D"), e = Path("STAND_E");
    engine_->ChangeCharacters(d.c_str(), c.codes[1] >= 0 ? e.c_str() : nullptr, nullptr, r);
    EXPECT_EQ(Slots(), c.slots);
    EXPECT_EQ(g_EffectState, 0);
  }
}

TEST_F(MovesTest, AMoveToMakeRoomTakesHalfTheTimeBeforeTheNewcomerFadesIn) {
  Stand("NULL", "STAND_B", "NULL", "BGHILL1");
  TransitionRecord r;
  r.x = 2;
  r.w = r.word4 = -1;
  r.waitKind = 1;  // the newcomer fades in
  r.amount = 1;
  r.time = 2;
  effecttest::ClearLog();
  const uint32_t start = plat::NowMs();
  engine_->ChangeCharacters(Path("STAND_A").c_str(), nullptr, nullptr, r);
  // Two steps and a frame of B moving to position 4, then four steps and the final frame.
  ASSERT_EQ(Frames(), 8u);
  EXPECT_EQ(plat::NowMs() - start, 300u);
  EXPECT_EQ(DrawOf(0, "STAND_B")->x, kDx);
  EXPECT_EQ(DrawOf(1, "STAND_B")->x, kDx + 90);
  EXPECT_EQ(DrawOf(1, "STAND_A"), nullptr);
  EXPECT_EQ(DrawOf(2, "STAND_B")->x, kDx + 180);
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const Draw* a = DrawOf(3 + k, "STAND_A");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->colour, g_AlphaRamp[16 * k / 4]);
    EXPECT_EQ(a->scaleX, float(k + 1) / 4);
    EXPECT_EQ(DrawOf(3 + k, "STAND_B")->colour, kOpaque);
  }
  EXPECT_EQ(Slots(), "STAND_A@-200 STAND_B@180 -");
}

TEST_F(MovesTest, RemovingTheMiddleOfThreeClosesTheOthersUpToTwoAndFour) {
  Stand("STAND_A", "STAND_B", "STAND_C", "BGHILL1");
  TransitionRecord r;
  r.waitKind = 1;  // the leaving one fades out
  r.amount = 1;
  r.time = 2;
  effecttest::ClearLog();
  EXPECT_EQ(engine_->RemoveCharacters(Path("STAND_B").c_str(), nullptr, nullptr, r), 0);
  ASSERT_EQ(Frames(), 8u);  // four squeezing steps and a frame, two closing steps and a frame
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const Draw* b = DrawOf(k, "STAND_B");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->scaleX, float(3 - k) / 4);
    EXPECT_EQ(b->colour, g_AlphaRamp[15 - 16 * k / 4]);
  }
  EXPECT_EQ(DrawOf(4, "STAND_B"), nullptr);
  EXPECT_EQ(Slots(), "STAND_A@-200 - STAND_C@180");
  EXPECT_EQ(engine_->m_sceneA.ch[0]->m_key, 1);
  EXPECT_EQ(engine_->m_sceneA.ch[2]->m_key, 2);

  // With OVERLAP 0 the removal and the closing up jump to their end.
  g_EffectSpeed = 0;
  effecttest::ClearLog();
  engine_->RemoveCharacters(Path("STAND_C").c_str(), nullptr, nullptr, r);
  EXPECT_EQ(Frames(), 2u);
  EXPECT_EQ(Slots(), "STAND_A@0 - -");
  g_EffectSpeed = 100;
}

TEST_F(MovesTest, NewcomersWithoutAPlaceLeaveNothingBehind) {
  Alias("STAND_A", "STAND_D");
  Alias("STAND_B", "STAND_E");
  Stand("STAND_A", "STAND_B", "STAND_C", "BGHILL1");
  TransitionRecord r;
  r.x = 2;
  r.w = 4;
  r.word4 = 0;
  r.amount = 1;
  r.time = 1;
  engine_->ChangeCharacters(Path("STAND_D").c_str(), Path("STAND_E").c_str(), nullptr, r);
  EXPECT_EQ(Slots(), "STAND_A@-264 STAND_B@0 STAND_C@232");
  for (const OrderedSprite* ch : engine_->m_sceneB.ch) EXPECT_EQ(ch->name[0], '\0');

  // A move of a newcomer with every next slot taken skips it.
  for (OrderedSprite* ch : engine_->m_sceneB.ch) {
    engine_->LoadImageToWork(Path("STAND_C").c_str());
    ch->Create(g_Device, "HELD", engine_->m_workBmp, sizeof(engine_->m_workBmp), 0, 0, 0, 0);
  }
  engine_->m_sceneA.ch[2]->Clear();
  scenetest::Calls().clear();
  TransitionRecord m;
  m.x = 101;
  m.y = 5;
  m.w = m.h = m.word4 = m.word5 = -1;
  m.time = 1;
  engine_->MoveCharacters(Path("STAND_D").c_str(), nullptr, nullptr, m);
  EXPECT_EQ(Loads("STAND_D"), 0);
  EXPECT_EQ(Slots(), "STAND_A@-264 STAND_B@0 -");
}

TEST_F(MovesTest, ArrangingMovesCharactersToTheStandardPlacesForTheirCount) {
  Stand("STAND_A", "NULL", "STAND_C", "BGHILL1");  // two: at 2 and 4 already
  effecttest::ClearLog();
  engine_->ArrangeCharacters();
  EXPECT_EQ(Frames(), 0u);
  engine_->m_sceneA.ch[0]->SetPos(g_CharX[1], 0);
  engine_->m_sceneA.ch[2]->SetPos(g_CharX[5], 0);
  engine_->ArrangeCharacters();
  EXPECT_EQ(Frames(), 3u);  // time 1: two steps and the final frame
  EXPECT_EQ(Slots(), "STAND_A@-200 - STAND_C@180");
}

}  // namespace
