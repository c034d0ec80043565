// Large draws shared in bands of rows with the device's worker threads: every band is carried out
// exactly once whoever takes it, the caller never waits for a worker that takes nothing, a worker
// that comes late takes nothing of a draw that is over, and the transitions' frames drawn in bands
// are the per-pixel model's.
#include "platform/gpu_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "platform/gpu.h"

namespace plat {
namespace {

// The calling thread and the bands one Run saw, and whether all were carried out on the caller.
struct Seen {
  std::mutex mutex;
  std::set<std::thread::id> threads;
  void Add() {
    std::lock_guard<std::mutex> lock(mutex);
    threads.insert(std::this_thread::get_id());
  }
  bool OnlyHere() {
    std::lock_guard<std::mutex> lock(mutex);
    return threads.size() == 1 && *threads.begin() == std::this_thread::get_id();
  }
};

void BusyWork(int n) {
  volatile int sink = 0;
  for (int i = 0; i < n; ++i) sink = sink + i;
}

TEST(GpuBands, EveryBandIsCarriedOutOnceWhicheverThreadTakesIt) {
  std::mt19937 rng(7);
  std::vector<std::atomic<int>> runs(bands::kMaxBands + 8);
  const auto caller = std::this_thread::get_id();
  Seen seen;
  for (int round = 0; round < 400; ++round) {
    // Mostly shared runs, and counts the pool must not share (none; more than it takes).
    const int count = round % 50 == 7 ? bands::kMaxBands + 8 : round % 50 == 9 ? 0 : 1 + static_cast<int>(rng() % bands::kMaxBands);
    const int slow = static_cast<int>(rng() % 8);  // the band a worker draws slowly, so the caller waits asleep
    for (auto& r : runs) r.store(0);
    auto band = [&](int k) {
      seen.Add();
      BusyWork(2000);  // long enough for every thread to take some
      if (k == slow && std::this_thread::get_id() != caller) std::this_thread::sleep_for(std::chrono::microseconds(200));
      runs[k].fetch_add(1);
    };
    bands::Run(count, band);
    for (int k = 0; k < static_cast<int>(runs.size()); ++k) {
      ASSERT_EQ(runs[k].load(), k < count ? 1 : 0) << "round " << round << " count " << count << " band " << k;
    }
  }
  const unsigned processors = std::thread::hardware_concurrency();
  EXPECT_LE(bands::Workers(), std::min(3, processors > 1 ? static_cast<int>(processors) - 1 : 0));
  EXPECT_LE(static_cast<int>(seen.threads.size()), 1 + bands::Workers());
}

// Workers held (as descheduled ones are, whatever they have seen posted) or turned off: the
// caller draws every band alone and returns without them.
TEST(GpuBands, HeldOrTurnedOffWorkersLeaveEveryBandToTheCaller) {
  for (const bool held : {true, false}) {
    auto warm = [&](int) {};
    bands::Run(16, warm);  // the workers are made and awake
    int held_before = 0;
    bool on_before = true;
    if (held) {
      held_before = bands::HoldWorkers(bands::Workers());
    } else {
      on_before = bands::SetWorker(false);
    }
    const long worker_before = bands::WorkerBands();
    Seen seen;
    std::vector<int> runs(16);
    auto band = [&](int k) {
      seen.Add();
      BusyWork(2000);
      ++runs[k];
    };
    for (int round = 0; round < 30; ++round) bands::Run(16, band);
    if (held) {
      bands::HoldWorkers(held_before);
    } else {
      bands::SetWorker(on_before);
    }
    EXPECT_TRUE(seen.OnlyHere()) << "held " << held;
    EXPECT_EQ(bands::WorkerBands(), worker_before) << "held " << held;
    for (int k = 0; k < 16; ++k) EXPECT_EQ(runs[k], 30) << "held " << held << " band " << k;
  }
}

// Workers let go after the draw they saw is over take nothing of it (its function is not called
// again), though they go on to take bands of the draw under way.
TEST(GpuBands, LateWorkersTakeNothingOfADrawThatIsOver) {
  auto warm = [&](int) {};
  bands::Run(16, warm);
  const int held_before = bands::HoldWorkers(bands::Workers());
  std::vector<std::atomic<int>> over(16), now(16);
  Seen seen_over;
  auto first = [&](int k) {
    seen_over.Add();
    over[k].fetch_add(1);
  };
  bands::Run(16, first);  // the workers see it posted and wait to be let go
  auto second = [&](int k) {
    if (k == 0) bands::HoldWorkers(0);  // let go while this draw is under way
    BusyWork(2000);
    now[k].fetch_add(1);
  };
  bands::Run(16, second);
  for (int round = 0; round < 20; ++round) {
    for (auto& n : now) n.store(0);
    bands::Run(16, second);
    for (int k = 0; k < 16; ++k) ASSERT_EQ(now[k].load(), 1) << "round " << round << " band " << k;
  }
  bands::HoldWorkers(held_before);
  EXPECT_TRUE(seen_over.OnlyHere());
  for (int k = 0; k < 16; ++k) EXPECT_EQ(over[k].load(), 1) << k;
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
