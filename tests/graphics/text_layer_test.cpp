// Text layers: strings and tab stops in the planes, uploads and what the textures show, the two
// quads, selections, filled rectangles, picture rectangles and the clipping of every rectangle,
// and the screen layer.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gfx_test_support.h"
#include "glyph_stub.h"
#include "graphics/text_layer.h"

namespace {

constexpr uint32_t kInk = 0x00C08040;     // GDI order: red 0x40, green 0x80, blue 0xC0
constexpr uint32_t kShadow = 0x00102030;

struct Draw {
  float x, y, sx;
};
std::vector<Draw> g_draws;

class TextLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = gfxtest::MakeGameFolder();
    gfxtest::SetGameGlobals(folder_);
    engine_ = gfxtest::MakeEngine();
    g_FontShadow = 1;
    engine_->SetTextStyle(1, 22, 400, kInk, kShadow);
    gfxtest::SeedBlockGlyph(*engine_, gfxtest::kGlyphA, 22);
    g_draws.clear();
  }
  void TearDown() override {
    g_PictureDrawHook = nullptr;
    engine_.reset();
    g_Gfx = nullptr;
    std::filesystem::remove_all(folder_);
  }

  static uint32_t At(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  static uint32_t Tex(const plat::GpuTexture* t, int32_t x, int32_t y) {
    return t->Pixels()[static_cast<size_t>(y) * t->Width() + x];
  }
  static uint8_t AlphaA(TextLayer& l, int32_t x, int32_t y) { return l.PixelA(x, y)[3]; }

  std::string folder_;
  std::unique_ptr<GfxEngine> engine_;
};

const std::string kA(reinterpret_cast<const char*>(gfxtest::kGlyphA), 2);

TEST_F(TextLayerTest, TabsGoToTheNextStopOfFourTimesTheSizePlusTwo) {
  struct Case {
    int32_t size, x, ink;  // ink: the column the character lands on, -1 none
  } cases[] = {{22, 0, 96}, {22, 100, 192}, {22, 96, 192}, {-2, 0, -1}, {-10, 40, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size * 1000 + c.x);
    TextLayer layer(400, 40);
    engine_->SetTextStyle(1, c.size, 400, kInk, kShadow);
    // A tab that would step by nothing or backwards is passed over.
    layer.DrawText(("\t" + kA).c_str(), c.x, 4, -1);
    int32_t first = -1;
    for (int32_t x = 0; x < 400 && first < 0; ++x) {
      if (AlphaA(layer, x, 4) != 0) first = x;
    }
    EXPECT_EQ(first, c.ink);
  }
  // A lead byte right before the end draws nothing and ends the string.
  TextLayer layer(100, 40);
  engine_->SetTextStyle(1, 22, 400, kInk, kShadow);
  const char cut[] = {'\x82', '\0', '\x82', '\xA0', '\0'};
  layer.DrawText(cut, 0, 0, -1);
  EXPECT_EQ(AlphaA(layer, 5, 5), 0);
}

