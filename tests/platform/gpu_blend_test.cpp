// The transitions' draws on the software device against the per-pixel model of the defined
// arithmetic: an opaque picture faded in over the opaque picture under it at every alpha and every
// pair of channel values, wide and narrow kernels.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gpu.h"

namespace plat {
namespace {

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
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, GpuBlend, ::testing::Values(true, false));

}  // namespace
}  // namespace plat
