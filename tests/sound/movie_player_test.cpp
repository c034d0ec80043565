// The movie player headless, over movies written by gamekit into a game folder: the skip rules
// on the virtual clock, the states, the end of refused and damaged files, the quit, the volume
// and the paint.
#include "sound/movie_player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gamekit/movie_writer.h"
#include "graphics/gfx_device.h"
#include "graphics/sprite_base.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/movie.h"
#include "platform/queue.h"
#include "save/options.h"
#include "shell/game_state.h"
#include "shell/wndproc.h"

namespace {

// Runs whole movies through MoviePlayer on the virtual clock and judges them by what reached the
// back buffer. The fixture sets up the window procedure, audio, device and game globals; a test
// writes its files, schedules input at absolute virtual times, then calls Play, which returns once
// the movie is over. Input therefore has to be queued before Play and after Restart, which sets
// the clock. While Play runs, the present hook notes each frame's code and g_MovieState for the
// checks that follow.
constexpr int kW = 160, kH = 120;
constexpr uint32_t kQuitNow = plat::msg::kUser + 7;

// The game's window procedure; kQuitNow stands for whatever posts the quit.
intptr_t TestProc(plat::WindowHandle w, uint32_t id, uintptr_t wp, intptr_t lp) {
  // The quit is posted only when this message is dispatched, so it arises in the middle of Play,
  // at the scheduled time, and not before the movie starts.
  if (id == kQuitNow) {
    plat::PostQuitMessage(0);
    return 0;
  }
  return WndProc(w, id, wp, lp);
}

class MoviePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Restart(0);
    ASSERT_TRUE(plat::OpenAudio());
    // The process id keeps test processes that run side by side out of each other's folders.
    folder_ = std::filesystem::temp_directory_path() / ("movie_player_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_ / "MOVIE");
    // Play gets relative paths such as MOVIE\OP.MPG, so they resolve only from here.
    ASSERT_EQ(plat::SetCurrentFolder(folder_.string()), plat::FileError::kNone);
    device_ = plat::GpuDevice::Create(kW, kH, plat::GpuPresenter::Reference);
    // A borrowed pointer: device_ keeps ownership, and TearDown clears the global before the
    // fixture destroys the device.
    g_Device = device_.get();
    g_ScreenWidth = kW;
    g_ScreenHeight = kH;
    g_FullScreen = 0;
    g_FullScreenKeepAspect = 0;
    // With the master at 100 this gives (0 + 3000) x 100 / 100 - 3000 = 0, no attenuation.
    g_ChannelVolume[0] = 0;
    g_MasterVolume = 100;
    g_Busy = 1;  // the movie command runs inside the interpreter
    // The hook captures the fixture and dereferences g_Movie, so it needs a live player at every
    // present and must be removed before the fixture goes away.
    plat::SetMoviePresentHookForTest([this](plat::GpuDevice& d) {
      const plat::GpuRect r = g_Movie->DestinationRect();
      // Four bytes a pixel: a destination at left 10, top 6 starts 6 rows and 40 bytes into the
      // back buffer.
      const uint8_t* p = d.BackBufferBits() + size_t(r.top) * d.BackBufferPitch() + size_t(r.left) * 4;
      shown_.push_back(gamekit::ReadFrameCode(p, kW, kH, d.BackBufferPitch()));
      // The state is back at 0 once Play returns, so it has to be sampled here, one entry for each
      // entry in shown_.
      states_.push_back(g_MovieState);
    });
  }
  void TearDown() override {
    plat::SetMoviePresentHookForTest(nullptr);
    // This switch outlives the player, so it is put back for the tests that follow.
    plat::SimulateNoMovieDecoderForTest(false);
    g_Device = nullptr;
    g_Busy = 0;
    g_LetterboxX = g_LetterboxY = 0;
    plat::StopAudioCapture();
    plat::CloseAudio();
    // Leave the folder before it is deleted.
    plat::SetCurrentFolder("/");
    std::filesystem::remove_all(folder_);
  }