TEST_F(TextLayerTest, ANegativeRenderChangesThePlanesUntilTheNextUpload) {
  TextLayer layer(200, 60);
  layer.DrawText(kA.c_str(), 10, 10, 0);
  ASSERT_NE(layer.TextureA(), nullptr);
  EXPECT_EQ(Tex(layer.TextureA(), 12, 12) >> 24, 255u);
  EXPECT_EQ(Tex(layer.TextureB(), 12 + 2, 12 + 2) >> 24, 255u);
  EXPECT_EQ(layer.PixelA(12, 12)[0], 0xC0);  // blue from bits 16-23

  layer.DrawText(kA.c_str(), 100, 10, -1);
  EXPECT_EQ(AlphaA(layer, 105, 15), 255);
  EXPECT_EQ(Tex(layer.TextureA(), 105, 15), 0u);  // still the old picture
  // Any upload shows it: here a one-pixel fill far from it.
  layer.FillRectColor(0, 59, 1, 60, 1, 2, 3, 255);
  EXPECT_EQ(Tex(layer.TextureA(), 105, 15) >> 24, 255u);
  EXPECT_EQ(Tex(layer.TextureB(), 107, 17) >> 24, 255u);

  // Uploaded text that has not reached the texture yet is not overtaken by planes-only text
  // drawn over it afterwards.
  layer.DrawText(kA.c_str(), 60, 30, 0);
  engine_->SetTextStyle(1, 22, 400, 0x00000011, kShadow);
  layer.DrawText(kA.c_str(), 60, 30, -1);
  EXPECT_EQ(layer.PixelA(65, 35)[0], 0x00);
  EXPECT_EQ(Tex(layer.TextureA(), 65, 35) & 0xFF, 0xC0u);
  engine_->SetTextStyle(1, 22, 400, kInk, kShadow);

  // A positive render presents a frame too.
  const uint64_t presents = g_Device->PresentCount();
  layer.DrawText(kA.c_str(), 150, 10, 1);
  EXPECT_EQ(g_Device->PresentCount(), presents + 1);
  EXPECT_EQ(Tex(layer.TextureA(), 155, 15) >> 24, 255u);
}

TEST_F(TextLayerTest, TheShadowQuadIsDrawnFirstAndOnlyWithFontShadow) {
  g_PictureDrawHook = [](const char*, float x, float y, uint32_t, float sx, float) {
    g_draws.push_back({x, y, sx});
  };
  TextLayer layer(200, 60);
  layer.SetPos(30, 40);
  layer.DrawText(kA.c_str(), 0, 0, 0);
  layer.Draw();
  EXPECT_TRUE(g_draws.empty());  // hidden
  layer.SetVisible(1);
  layer.Draw();
  ASSERT_EQ(g_draws.size(), 2u);
  EXPECT_EQ(g_draws[0].x, 30);
  EXPECT_EQ(g_draws[0].y, 40);
  EXPECT_EQ(g_draws[0].sx, 1.0f);  // the quad maps the texture 1:1
  // On screen: the text over its shadow, in the text colour.
  const uint8_t* back = g_Device->BackBufferBits();
  const auto px = [&](int32_t x, int32_t y) { return At(back + (y * 800 + x) * 4) & 0xFFFFFF; };
  EXPECT_EQ(px(31, 41), 0x4080C0u);
  EXPECT_EQ(px(30 + 22 + 1, 40 + 22 + 1), 0x302010u);  // the shadow's corner, past the text

  g_draws.clear();
  g_FontShadow = 0;
  layer.Draw();
  EXPECT_EQ(g_draws.size(), 1u);
  // Visible but without textures (cleared, nothing uploaded): nothing to draw.
  g_draws.clear();
  layer.Clear();
  layer.SetVisible(1);
  layer.Draw();
  EXPECT_TRUE(g_draws.empty());
}

TEST_F(TextLayerTest, FilledRectanglesClearTheShadowOnlyWhenTransparent) {
  TextLayer layer(100, 60);
  layer.DrawText(kA.c_str(), 0, 0, 0);
  layer.FillRectColor(0, 0, 30, 30, 0x11, 0x22, 0x33, 255);
  EXPECT_EQ(At(layer.PixelA(5, 5)), 0xFF112233u);
  EXPECT_EQ(AlphaA(layer, 30, 5), 0);  // right and bottom edges excluded
  EXPECT_EQ(layer.PixelB(5, 5)[3], 255);
  EXPECT_EQ(Tex(layer.TextureA(), 5, 5), 0xFF112233u);

  layer.FillRectColor(0, 0, 30, 30, 0x11, 0x22, 0x33, 0);
  EXPECT_EQ(At(layer.PixelA(5, 5)), 0x00112233u);
  EXPECT_EQ(At(layer.PixelB(5, 5)), 0u);
  EXPECT_EQ(Tex(layer.TextureB(), 5, 5), 0u);
}

