// Push buttons and toggles (states, highlighted draws), label placement, static rows, and text
// buttons (their size from the picture's header, disabled buttons, labels, scaled draws).
#include "ui_fixture.h"

#include <cstring>

#include "graphics/bmp_image.h"
#include "graphics/dds_image.h"

namespace {

using uitest::Draws;
using uitest::Pic;

class ControlsTest : public uitest::UiTest {};

TEST_F(ControlsTest, ButtonStatesShowTheLooksTheirPicturesAllow) {
  struct Case {
    int pictures, state, expectState;
    uint32_t colour0, colour1;
  } cases[] = {
      {1, 0, 0, plat::kGpuWhite, 0}, {1, 1, -1, 0, 0},
      {2, 0, 0, plat::kGpuWhite, 0}, {2, 1, 1, 0, plat::kGpuWhite},
      {2, 7, -1, 0, 0},              {2, -1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pictures * 100 + c.state);
    types_.clear();
    rects_.clear();
    pics_.clear();
    Add(kPushButton, {0, 0, 50, 40}, Pic(0, 30, 20, c.pictures == 2 ? 1 : -1));
    Panel panel;
    Build(panel);
    auto* b = Control<PanelButton>(panel, 0);
    EXPECT_EQ(b->m_pictureCount, static_cast<uint32_t>(c.pictures));
    b->SetState(c.state);
    EXPECT_EQ(b->m_state, c.expectState);
    EXPECT_EQ(b->m_pictures[0].m_colour, c.colour0);
    EXPECT_EQ(b->m_pictures[1].m_colour, c.colour1);
  }
}

TEST_F(ControlsTest, AHighlightedDrawShowsThePictureOnceAndAnEmptyNormalRectDrawsNothing) {
  Add(kPushButton, {0, 0, 50, 40}, Pic(0));
  Add(kToggle, {100, 0, 50, 40}, Pic(1, 30, 20, 2));
  Add(kPushButton, {200, 0, 50, 40}, {{0, 0, 0, 0}, {32, 0, 30, 20}});
  Panel panel;
  Build(panel, {{1, 1}});
  panel.SetControlValue(0, 0);  // picture 0 shown
  panel.Draw(-1, 0);
  EXPECT_EQ(DrawsAt(0, 0), 1u);
  panel.Draw(0, 0);  // hovered: drawn opaque, then hidden
  EXPECT_EQ(DrawsAt(0, 0), 2u);
  EXPECT_EQ(Draws().back().colour, plat::kGpuWhite);
  panel.Draw(-1, 0);
  EXPECT_EQ(DrawsAt(0, 0), 2u);  // stays hidden until its value is set again
  // An on toggle keeps its "on" look through a highlighted draw of it.
  panel.SetControlValue(1, 1);
  panel.Draw(-1, 0);
  panel.Draw(1, 1);
  panel.Draw(-1, 0);
  EXPECT_EQ(DrawsAt(100, 0), 3u);
  // No normal picture: hit, but never drawn.
  EXPECT_EQ(panel.HitTest(210, 10), 2);
  panel.Draw(2, 0);
  panel.SetControlValue(2, 0);
  panel.Draw(-1, 0);
  EXPECT_EQ(DrawsAt(200, 0), 0u);
}

TEST_F(ControlsTest, LabelsArePlacedByWidthSizeLengthAndAlignment) {
  struct Case {
    int32_t w, h, s;
    size_t n;
    int32_t ha, va, x, y;
  } cases[] = {
      {200, 40, 16, 4, 0, 0, 0, 0},     {200, 40, 16, 4, 1, 1, 82, 12},
      {200, 40, 16, 4, 2, 2, 164, 24},  {200, 40, 16, 5, 1, 0, 82, 0},  // n / 2 characters
      {20, 10, 16, 6, 1, 1, 0, -3},     {20, 10, 16, 6, 2, 2, 0, -6},  // wider, higher text
      {200, 40, 16, 0, 2, 0, 200, 0},
  };
  for (const Case& c : cases) {
    const LabelPos at = PlaceLabel(c.w, c.h, c.s, c.n, c.ha, c.va);
    EXPECT_EQ(at.x, c.x) << c.w << " " << c.n << " " << c.ha;
    EXPECT_EQ(at.y, c.y) << c.h << " " << c.va;
  }
  // Drawn where it is placed: one character centred in a 60 x 30 row (free 42, x 21, y 7), the
  // top rows of a label lower than its font clipped away.
  for (int r : {0, 1}) std::memcpy(g_RowTexts[r], gfxtest::kGlyphA, 2);
  Add(kTextRow, {0, 0, 60, 30});
  Add(kTextRow, {0, 0, 60, 10});
  TextRecord normal;
  engine_->GetTextStyle(&normal);
  normal.alignH = normal.alignV = 1;
  Panel panel;
  panel.CreateControlsWithFont(sheet_.c_str(), 2, rects_.data(), pics_.data(), types_.data(), 0,
                               nullptr, &normal, nullptr);
  TextLayer& row = *Control<StaticPict>(panel, 0)->m_layer;
  EXPECT_EQ(row.PixelA(21, 7)[3], 255);
  EXPECT_EQ(row.PixelA(20, 7)[3], 0);
  EXPECT_EQ(row.PixelA(21, 6)[3], 0);
  TextLayer& low = *Control<StaticPict>(panel, 1)->m_layer;
  EXPECT_EQ(low.PixelA(21, 0)[3], 255);  // y -3: rows 3 .. 15 of the glyph show
  // Rows take the texts in order, bounded by the row (the first one here has no end), and a
  // 33rd row finds none.
  std::memset(g_RowTexts[0], 'a', sizeof(g_RowTexts[0]));
  std::strcpy(g_RowTexts[31], "b");
  types_.assign(33, kTextRow);
  rects_.assign(33, {0, 0, 8, 8});
  pics_.assign(33, {});
  Panel rows;
  rows.CreateControlsWithFont(sheet_.c_str(), 33, rects_.data(), pics_.data(), types_.data(), 0,
                              nullptr, &normal, &normal);
  EXPECT_EQ(std::strlen(Control<StaticPict>(rows, 0)->m_text), 128u);
  EXPECT_STREQ(Control<StaticPict>(rows, 31)->m_text, "b");
  EXPECT_STREQ(Control<StaticPict>(rows, 32)->m_text, "");
  std::memset(g_RowTexts, 0, sizeof(g_RowTexts));
  // The copy keeps whole characters.
  char label[kLabelSize];
  const char dbcs[] = {'a', '\x82', '\xA0', '\x82', '\0'};
  CopyLabel(label, dbcs, 4);
  EXPECT_STREQ(label, "a\x82\xA0");
}

TEST_F(ControlsTest, ANumberRowLeavesAGapForCode255) {
  // A digit strip: glyph k at x 8k, every column's blue its x.
  gamekit::Image strip = gamekit::SolidImage(128, 16, 0, true);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 128; ++x) strip.Pixel(x, y)[0] = static_cast<uint8_t>(x);
  }
  ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/CG/DIGITS.IAF", gamekit::IafRecordOf(strip, 0, 0)));
  const std::string digits = folder_ + "/CG\\DIGITS";
  g_RowTexts[0][0] = 1;
  g_RowTexts[0][1] = static_cast<char>(255);
  g_RowTexts[0][2] = 2;
  g_ComboGlyphCount = 3;
  types_ = {kNumberRow};
  rects_ = {{10, 10, 64, 16}};
  pics_ = {{}};
  Panel panel;
  panel.CreateControls(digits.c_str(), 1, rects_.data(), pics_.data(), types_.data(), 0, nullptr);
  const plat::GpuTexture* tex = Control<StaticPict>(panel, 0)->m_layer->TextureA();
  ASSERT_NE(tex, nullptr);
  const uint32_t* px = tex->Pixels();
  EXPECT_EQ(px[3] & 0xFF, 8u + 3);    // glyph 1
  EXPECT_EQ(px[8 + 3], 0u);           // the gap
  EXPECT_EQ(px[16 + 3] & 0xFF, 16u + 3);  // glyph 2
  EXPECT_EQ(px[16 + 3] >> 24, 255u);
  EXPECT_EQ(px[24], 0u);
  g_ComboGlyphCount = 0;
  std::memset(g_RowTexts[0], 0, 3);
}

