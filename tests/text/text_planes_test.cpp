// The message planes: their headers, tab stops and advances, lines clipped at the plane's edges,
// the frames a character renders, and the uploads into the layer's text textures.
#include "graphics/dds_image.h"
#include "text_fixture.h"

namespace {

using texttest::kA;
using texttest::TextTest;

uint32_t Word(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

class TextPlanesTest : public TextTest {
 protected:
  void MakeTextTextures() {
    ASSERT_TRUE(engine_->CreateTextPlaneTextures(&engine_->m_msgLayer.m_textTex,
                                                 &engine_->m_msgLayer.m_shadowTex));
  }
  // The first column of plane A with a non-zero byte at row y, or -1.
  int32_t FirstFilled(int32_t y) const {
    for (int32_t x = 0; x < kTextPlaneW; ++x) {
      const uint8_t* p = PlanePx(0, x, y);
      if (p[0] | p[1] | p[2] | p[3]) return x;
    }
    return -1;
  }
};

TEST_F(TextPlanesTest, ResetWritesTheHeadersAndClearsPlanesAndTextures) {
  MakeTextTextures();
  PlanePx(0, 5, 5)[3] = 9;
  engine_->DrawGlyphGray(&engine_->m_msgLayer.m_textTex, &engine_->m_msgLayer.m_shadowTex, kA, 0,
                         0, kTextPlaneW, kTextPlaneH, 0x00FFFFFF, 0);
  engine_->ResetTextPlanes();
  const std::pair<size_t, uint32_t> header[] = {
      {0, 0x20534444}, {4, 124},         {8, 0x1007},     {12, 120},        {16, 792},
      {76, 32},        {80, 0x41},       {88, 32},        {92, 0x00FF0000}, {96, 0x0000FF00},
      {100, 0x000000FF}, {104, 0xFF000000}, {108, 0x1002}};
  for (const uint8_t* plane : {engine_->m_planeA, engine_->m_planeB}) {
    uint32_t others = 0;
    for (size_t off = 0; off < 128; off += 4) {
      bool listed = false;
      for (const auto& [o, v] : header) {
        if (o == off) {
          EXPECT_EQ(Word(plane + off), v) << off;
          listed = true;
        }
      }
      if (!listed) others |= Word(plane + off);
    }
    EXPECT_EQ(others, 0u);
    for (size_t i = 128; i < kPlaneSize; ++i) ASSERT_EQ(plane[i], 0) << i;
  }
  for (const TexturePtr* t : {&engine_->m_msgLayer.m_textTex, &engine_->m_msgLayer.m_shadowTex}) {
    const uint8_t* bits = (*t)->Bits();
    for (int i = 0; i < (*t)->Pitch() * (*t)->Height(); ++i) ASSERT_EQ(bits[i], 0) << i;
  }
}

TEST_F(TextPlanesTest, TabsMoveToTheNextStopAndCharactersAdvanceBySize) {
  struct Case {
    int64_t x;
    int32_t size;
    int64_t want;
  };
  const Case cases[] = {{0, 24, 104},  {10, 24, 104}, {104, 24, 208}, {103, 24, 104},
                        {0, 22, 96},   {100, 22, 192}, {50, -2, 50},  {50, -9, 50}};
  for (const Case& c : cases) EXPECT_EQ(NextTabStop(c.x, c.size), c.want) << c.x << " " << c.size;
  EXPECT_EQ(GlyphAdvance(2, 24), 26);
  EXPECT_EQ(GlyphAdvance(1, 24), 13);
  EXPECT_EQ(GlyphAdvance(1, 23), 12);

  // "\tあ" then "aあ": the cells start at the stop and after the half-width advance.
  engine_->DrawTextLine(-2, 0, 0, "\t\x82\xA0");
  EXPECT_EQ(FirstFilled(5), 104);
  engine_->DrawTextLine(-2, 0, 40, "a\x82\xA0");
  EXPECT_EQ(FirstFilled(45), 0);
  EXPECT_NE(PlanePx(0, 13, 40)[0], 0);  // the fill of the second cell
  // A lead byte at the end of the string is dropped, not read past.
  engine_->DrawTextLine(-2, 0, 80, "\x82");
  EXPECT_EQ(FirstFilled(85), -1);
}

TEST_F(TextPlanesTest, LinesAreClippedAtTheRightAndLowerEdges) {
  std::string line;
  for (int i = 0; i < 40; ++i) line += "\x8A\xBF";
  engine_->DrawMessageText(-2, 600, 0, line.c_str());
  // Nothing wrapped into the rows below the line's start.
  for (int32_t y = 0; y < 40; ++y) {
    const int32_t first = FirstFilled(y);
    EXPECT_TRUE(first == -1 || first >= 600) << y;
  }
  // A size-32 fourth line reaches past row 120 in both planes: plane B's header and the memory
  // behind plane B stay as they were.
  engine_->SetTextStyle(0, 32, 400, 0x00FFFFFF, 0x00FFFFFF);
  const int32_t before = engine_->m_glyphCaches[0].count;
  engine_->DrawMessageText(-2, 0, 3 * 34, line.c_str());
  EXPECT_EQ(Word(engine_->m_planeB), 0x20534444u);
  EXPECT_EQ(Word(engine_->m_planeB + 12), 120u);
  for (size_t off = 20; off < 76; ++off) EXPECT_EQ(engine_->m_planeB[off], 0) << off;
  for (int32_t x = 0; x < kTextPlaneW; ++x) {
    EXPECT_EQ(Word(PlanePx(1, x, 0)) | Word(PlanePx(1, x, 1)), 0u) << x;  // no shadow up there
  }
  EXPECT_EQ(engine_->m_glyphCaches[0].count, before + 1);  // only the one new glyph
  EXPECT_EQ(PlanePx(1, 791, 119)[0], 0xFF);  // filled up to the last pixel
}

TEST_F(TextPlanesTest, ACharacterRendersAFrameOnlyInModeMinusOneWhenTextIsShown) {
  struct Case {
    const char* name;
    int mode;
    int32_t readMode, lineFlag, active;
    bool renders;
  };
  const Case cases[] = {
      {"typed", -1, 0, -1, 1, true},      {"auto", -1, -1, -1, 1, true},
      {"mode -2", -2, 0, -1, 1, false},   {"skipping", -1, 1, -1, 1, false},
      {"inactive", -1, 0, -1, 0, false},  {"line flag 2", -1, 0, 2, 1, false},
      {"redrawing", -1, 0, 99, 1, false},
  };
  for (const Case& k : cases) {
    g_ReadMode = k.readMode;
    g_MsgLineFlag = k.lineFlag;
    g_WindowActive = k.active;
    const uint64_t before = g_Device->PresentCount();
    engine_->DrawMessageChar(k.mode, 0, 0, kA);
    EXPECT_EQ(g_Device->PresentCount() - before, k.renders ? 1u : 0u) << k.name;
  }
  g_ReadMode = 0;
  g_MsgLineFlag = -1;
  g_WindowActive = 1;
}

TEST_F(TextPlanesTest, UploadingThePlanesShowsTheLayerAndRemakesTexturesWhileSkipping) {
  MakeTextTextures();
  g_FontSmooth = 0;  // the plain path: its cells stay out of the textures while skipping
  g_ReadMode = 1;
  engine_->DrawMessageChar(-2, 0, 0, kA);
  EXPECT_EQ(texttest::TexAlpha(engine_->m_msgLayer.m_textTex, 12, 12) |
                texttest::TexAlpha(engine_->m_msgLayer.m_textTex, 8, 10),
            0);
  const plat::GpuTexture* old = engine_->m_msgLayer.m_textTex.get();
  const uint64_t frames = g_Device->PresentCount();
  engine_->UploadTextPlanes();
  EXPECT_EQ(engine_->m_msgLayer.m_shown, 1);
  EXPECT_EQ(g_Device->PresentCount(), frames + 1);
  ASSERT_NE(engine_->m_msgLayer.m_textTex, nullptr);
  ASSERT_NE(engine_->m_msgLayer.m_shadowTex, nullptr);
  EXPECT_NE(engine_->m_msgLayer.m_textTex.get(), old);  // made anew
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < 30; ++x) {
      ASSERT_EQ(texttest::TexAlpha(engine_->m_msgLayer.m_textTex, x, y), AlphaA(x, y));
      ASSERT_EQ(texttest::TexAlpha(engine_->m_msgLayer.m_shadowTex, x, y), AlphaB(x, y));
    }
  }
  // Not skipping: the same textures, refilled.
  g_ReadMode = 0;
  old = engine_->m_msgLayer.m_textTex.get();
  engine_->UploadTextPlanes();
  EXPECT_EQ(engine_->m_msgLayer.m_textTex.get(), old);
  // Clearing empties planes and textures; the redraw forgets the name plate and renders.
  engine_->ClearTextPlanes();
  EXPECT_EQ(texttest::TexAlpha(engine_->m_msgLayer.m_textTex, 12, 12), 0);
  engine_->m_msgLayer.m_plateDrawn = 1;
  engine_->RedrawFrame();
  EXPECT_EQ(engine_->m_msgLayer.m_plateDrawn, 0);
  EXPECT_EQ(g_Device->PresentCount(), frames + 3);
}

}  // namespace
