// Scenes drawn again unchanged: a device that reuses its last scene and one that draws every
// scene in full go through the same random sequence of scenes (repeats, changed textures, other
// draws, first draws that do not cover the buffer, textures locked or destroyed while draws are
// held, reads in the middle of a scene, draws outside scenes) and end every step with the same
// pixels; the reusing one actually skips the repeated scenes.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/gpu.h"

namespace plat {
namespace {

constexpr int kW = 48, kH = 32;

struct Rig {
  std::unique_ptr<GpuDevice> dev = GpuDevice::Create(kW, kH, GpuPresenter::Software);
  std::vector<std::unique_ptr<GpuTexture>> tex;
  explicit Rig(bool reuse) { dev->SetSceneReuse(reuse); }
  std::vector<uint8_t> Pixels() const {
    std::vector<uint8_t> out(kW * kH * 4);
    EXPECT_EQ(dev->ReadBack(nullptr, out.data(), kW * 4), GpuStatus::Ok);
    return out;
  }
};

void Fill(GpuTexture& t, uint32_t seed, bool opaque) {
  std::mt19937 rng(seed);
  GpuLockedRect lr;
  ASSERT_EQ(t.Lock(nullptr, &lr), GpuStatus::Ok);
  for (int y = 0; y < t.Height(); ++y) {
    for (int x = 0; x < t.Width(); ++x) {
      const uint32_t a = opaque ? 255u : (rng() % 3 == 0 ? 0u : rng() % 3 == 0 ? 255u : rng() % 256);
      reinterpret_cast<uint32_t*>(lr.bits + y * lr.pitch)[x] = a << 24 | (rng() & 0xFFFFFFu);
    }
  }
  ASSERT_EQ(t.Unlock(), GpuStatus::Ok);
}

TEST(GpuSceneReuse, ReusingDeviceDrawsTheSamePixelsAsOneThatDrawsEverything) {
  Rig rigs[2] = {Rig(true), Rig(false)};
  // Texture 0 is an opaque background larger than the buffer; 1..3 are translucent pictures.
  for (Rig& r : rigs) {
    r.tex.push_back(r.dev->CreateTexture(kW + 5, kH + 3));
    for (int i = 0; i < 3; ++i) r.tex.push_back(r.dev->CreateTexture(20, 12));
    Fill(*r.tex[0], 1, true);
    for (int i = 1; i < 4; ++i) Fill(*r.tex[i], 10 + i, false);
  }
  std::mt19937 rng(99);
  uint32_t seed = 100;
  for (int step = 0; step < 400; ++step) {
    const int what = static_cast<int>(rng() % 10);
    const int which = 1 + static_cast<int>(rng() % 3);
    const uint32_t fill_seed = seed++;
    const float dx = static_cast<float>(rng() % 5);
    for (Rig& r : rigs) {
      GpuDevice& d = *r.dev;
      if (what == 0) Fill(*r.tex[which], fill_seed, false);  // a picture changes
      if (what == 1) {  // a draw outside any scene
        d.DrawSprite(*r.tex[which], nullptr, 3, 3);
        continue;
      }
      ASSERT_EQ(d.BeginScene(), GpuStatus::Ok);
      if (what == 2) {
        d.DrawSprite(*r.tex[1], nullptr, 1, 1);  // first draw does not cover the buffer
      } else if (what == 3) {
        d.Clear(0xFF102030u);
      } else {
        d.DrawSprite(*r.tex[0], nullptr, -2, -1);  // covers it with opaque texels
      }
      d.DrawSprite(*r.tex[1], nullptr, 4, 2, 0xC0FFFFFFu);
      d.DrawSprite(*r.tex[2], nullptr, 20 + (what == 4 ? dx : 0), 10);
      if (what == 5) {
        // Locked and rewritten after it was drawn (held), before the scene ends.
        Fill(*r.tex[2], fill_seed, false);
      }
      if (what == 6) {
        // Destroyed after its draw was held, and made again with other texels.
        r.tex[2].reset();
        r.tex[2] = d.CreateTexture(20, 12);
        Fill(*r.tex[2], fill_seed, false);
      }
      if (what != 7) d.DrawSprite(*r.tex[3], nullptr, 30, 18);
      if (what == 8) {
        std::vector<uint8_t> mid(kW * kH * 4);
        ASSERT_EQ(d.ReadBack(nullptr, mid.data(), kW * 4), GpuStatus::Ok);
      }
      ASSERT_EQ(d.EndScene(), GpuStatus::Ok);
    }
    ASSERT_EQ(rigs[0].Pixels(), rigs[1].Pixels()) << "step " << step << " kind " << what;
  }
  EXPECT_GT(rigs[0].dev->ScenesReused(), 20u);
  EXPECT_EQ(rigs[1].dev->ScenesReused(), 0u);
}

// Reads in the middle of a held scene see its draws; handing out the back buffer means the next
// scene is drawn in full, since the holder may have written into it.
TEST(GpuSceneReuse, ReadsSeeHeldDrawsAndTheBackBufferPointerEndsReuse) {
  auto dev = GpuDevice::Create(kW, kH, GpuPresenter::Software);
  auto bg = dev->CreateTexture(kW, kH);
  Fill(*bg, 5, true);
  auto scene = [&] {
    dev->BeginScene();
    dev->DrawSprite(*bg, nullptr, 0, 0);
    dev->EndScene();
  };
  scene();
  scene();
  EXPECT_EQ(dev->ScenesReused(), 1u);
  uint32_t px = 0;
  const GpuRect one{0, 0, 1, 1};
  dev->BeginScene();
  dev->Clear(0xFF000000u);  // differs: drawn at once
  dev->EndScene();
  dev->BeginScene();
  dev->Clear(0xFF000000u);  // held ...
  dev->ReadBack(&one, reinterpret_cast<uint8_t*>(&px), 4);
  EXPECT_EQ(px, 0xFF000000u);
  dev->EndScene();
  // Someone writes through the pointer: the same scene is drawn again, over the write.
  uint8_t* bits = const_cast<uint8_t*>(dev->BackBufferBits());
  bits[0] = 0x55;
  const uint64_t reused = dev->ScenesReused();
  dev->BeginScene();
  dev->Clear(0xFF000000u);
  dev->EndScene();
  EXPECT_EQ(dev->ScenesReused(), reused);
  EXPECT_EQ(dev->BackBufferBits()[0], 0x00);
  // A device that goes in the middle of a held scene takes its draws with it: the texture that
  // goes afterwards has no draws to carry out.
  scene();
  scene();
  dev->BeginScene();
  dev->DrawSprite(*bg, nullptr, 0, 0);
  dev.reset();
  bg.reset();
}

}  // namespace
}  // namespace plat
