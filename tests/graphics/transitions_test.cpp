// The transitions on a headless engine over the virtual clock: the crossfade's steps and what
// each step draws, the change pictures, input and the finish state ending a transition, the
// paced loops that drop late steps, the timed wait, the overlap of two pictures and the sound
// fades a transition carries.
#include <gtest/gtest.h>

#include <filesystem>

#include "gamekit/effect_files.h"
#include "gamekit/menu_strings_writer.h"
#include "gamekit/scene_art.h"
#include "graphics/change_pictures.h"
#include "graphics/effects_test_support.h"
#include "graphics/transition_sound.h"
#include "save/options.h"
#include "shell/utilities.h"

namespace {

using effecttest::Sequence;
using scenetest::Path;

TransitionRecord Timed(int32_t time, uint8_t waitKind = 0) {
  TransitionRecord r;
  r.w = 800;
  r.h = 600;
  r.time = time;
  r.waitKind = waitKind;
  return r;
}

class TransitionsTest : public effecttest::EffectTest {
 protected:
  // A copy of a scene picture under another name (the leaf decides how a transition treats it).
  void Alias(const char* from, const char* to) {
    std::filesystem::copy_file(folder_ + "/CG/" + from + ".IAF", folder_ + "/CG/" + to + ".IAF",
                               std::filesystem::copy_options::overwrite_existing);
    plat::ClearDirectoryCache();
  }
  // The day hill with figure A standing left, then next the background bg with figure C at the
  // centre, prepared.
  void PrepareChange(const char* bg) {
    Stand("STAND_A", "NULL", "NULL", "BGHILL1");
    TransitionRecord prepare = Timed(-1);
    prepare.x = g_CharX[3];
    engine_->SetBackgroundAndCharacter(Path(bg).c_str(), Path("STAND_C").c_str(), prepare);
  }
};

TEST_F(TransitionsTest, ACrossfadeTakesTwoStepsOfFiftyMillisecondsPerScaledTenth) {
  struct Case {
    int32_t overlap, time;
    bool active;
    int32_t scaled;   // written back into the record
    size_t frames;    // steps and the final frame
    uint32_t ms;
  } cases[] = {
      {100, 3, true, 3, 7, 300},
      {50, 3, true, 1, 3, 100},
      {0, 3, true, 0, 1, 0},     // OVERLAP 0: the final frame at once
      {100, 3, false, 3, 1, 0},  // an inactive window: straight to the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.overlap << " " << c.active);
    PrepareChange("BGROOM1");
    g_EffectSpeed = c.overlap;
    g_WindowActive = c.active ? 1 : 0;
    effecttest::ClearLog();
    const uint32_t start = plat::NowMs();
    TransitionRecord r = Timed(c.time);
    engine_->CrossfadeScene(r);
    EXPECT_EQ(r.time, c.scaled);
    EXPECT_EQ(Frames(), c.frames);
    EXPECT_EQ(plat::NowMs() - start, c.ms);
    EXPECT_EQ(g_EffectState, 0);
    EXPECT_EQ(std::string(engine_->m_sceneA.bg->name), Path("BGROOM1"));
    EXPECT_EQ(std::string(engine_->m_sceneA.ch[1]->name), Path("STAND_C"));
    EXPECT_EQ(engine_->m_sceneA.ch[0]->name[0], '\0');
    // The same settings make the timed wait as long as the crossfade, or 0 ms.
    TransitionRecord w = Timed(c.time);
    const uint32_t before = plat::NowMs();
    engine_->TransitionWait(0, w);
    EXPECT_EQ(plat::NowMs() - before, c.active ? uint32_t(c.overlap * c.time) : 0u);
    g_WindowActive = 1;
    g_EffectSpeed = 100;
  }
}

TEST_F(TransitionsTest, EachStepDrawsOldAndNewByTheKindOfTheNextBackground) {
  Alias("BGROOM1", "BASEROOM");
  // Time 2: four steps, a = 0, 63, 127, 191. Step 1 (a = 63) and the final frame.
  struct Case {
    const char* next;
    const char* step0;
    const char* step1;
  } cases[] = {
      {"BGROOM1", "BGHILL1:FFFFFFFF STAND_A:FFFFFFFF",
       "BGHILL1:FFFFFFFF BGROOM1:3FFFFFFF STAND_A:C0FFFFFF STAND_C:3FFFFFFF"},
      {"WHITE", "BGHILL1:FFFFFFFF STAND_A:FFFFFFFF",
       "BGHILL1:FFFFFFFF STAND_A:FFFFFFFF STAND_C:3FFFFFFF WHITE:3FFFFFFF"},
      {"BLACK", "BGHILL1:FFFFFFFF STAND_A:FFFFFFFF",
       "BGHILL1:FFFFFFFF BLACK:3FFFFFFF STAND_A:FFC0C0C0 STAND_C:3FFFFFFF"},
      {"BASEROOM", "BGHILL1:FFFFFFFF STAND_A:FFFFFFFF",
       "BGHILL1:FFFFFFFF BASEROOM:3FFFFFFF STAND_A:FFC0C0C0 STAND_C:3FFFFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    PrepareChange(c.next);
    effecttest::ClearLog();
    TransitionRecord r = Timed(2);
    EXPECT_EQ(engine_->CrossfadeScene(r), 0);
    ASSERT_EQ(Frames(), 5u);
    EXPECT_EQ(Sequence(FrameDraws(0)), c.step0);
    EXPECT_EQ(Sequence(FrameDraws(1)), c.step1);
    EXPECT_EQ(Sequence(FrameDraws(4)), std::string(c.next) + ":FFFFFFFF STAND_C:FFFFFFFF");
  }
}

// Opaque where both figures are opaque, else transparent: the change picture of figure B turning
// into figure C at the centre.
TEST_F(TransitionsTest, ACharacterReplacedByAnotherPictureOfItselfKeepsTheSharedPixelsSolid) {
  Stand("NULL", "STAND_B", "NULL", "BGHILL1");
  TransitionRecord prepare = Timed(-1);
  prepare.x = g_CharX[3];
  engine_->SetCentreCharacter(Path("STAND_C").c_str(), prepare);
  engine_->ChangeTextures();
  const OrderedSprite& change = engine_->m_change[1];
  ASSERT_STREQ(change.name, "TMP");
  const int32_t fx = (800 - gamekit::kFigureWidth) / 2, fy = 600 - gamekit::kFigureHeight;
  EXPECT_EQ(change.x + change.dx, fx);
  EXPECT_EQ(change.y + change.dy, fy);
  ASSERT_EQ(change.iw, gamekit::kFigureWidth);
  ASSERT_EQ(change.ih, gamekit::kFigureHeight);
  gamekit::Image b = gamekit::FigureImage(1), c = gamekit::FigureImage(2);
  const uint32_t* texels = change.m_texture->Pixels();
  int solid = 0, clear = 0;
  for (int32_t y = 0; y < change.ih; ++y) {
    for (int32_t x = 0; x < change.iw; ++x) {
      const uint32_t t = texels[size_t(y) * change.m_texture->Width() + x];
      const bool both = b.Mask(x, y) == 0 && c.Mask(x, y) == 0;
      if (both) {
        const uint8_t* p = b.Pixel(x, y);
        ASSERT_EQ(t, 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0])
            << x << "," << y;
        ++solid;
      } else {
        ASSERT_EQ(t >> 24, 0u) << x << "," << y;
        ++clear;
      }
    }
  }
  EXPECT_GT(solid, 0);
  EXPECT_GT(clear, 0);

  // During the crossfade it lies under the fading old figure; the swap drops it.
  effecttest::ClearLog();
  TransitionRecord r = Timed(1);
  engine_->CrossfadeScene(r);
  EXPECT_EQ(Sequence(FrameDraws(1)), "BGHILL1:FFFFFFFF TMP:FFFFFFFF STAND_B:80FFFFFF STAND_C:7FFFFFFF");
  EXPECT_EQ(engine_->m_change[1].name[0], '\0');

  // Pictures whose leaf begins "VSTB" never get one.
  Alias("STAND_B", "VSTB_B1");
  Alias("STAND_C", "VSTB_B2");
  Stand("NULL", "VSTB_B1", "NULL", "BGHILL1");
  engine_->SetCentreCharacter(Path("VSTB_B2").c_str(), prepare);
  engine_->ChangeTextures();
  EXPECT_EQ(engine_->m_change[1].name[0], '\0');
}

TEST_F(TransitionsTest, AClickOfTheWaitKindEndsTheCrossfadeSwappedWithItsSoundFinished) {
  effecttest::RecordedSound sound;
  // Music fading out before a switch to music 9; the voice effect fading in.
  g_BgmNo = 4;
  g_BgmFade = Fade::kOutSwitch;
  g_BgmFadeCtl = FadeControl{20, 10, -1000, 0};
  g_BgmQueued = QueuedSound{9, 1, 0};
  g_VseFade = Fade::kIn;
  g_VseFadeCtl = FadeControl{10, 5, -500, 0};
  PrepareChange("BGROOM1");
  effecttest::ClearLog();
  const uint32_t t0 = plat::NowMs();
  At(t0 + 2 * 50 + 20, effecttest::kClick);  // inside the wait of the third step
  TransitionRecord r = Timed(5, 1);
  EXPECT_EQ(engine_->CrossfadeScene(r), 1);
  EXPECT_EQ(Frames(), 3u);  // two steps drawn, then the final frame
  EXPECT_EQ(std::string(engine_->m_sceneA.bg->name), Path("BGROOM1"));
  EXPECT_EQ(std::string(engine_->m_sceneA.ch[1]->name), Path("STAND_C"));
  EXPECT_EQ(g_EffectState, 0);
  EXPECT_EQ(g_BgmFade, 0);
  EXPECT_EQ(g_VseFade, 0);
  EXPECT_EQ(g_BgmQueued.no, 0);
  EXPECT_EQ(g_BgmNo, 9);
  const auto calls = sound.rec.Take();
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[0].op + std::to_string(calls[0].channel) + " " + std::to_string(calls[0].value),
            "vol0 -3000");
  EXPECT_EQ(calls[1].op + std::to_string(calls[1].channel), "stop0");
  EXPECT_EQ(calls[2].op + std::to_string(calls[2].channel), "play0");
  EXPECT_EQ(calls.back().op + std::to_string(calls.back().channel) + " " +
                std::to_string(calls.back().value),
            "vol1 -500");
}

