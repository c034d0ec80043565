// A text layer cleared as its lines come (BeginSweep .. EndSweep) against one cleared whole first,
// and clears that write only where something was drawn.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "graphics/text_layer.h"
#include "text_fixture.h"

namespace {

using texttest::kA;
using texttest::kKan;
using texttest::TextTest;

class TextLayerSweepTest : public TextTest {};

// Pages of lines, each over a layer full of an older page, drawn top to bottom with some lines
// going up again: with and without smoothing, half- and full-width characters, tabs, cached and
// uncached sizes, lines cut at the layer's edges and lines not uploaded. The swept layer's planes
// and textures are those of the layer cleared whole before the same lines, and the textures show
// the planes.
TEST_F(TextLayerSweepTest, APageSweptLineByLineEndsAsOneClearedFirst) {
  const std::string a(reinterpret_cast<const char*>(kA), 2), kan(reinterpret_cast<const char*>(kKan), 2);
  const std::string texts[] = {"Line 3 of page 12, as long as lines run", "Wi\tAy" + a + "g" + kan + "Mw.,;",
                               a + kan + a, "i", "", "tab\t\tend"};
  const int32_t sizes[] = {7, 16, 20, 25, 32, 33, 44};
  constexpr int32_t kW = 230, kH = 130;
  for (const int smooth : {1, 0}) {
    g_FontSmooth = smooth;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(testing::Message() << "smooth " << smooth << " seed " << seed);
      TextLayer layers[2] = {TextLayer(kW, kH), TextLayer(kW, kH)};
      for (int swept = 0; swept < 2; ++swept) {
        TextLayer& layer = layers[swept];
        std::mt19937 rng(seed);
        for (GlyphCache& cache : engine_->m_glyphCaches) cache.count = 0;  // later lines find theirs
        auto line = [&](int32_t y, int render) {
          engine_->SetTextStyle(static_cast<int32_t>(rng() % 2), sizes[rng() % std::size(sizes)], 400,
                                0x00123456 + rng() % 0x100, 0x00ABCDEF);
          const int32_t xs[] = {-13, 0, 5, 150, 200};
          layer.DrawText(texts[rng() % std::size(texts)].c_str(), xs[rng() % std::size(xs)], y, render);
        };
        // The older page: a coloured block and lines everywhere.
        layer.FillRectColor(10, 5, kW - 10, kH - 20, 9, 8, 7, 200);
        for (int k = 0; k < 12; ++k) line(static_cast<int32_t>(rng() % (kH + 20)) - 10, 0);
        if (swept != 0) {
          layer.BeginSweep();
        } else {
          layer.ClearRect(0, 0, kW, kH);
        }
        int32_t y = -5;
        for (int k = 0; k < 9; ++k) {
          y += static_cast<int32_t>(rng() % 30);
          if (rng() % 5 == 0) y -= 40;
          line(y, rng() % 4 == 0 ? -1 : 0);
        }
        if (swept != 0) {
          layer.EndSweep();
        } else {
          layer.Upload();
        }
      }
      ASSERT_EQ(std::memcmp(layers[0].PlaneA(), layers[1].PlaneA(), layers[0].PlaneBytes()), 0);
      ASSERT_EQ(std::memcmp(layers[0].PlaneB(), layers[1].PlaneB(), layers[0].PlaneBytes()), 0);
      for (int plane = 0; plane < 2; ++plane) {
        const plat::GpuTexture* t0 = plane == 0 ? layers[0].TextureA() : layers[0].TextureB();
        const plat::GpuTexture* t1 = plane == 0 ? layers[1].TextureA() : layers[1].TextureB();
        ASSERT_TRUE(t0 != nullptr && t1 != nullptr);
        const uint8_t* planeBits = (plane == 0 ? layers[0].PlaneA() : layers[0].PlaneB()) + 128;
        for (int32_t j = 0; j < kH; ++j) {
          const size_t row = static_cast<size_t>(j) * t0->Width();
          ASSERT_EQ(std::memcmp(t0->Pixels() + row, t1->Pixels() + row, kW * 4), 0) << "plane " << plane << " row " << j;
          ASSERT_EQ(std::memcmp(t0->Pixels() + row, planeBits + static_cast<size_t>(j) * kW * 4, kW * 4), 0)
              << "plane " << plane << " row " << j;
        }
      }
    }
  }
  g_FontSmooth = 1;
}

// Whatever lines were drawn (both smoothing settings, cached and uncached sizes, heavy weights
// whose outlines overhang their cells, lines cut at every edge), with rectangles and selections
// among them, a clear of the whole layer leaves both planes zero, and so does a sweep with no
// lines: a clear writes only where the layer knows something was drawn, and must know it all.
TEST_F(TextLayerSweepTest, AClearAfterAnyDrawingLeavesBothPlanesZero) {
  const std::string a(reinterpret_cast<const char*>(kA), 2), kan(reinterpret_cast<const char*>(kKan), 2);
  const std::string texts[] = {"Line 3 of page 12, as long", "Wi\tAy" + a + "g" + kan + "Mw.,;", a + kan + a, "W"};
  const int32_t sizes[] = {7, 20, 32, 33, 44};
  constexpr int32_t kW = 200, kH = 90;
  for (const int smooth : {1, 0}) {
    g_FontSmooth = smooth;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(testing::Message() << "smooth " << smooth << " seed " << seed);
      TextLayer layer(kW, kH);
      std::mt19937 rng(seed);
      for (int clear = 0; clear < 2; ++clear) {
        for (int k = 0; k < 14; ++k) {
          const int32_t x = static_cast<int32_t>(rng() % (kW + 60)) - 40, y = static_cast<int32_t>(rng() % (kH + 60)) - 40;
          switch (rng() % 5) {
            case 0:
              layer.FillRectColor(x, y, x + 30, y + 12, 1, 2, 3, static_cast<uint8_t>(rng() % 2 * 200));
              break;
            case 1:
              layer.DrawSelection(x, y, 40, 15, 0x00FF00);
              break;
            default:
              engine_->SetTextStyle(static_cast<int32_t>(rng() % 2), sizes[rng() % std::size(sizes)],
                                    rng() % 2 != 0 ? 900 : 400, 0x00123456, 0x00ABCDEF);
              layer.DrawText(texts[rng() % std::size(texts)].c_str(), x, y, static_cast<int>(rng() % 2) - 1);
          }
        }
        if (clear == 0) {
          layer.ClearRect(0, 0, kW, kH);
        } else {
          layer.BeginSweep();
          layer.EndSweep();
        }
        const std::vector<uint8_t> zero(layer.PlaneBytes() - 128, 0);
        ASSERT_EQ(std::memcmp(layer.PlaneA() + 128, zero.data(), zero.size()), 0) << clear;
        ASSERT_EQ(std::memcmp(layer.PlaneB() + 128, zero.data(), zero.size()), 0) << clear;
      }
    }
  }
  g_FontSmooth = 1;
}

}  // namespace