TEST_F(TextLayerTest, ASelectionComplementsTheInkAndPaintsTheRest) {
  TextLayer layer(100, 60);
  layer.DrawText(kA.c_str(), 0, 0, 0);
  const uint32_t ink = At(layer.PixelA(3, 3));
  ASSERT_EQ(ink >> 24, 255u);
  layer.DrawSelection(0, 0, 40, 30, 0x00FF8000);  // GDI: blue 0xFF, green 0x80, red 0
  EXPECT_EQ(At(layer.PixelA(3, 3)), ~ink);          // transparent, colour inverted
  EXPECT_EQ(At(layer.PixelA(30, 3)), 0xFF0080FFu);  // outside the ink: the colour, opaque
  EXPECT_EQ(At(layer.PixelB(10, 10)), 0u);
  EXPECT_EQ(layer.PixelB(41, 10)[3], 0);
  EXPECT_EQ(Tex(layer.TextureA(), 30, 3), 0xFF0080FFu);
  EXPECT_EQ(Tex(layer.TextureB(), 10, 10), 0u);
}

TEST_F(TextLayerTest, PictureRectanglesLandWhereTheyAreAsked) {
  // A 6 x 4 picture: pixel (x, y) has blue 10 x + y; mask 40 + x.
  gamekit::Image img = gamekit::SolidImage(6, 4, 0, true);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 6; ++x) {
      img.Pixel(x, y)[0] = static_cast<uint8_t>(10 * x + y);
      img.Mask(x, y) = static_cast<uint8_t>(40 + x);
    }
  }
  const std::vector<uint8_t> bmp = gamekit::PictureBytes(img);
  TextLayer layer(50, 50);
  layer.DrawRectFromBmp(bmp.data(), bmp.size(), 20, 30, 3, 2, 2, 1, true);
  EXPECT_EQ(layer.PixelA(20, 30)[0], 21);          // source (2, 1)
  EXPECT_EQ(layer.PixelA(22, 31)[0], 42);          // source (4, 2)
  EXPECT_EQ(layer.PixelA(22, 31)[3], 255 - 44);
  EXPECT_EQ(AlphaA(layer, 23, 30), 0);
  EXPECT_EQ(Tex(layer.TextureA(), 22, 31) & 0xFF, 42u);
  layer.DrawRectFromBmp(bmp.data(), bmp.size(), 0, 0, 1, 1, 0, 0, false);
  EXPECT_EQ(layer.PixelA(0, 0)[3], 255);

  // 32-bit pixels, top-down or bottom-up: row j of the rectangle from row srcY + j, or from
  // stored row srcH - srcY - 1 - j.
  std::vector<uint32_t> px(4 * 3);
  for (int i = 0; i < 12; ++i) px[i] = 0xFF000000u | static_cast<uint32_t>(i);
  const auto* bytes = reinterpret_cast<const uint8_t*>(px.data());
  layer.BlitBitmapRect(bytes, px.size() * 4, 5, 5, 2, 2, 1, 0, 4, 3, false);
  EXPECT_EQ(At(layer.PixelA(5, 5)), px[1]);
  EXPECT_EQ(At(layer.PixelA(6, 6)), px[6]);
  layer.BlitBitmapRect(bytes, px.size() * 4, 5, 5, 2, 2, 1, 0, 4, 3, true);
  EXPECT_EQ(At(layer.PixelA(5, 5)), px[9]);  // stored row 2
  EXPECT_EQ(At(layer.PixelA(5, 6)), px[5]);  // stored row 1
  EXPECT_EQ(Tex(layer.TextureA(), 5, 6), px[5]);
}