TEST_F(ControlsTest, ATextButtonOfZeroSizeTakesItsPicturesSize) {
  // A BMP header, a DDS header, and parts too short to hold them.
  const std::vector<uint8_t> bmp = gfxtest::Picture(48, 24, 0x203040);
  std::vector<uint8_t> dds(DdsImageSize(40, 12), 0);
  WriteDdsHeader(dds.data(), 40, 12);
  struct Case {
    const uint8_t* part;
    size_t size;
    int32_t w, h;
  } cases[] = {
      {bmp.data(), bmp.size(), 48, 24}, {dds.data(), dds.size(), 40, 12},
      {bmp.data(), 25, 0, 0},           {dds.data(), 19, 0, 0},
  };
  for (const Case& c : cases) {
    TextButton b;
    b.SetImage(0, c.part, c.size, "", 5, 6, 0, 0, 0, 0, 0);
    EXPECT_EQ(b.m_width, c.w);
    EXPECT_EQ(b.m_height, c.h);
    EXPECT_EQ(b.m_hasNormal, c.w != 0 ? 1u : 0u);
    EXPECT_EQ(b.m_labels[0] != nullptr, c.w != 0);
    if (c.w != 0) {
      EXPECT_EQ(b.m_labels[0]->Width(), c.w);
    }
  }
  // Through the table: a zero control rectangle with a picture rectangle.
  Add(kTextButton, {100, 100, 0, 0}, Pic(2, 30, 20));
  Panel panel;
  Build(panel);
  EXPECT_EQ(Control<TextButton>(panel, 0)->m_width, 30);
}

