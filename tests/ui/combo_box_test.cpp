// The combo box and its drop-down list: the frame pieces, the item shown with its gaps, the
// list's place, its hovered row, picks and clicks outside, and bad indexes and counts.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/frame.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "ui/combo_box.h"
#include "ui/drop_list.h"
#include "ui_fixture.h"

namespace {

struct Piece {
  int32_t dx, dy, w, h, sx;
};

TEST(FramePiecesTest, BandsOfEightTiledByNinetySixThenTheFourCorners) {
  struct Case {
    int32_t w, h;
    std::vector<Piece> pieces;  // sy is always 0
  } cases[] = {
      {144, 16, {{0, 0, 96, 8, 32}, {96, 0, 48, 8, 32}, {0, 8, 96, 8, 32}, {96, 8, 48, 8, 32},
                 {0, 0, 8, 8, 0}, {136, 0, 8, 8, 8}, {0, 8, 8, 8, 16}, {136, 8, 8, 8, 24}}},
      {100, 8, {{0, 0, 96, 8, 32}, {96, 0, 4, 8, 32},
                {0, 0, 8, 8, 0}, {92, 0, 8, 8, 8}, {0, 0, 8, 8, 16}, {92, 0, 8, 8, 24}}},
      {200, 5, {{0, 0, 96, 5, 32}, {96, 0, 96, 5, 32}, {192, 0, 8, 5, 32},
                {0, 0, 8, 8, 0}, {192, 0, 8, 8, 8}, {0, -3, 8, 8, 16}, {192, -3, 8, 8, 24}}},
      {96, 17, {{0, 0, 96, 8, 32}, {0, 8, 96, 8, 32}, {0, 16, 96, 1, 32},
                {0, 0, 8, 8, 0}, {88, 0, 8, 8, 8}, {0, 9, 8, 8, 16}, {88, 9, 8, 8, 24}}},
  };
  for (const Case& c : cases) {
    const std::vector<BlitRect> got = BuildFramePieces(c.w, c.h);
    ASSERT_EQ(got.size(), c.pieces.size()) << c.w << "x" << c.h;
    for (size_t i = 0; i < got.size(); ++i) {
      const Piece& p = c.pieces[i];
      EXPECT_EQ(got[i].dx, p.dx) << c.w << "x" << c.h << " piece " << i;
      EXPECT_EQ(got[i].dy, p.dy) << c.w << "x" << c.h << " piece " << i;
      EXPECT_EQ(got[i].w, p.w) << c.w << "x" << c.h << " piece " << i;
      EXPECT_EQ(got[i].h, p.h) << c.w << "x" << c.h << " piece " << i;
      EXPECT_EQ(got[i].sx, p.sx) << c.w << "x" << c.h << " piece " << i;
      EXPECT_EQ(got[i].sy, 0);
    }
  }
}

// Pictures: the frame strip has blue 40 (opaque); the digit strips have red = source x and green
// 255 (strip 0) or 128 (strip 1), the gap columns of the strip masked out; the selection frame is
// opaque blue 250.
class ComboTest : public uitest::UiTest {
 protected:
  static constexpr int32_t kX = 204, kY = 148, kW = 144, kH = 16;

  void SetUp() override {
    UiTest::SetUp();
    WritePicture("CMBBX_BASE", gamekit::SolidImage(128, 8, 0x000028, true));
    for (int strip = 0; strip < 2; ++strip) {
      gamekit::Image digits = gamekit::SolidImage(120, 16, 0, true);
      for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 120; ++x) {
          digits.Pixel(x, y)[2] = static_cast<uint8_t>(x);
          digits.Pixel(x, y)[1] = strip == 0 ? 255 : 128;
        }
      }
      WritePicture(strip == 0 ? "CMBBX_NUM0" : "CMBBX_NUM1", digits);
    }
    WritePicture("CMBSELFRM", gamekit::SolidImage(200, 64, 0x0000FA, true));
    g_GameMode = GameMode::kSettings1;
    g_GameModeBeforeList = 0;
    InstallDropListLinks();
    Add(kComboBox, {kX, kY, kW, kH});
    Build(panel_);
    panel_.SetComboTextOffset(0, 4, 0);
  }
  void TearDown() override {
    CloseDropList();
    panel_.ReleaseControls();
    UiTest::TearDown();
  }
  void WritePicture(const char* name, const gamekit::Image& img) {
    ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/CG/" + name + ".IAF", gamekit::IafRecordOf(img, 0, 0)));
  }
  // Items of n codes: each mode's codes as " w x h" would give them, shortened.
  void Fill(int items) {
    panel_.ClearComboItems(0);
    for (int k = 0; k < items; ++k) {
      const uint8_t codes[4] = {static_cast<uint8_t>(k % 10), 255, 13, static_cast<uint8_t>(k % 10)};
      panel_.SetComboItem(0, k, codes, 4, 1);
    }
  }
  static const uint8_t* Px(int32_t x, int32_t y) { return g_Device->BackBufferBits() + (y * 800 + x) * 4; }
  void DrawPanel(int highlight) {
    g_Device->Clear(0);
    panel_.Draw(highlight, 0);
  }
  ComboBox* Combo() { return Control<ComboBox>(panel_, 0); }

  Panel panel_;
};

