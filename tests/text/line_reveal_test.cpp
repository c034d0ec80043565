// The line reveal: the copies of one step by the table of the revealed width, the gradient and
// its fallback, the steps on the virtual clock, a click and a deactivation during the reveal, and
// the colours of read and replayed text.
#include "gamekit/pack_writer.h"
#include "platform/clock.h"
#include "text/line_reveal.h"
#include "text_fixture.h"

namespace {

using texttest::TextTest;

class RevealTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    ASSERT_TRUE(engine_->CreateTextPlaneTextures(&engine_->m_msgLayer.m_textTex,
                                                 &engine_->m_msgLayer.m_shadowTex));
    InstallMsgLayerLinks();
    s_frames = 0;
    s_onFrame = nullptr;
    g_FrameLinks.msg_layer_draw = [](MsgLayer* layer) {
      ++s_frames;
      if (s_onFrame != nullptr) s_onFrame(s_frames);
      layer->Draw(g_Device);
    };
    g_EffectState = 21;
  }
  void TearDown() override {
    g_FrameLinks = FrameLinks();
    g_EffectState = 0;
    TextTest::TearDown();
  }
  static inline int s_frames = 0;
  static inline void (*s_onFrame)(int frame) = nullptr;

  const TexturePtr& Text() const { return engine_->m_msgLayer.m_textTex; }
  const TexturePtr& Shadow() const { return engine_->m_msgLayer.m_shadowTex; }
};

// A plane of 300 x 4 pixels, every alpha 200; gradient entry j is 2j.
TEST_F(RevealTest, EachStepCopiesAndScalesByTheRevealedWidth) {
  std::vector<uint8_t> pixels(300 * 4 * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = 0x11;
    pixels[i + 3] = 200;
  }
  const PlaneView plane{pixels.data(), 300, 4};
  uint8_t g[kRevealEdge];
  for (int j = 0; j < kRevealEdge; ++j) g[j] = static_cast<uint8_t>(2 * j);
  const int32_t x = 10, s = 26;
  const int64_t w = 250;
  struct Case {
    int64_t p;
    int32_t from, to;     // the copied range
    int32_t edge;         // the first scaled pixel
    int32_t scaledUntil;  // the end of the scaled pixels
  };
  const Case cases[] = {
      {50, 10, 60, 10, 60},      // the edge entering: every copied pixel scaled
      {100, 10, 110, 14, 110},   // 96 <= p <= 96 + s
      {200, 88, 210, 114, 210},  // the newest step and the edge
      {300, 214, 310, 214, 261}, // past the line's end: only pixels up to x + w are scaled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    TexturePtr tex = CreateExactTexture(g_Device, 512, 8);
    CopyRevealStep(plane, tex.get(), x, 1, 2, c.p, s, w, g);
    for (int32_t px = 0; px < 300; ++px) {
      const uint8_t a = texttest::TexAlpha(tex, px, 1);
      const bool copied = px >= c.from && px < c.to;
      uint8_t want = 0;
      if (copied) {
        want = 200;
        const int64_t j = px - (x + c.p - kRevealEdge);
        if (px >= c.edge && px < c.scaledUntil) want = static_cast<uint8_t>(200 * g[j] / 255);
      }
      ASSERT_EQ(a, want) << px;
      ASSERT_EQ(texttest::TexAlpha(tex, px, 0), 0);  // rows outside [y, y + rows)
      ASSERT_EQ(texttest::TexAlpha(tex, px, 3), 0);
    }
  }
  // Ranges past the plane's edge or the texture's stay inside both.
  TexturePtr small = CreateExactTexture(g_Device, 256, 8);
  CopyRevealStep(plane, small.get(), 250, -1, 9, 50, s, 900, g);
  EXPECT_EQ(texttest::TexAlpha(small, 255, 0), 200 * g[51] / 255);
  EXPECT_EQ(texttest::TexAlpha(small, 255, 4), 0);
}

TEST_F(RevealTest, TheGradientComesFromTheMaskOrFallsBackToARamp) {
  const auto good = gamekit::PictureBytes(gamekit::RevealGradientImage());
  uint8_t g[kRevealEdge];
  RevealGradient(good.data(), good.size(), g);
  EXPECT_EQ(g[0], 255);
  EXPECT_EQ(g[95], 0);
  const auto maskless = gfxtest::Picture(96, 4, 0x808080);
  const auto tiny = gfxtest::Picture(4, 4, 0x808080, true);
  const std::vector<uint8_t> junk(64, 0x42);
  const std::pair<const uint8_t*, size_t> bad[] = {
      {nullptr, 0}, {maskless.data(), maskless.size()}, {tiny.data(), tiny.size()},
      {junk.data(), junk.size()}, {good.data(), 60}};
  for (const auto& [data, size] : bad) {
    std::memset(g, 7, sizeof(g));
    RevealGradient(data, size, g);
    EXPECT_EQ(g[0], 255);
    EXPECT_EQ(g[33], 255);
    EXPECT_EQ(g[95], 0);
    for (int j = 1; j < kRevealEdge; ++j) ASSERT_LE(g[j], g[j - 1]) << j;
  }
}