TEST_F(TransitionsTest, TheFinishStateEndsAStepLoopAtItsNextStep) {
  PrepareChange("BGROOM1");
  effecttest::ClearLog();
  At(plat::NowMs() + 60, effecttest::kDeactivate);
  TransitionRecord r = Timed(5);
  EXPECT_EQ(engine_->CrossfadeScene(r), 1);
  EXPECT_EQ(Frames(), 2u);  // the first step, then the final frame
  EXPECT_EQ(std::string(engine_->m_sceneA.bg->name), Path("BGROOM1"));
  EXPECT_EQ(g_EffectState, 0);
}

// Paced loops draw step i only while the clock has not passed t0 + i x 50 ms: a stall of 200 ms
// inside the second step's wait drops steps 2 to 5, and the loop keeps its length.
TEST_F(TransitionsTest, AStalledClockDropsLateStepsAndKeepsTheTotalTime) {
  // The old background's alpha in the scene change, and whether the next background shows at a
  // rule value of 128 in the wipe (8 steps, window 32: visible once the window passed it).
  for (const char* what : {"change", "wipe"}) {
    SCOPED_TRACE(what);
    Stand("NULL", "NULL", "NULL", "BGHILL1");
    StoreScenePath(g_SceneLayers[kBgLayer], "BGROOM1");
    std::vector<uint32_t> seen;
    static std::vector<uint32_t>* s_seen = nullptr;
    s_seen = &seen;
    effecttest::ClearLog();
    const uint32_t t0 = plat::NowMs();
    At(t0 + 75, effecttest::kClockJump, 200);
    TransitionRecord r = Timed(5);
    if (std::string(what) == "change") {
      g_PictureDrawHook = [](const char* name, float x, float y, uint32_t colour, float sx,
                             float sy) {
        effecttest::RecordDraw(name, x, y, colour, sx, sy);
        if (std::strstr(name, "BGHILL1") != nullptr) s_seen->push_back(colour >> 24);
      };
      EXPECT_EQ(engine_->ChangeScene(r), 0);
      EXPECT_EQ(seen, (std::vector<uint32_t>{255, 230, 102, 77, 51, 26}));
    } else {
      ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/CG/RULE1.IAF",
                                      gamekit::RulePicture(800, 600, [](int32_t, int32_t) {
                                        return uint8_t(128);
                                      })));
      plat::ClearDirectoryCache();
      // Each frame's top-left pixel once its layers are drawn: 255 where it shows the new
      // background, 0 where it still shows the old one.
      static uint32_t s_old;
      s_old = Pixel(0, 0);
      g_SceneUnchanged = 1;
      g_FrameLinks.msg_layer_draw = [](MsgLayer*) {
        const uint8_t* p = g_Device->BackBufferBits();
        s_seen->push_back((uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]) == s_old ? 0 : 255);
      };
      EXPECT_EQ(engine_->TransitionWipe(Path("BGROOM1").c_str(), Path("RULE1").c_str(), r, 32, 8),
                0);
      g_FrameLinks = FrameLinks();
      g_SceneUnchanged = 0;
      // Steps 0, 1, 6..9 take rule steps 0, 0, 4, 5, 6, 7: window bases 0, 0, 128, 160, 192,
      // 224. Value 128 stays hidden above the window, then shows; the final frame shows it.
      EXPECT_EQ(seen, (std::vector<uint32_t>{0, 0, 255, 255, 255, 255, 255}));
    }
    EXPECT_EQ(Frames(), 7u);
    EXPECT_EQ(plat::NowMs() - t0, 475u);
    EXPECT_EQ(std::string(engine_->m_sceneA.bg->name), Path("BGROOM1"));
    g_PictureDrawHook = effecttest::RecordDraw;
  }
}

