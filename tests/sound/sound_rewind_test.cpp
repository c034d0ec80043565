// The sound pairs a rewind record keeps, by the fade state of the music and the voice effect.
#include <gtest/gtest.h>

#include "script/rewind_ring.h"
#include "sound/sound_control.h"
#include "sound/sound_rewind.h"

namespace {

TEST(SoundRewind, PairsFollowTheFadeOfTheirChannel) {
  struct Case {
    int32_t fade;
    uint32_t no, param;  // what the record keeps, for the music and the voice effect alike
  };
  const Case cases[] = {
      {Fade::kNone, 12, 3},        // the wanted one
      {Fade::kIn, 12, 3},
      {Fade::kStartPending, 12, 3},
      {Fade::kOut, 0, 0},          // fading out or about to stop: nothing
      {Fade::kStopPending, 0, 0},
      {Fade::kOutSwitch, 40, 5},   // the fade-out leads to the queued one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fade);
    g_BgmFade = g_VseFade = c.fade;
    g_BgmNoCopy = g_LoopVseNo = 12;
    g_BgmParam = g_LoopVseParam = 3;
    g_BgmNo = g_VseNo = 77;  // what plays now is not what a page keeps
    g_BgmQueued = g_VseQueued = QueuedSound{40, 5, 10};
    g_SeNo = 9;
    g_SeLoops = 0xFF;
    RewindSnapshot rec{};
    CaptureSoundPairs(&rec);
    EXPECT_EQ(rec.bgm_track, c.no);
    EXPECT_EQ(rec.bgm_param, c.param);
    EXPECT_EQ(rec.vse_no, c.no);
    EXPECT_EQ(rec.vse_param, c.param);
    EXPECT_EQ(rec.se_no, 9u);
    EXPECT_EQ(rec.se_loops, 0xFFu);
  }
  g_BgmFade = g_VseFade = Fade::kNone;
  g_BgmQueued = g_VseQueued = QueuedSound{};
  g_BgmNoCopy = g_LoopVseNo = g_BgmParam = g_LoopVseParam = g_BgmNo = g_VseNo = g_SeNo = g_SeLoops = 0;
}

}  // namespace
