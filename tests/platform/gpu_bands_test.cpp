// Large draws shared in bands of rows with the device's worker thread: every band is carried out
// exactly once whoever takes it, the caller never waits for a worker that takes nothing, and the
// transitions' frames drawn in bands are the per-pixel model's.
#include "platform/gpu_bands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "platform/gpu.h"

namespace plat {
namespace {

TEST(GpuBands, EveryBandIsCarriedOutOnceWhicheverThreadTakesIt) {
  std::mt19937 rng(7);
  std::vector<std::atomic<int>> runs(bands::kMaxBands + 8);
  for (int round = 0; round < 400; ++round) {
    // Mostly shared runs, and counts the pool must not share (none; more than it takes).
    const int count = round % 50 == 7 ? bands::kMaxBands + 8 : round % 50 == 9 ? 0 : 1 + static_cast<int>(rng() % bands::kMaxBands);
    for (auto& r : runs) r.store(0);
    auto band = [&](int k) {
      volatile int sink = 0;
      for (int i = 0; i < 2000; ++i) sink = sink + i;  // long enough for both threads to take some
      runs[k].fetch_add(1);
    };
    bands::Run(count, band);
    for (int k = 0; k < static_cast<int>(runs.size()); ++k) {
      ASSERT_EQ(runs[k].load(), k < count ? 1 : 0) << "round " << round << " count " << count << " band " << k;
    }
  }
}

TEST(GpuBands, AWorkerThatTakesNothingLeavesEveryBandToTheCaller) {
  std::vector<int> runs(16);
  auto warm = [&](int) {};
  bands::Run(16, warm);  // the worker is made and awake
  const bool held_before = bands::HoldWorker(true);
  const long worker_before = bands::WorkerBands();
  const auto caller = std::this_thread::get_id();
  bool all_here = true;
  auto band = [&](int k) {
    all_here = all_here && std::this_thread::get_id() == caller;
    ++runs[k];
  };
  for (int round = 0; round < 50; ++round) bands::Run(16, band);
  bands::HoldWorker(held_before);
  EXPECT_TRUE(all_here);
  EXPECT_EQ(bands::WorkerBands(), worker_before);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(runs[k], 50) << k;
}

uint32_t ModelBlend(uint32_t s, uint32_t d, uint32_t a) {
  uint32_t out = 0xFF000000u;
  for (int k = 0; k < 24; k += 8) out |= static_cast<uint32_t>(Blend8((s >> k) & 255, (d >> k) & 255, a)) << k;
  return out;
}

std::unique_ptr<GpuTexture> RandomPicture(GpuDevice& dev, std::mt19937& rng, uint32_t alpha_bits) {
  auto tex = dev.CreateTexture(511, 511);  // 512 x 512
  GpuLockedRect lr;
  EXPECT_EQ(tex->Lock(nullptr, &lr), GpuStatus::Ok);
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) reinterpret_cast<uint32_t*>(lr.bits + y * lr.pitch)[x] = rng() | alpha_bits;
  }
  tex->Unlock();
  return tex;
}

// The new picture through a plane of mask bytes over the old one, whole or placed so that the
// rows above it and the columns left of it show the old one, frame after frame (the worker awake
// and taking bands); every pixel against the model. The new picture's own alpha must not count.
TEST(GpuBands, APictureThroughAMaskOverAnotherIsThePerPixelModelInBands) {
  constexpr int kW = 320, kH = 256, kPitch = kW + 13;
  auto dev = GpuDevice::Create(kW, kH, GpuPresenter::Software);
  ASSERT_TRUE(dev);
  std::mt19937 rng(11);
  auto old_pic = RandomPicture(*dev, rng, 0xFF000000u);
  auto new_pic = RandomPicture(*dev, rng, 0);
  std::vector<uint8_t> mask(static_cast<size_t>(kPitch) * kH + 32);
  for (uint8_t& m : mask) m = static_cast<uint8_t>(rng());
  uint8_t ramp[256], random_table[256];
  for (int v = 0; v < 256; ++v) {
    ramp[v] = v < 90 ? 255 : v >= 114 ? 0 : static_cast<uint8_t>(255 - (v - 90) * 255 / 24);
    random_table[v] = static_cast<uint8_t>(rng());
  }
  struct Place {
    int x, y;
  };
  dev->SetSceneReuse(false);
  for (const uint8_t* table : {ramp, random_table}) {
    for (const Place& at : {Place{0, 0}, Place{3, 37}}) {
      const GpuRect src{0, 0, kW - at.x, kH - at.y};
      for (int frame = 0; frame < 6; ++frame) {
        const uint8_t* m = mask.data() + frame * 5;  // a different part of the plane each frame
        ASSERT_EQ(dev->BeginScene(), GpuStatus::Ok);
        dev->DrawSprite(*old_pic, nullptr, 0, 0);
        ASSERT_EQ(dev->DrawSpriteMasked(*new_pic, &src, at.x, at.y, kGpuWhite, m, kPitch, table), GpuStatus::Ok);
        ASSERT_EQ(dev->EndScene(), GpuStatus::Ok);
        std::vector<uint32_t> got(static_cast<size_t>(kW) * kH);
        ASSERT_EQ(dev->ReadBack(nullptr, reinterpret_cast<uint8_t*>(got.data()), kW * 4), GpuStatus::Ok);
        for (int y = 0; y < kH; ++y) {
          for (int x = 0; x < kW; ++x) {
            const uint32_t d = old_pic->Pixels()[y * 512 + x];
            uint32_t want = d;
            if (x >= at.x && y >= at.y) {
              const uint32_t s = new_pic->Pixels()[(y - at.y) * 512 + (x - at.x)];
              const uint32_t a = table[m[(y - at.y) * kPitch + (x - at.x)]];
              want = ModelBlend(s, d, a);
            }
            ASSERT_EQ(got[static_cast<size_t>(y) * kW + x], want) << "pixel " << x << "," << y << " frame " << frame;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace plat
