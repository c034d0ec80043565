// BMP rows into texel rows: the SSSE3 rows and the 4-byte-load rows against a plain per-pixel
// model, at widths around the 16-pixel step, for 24- and 32-bit rows with and without a mask, and
// through a non-standard alpha table.
#include "graphics/texture_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

uint32_t Model(const uint8_t* colour, const uint8_t* mask, int x, int bpp, const uint8_t* alpha) {
  const uint8_t* p = colour + x * bpp;
  const uint32_t a = mask ? alpha[mask[x]] : 255;
  return p[0] | p[1] << 8 | p[2] << 16 | a << 24;
}

TEST(TextureRows, BothKernelsMatchThePerPixelModel) {
  std::mt19937 rng(3);
  uint8_t odd[256];
  for (int m = 0; m < 256; ++m) odd[m] = static_cast<uint8_t>(m * 7 + 1);
  for (bool wide : {true, false}) {
    SetWideTextureRows(wide);
    for (int bpp : {3, 4}) {
      for (int w : {1, 2, 15, 16, 17, 31, 32, 33, 47, 800}) {
        // Exact-size buffers: a read past the row is a heap overflow under the sanitizers.
        std::vector<uint8_t> colour(static_cast<size_t>(w) * bpp), mask(w);
        for (auto& b : colour) b = static_cast<uint8_t>(rng());
        for (auto& b : mask) b = static_cast<uint8_t>(rng());
        for (const uint8_t* table : {StandardMaskAlpha(), static_cast<const uint8_t*>(odd)}) {
          for (const uint8_t* m : {static_cast<const uint8_t*>(mask.data()),
                                   static_cast<const uint8_t*>(nullptr)}) {
            std::vector<uint32_t> out(w + 1, 0xDEADBEEFu);
            ConvertBmpRow(out.data(), colour.data(), m, w, bpp, table);
            for (int x = 0; x < w; ++x) {
              ASSERT_EQ(out[x], Model(colour.data(), m, x, bpp, table))
                  << "wide " << wide << " bpp " << bpp << " w " << w << " x " << x;
            }
            EXPECT_EQ(out[w], 0xDEADBEEFu);
          }
        }
      }
    }
  }
  SetWideTextureRows(true);
}

}  // namespace
