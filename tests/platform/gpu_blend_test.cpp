// The transitions' draws on the software device against the per-pixel model of the defined
// arithmetic, wide and narrow kernels: an opaque picture faded in over the opaque picture under it
// at every alpha and every pair of channel values, and pictures drawn through a plane of mask
// bytes as the same texels with the alpha of their bytes would be drawn.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/gpu.h"

namespace plat {
namespace {

uint32_t ModelModulate(uint32_t t, uint32_t m) {
  uint32_t out = 0;
  for (int k = 0; k < 32; k += 8) out |= static_cast<uint32_t>(Modulate8((t >> k) & 255, (m >> k) & 255)) << k;
  return out;
}

uint32_t ModelBlend(uint32_t s, uint32_t d, uint32_t a) {
  uint32_t out = 0xFF000000u;
  for (int k = 0; k < 24; k += 8) out |= static_cast<uint32_t>(Blend8((s >> k) & 255, (d >> k) & 255, a)) << k;
  return out;
}

template <typename F>
std::unique_ptr<GpuTexture> Picture(GpuDevice& dev, int side, F texel) {
  auto tex = dev.CreateTexture(side - 1, side - 1);  // side x side
  GpuLockedRect lr;
  EXPECT_EQ(tex->Lock(nullptr, &lr), GpuStatus::Ok);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) reinterpret_cast<uint32_t*>(lr.bits + y * lr.pitch)[x] = texel(x, y);
  }
  tex->Unlock();
  return tex;
}

std::vector<uint32_t> Frame(GpuDevice& dev) {
  std::vector<uint32_t> out(static_cast<size_t>(dev.Width()) * dev.Height());
  EXPECT_EQ(dev.ReadBack(nullptr, reinterpret_cast<uint8_t*>(out.data()), dev.Width() * 4), GpuStatus::Ok);
  return out;
}

class GpuBlend : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { GpuSetWideBlendKernels(GetParam()); }
  void TearDown() override { GpuSetWideBlendKernels(true); }
};

// The crossfade's frame: the old picture over the whole buffer, the new one over it at alpha a,
// in one scene (one pass over both). Pixel (x, y) pairs new value x with old value y in the blue
// channel, so every (s, d, a) is met; the other channels mix them otherwise.
TEST_P(GpuBlend, FadeOfOneOpaquePictureOverAnotherAtEveryAlpha) {
  constexpr int kSide = 256;
  auto dev = GpuDevice::Create(kSide, kSide, GpuPresenter::Software);
  ASSERT_TRUE(dev);
  auto old_pic = Picture(*dev, kSide, [](int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(x ^ y) << 16 | static_cast<uint32_t>(255 - y) << 8 | static_cast<uint32_t>(y);
  });
  auto new_pic = Picture(*dev, kSide, [](int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x * 7 & 255) << 8 | static_cast<uint32_t>(x);
  });
  dev->SetSceneReuse(false);
  for (uint32_t a = 1; a < 255; ++a) {
    ASSERT_EQ(dev->BeginScene(), GpuStatus::Ok);
    dev->DrawSprite(*old_pic, nullptr, 0, 0);
    dev->DrawSprite(*new_pic, nullptr, 0, 0, a << 24 | 0x00FFFFFFu);
    ASSERT_EQ(dev->EndScene(), GpuStatus::Ok);
    const std::vector<uint32_t> got = Frame(*dev);
    for (int i = 0; i < kSide * kSide; ++i) {
      ASSERT_EQ(got[i], ModelBlend(new_pic->Pixels()[i], old_pic->Pixels()[i], a))
          << "alpha " << a << " pixel " << i % kSide << "," << i / kSide;
    }
    if (a % 17 != 0) continue;
    // Shifted left: rows of 251 pixels (the kernels' shorter steps at the row's end), the old
    // picture alone to the right of them.
    constexpr int kShift = 5;
    ASSERT_EQ(dev->BeginScene(), GpuStatus::Ok);
    dev->DrawSprite(*old_pic, nullptr, 0, 0);
    dev->DrawSprite(*new_pic, nullptr, -kShift, 0, a << 24 | 0x00FFFFFFu);
    ASSERT_EQ(dev->EndScene(), GpuStatus::Ok);
    const std::vector<uint32_t> shifted = Frame(*dev);
    for (int i = 0; i < kSide * kSide; ++i) {
      const int x = i % kSide;
      const uint32_t want = x < kSide - kShift ? ModelBlend(new_pic->Pixels()[i + kShift], old_pic->Pixels()[i], a)
                                               : old_pic->Pixels()[i];
      ASSERT_EQ(shifted[i], want) << "alpha " << a << " shifted pixel " << x << "," << i / kSide;
    }
  }
}