TEST_F(RevealTest, ALineTakesOneStepPerFullWidthCharacterPlusTheEdge) {
  WriteWindowPictures();
  struct Case {
    int32_t readMode;
    uint32_t stepMs;
  };
  for (const Case& c : {Case{0, 30}, Case{-1, 50}}) {
    g_ReadMode = c.readMode;
    g_EffectState = 21;
    s_frames = 0;
    const uint32_t start = plat::NowMs();
    // Five full-width characters: w = 130, ceil((130 + 96) / 26) = 9 steps.
    engine_->RevealMessageLine(0, 0, "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8");
    EXPECT_EQ(s_frames, 9);
    EXPECT_EQ(plat::NowMs() - start, 9 * c.stepMs);
    EXPECT_EQ(g_EffectState, 21);
  }
  g_ReadMode = 0;
  // A tab inside the line: the reveal covers it from its start.
  g_EffectState = 21;
  s_frames = 0;
  engine_->ResetTextPlanes();
  engine_->RevealMessageLine(0, 30, "\x82\xA0\t\x82\xA2");  // w = 104 + 26
  EXPECT_EQ(s_frames, 9);
  for (int32_t px = 104; px < 130; ++px) {
    for (int32_t r = 30; r < 54; ++r) {
      ASSERT_EQ(texttest::TexAlpha(Text(), px, r), AlphaA(px, r)) << px << "," << r;
    }
  }
}

TEST_F(RevealTest, AClickFinishesWithAPlainCopyAndDeactivationUploadsEverything) {
  WriteWindowPictures();
  const char* line = "\x8A\xBF\x8E\x9A\x82\xCC\x8D\x73\x82\xAA\x8C\xA9\x82\xA6\x82\xE9";
  // A click during the third step's frame: the next step finishes the line at once.
  s_onFrame = [](int frame) {
    if (frame == 3) g_EffectState = 22;
  };
  engine_->RevealMessageLine(0, 26, line);
  EXPECT_EQ(s_frames, 4);
  for (int32_t px = 0; px < kTextPlaneW; ++px) {
    for (int32_t r = 26; r < 50; ++r) {
      ASSERT_EQ(texttest::TexAlpha(Text(), px, r), AlphaA(px, r)) << px << "," << r;
      ASSERT_EQ(texttest::TexAlpha(Shadow(), px, r + 2), AlphaB(px, r + 2));
    }
  }
  // The window goes inactive during the second step: both planes whole, the layer shown.
  engine_->ResetTextPlanes();
  {
    // A line above, drawn into the planes only.
    TexturePtr a, b;
    engine_->m_msgLayer.m_textTex.swap(a);
    engine_->m_msgLayer.m_shadowTex.swap(b);
    engine_->DrawTextLine(-2, 0, 0, "\x82\xA0\x82\xA2");
    engine_->m_msgLayer.m_textTex.swap(a);
    engine_->m_msgLayer.m_shadowTex.swap(b);
  }
  ASSERT_EQ(texttest::TexAlpha(Text(), 12, 12), 0);
  g_EffectState = 21;
  s_frames = 0;
  s_onFrame = [](int frame) {
    if (frame == 2) g_WindowActive = 0;
  };
  engine_->m_msgLayer.m_shown = 0;
  engine_->RevealMessageLine(0, 52, line);
  EXPECT_EQ(s_frames, 3);
  EXPECT_EQ(engine_->m_msgLayer.m_shown, 1);
  for (int32_t px = 0; px < kTextPlaneW; ++px) {
    for (int32_t r = 0; r < kTextPlaneH; ++r) {
      ASSERT_EQ(texttest::TexAlpha(Text(), px, r), AlphaA(px, r)) << px << "," << r;
    }
  }
  g_WindowActive = 1;
}

TEST_F(RevealTest, ReplayedAndReadTextTakeTheirColours) {
  g_TextColor = 0x00112233;
  g_ShadowColor = 0x00010203;
  g_ReadTextColor = 0x00445566;
  g_ReadShadowColor = 0x00040506;
  g_KColor = 0x00778899;
  g_KShadowColor = 0x00070809;
  struct Case {
    const char* name;
    int32_t rewind;
    uint8_t read, mode;
    int32_t kcolchg;
    uint8_t noReadSkip;
    uint8_t first;  // the first byte of a text pixel: bits 16-23 of the colour
  };
  const Case cases[] = {
      {"live", -2, 0, 0, 1, 0, 0x11},           {"replay", 5, 1, 0, 1, 0, 0x44},
      {"read", -2, 1, 0, 1, 0, 0x77},           {"read, option off", -2, 1, 0, 0, 0, 0x11},
      {"read, other mode", -2, 1, 11, 1, 0, 0x11}, {"read, extras", -2, 1, 0, 1, 1, 0x11},
  };
  engine_->m_msgLayer.m_textTex.reset();  // only the drawing into the planes
  for (const Case& c : cases) {
    g_RewindIndex = c.rewind;
    g_MsgReadState = c.read;
    g_GameMode = c.mode;
    g_OptKColChg = c.kcolchg;
    g_NoReadSkip = c.noReadSkip;
    engine_->ResetTextPlanes();
    engine_->RevealMessageLine(0, 0, "\x82\xA0");
    EXPECT_EQ(PlanePx(0, 0, 0)[0], c.first) << c.name;
    EXPECT_EQ(PlanePx(1, 2, 2)[0], c.first == 0x11 ? 0x01 : c.first == 0x44 ? 0x04 : 0x07) << c.name;
  }
  g_RewindIndex = -2;
  g_GameMode = 0;
}

}  // namespace