TEST_F(TextLayerTest, RectanglesReachingPastThePlanesAreClipped) {
  TextLayer layer(40, 30);
  const std::vector<uint8_t> bmp = gfxtest::Picture(16, 16, 0x808080, true);
  std::vector<uint32_t> px(8 * 8, 0xFF00FF00u);
  const auto* bytes = reinterpret_cast<const uint8_t*>(px.data());
  layer.ClearRect(-10, -10, 30, 30);
  layer.DrawSelection(30, 20, 100, 100, 0xFF);
  EXPECT_EQ(At(layer.PixelA(39, 29)), 0xFFFF0000u);
  layer.FillRectColor(-5, 25, 10, 1000, 1, 1, 1, 0);
  layer.FillRectColor(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 9, 9, 9, 9);
  EXPECT_EQ(At(layer.PixelA(0, 0)), 0x09090909u);
  layer.DrawRectFromBmp(bmp.data(), bmp.size(), 35, -5, 16, 16, 0, 0, true);
  layer.DrawRectFromBmp(bmp.data(), bmp.size(), 0, 0, 40, 40, -8, 10, false);
  EXPECT_EQ(At(layer.PixelA(8, 0)), 0xFF808080u);  // source (0, 10)
  EXPECT_EQ(At(layer.PixelA(7, 0)), 0x09090909u);  // left of the source
  // Source rows before the first or past the last (also bottom-up), and a size too short.
  layer.BlitBitmapRect(bytes, px.size() * 4, 36, 26, 8, 8, -3, -3, 8, 8, false);
  layer.BlitBitmapRect(bytes, px.size() * 4, -4, -4, 8, 8, 0, 6, 8, 8, true);
  layer.BlitBitmapRect(bytes, 40, 0, 10, 8, 8, 0, 0, 8, 8, false);
  EXPECT_EQ(At(layer.PixelA(0, 10)), 0xFF00FF00u);
  EXPECT_EQ(At(layer.PixelA(0, 11)), 0x09090909u);  // only the one whole row inside 40 bytes
  const DrawRect rects[] = {{36, 26, 16, 16, 0, 0}, {-8, -8, 16, 16, 0, 0}};
  layer.DrawBitmap(bmp.data(), bmp.size(), rects, 2, true);
  // Nothing lands outside the layer's own area of the texture.
  EXPECT_EQ(Tex(layer.TextureA(), 40, 26), 0u);
  EXPECT_EQ(Tex(layer.TextureA(), 39, 29) & 0xFFFFFF, 0x808080u);
  engine_->SetTextStyle(1, 22, 400, kInk, kShadow);
  layer.DrawText(kA.c_str(), 30, -10, 0);
  layer.DrawText(kA.c_str(), INT32_MAX - 5, INT32_MAX - 5, 0);
}

// Whatever was drawn where, text uploaded or not, filled rectangles, selections or pictures put
// straight into the texture, a cleared rectangle is empty in both planes and, after an upload,
// in both textures, and everywhere no picture went the textures show the planes.
TEST_F(TextLayerTest, AClearedRectangleIsEmptyInPlanesAndTexturesWhateverWasDrawnThere) {
  constexpr int32_t kW = 150, kH = 90;
  TextLayer layer(kW, kH);
  const std::vector<uint8_t> bmp = gfxtest::Picture(16, 16, 0x808080, true);
  std::vector<bool> picture(kW * kH, false);  // where a picture went into texture A only
  std::mt19937 rng(5);
  auto pos = [&](int32_t n) { return static_cast<int32_t>(rng() % (n + 40)) - 20; };
  for (int step = 0; step < 400; ++step) {
    const int32_t x = pos(kW), y = pos(kH), w = 1 + static_cast<int32_t>(rng() % 60), h = 1 + static_cast<int32_t>(rng() % 40);
    switch (rng() % 6) {
      case 0:
      case 1:
        layer.DrawText(kA.c_str(), x, y, static_cast<int>(rng() % 2) - 1);
        break;
      case 2:
        layer.FillRectColor(x, y, x + w, y + h, 1, 2, 3, static_cast<uint8_t>(rng() % 2 * 200));
        break;
      case 3:
        if (rng() % 2) {
          layer.DrawSelection(x, y, w, h, 0x00FF00);
        } else {
          const DrawRect r{x, y, 16, 16, 0, 0};
          layer.DrawBitmap(bmp.data(), bmp.size(), &r, 1, false);
          for (int32_t j = std::max(y, 0); j < std::min(y + 16, kH); ++j) {
            for (int32_t i = std::max(x, 0); i < std::min(x + 16, kW); ++i) picture[j * kW + i] = true;
          }
        }
        break;
      default: {
        const bool whole = rng() % 3 == 0;
        const int32_t cx = whole ? 0 : x, cy = whole ? 0 : y, cw = whole ? kW : w, ch = whole ? kH : h;
        layer.ClearRect(cx, cy, cw, ch);
        layer.Upload();
        const plat::GpuTexture* ta = layer.TextureA();
        const plat::GpuTexture* tb = layer.TextureB();
        ASSERT_NE(ta, nullptr);
        for (int32_t j = 0; j < kH; ++j) {
          for (int32_t i = 0; i < kW; ++i) {
            const bool cleared = i >= cx && i < cx + cw && j >= cy && j < cy + ch;
            if (cleared) {
              picture[j * kW + i] = false;
              ASSERT_EQ(At(layer.PixelA(i, j)) | At(layer.PixelB(i, j)), 0u) << step << ": " << i << "," << j;
              ASSERT_EQ(Tex(ta, i, j) | Tex(tb, i, j), 0u) << step << ": " << i << "," << j;
            }
            if (!picture[j * kW + i]) {
              ASSERT_EQ(Tex(ta, i, j), At(layer.PixelA(i, j))) << step << ": " << i << "," << j;
            }
            ASSERT_EQ(Tex(tb, i, j), At(layer.PixelB(i, j))) << step << ": " << i << "," << j;
          }
        }
      }
    }
  }
}