TEST_F(ComboTest, TheBoxShowsItsItemWithGapsAndTheSelectionFrameWhenHighlighted) {
  const uint8_t codes[3] = {1, 255, 2};
  panel_.ClearComboItems(0);
  panel_.SetComboItem(0, 0, codes, 3, 1);
  panel_.SetComboSelection(0, 0, 2);
  DrawPanel(-1);
  const int32_t tx = kX + 4;  // the text offset
  EXPECT_EQ(Px(kX + 1, kY + 8)[0], 40) << "the frame";
  EXPECT_EQ(Px(tx + 3, kY + 8)[2], 8 + 3) << "'1' from source x 8";
  EXPECT_EQ(Px(tx + 3, kY + 8)[1], 255);
  for (int32_t x = tx + 8; x < tx + 16; ++x) EXPECT_EQ(Px(x, kY + 8)[0], 40) << "the gap at " << x;
  EXPECT_EQ(Px(tx + 16, kY + 8)[2], 16) << "'2' after the 8-pixel gap";
  EXPECT_EQ(Px(tx + 24, kY + 8)[0], 40) << "three codes only";
  // Highlighted: the selection frame over the item.
  DrawPanel(0);
  EXPECT_EQ(Px(tx + 3, kY + 8)[0], 250);
  EXPECT_EQ(Px(kX + kW - 1, kY + kH - 1)[0], 250);
}

TEST_F(ComboTest, IndexesOutsideTheItemsShowNothingAndBadIndexesAndCountsStoreNothing) {
  Fill(2);
  const uint8_t many[300] = {};
  panel_.SetComboItem(0, 32, many, 3, 1);
  panel_.SetComboItem(0, -1, many, 3, 1);
  panel_.SetComboItem(0, 1, many, 300, 1);  // kept to 128 codes
  EXPECT_EQ(Combo()->m_highest, 1);
  EXPECT_EQ(Combo()->m_glyphCount, kComboItemSize);
  for (const int k : {5, 31, 32, -1, 1000}) {
    panel_.SetComboSelection(0, k, 2);
    DrawPanel(-1);
    for (int32_t x = kX + 4; x < kX + kW; x += 4) {
      ASSERT_EQ(Px(x, kY + 8)[1], 0) << "item " << k << " shows nothing at " << x;
    }
  }
}

TEST_F(ComboTest, AClickOpensTheListBelowWhoseHoveredRowIsFramedOverItsDigits) {
  Fill(3);
  panel_.SetComboSelection(0, 0, 2);
  EXPECT_EQ(panel_.Click(kX + 10, kY + 5), -1);
  ASSERT_NE(g_DropList, nullptr);
  EXPECT_EQ(g_GameMode, GameMode::kDropDown);
  EXPECT_EQ(g_GameModeBeforeList, GameMode::kSettings1);
  const int32_t top = kY + kH + kComboListGap;
  EXPECT_EQ(g_DropList->m_listX, kX);
  EXPECT_EQ(g_DropList->m_listY, top);
  EXPECT_EQ(g_DropList->m_listH, 3 * kH);
  EXPECT_EQ(g_DropList->Count(), kComboItemCount);
  // Row 1 hovered: its selection frame covers its digits; row 0 shows its digits (4 px in).
  g_InputLinks.drop_list_hover(kX + 50, top + kH + 3);
  g_Device->Clear(0);
  g_FrameLinks.drop_list_draw(g_DropList, g_DropList->m_hovered, 0);
  EXPECT_EQ(Px(kX + 4 + 1, top + 8)[1], 255) << "row 0's '0'";
  EXPECT_EQ(Px(kX + 4 + 1, top + 8)[2], 1);
  EXPECT_EQ(Px(kX + 4 + 1, top + kH + 8)[0], 250) << "row 1 framed";
  EXPECT_EQ(Px(kX + 4 + 1, top + 2 * kH + 8)[1], 255) << "row 2's digits";
  // A pick: the row's index, and the mode from before the list is back.
  EXPECT_EQ(g_InputLinks.drop_list_click(kX + 50, top + 2 * kH + 1), 2);
  g_InputLinks.drop_list_close();
  EXPECT_EQ(g_DropList, nullptr);
  EXPECT_EQ(g_GameMode, GameMode::kSettings1);
  EXPECT_EQ(g_GameModeBeforeList, 0);
  // A click outside the list picks nothing.
  panel_.Click(kX + 10, kY + 5);
  EXPECT_EQ(g_InputLinks.drop_list_click(kX - 20, top + 5), -1);
  g_InputLinks.drop_list_close();
  EXPECT_EQ(g_GameMode, GameMode::kSettings1);
}

TEST_F(ComboTest, AListThatWouldRunBelowTheGameAreaMovesUpButNotAboveItsTop) {
  g_ScreenHeight = 480;
  Fill(26);
  panel_.Click(kX + 10, kY + 5);
  ASSERT_NE(g_DropList, nullptr);
  EXPECT_EQ(g_DropList->m_listH, 26 * kH);
  EXPECT_EQ(g_DropList->m_listY, 480 - 26 * kH);
  const int32_t top = g_DropList->m_listY;
  EXPECT_EQ(g_InputLinks.drop_list_click(kX + 5, top + 25 * kH + 2), 25) << "the last row";
  g_InputLinks.drop_list_close();
  // Taller than the game area: at its top.
  panel_.ReleaseControls();
  types_.clear();
  rects_.clear();
  pics_.clear();
  Add(kComboBox, {kX, kY, kW, 20});
  Build(panel_);
  Fill(26);
  panel_.Click(kX + 10, kY + 5);
  ASSERT_NE(g_DropList, nullptr);
  EXPECT_EQ(g_DropList->m_listY, 0);
  g_ScreenHeight = 600;
}

}  // namespace