  // The virtual clock at start_ms, the game's window procedure in place.
  static void Restart(uint64_t start_ms) {
    plat::headless::Reset(start_ms);
    plat::SetWindowProc(plat::kMainWindow, TestProc);
  }
  void Write(const std::string& leaf, const std::vector<uint8_t>& bytes) {
    std::ofstream(folder_ / "MOVIE" / leaf, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A 3-second movie (75 frames) as MOVIE\OP.MPG.
  void WriteOpening(gamekit::MovieFormat format = gamekit::MovieFormat::kMpegPs) {
    gamekit::MovieSpec spec;
    spec.format = format;
    spec.frames = 75;
    Write("OP.MPG", gamekit::WriteMovie(spec));
  }
  // Plays a movie; returns the virtual time it took.
  uint64_t PlayTimed(const char* path, int skipDelay, int* result = nullptr) {
    const uint64_t t0 = plat::NowMs64();
    MoviePlayer player;
    // Constructing the player is enough to register it in g_Movie, before Play is called.
    EXPECT_EQ(g_Movie, &player);
    const int r = player.Play(path, plat::kMainWindow, 0, 0, skipDelay);
    if (result != nullptr) *result = r;
    EXPECT_EQ(g_MovieState, 0);
    return plat::NowMs64() - t0;
  }

  std::filesystem::path folder_;
  std::unique_ptr<plat::GpuDevice> device_;
  std::vector<int> shown_;
  std::vector<int32_t> states_;
};

TEST_F(MoviePlayerTest, SkipRules) {
  WriteOpening();
  struct Input {
    enum Kind { kClick, kPostedClick, kDeactivate } kind;
    // Milliseconds from the start of the movie, not a clock reading.
    uint64_t at;
  };
  struct Case {
    const char* name;
    int delay;
    std::vector<Input> inputs;
    uint64_t ends_at;  // 3000: played to its end
  };
  // Delay 10 ignores 500 ms but accepts 1100 ms, so its deadline lies between them; 255 accepts a
  // click at 150 ms and so is no longer wait but a special case. An end at 3000 is 75 frames of 40
  // ms.
  const Case cases[] = {
      {"delay 0 ignores clicks", 0, {{Input::kClick, 500}, {Input::kClick, 1100}}, 3000},
      {"delay 10 ignores a click at 500 ms", 10, {{Input::kClick, 500}}, 3000},
      {"delay 10 skips at 1100 ms", 10, {{Input::kClick, 500}, {Input::kClick, 1100}}, 1100},
      {"delay 255 skips at the first poll", 255, {{Input::kClick, 150}}, 150},
      {"an activation change skips", 255, {{Input::kDeactivate, 500}}, 500},
      {"an activation change before the deadline does not", 10, {{Input::kDeactivate, 500}}, 3000},
      {"the click Enter posts skips", 10, {{Input::kPostedClick, 1150}}, 1150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A start other than 0 separates time since the movie began from the clock itself: the click
    // at 1100 is queued for 11100 and must still end the movie after 1100 ms.
    Restart(10000);
    for (const Input& in : c.inputs) {
      const uint64_t at = 10000 + in.at;
      if (in.kind == Input::kClick) plat::headless::Click(at, 50, 50);
      if (in.kind == Input::kDeactivate) plat::headless::Activate(at, plat::kWaInactive, false);
      if (in.kind == Input::kPostedClick) {
        // Only a button-up arrives, at -1,-1 and with no press before it; the skip must not depend
        // on either.
        plat::headless::ScheduleMessage(at, {plat::kMainWindow, plat::msg::kLButtonUp, 0, plat::MakeXY(-1, -1), 0});
      }
    }
    int result = 0;
    const uint64_t took = PlayTimed("MOVIE\\OP.MPG", c.delay, &result);
    // A skipped movie and one played to its end return the same value.
    EXPECT_EQ(result, 1);
    // The tolerance is slightly more than one 40 ms frame.
    EXPECT_NEAR(double(took), double(c.ends_at), 45.0);
  }
}

TEST_F(MoviePlayerTest, StateStaysOneWithoutSkipAndBecomesTwoAfterTheFirstPoll) {
  WriteOpening();
  for (int delay : {0, 10}) {
    shown_.clear();
    states_.clear();
    // Lower case on purpose: the file was written as MOVIE/OP.MPG and must still be found.
    PlayTimed("movie\\op.mpg", delay);
    ASSERT_EQ(shown_.size(), 75u);
    // Each frame carries its own index, so this catches dropped, repeated and reordered frames.
    for (int k = 0; k < 75; ++k) EXPECT_EQ(shown_[k], k);
    EXPECT_EQ(states_.front(), 1);
    EXPECT_EQ(states_.back(), delay == 0 ? 1 : 2);
  }
}

TEST_F(MoviePlayerTest, RefusedAndDamagedFilesEndInBoundedTime) {
  gamekit::MovieSpec spec;
  spec.frames = 25;
  const auto mpeg = gamekit::WriteMovie(spec);
  const std::string playlist = gamekit::PlaylistNaming("OP.MPG");
  Write("OP.MPG", mpeg);
  Write("CUT.MPG", gamekit::TruncatedMovie(mpeg, 0.5));
  Write("LIST.M3U", std::vector<uint8_t>(playlist.begin(), playlist.end()));
  Write("JUNK.MPG", gamekit::GarbageBytes(50000, 3));
  Write("EMPTY.AVI", gamekit::MovieWithoutStreams());
  // The MPEG bytes are already made, so changing the spec here affects only the AVI below.
  spec.format = gamekit::MovieFormat::kAvi;
  Write("HUGE.AVI", gamekit::MovieWithHugeSize(gamekit::WriteMovie(spec)));
  struct Case {
    const char* path;
    uint64_t at_most;
  };
  // A limit of 0 means refusal without the virtual clock moving at all. The cut file may start
  // playing, so it gets the 1000 ms of its 25 frames plus the stall limit.
  const Case cases[] = {{"MOVIE\\NONE.MPG", 0},    {"MOVIE\\LIST.M3U", 0}, {"MOVIE\\JUNK.MPG", 0},
                        {"MOVIE\\EMPTY.AVI", 0},   {"MOVIE\\HUGE.AVI", 0}, {"..\\MOVIE\\OP.MPG", 0},
                        {"MOVIE\\CUT.MPG", 1000 + plat::kMovieStallMs}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    int result = 0;
    EXPECT_LE(PlayTimed(c.path, 0, &result), c.at_most);
    // Refused files also return 1; 0 is what Play gives when the decoding service is absent.
    EXPECT_EQ(result, 1);
  }
}

TEST_F(MoviePlayerTest, WithoutTheDecodingServicePlayReturnsZero) {
  WriteOpening();
  // Set before the player is constructed, because HasGraph must already be false before Play.
  plat::SimulateNoMovieDecoderForTest(true);
  MoviePlayer player;
  EXPECT_FALSE(player.HasGraph());
  EXPECT_EQ(player.Play("MOVIE\\OP.MPG", plat::kMainWindow, 0, 0, 0), 0);
  EXPECT_EQ(g_MovieState, 0);
  EXPECT_TRUE(shown_.empty());
}

TEST_F(MoviePlayerTest, AQuitMidMovieEndsItAtOnceAndTheQuitStaysForTheMainLoop) {
  WriteOpening();
  // Both with skipping off and with a skip delay, as the quit must get through either way.
  for (int delay : {0, 10}) {
    Restart(0);
    plat::headless::ScheduleMessage(1000, {plat::kMainWindow, kQuitNow, 0, 0, 0});
    const uint64_t took = PlayTimed("MOVIE\\OP.MPG", delay);
    EXPECT_LE(took, 1100u);
    EXPECT_EQ(plat::PlayingBufferCount(), 0);
    plat::Message m;
    EXPECT_FALSE(plat::GetMessage(&m)) << "the quit message is still there";
  }
}

TEST_F(MoviePlayerTest, TheSoundPlaysAtTheMusicVolumeScaledByTheMaster) {
  gamekit::MovieSpec spec;
  spec.format = gamekit::MovieFormat::kAvi;
  spec.frames = 25;
  spec.tone_level = 0.5;
  Write("TONE.AVI", gamekit::WriteMovie(spec));
  g_ChannelVolume[0] = -1000;
  g_MasterVolume = 50;  // (-1000 + 3000) x 50 / 100 - 3000 = -2000: gain 0.1
  // Capture has to run before Play, or the start of the tone is lost.
  plat::StartAudioCapture();
  PlayTimed("MOVIE\\TONE.AVI", 0);
  const std::vector<int16_t> out = plat::TakeAudioCapture();
  int peak = 0;
  for (int16_t s : out) peak = std::max(peak, std::abs(int{s}));
  // Half of full scale is about 16384, and a gain of 0.1 leaves 1638.
  EXPECT_NEAR(peak, 1638, 50);
}

TEST_F(MoviePlayerTest, PaintShowsTheLastFrameAtTheLetterboxAndBlackAround) {
  WriteOpening(gamekit::MovieFormat::kAvi);
  g_FullScreen = 1;
  g_FullScreenKeepAspect = 1;
  g_LetterboxX = 10;
  g_LetterboxY = 6;
  Restart(0);
  // The skip at 700 ms stops near frame 17 (700 / 40), so painting the movie's first or final
  // frame instead of the last one shown would fail.
  plat::headless::Click(700, 50, 50);
  // PlayTimed would destroy its player on return, and Paint needs it alive after Play.
  MoviePlayer player;
  player.Play("MOVIE\\OP.MPG", plat::kMainWindow, 0, 0, 255);
  ASSERT_FALSE(shown_.empty());
  EXPECT_EQ(player.DestinationRect().left, 10);
  EXPECT_EQ(player.DestinationRect().top, 6);
  EXPECT_EQ(player.DestinationRect().Width(), kW);
  // The source is twice as wide as the 160-pixel destination, so the picture is scaled.
  EXPECT_EQ(player.SourceRect().Width(), 320);
  // White everywhere first, so any black found below was drawn by Paint.
  device_->Clear(0xFFFFFFFF);
  player.Paint(plat::kMainWindow);
  const uint8_t* bits = device_->BackBufferBits();
  const int pitch = device_->BackBufferPitch();
  EXPECT_EQ(gamekit::ReadFrameCode(bits + 6 * pitch + 10 * 4, kW, kH, pitch), shown_.back());
  // One point left of the picture (x 5 is below 10) and one above it (y 3 is below 6).
  for (auto [x, y] : {std::pair{5, 60}, std::pair{80, 3}}) {
    const uint8_t* p = bits + y * pitch + x * 4;
    EXPECT_EQ(p[0] + p[1] + p[2], 0) << x << "," << y;
  }
}

}  // namespace