TEST_F(TransitionsTest, TheTimedWaitRunsOnlyForSmallWaitModes) {
  struct Case {
    int direction;
    uint8_t mode;  // a signed byte
    bool waits;
  } cases[] = {{0, 0, true}, {5, 0, true}, {6, 0, false}, {2, 1, true},  {3, 1, false},
               {-1, 0, false}, {0, 0xFF, false}, {3, 0xFF, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction << " " << int(c.mode));
    TransitionRecord r = Timed(3);
    r.mode = c.mode;
    const uint32_t start = plat::NowMs();
    EXPECT_EQ(engine_->TransitionWait(c.direction, r), 0);
    EXPECT_EQ(r.time, 300);
    EXPECT_EQ(plat::NowMs() - start, c.waits ? 300u : 0u);
    EXPECT_EQ(g_EffectState, 0);
  }
  // A click of the record's kind ends it with 1.
  TransitionRecord r = Timed(3, 2);
  const uint32_t start = plat::NowMs();
  At(start + 100, effecttest::kClick);
  EXPECT_EQ(engine_->TransitionWait(0, r), 1);
  EXPECT_EQ(plat::NowMs() - start, 100u);
}

// A is 3 x 2 inside B except that it reaches past B's right and bottom edges: only the shared
// 2 x 1 is written, by coordinates, each pixel A's where both are opaque.
TEST(ComposeOverlapTest, TheOverlapIsWrittenByCoordinatesAndKeepsWhatBothShowOpaque) {
  // A at (5, 7): 3 x 2; B at (3, 5): 4 x 3, so B covers x 3..6, y 5..7 and the overlap is
  // x 5..6, y 7, at (5, 7).
  const uint32_t a[6] = {0xFF112233, 0xFF445566, 0xFF778899,   // row y 7
                         0xFFAAAAAA, 0xFFBBBBBB, 0xFFCCCCCC};  // row y 8, below B
  uint32_t b[12];
  for (uint32_t& v : b) v = 0xFF000000;
  b[4 * 2 + 3] = 0x80000000;  // B's pixel (6, 7) half transparent
  DdsView va{reinterpret_cast<const uint8_t*>(a), 3, 2};
  DdsView vb{reinterpret_cast<const uint8_t*>(b), 4, 3};
  std::vector<uint8_t> out;
  int32_t ox = 0, oy = 0;
  ASSERT_TRUE(ComposeOverlap(va, 5, 7, vb, 3, 5, &out, &ox, &oy));
  EXPECT_EQ(ox, 5);
  EXPECT_EQ(oy, 7);
  DdsView vo;
  ASSERT_TRUE(ParseDds(out.data(), out.size(), &vo));
  ASSERT_EQ(vo.width, 2);
  ASSERT_EQ(vo.height, 1);
  EXPECT_EQ(out.size(), DdsImageSize(2, 1));
  const uint32_t* px = reinterpret_cast<const uint32_t*>(vo.bits);
  EXPECT_EQ(px[0], 0xFF112233u);
  EXPECT_EQ(px[1], 0u);
  // A half-transparent pixel of A is not kept either; pictures that do not meet give nothing.
  const uint32_t soft[1] = {0x7F123456};
  DdsView vs{reinterpret_cast<const uint8_t*>(soft), 1, 1};
  ASSERT_TRUE(ComposeOverlap(vs, 3, 5, vb, 3, 5, &out, &ox, &oy));
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(out.data() + kDdsHeaderSize)[0], 0u);
  EXPECT_FALSE(ComposeOverlap(va, 7, 7, vb, 3, 5, &out, &ox, &oy));
  EXPECT_TRUE(out.empty());
}