// Pictures through a mask: rule-like tables (hidden, a ramp, shown) over a gradient of mask bytes
// (long runs of one alpha) and tables of every shape over random bytes; the texels' own alpha
// random (it must not count); whole, through a source rectangle with a wider mask pitch, partly
// off the buffer and at a fraction; plain, modulated and translucent; alone over what is there or
// in one pass with an opaque picture under it; and in scenes drawn again after the mask changed.
TEST_P(GpuBlend, APictureThroughAMaskDrawsAsItsTexelsWithTheMasksAlpha) {
  constexpr int kW = 300, kH = 40;
  auto dev = GpuDevice::Create(kW, kH, GpuPresenter::Software);
  ASSERT_TRUE(dev);
  std::mt19937 rng(3);
  auto base = Picture(*dev, 512, [&](int, int) { return rng() | 0xFF000000u; });
  auto pic = Picture(*dev, 512, [&](int x, int y) { return y < 24 && x < 290 ? rng() : 0u; });
  struct Mask {
    int pitch;
    std::vector<uint8_t> bytes;
  };
  std::vector<Mask> masks(2);
  masks[0].pitch = 512;
  masks[1].pitch = 300;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 512; ++x) masks[0].bytes.push_back(static_cast<uint8_t>((x + 3 * y) / 2));
  }
  for (int i = 0; i < 300 * 24; ++i) masks[1].bytes.push_back(static_cast<uint8_t>(rng()));
  std::vector<std::vector<uint8_t>> tables;
  for (int lo : {0, 40, 120, 250}) {
    tables.emplace_back(256);
    for (int v = 0; v < 256; ++v) tables.back()[v] = v < lo ? 255 : v >= lo + 24 ? 0 : static_cast<uint8_t>(255 - (v - lo) * 255 / 24);
  }
  tables.emplace_back(256);
  for (auto& a : tables.back()) a = static_cast<uint8_t>(rng());
  struct Place {
    GpuRect src;
    float x, y;
  };
  const Place places[] = {{{0, 0, 290, 24}, 0, 0}, {{7, 3, 280, 20}, 5, 9}, {{0, 0, 290, 24}, -37, 21},
                          {{0, 0, 290, 24}, 30.5f, -6.25f}};
  dev->SetSceneReuse(true);
  for (bool over_base : {true, false}) {
    for (size_t m = 0; m < masks.size(); ++m) {
      for (size_t t = 0; t < tables.size(); ++t) {
        for (const Place& p : places) {
          for (uint32_t colour : {kGpuWhite, 0xFF8090A0u, 0x90FFFFFFu}) {
            std::vector<uint32_t> under(static_cast<size_t>(kW) * kH);
            for (int pass = 0; pass < 2; ++pass) {
              if (pass == 1) masks[m].bytes[5] ^= 0x81;  // the same draw again over changed bytes
              ASSERT_EQ(dev->BeginScene(), GpuStatus::Ok);
              if (over_base) {
                dev->DrawSprite(*base, nullptr, -1, -2);
                for (int i = 0; i < kW * kH; ++i) under[i] = base->Pixels()[(i / kW + 2) * 512 + i % kW + 1];
              } else if (pass == 0) {
                under = Frame(*dev);
              }
              const uint8_t* bytes = masks[m].bytes.data() + p.src.top * masks[m].pitch + p.src.left;
              ASSERT_EQ(dev->DrawSpriteMasked(*pic, &p.src, p.x, p.y, colour, bytes, masks[m].pitch, tables[t].data()),
                        GpuStatus::Ok);
              ASSERT_EQ(dev->EndScene(), GpuStatus::Ok);
              const std::vector<uint32_t> got = Frame(*dev);
              for (int py = 0; py < kH; ++py) {
                for (int px = 0; px < kW; ++px) {
                  uint32_t want = under[py * kW + px];
                  const double u = px + 0.5 - p.x, v = py + 0.5 - p.y;
                  if (u >= 0 && u < p.src.Width() && v >= 0 && v < p.src.Height()) {
                    const int tx = p.src.left + static_cast<int>(u), ty = p.src.top + static_cast<int>(v);
                    const uint8_t a = tables[t][masks[m].bytes[ty * masks[m].pitch + tx]];
                    const uint32_t texel = (pic->Pixels()[ty * 512 + tx] & 0x00FFFFFFu) | static_cast<uint32_t>(a) << 24;
                    want = ModelBlend(ModelModulate(texel, colour), want, ModelModulate(texel, colour) >> 24);
                  }
                  ASSERT_EQ(got[py * kW + px], want)
                      << "base " << over_base << " mask " << m << " table " << t << " at " << p.x << "," << p.y
                      << " colour " << std::hex << colour << std::dec << " pass " << pass << " pixel " << px << "," << py;
                }
              }
              if (!over_base) under = got;
            }
          }
        }
      }
    }
  }
  const uint8_t table[256] = {};
  const uint8_t bytes[4] = {};
  EXPECT_EQ(dev->DrawSpriteMasked(*pic, nullptr, 0, 0, kGpuWhite, nullptr, 512, table), GpuStatus::InvalidCall);
  EXPECT_EQ(dev->DrawSpriteMasked(*pic, nullptr, 0, 0, kGpuWhite, bytes, 511, table), GpuStatus::InvalidCall);
}

INSTANTIATE_TEST_SUITE_P(Widths, GpuBlend, ::testing::Values(true, false));

}  // namespace
}  // namespace plat
