// The demo's button-bar art against the places the bar cuts its pictures from: every look of every
// button is a piece of its own inside the sheet, the three rows differ, and the strip is the
// bar's size.
#include "gamekit/waku_bar_art.h"

#include <gtest/gtest.h>

#include "text/waku_bar.h"
#include "text/waku_bar_sheet.h"

namespace {

using namespace waku_sheet;

struct Cut {
  int32_t x, w;
};
constexpr Cut kCuts[] = {{kLockX, kLockWidth},     {kLockedX, kLockWidth},   {kBacklogX, kRewindWidth},
                         {kRewindX, kRewindWidth}, {kSaveX, kButtonWidth},   {kLoadX, kButtonWidth},
                         {kSettingsX, kButtonWidth}, {kSkipX, kButtonWidth}, {kAutoX, kButtonWidth},
                         {kQuickSaveX, kButtonWidth}, {kQuickLoadX, kButtonWidth}};

uint32_t Rgb(gamekit::Image& img, int32_t x, int32_t y) {
  const uint8_t* p = img.Pixel(x, y);
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

TEST(WakuBarArt, EveryLookTheBarCutsIsAButtonOfItsOwnInsideTheSheet) {
  gamekit::Image img = gamekit::WakuBarSheet().image();
  ASSERT_GE(img.width, kSheetWidth);
  ASSERT_GE(img.height, kWakuGreyRow + kRowHeight);
  for (const Cut& c : kCuts) {
    SCOPED_TRACE(c.x);
    // The sheet edge is shared by no two pictures: the columns between buttons stay clear.
    for (int32_t y : {kRowHeight / 2, kWakuHoverRow + kRowHeight / 2, kWakuGreyRow + kRowHeight / 2}) {
      EXPECT_EQ(img.Mask(c.x, y), 255) << "the gap left of the button, row " << y;
      EXPECT_EQ(img.Mask(c.x + 4, y), 0) << "the button's face, row " << y;
    }
    // The face above its label: the looks of the three rows differ.
    const int32_t mid = c.x + c.w / 2;
    const uint32_t rest = Rgb(img, mid, 2), hover = Rgb(img, mid, kWakuHoverRow + 2),
                   grey = Rgb(img, mid, kWakuGreyRow + 2);
    EXPECT_NE(rest, hover);
    EXPECT_NE(rest, grey);
    EXPECT_NE(hover, grey);
  }
  for (int32_t x : {kVoiceNormalX, kVoiceAltX}) {
    EXPECT_EQ(img.Mask(x + kVoiceSide / 2, kVoiceSide / 2), 0) << "voice look at " << x;
    EXPECT_EQ(img.Mask(x, 0), 255) << "the plate is round";
  }
  EXPECT_NE(Rgb(img, kVoiceNormalX + 4, 16), Rgb(img, kVoiceAltX + 4, 16));

  gamekit::Image base = gamekit::WakuBarBase().image();
  EXPECT_EQ(base.width, kWakuBaseWidth);
  EXPECT_EQ(base.height, kWakuBaseHeight);
  EXPECT_LT(base.Mask(400, 10), 128) << "the strip is seen";
}

}  // namespace