class TransitionSoundTest : public effecttest::EffectTest {
 protected:
  effecttest::RecordedSound sound_;
  effecttest::SoundRecorder& rec_ = sound_.rec;
};

TEST_F(TransitionSoundTest, TakingAFadeOverNegatesItAndReportsTheVolumeReached) {
  struct Case {
    int32_t state, steps, step;
    int32_t carried;  // the state afterwards
    int32_t reached;
  } cases[] = {
      {Fade::kOut, 20, 5, 1, ScaleVolume(-1000, 75)},
      {Fade::kOutSwitch, 20, 15, 5, ScaleVolume(-1000, 25)},
      {Fade::kIn, 20, 5, 2, ScaleVolume(-1000, 25)},
      {Fade::kOut, 0, 0, 1, -3000},
      {Fade::kIn, 0, 0, 2, -1000},
      {Fade::kNone, 20, 5, 0, 1},  // nothing to take over
      {Fade::kStopPending, 20, 5, Fade::kStopPending, 1},
      {Fade::kStartPending, 20, 5, Fade::kStartPending, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.steps << " " << c.step);
    g_BgmFade = c.state;
    g_BgmFadeCtl = FadeControl{c.steps, c.step, -1000, 1234};
    EXPECT_EQ(TakeOverBgmFade(), c.reached);
    EXPECT_EQ(g_BgmFade, c.carried);
    if (c.carried > 0) {
      EXPECT_EQ(g_BgmFadeCtl.target, -10000);
      EXPECT_EQ(g_BgmFadeCtl.next, 0xFFFFFFFFu);
      EXPECT_EQ(g_BgmFadeCtl.steps, 0);
    }
  }
}

