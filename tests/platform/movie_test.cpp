// Movie playback headless: frames shown on the virtual clock through the back buffer, the sound
// on the null device, the clock, drops after a jump, the end of damaged movies, Stop and Paint.
#include "platform/movie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "gamekit/movie_writer.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"

namespace plat {
namespace {

// Movies are played on the virtual clock into a small reference device, and each presented picture
// is noted with its time and the frame number read back from it. A test opens a movie, starts it
// and calls PlayOut, which services it and sleeps for as long as it asks, so that time moves on
// without real waiting. The present hook fills shown_, which the tests compare with a grid of 40
// ms a frame. The hook reads the picture at dest_, so the movie has to be serviced with that same
// rectangle.
constexpr int kW = 160, kH = 120;

// The time is the clock's own, so tests take off the time at which the movie started.
struct Shown {
  uint64_t at;
  int code;
};

class MovieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    ASSERT_TRUE(OpenAudio());
    device_ = GpuDevice::Create(kW, kH, GpuPresenter::Reference);
    ASSERT_TRUE(device_);
    SetMoviePresentHookForTest([this](GpuDevice& d) {
      // Starts at the picture's first pixel: top rows of the buffer's pitch, then left pixels of 4
      // bytes. The pitch comes from the device and is not taken to be the width times 4.
      const uint8_t* p = d.BackBufferBits() + size_t(dest_.top) * d.BackBufferPitch() + size_t(dest_.left) * 4;
      shown_.push_back({NowMs64(), gamekit::ReadFrameCode(p, dest_.Width(), dest_.Height(), d.BackBufferPitch())});
    });
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture, so it must be gone before the fixture is.
    SetMoviePresentHookForTest(nullptr);
    StopAudioCapture();
    CloseAudio();
  }

  std::unique_ptr<Movie> Open(const std::vector<uint8_t>& bytes) {
    // The reader is given a pointer into this member, which outlives a temporary passed by the
    // caller. Another Open overwrites it, so the tests let go of one movie before opening the
    // next.
    bytes_ = bytes;
    MovieError e;
    auto r = MovieReader::Open(MovieMemoryBytes(bytes_.data(), bytes_.size()), &e);
    // An ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(r) << MovieErrorName(e);
    return Movie::FromReader(std::move(r));
  }

  // Services the movie as the player's waits do until it ends; at at_ms (when given) the clock
  // jumps by jump_ms first. Bounded in passes and in virtual time.
  uint64_t PlayOut(Movie& m, uint64_t limit_ms, uint64_t at_ms = 0, uint32_t jump_ms = 0) {
    const uint64_t start = NowMs64();
    for (int pass = 0; pass < 100000 && NowMs64() - start < limit_ms; ++pass) {
      if (!m.Service(device_.get(), dest_)) break;
      // The movie is serviced once before the jump, and clearing jump_ms makes the jump happen a
      // single time.
      if (jump_ms != 0 && NowMs64() - start >= at_ms) {
        Sleep(jump_ms);
        jump_ms = 0;
      }
      Sleep(m.NextWaitMs());
    }
    return NowMs64() - start;
  }

  std::unique_ptr<GpuDevice> device_;
  GpuRect dest_{0, 0, kW, kH};
  std::vector<uint8_t> bytes_;
  std::vector<Shown> shown_;
};

gamekit::MovieSpec Spec(gamekit::MovieFormat format, bool audio) {
  gamekit::MovieSpec s;
  s.format = format;
  s.frames = 50;
  s.audio = audio;
  return s;
}

TEST_F(MovieTest, EveryFrameIsShownOnceAtItsTimeWithAndWithoutSound) {
  for (bool audio : {true, false}) {
    SCOPED_TRACE(audio ? "sound clock" : "platform clock");
    // Both runs note their frames in the same list.
    shown_.clear();
    auto m = Open(gamekit::WriteMovie(Spec(gamekit::MovieFormat::kMpegPs, audio)));
    ASSERT_TRUE(m->Start(kW, kH, 0));
    const uint64_t t0 = NowMs64();
    const uint64_t took = PlayOut(*m, 10000);
    ASSERT_EQ(shown_.size(), 50u);
    for (int k = 0; k < 50; ++k) {
      EXPECT_EQ(shown_[k].code, k);
      // A frame may be off by up to one frame's time: frame 10 is due at 400 ms and may be shown
      // from 360 to 440.
      EXPECT_NEAR(double(shown_[k].at - t0), 40.0 * k, 40.0) << "frame " << k;
    }
    EXPECT_EQ(m->FramesDropped(), 0u);
    // 50 frames of 40 ms make 2000 ms, so the movie also has to stay up for its last frame's time.
    EXPECT_NEAR(double(took), 2000.0, 80.0);
    EXPECT_TRUE(m->Ended());
  }
}

