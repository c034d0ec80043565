// The HP bar: the rows a loss clears, the paced row frames of an animated loss, the bar that
// does not grow back, the build on demand and the draw conditions.
#include "battle/hp_bar.h"

#include "battle_panel_fixture.h"
#include <cstring>

#include "platform/clock.h"
#include "platform/files.h"

namespace {

class HpBarTest : public battletest::PanelTest {
 protected:
  // The rows at the top of the bar whose texels are all transparent, counted until the first
  // row that is not.
  static int32_t ClearRows(const HpBar& bar) {
    const plat::GpuTexture* tex = bar.m_bar.m_texture.get();
    if (tex == nullptr) return -1;
    int32_t rows = 0;
    for (; rows < kHpBarRows; ++rows) {
      for (int32_t x = 0; x < kHpBarWidth; ++x) {
        if ((tex->Pixels()[rows * tex->Width() + x] >> 24) != 0) return rows;
      }
    }
    return rows;
  }
};

TEST_F(HpBarTest, ALossClearsItsShareOfTheRowsFromTheTop) {
  struct Case {
    int32_t hp, max, rows;
  } cases[] = {
      {100, 100, 0}, {50, 100, 190}, {99, 100, 3}, {1, 100, 376}, {0, 100, 380},
      {30, 0, 0},       // no maximum: a full bar
      {150, 100, 0},    // above the maximum: nothing lost
      {-20, 100, 380},  // below zero: the whole bar and no row past it
      {7, 9, 84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hp << " of " << c.max);
    EXPECT_EQ(HpBar::LostRows(c.hp, c.max), c.rows);
    HpBar bar;
    bar.SetHp(c.hp, c.max);
    EXPECT_EQ(bar.m_clearedRows, c.rows);
    EXPECT_EQ(ClearRows(bar), c.rows);
  }
}

TEST_F(HpBarTest, AnAnimatedLossPresentsOnePacedFrameARowOnlyWithEffectsAndWithoutSkipping) {
  struct Case {
    int32_t overlap;
    bool skipping;
    int animate;
    uint64_t frames;
  } cases[] = {
      {100, false, 1, 95 - 19},  // rows 19 .. 94
      {0, false, 1, 0},
      {100, true, 1, 0},
      {100, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.overlap << " " << c.skipping << " " << c.animate);
    g_EffectSpeed = c.overlap;
    battletest::g_skipping = c.skipping;
    HpBar bar;
    bar.m_shown = 1;
    bar.SetHp(95, 100);  // 19 rows
    ASSERT_EQ(bar.m_clearedRows, 19);
    const uint64_t presents = g_Device->PresentCount();
    const uint32_t start = plat::NowMs();
    bar.SetAnimated(75, c.animate);  // 95 rows
    EXPECT_EQ(bar.m_clearedRows, 95);
    EXPECT_EQ(ClearRows(bar), 95);
    EXPECT_EQ(g_Device->PresentCount() - presents, c.frames);
    // One display refresh a row: 76 rows take 76 x 16.667 ms.
    const uint32_t took = plat::NowMs() - start;
    if (c.frames != 0) {
      EXPECT_EQ(took, 1266u);
    } else {
      EXPECT_EQ(took, 0u);
    }
  }
}

TEST_F(HpBarTest, ARowFrameDrawsOnlyTheBarOverTheLastFrame) {
  HpBar bar;
  bar.m_shown = 1;
  bar.SetHp(100, 100);
  // A last frame of one colour, then one animated row.
  g_Device->Clear(0xFF204060);
  const std::vector<uint8_t> before(g_Device->BackBufferBits(),
                                    g_Device->BackBufferBits() + 800 * 600 * 4);
  bar.SetAnimated(99, 1);
  const uint8_t* after = g_Device->BackBufferBits();
  auto pixel = [](const uint8_t* p, int x, int y) {
    return *reinterpret_cast<const uint32_t*>(p + (y * 800 + x) * 4);
  };
  EXPECT_EQ(pixel(after, 400, 300), pixel(before.data(), 400, 300)) << "the scene is not drawn";
  EXPECT_NE(pixel(after, 30, 300), pixel(before.data(), 30, 300)) << "the bar is";
}

TEST_F(HpBarTest, ARiseOfHpLeavesTheClearedRowsUntilTheBarIsBuiltAgain) {
  HpBar bar;
  bar.SetHp(50, 100);
  bar.SetHp(100, 100);
  EXPECT_EQ(bar.m_clearedRows, 190);
  EXPECT_EQ(ClearRows(bar), 190);
  // Released (a device reset), the next draw builds a whole bar; the rebuild clears what the HP
  // shows now.
  bar.SetHp(40, 100);
  bar.Release();
  EXPECT_EQ(bar.m_bar.name[0], '\0');
  EXPECT_EQ(bar.m_bar.m_texture, nullptr);
  bar.m_shown = 1;
  bar.Draw();
  EXPECT_NE(bar.m_bar.name[0], '\0');
  EXPECT_EQ(ClearRows(bar), 0);
  bar.Release();
  bar.Recreate();
  EXPECT_EQ(ClearRows(bar), 228);
}

TEST_F(HpBarTest, ItDrawsWhileShownAndNoBandPictureIsUp) {
  static std::vector<std::string> s_draws;
  s_draws.clear();
  g_PictureDrawHook = [](const char* name, float x, float y, uint32_t, float, float) {
    const char* leaf = std::strrchr(name, '\\');
    s_draws.push_back(std::string(leaf != nullptr ? leaf + 1 : name) + "@" +
                      std::to_string(int(x)) + "," + std::to_string(int(y)));
  };
  HpBar bar;
  bar.Draw();
  EXPECT_TRUE(s_draws.empty()) << "not shown";
  bar.m_shown = 1;
  std::snprintf(g_FullPicName, sizeof g_FullPicName, "BAND1");
  bar.Draw();
  EXPECT_TRUE(s_draws.empty()) << "under a band picture";
  g_FullPicName[0] = '\0';
  bar.Draw();
  EXPECT_EQ(s_draws, (std::vector<std::string>{"QZB_HPBASE@16,44", "QZB_HPBAR@28,52"}));
  g_PictureDrawHook = nullptr;
}

TEST_F(HpBarTest, APictureThatCannotBeHadStaysUnbuiltAndTheNextDrawTriesAgain) {
  const std::string bar_file = folder_ + "/CG/QZB_HPBAR.IAF";
  std::filesystem::rename(bar_file, bar_file + ".away");
  HpBar missing;
  missing.m_shown = 1;
  missing.Draw();
  EXPECT_NE(missing.m_base.name[0], '\0');
  EXPECT_EQ(missing.m_bar.name[0], '\0');
  EXPECT_EQ(missing.m_bar.m_texture, nullptr);
  std::filesystem::rename(bar_file + ".away", bar_file);
  plat::ClearDirectoryCache();
  missing.Draw();
  EXPECT_NE(missing.m_bar.name[0], '\0');
  EXPECT_NE(missing.m_bar.m_texture, nullptr);
}

}  // namespace