TEST_F(TextLayerTest, ReleasedTexturesAreMadeAgainFromThePlanes) {
  TextLayer layer(64, 32);
  layer.DrawText(kA.c_str(), 0, 0, 0);
  layer.ReleaseTextures();
  EXPECT_EQ(layer.TextureA(), nullptr);
  EXPECT_EQ(AlphaA(layer, 3, 3), 255);
  layer.RecreateTextures();
  ASSERT_NE(layer.TextureA(), nullptr);
  EXPECT_EQ(Tex(layer.TextureA(), 3, 3) >> 24, 255u);
  EXPECT_EQ(layer.qw, 128);  // the quad the size of the texture again
  layer.ClearToColor(0, 0x00332211);
  EXPECT_EQ(layer.Visible(), 0);
  EXPECT_EQ(At(layer.PixelA(3, 3)), 0x00112233u);
  EXPECT_EQ(At(layer.PixelB(3, 3)), 0u);
  EXPECT_EQ(layer.TextureA(), nullptr);
}

TEST_F(TextLayerTest, TheScreenLayerIsEightHundredBySixHundredAtAnyGameSize) {
  for (const auto& size : {std::pair{640, 480}, std::pair{1024, 768}}) {
    g_ScreenWidth = size.first;
    g_ScreenHeight = size.second;
    ScreenLayerCreate();
    ASSERT_NE(g_ScreenLayer, nullptr);
    EXPECT_EQ(g_ScreenLayer->Width(), 800);
    EXPECT_EQ(g_ScreenLayer->Height(), 600);
    EXPECT_EQ(g_ScreenLayer->qw, 1024);
    ScreenLayerDelete();
    EXPECT_EQ(g_ScreenLayer, nullptr);
  }
}

// A size from the scenario that no texture can hold gives an empty layer instead of planes of
// gigabytes; the largest side a texture holds still gets its planes.
TEST_F(TextLayerTest, ASizeNoTextureHoldsGivesAnEmptyLayer) {
  for (const auto& size : {std::pair{0x40000, 0x2000}, std::pair{4096, 16}, std::pair{16, -3}}) {
    TextLayer layer(size.first, size.second);
    EXPECT_EQ(layer.Width(), 0) << size.first << "x" << size.second;
    EXPECT_EQ(layer.Height(), 0);
    layer.DrawText(kA.c_str(), 0, 0, 0);
    EXPECT_EQ(layer.TextureA(), nullptr);
  }
  TextLayer widest(4095, 4);
  EXPECT_EQ(widest.Width(), 4095);
  EXPECT_EQ(widest.qw, 4096);
}

}  // namespace
