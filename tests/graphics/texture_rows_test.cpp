// BMP rows into texel rows: the SSSE3 rows and the 4-byte-load rows against a plain per-pixel
// model, at widths around the 16-pixel step, for 24- and 32-bit rows with and without a mask, and
// through a non-standard alpha table.
#include "graphics/texture_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gamekit/picture_writer.h"
#include "graphics/picture_names.h"
#include "graphics/texture_helpers.h"
#include "platform/gpu.h"
#include "save/options.h"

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

// The rows a picture fill classifies from its mask are the rows the texture itself finds when it
// reads the texels back: runs of every length across the 64-texel words, through the SIMD rows,
// the plain rows and a system picture's table; opaque and unmasked pictures too.
TEST(TextureRows, FillClassifiesRowsAsTheTextureReadsThem) {
  auto device = plat::GpuDevice::Create(64, 64, plat::GpuPresenter::Software);
  std::mt19937 rng(5);
  for (int variant = 0; variant < 4; ++variant) {
    SetWideTextureRows(variant != 1);
    g_SystemImage = variant == 2 ? 1 : 0;
    g_WindowOpacity = 255;  // mask 1 of a system picture becomes transparent
    gamekit::Image img = gamekit::SolidImage(300, 40, 0x336699, true);
    for (int y = 0; y < img.height; ++y) {
      int x = 0;
      while (x < img.width) {
        const uint8_t values[] = {0, 255, 128, 1};
        const uint8_t m = y == 3 ? 255 : y == 4 ? 0 : values[rng() % 4];
        const int run = 1 + static_cast<int>(rng() % (y % 3 ? 9 : 130));
        for (int k = 0; k < run && x < img.width; ++k) img.Mask(x++, y) = m;
      }
    }
    const auto bmp = variant == 3 ? gamekit::ColourBmp(img) : gamekit::PictureBytes(img);
    SpriteBase pic;
    TexturePtr tex = CreateTexFromBmpAlpha(&pic, device.get(), bmp.data(), bmp.size());
    ASSERT_NE(tex, nullptr);
    std::vector<plat::GpuRowSpan> filled;
    for (int y = 0; y < tex->Height(); ++y) filled.push_back(tex->RowSpan(y));
    plat::GpuLockedRect lr;
    ASSERT_EQ(tex->Lock(nullptr, &lr), plat::GpuStatus::Ok);
    ASSERT_EQ(tex->Unlock(), plat::GpuStatus::Ok);
    for (int y = 0; y < tex->Height(); ++y) {
      const plat::GpuRowSpan& a = filled[y];
      const plat::GpuRowSpan& b = tex->RowSpan(y);
      ASSERT_TRUE(a == b) << "variant " << variant << " row " << y << ": " << a.lo << "-" << a.hi
                          << " opaque " << a.olo << "-" << a.ohi << " against " << b.lo << "-"
                          << b.hi << " opaque " << b.olo << "-" << b.ohi;
    }
  }
  SetWideTextureRows(true);
  g_SystemImage = 0;
  g_WindowOpacity = 0;
}

}  // namespace