TEST_F(MovieTest, AClockJumpDropsTheLateFramesAndPlayGoesOnOnTime) {
  auto m = Open(gamekit::WriteMovie(Spec(gamekit::MovieFormat::kMpegPs, true)));
  ASSERT_TRUE(m->Start(kW, kH, 0));
  const uint64_t t0 = NowMs64();
  PlayOut(*m, 10000, 400, 500);
  ASSERT_GT(shown_.size(), 20u);
  for (size_t i = 1; i < shown_.size(); ++i) EXPECT_GT(shown_[i].code, shown_[i - 1].code) << "never twice, never back";
  // The first frame after the jump is the one due then, not the next in line.
  auto after = std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.at - t0 > 400; });
  ASSERT_NE(after, shown_.end());
  EXPECT_NEAR(double(after->at - t0), 40.0 * after->code, 40.0);
  // A jump of 500 ms passes over about twelve frames of 40 ms; ten leaves room for where the jump
  // falls.
  EXPECT_GE(m->FramesDropped(), 10u);
  EXPECT_EQ(shown_.back().code, 49);
  // Each frame is counted once, as shown or as dropped.
  EXPECT_EQ(m->FramesShown() + m->FramesDropped(), 50u);
}

TEST_F(MovieTest, TheSoundStartsWithTheFirstFrameAtTheVolumeGiven) {
  gamekit::MovieSpec s = Spec(gamekit::MovieFormat::kAvi, true);
  s.frames = 25;
  s.tone_level = 0.5;
  // Capture begins before the movie starts, so that the silence ahead of the first sound can be
  // measured.
  StartAudioCapture();
  auto m = Open(gamekit::WriteMovie(s));
  ASSERT_TRUE(m->Start(kW, kH, -2000));  // gain 10^(-2000/2000) = 0.1
  PlayOut(*m, 5000);
  ASSERT_FALSE(shown_.empty());
  const std::vector<int16_t> out = TakeAudioCapture();
  // Two samples make one stereo frame, so this asks for 40000 frames of sound.
  ASSERT_GT(out.size(), 2u * 40000);
  size_t first = 0;
  while (first < out.size() && out[first] == 0) ++first;
  // first counts samples of both channels; half of it is the frame number.
  EXPECT_LT(first / 2, size_t{kMixPeriodFrames}) << "within one mixing period of the first frame";
  int peak = 0;
  for (size_t i = first; i < first + 2 * 40000; ++i) peak = std::max(peak, std::abs(int{out[i]}));
  // The tone's peak is 0.5 * 32767, about 16384; a gain of 0.1 leaves about 1638, give or take 3
  // percent.
  EXPECT_NEAR(peak, 0.5 * 32767 * 0.1, 0.5 * 32767 * 0.1 * 0.03);
  EXPECT_TRUE(m->Ended());
}

TEST_F(MovieTest, DamagedMoviesEndInBoundedTime) {
  gamekit::MovieSpec s = Spec(gamekit::MovieFormat::kMpegPs, true);
  const auto mpeg = gamekit::WriteMovie(s);
  s.format = gamekit::MovieFormat::kAvi;
  const auto avi = gamekit::WriteMovie(s);
  // The same spec is changed step by step, so both one-stream movies are AVI as well.
  s.audio = false;
  const auto video_only = gamekit::WriteMovie(s);
  s.audio = true;
  s.video = false;
  s.audio_seconds = 1.0;
  const auto sound_only = gamekit::WriteMovie(s);
  const std::vector<uint8_t> cases[] = {gamekit::TruncatedMovie(mpeg, 0.5), gamekit::TruncatedMovie(avi, 0.3),
                                        video_only, sound_only};
  for (const auto& bytes : cases) {
    shown_.clear();
    auto m = Open(bytes);
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->Start(kW, kH, 0));
    const uint64_t took = PlayOut(*m, 60000);
    EXPECT_TRUE(m->Ended());
    // The longest movie lasts 2000 ms; a damaged one may add the stall time before it is given up.
    // PlayOut's own limit is far higher, so a movie that hangs fails here.
    EXPECT_LT(took, 2000u + kMovieStallMs);
  }
}

TEST_F(MovieTest, StopMidMovieEndsEverythingOnceAndPaintShowsTheLastFrame) {
  // The numbers are edges, not sizes: the picture is 120 by 90.
  dest_ = GpuRect{20, 10, 140, 100};  // a destination inside the back buffer
  auto m = Open(gamekit::WriteMovie(Spec(gamekit::MovieFormat::kAvi, true)));
  ASSERT_TRUE(m->Start(dest_.Width(), dest_.Height(), 0));
  PlayOut(*m, 600);
  ASSERT_FALSE(shown_.empty());
  const int last = shown_.back().code;
  m->Stop();
  // A second Stop must do no harm.
  m->Stop();
  EXPECT_FALSE(m->Service(device_.get(), dest_));
  EXPECT_EQ(PlayingBufferCount(), 0);
  // White everywhere first, so the black found around the picture below must have been painted by
  // Paint.
  device_->Clear(0xFFFFFFFF);
  m->Paint(device_.get(), dest_);
  const uint8_t* bits = device_->BackBufferBits();
  const int pitch = device_->BackBufferPitch();
  EXPECT_EQ(gamekit::ReadFrameCode(bits + 10 * pitch + 20 * 4, dest_.Width(), dest_.Height(), pitch), last);
  // One point each to the left of, to the right of and below the picture, which ends at x 140 and
  // y 100.
  for (auto [x, y] : {std::pair{5, 5}, std::pair{150, 50}, std::pair{80, 110}}) {
    const uint8_t* p = bits + y * pitch + x * 4;
    EXPECT_EQ(p[0] + p[1] + p[2], 0) << "black outside the picture at " << x << "," << y;
  }
}

}  // namespace
}  // namespace plat