TEST_F(TransitionSoundTest, TheStepsNeverTurnAFadeBackAndTheFinishEndsIt) {
  // Ten steps to -1000: a fade-out from -2000 sets only the volumes below it, a fade-in from
  // -1750 only those above it.
  struct Step {
    int32_t state, start;
    std::vector<int32_t> volumes;
  } steps[] = {
      {1, -2000, {-2200, -2400, -2600, -2800}},
      {5, -2000, {-2200, -2400, -2600, -2800}},
      {2, -1750, {-1600, -1400, -1200}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.state);
    g_BgmFade = s.state;
    for (int i = 0; i < 10; ++i) StepBgmVolume(i, 10, -1000, s.start);
    EXPECT_EQ(rec_.Volumes(0), s.volumes);
  }
  g_BgmFade = 0;
  StepBgmVolume(3, 10, -1000, -2000);
  EXPECT_TRUE(rec_.Take().empty()) << "no fade carried: nothing set";

  struct Finish {
    int32_t state;
    int32_t queued;
    const char* calls;
  } finishes[] = {
      {1, 0, "vol0:-3000 stop0"},
      {2, 0, "vol0:-1000"},
      {5, 7, "vol0:-3000 stop0 play0"},
  };
  for (const Finish& f : finishes) {
    SCOPED_TRACE(f.state);
    g_BgmNo = 3;
    g_BgmFade = f.state;
    g_BgmQueued = QueuedSound{f.queued, 1, 0};
    FinishTransitionSound();
    std::string got;
    for (const auto& c : rec_.Take()) {
      if (c.op == "vol" && got.find("play") != std::string::npos) continue;  // the start's ramp
      got += (got.empty() ? "" : " ") + c.op + std::to_string(c.channel) +
             (c.op == "vol" ? ":" + std::to_string(c.value) : "");
    }
    EXPECT_EQ(got, f.calls);
    EXPECT_EQ(g_BgmFade, 0);
    EXPECT_EQ(g_BgmQueued.no, 0);
    EXPECT_EQ(g_BgmNo, f.queued != 0 ? f.queued : f.state == 2 ? 3 : 0);
  }
}

}  // namespace