TEST_F(ControlsTest, ADisabledTextButtonIsNeitherDrawnNorHit) {
  std::memcpy(g_ChoiceTexts[0], gfxtest::kGlyphA, 2);
  Add(kTextButton, {0, 0, 60, 30}, Pic(1, 60, 30, 1));
  Add(kPushButton, {0, 0, 60, 30}, Pic(2));
  Panel panel;
  Build(panel);
  auto* b = Control<TextButton>(panel, 0);
  EXPECT_EQ(b->m_index, 0);
  EXPECT_EQ(panel.HitTest(5, 5), 0);
  panel.Draw(-1, 0);
  EXPECT_EQ(DrawsAt(0, 0), 3u);  // its picture, the label's shadow and text
  EXPECT_EQ(b->m_pictures[0].m_colour, 0u);  // hidden again afterwards
  panel.EnableControl(0, 0);
  Draws().clear();
  panel.Draw(0, 0);
  EXPECT_TRUE(Draws().empty());
  EXPECT_EQ(panel.HitTest(5, 5), 1);
  std::memset(g_ChoiceTexts[0], 0, 3);
}

TEST_F(ControlsTest, TextButtonLabelsFollowSetTextRelayoutAndClearText) {
  std::memcpy(g_ChoiceTexts[1], gfxtest::kGlyphA, 2);
  Add(kTextButton, {0, 0, 60, 30}, Pic(1, 60, 30));
  Add(kTextButton, {0, 40, 60, 30}, Pic(1, 60, 30, 1));
  Panel panel;
  Build(panel);
  auto* b = Control<TextButton>(panel, 1);
  EXPECT_EQ(b->m_index, 1);
  TextLayer& label = *b->m_labels[0];
  EXPECT_EQ(label.PixelA(0, 0)[3], 255);  // left and top: the second choice text
  // Centred, then -1 keeps what was stored.
  const std::string a(reinterpret_cast<const char*>(gfxtest::kGlyphA), 2);
  panel.SetTextButtonText(1, 0, a.c_str(), 1, 1);
  EXPECT_EQ(label.PixelA(0, 0)[3], 0);
  EXPECT_EQ(label.PixelA(21, 7)[3], 255);
  panel.SetTextButtonText(1, 0, a.c_str(), -1, 2);
  EXPECT_EQ(b->m_hAlign[0], 1);
  EXPECT_EQ(label.PixelA(21, 14)[3], 255);
  EXPECT_EQ(label.PixelA(21, 13)[3], 0);
  EXPECT_EQ(label.TextureA()->Pixels()[14 * label.TextureA()->Width() + 21] >> 24, 255u);
  // A larger font and a relayout: both labels again, shown.
  engine_->SetTextStyle(1, 20, 400, 0x00FFFFFF, 0);
  gfxtest::SeedBlockGlyph(*engine_, gfxtest::kGlyphA, 20);
  b->m_labels[1]->SetVisible(0);
  panel.RelayoutTextButtons();
  EXPECT_EQ(b->m_labels[1]->Visible(), 1);
  EXPECT_EQ(b->m_labels[1]->PixelA(0, 0)[3], 255);  // picture 1's label: left, top
  EXPECT_EQ(label.PixelA(19, 10)[3], 255);          // x (60 - 22) / 2, y 30 - 20
  panel.ClearTextButton(1);
  EXPECT_EQ(label.TextureA()->Pixels()[12 * label.TextureA()->Width() + 25], 0u);
  std::memset(g_ChoiceTexts[1], 0, 3);
}

