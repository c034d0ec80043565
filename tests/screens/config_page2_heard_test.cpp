// Settings screen 2 over the real DirectSound channels on the null device: the playing music
// gets quieter as the music slider is dragged down, before anything is applied.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "gamekit/settings_art.h"
#include "graphics/frame.h"
#include "graphics/gfx_test_support.h"
#include "screens/config_page2.h"
#include "sound/dir_snd_fixture.h"
#include "ui/panel.h"

namespace {

class Page2HeardTest : public soundtest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    std::filesystem::create_directories(dir_ / "CG");
    ASSERT_TRUE(gamekit::WriteSettingsPictures(dir_.string()));
    g_ScreenWidth = g_DisplayWidth = 800;
    g_ScreenHeight = g_DisplayHeight = 600;
    g_FullScreen = 0;
    g_InstCg = 1;
    engine_ = gfxtest::MakeEngine();
    InstallPanelLinks();
    g_LetterboxX = g_LetterboxY = 0;
  }
  void TearDown() override {
    page_.reset();
    engine_.reset();
    g_Gfx = nullptr;
    ControlFixture::TearDown();
  }
  // The loudest left sample of what was heard since the last call.
  static int Peak() {
    const std::vector<int16_t> heard = soundtest::Left(plat::TakeAudioCapture());
    int peak = 0;
    for (const int16_t v : heard) peak = std::max(peak, std::abs(int{v}));
    return peak;
  }
  std::unique_ptr<GfxEngine> engine_;
  std::unique_ptr<ConfigPage2> page_;
};

TEST_F(Page2HeardTest, TheMusicGetsQuieterAsItsSliderGoesDown) {
  Write("MUS/M030.ogg", gamekit::EncodeOgg(gamekit::Sine(400000, 1, 44100, 440, 12000), 44100, 1));
  ASSERT_EQ(PlayBgm(30, kPlaysEndless, 0), 1);
  page_ = std::make_unique<ConfigPage2>();
  Run(400);
  Peak();
  Run(300);
  const int full = Peak();
  ASSERT_GT(full, 2000);
  // The knob of the music slider (-30..0) stands at its right end.
  const ControlRect& track = g_Config2Tables.rects[1];
  page_->BeginDrag(track.x + track.w - 6, track.y + 4);
  ASSERT_EQ(page_->m_dragged, 1);
  std::vector<int> peaks{full};
  for (const int32_t x : {track.x + track.w * 2 / 3, track.x + track.w / 3, track.x + 10}) {
    page_->OnMouseMove(x, track.y + 4);
    Run(300);
    Peak();  // what was mixed before the new volume
    Run(300);
    peaks.push_back(Peak());
  }
  for (size_t i = 1; i < peaks.size(); ++i) EXPECT_LT(peaks[i], peaks[i - 1] * 3 / 4) << i << " " << peaks[i] << " after " << peaks[i - 1];
  EXPECT_EQ(g_ChannelVolume[0], 0) << "nothing stored before the release";
  page_->Click(track.x + 10, track.y + 4);
  EXPECT_LT(g_ChannelVolume[0], -2000);
}

}  // namespace