TEST_F(ControlsTest, ScaledDrawsNarrowOrShrinkPictureAndLabelAboutTheCentre) {
  // A 64 x 32 button at (100, 200): picture and label 1:1 at num = den.
  struct Case {
    bool zoom;
    int32_t num, den;
    float x, y, sx, sy;  // the picture's destination and scale
  } cases[] = {
      {false, 1, 1, 100, 200, 1, 1},  {true, 16, 16, 100, 200, 1, 1},
      {false, 1, 2, 116, 200, 0.5f, 1}, {true, 1, 2, 116, 208, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.num * 10 + c.zoom);
    TextButton b;
    engine_->CutImagePart(sheet_.c_str(), 64, 0, 64, 32);
    b.SetImage(0, engine_->m_cutBmp, sizeof(engine_->m_cutBmp), "", 100, 200, 64, 32, 1, 0, 0);
    Draws().clear();
    if (c.zoom) {
      b.DrawZoomed(0, c.num, c.den);
    } else {
      b.DrawSqueezed(0, c.num, c.den);
    }
    ASSERT_EQ(Draws().size(), 3u);  // the picture, the label's shadow and text quads
    const uitest::DrawCall& pic = Draws()[0];
    EXPECT_FLOAT_EQ(pic.x, c.x);
    EXPECT_FLOAT_EQ(pic.y, c.y);
    EXPECT_FLOAT_EQ(pic.sx, c.sx);
    EXPECT_FLOAT_EQ(pic.sy, c.sy);
    const uitest::DrawCall& label = Draws()[2];
    EXPECT_FLOAT_EQ(label.x, c.x);
    EXPECT_FLOAT_EQ(label.y, c.y);
    EXPECT_FLOAT_EQ(label.sx, c.sx);
    EXPECT_FLOAT_EQ(label.sy, c.sy);
    // Afterwards the picture and the label are back at their place and size.
    EXPECT_EQ(b.m_pictures[0].x, 100);
    EXPECT_EQ(b.m_pictures[0].m_scaleX, 1.0f);
    EXPECT_EQ(b.m_labels[0]->qw, 64 * 2);
    EXPECT_EQ(b.m_labels[0]->ax, 0);
  }
  // On the device: the narrowed picture covers only the middle half of the button.
  TextButton b;
  engine_->CutImagePart(sheet_.c_str(), 64, 0, 64, 32);
  b.SetImage(0, engine_->m_cutBmp, sizeof(engine_->m_cutBmp), "", 100, 200, 64, 32, 1, 0, 0);
  g_Device->Clear(0);
  b.DrawSqueezed(0, 1, 2);
  const auto red = [](int32_t x, int32_t y) {
    return g_Device->BackBufferBits()[(y * 800 + x) * 4 + 2];
  };
  EXPECT_EQ(red(115, 210), 0);
  EXPECT_EQ(red(117, 210), 30);
  EXPECT_EQ(red(146, 210), 40);
  EXPECT_EQ(red(149, 210), 0);
  // Nothing at all for a scale of zero or a denominator that is not positive.
  Draws().clear();
  b.DrawSqueezed(0, 0, 16);
  b.DrawZoomed(0, 0, 16);
  b.DrawZoomed(0, 1, 0);
  b.DrawSqueezed(0, 3, -2);
  EXPECT_TRUE(Draws().empty());
}

}  // namespace
