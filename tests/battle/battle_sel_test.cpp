// The action panel: the move information drawn into its layer, keys and clicks to actions, the
// help lines of the hovered button in the message planes, and the message window's flag.
#include "battle/battle_sel.h"
#include "battle/hp_bar.h"

#include <cstring>
#include <vector>

#include "battle_panel_fixture.h"
#include "graphics/gfx_engine.h"
#include "script/message_state.h"
#include "script/message_window.h"
#include "shell/input_links.h"
#include "shell/utilities.h"

namespace {

using battletest::PanelTest;

// A sheet whose pixel (x, y) is blue x, green y and red tag, opaque.
gamekit::Image Coded(int32_t w, int32_t h, uint8_t tag) {
  gamekit::Image image = gamekit::SolidImage(w, h, 0, false);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = image.Pixel(x, y);
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = tag;
    }
  }
  return image;
}

constexpr uint8_t kActTag = 0x11, kStyleTag = 0x22, kNumTag = 0x33;

// One w x h piece the layer should hold at (x, y): cut from (sx, sy) of the sheet with tag, or
// nothing at all (tag 0).
struct Cell {
  int32_t x, y, w, h;
  uint8_t tag;
  int32_t sx, sy;
};

uint32_t Texel(TextLayer& layer, int32_t x, int32_t y) {
  const plat::GpuTexture* tex = layer.TextureA();
  return tex->Pixels()[y * tex->Width() + x];
}

TEST_F(PanelTest, TheInformationLayerHoldsTheMovesPiecesAndThePercentagesDigits) {
  Replace("QZBSEL_ACT2", Coded(92, 144, kActTag));
  Replace("QZSTYLE2", Coded(128, 100, kStyleTag));
  Replace("QZB_NUM", Coded(132, 24, kNumTag));
  g_BattleNo = 2;
  auto digit = [](int32_t x, int d) { return Cell{x, 48, 12, 24, kNumTag, 12 * d, 0}; };
  auto none = [](int32_t x) { return Cell{x, 48, 12, 24, 0, 0, 0}; };
  struct Case {
    int32_t cats[2], percents[2], move;
    std::vector<Cell> cells;
  } cases[] = {
      {{0, 3}, {100, 5}, 7,
       {{344, 48, 92, 24, kActTag, 0, 0}, {512, 48, 92, 24, kActTag, 0, 72},
        {184, 32, 128, 20, kStyleTag, 0, 60}, digit(444, 1), digit(456, 0), digit(468, 0),
        none(612), none(624), digit(636, 5)}},
      {{5, 1}, {0, 10}, 2,
       {{344, 48, 92, 24, kActTag, 0, 120}, {512, 48, 92, 24, kActTag, 0, 24},
        {184, 32, 128, 20, kStyleTag, 0, 0}, digit(444, 10), digit(456, 10), digit(468, 10),
        none(612), digit(624, 1), digit(636, 0)}},
      // Out of range (corrupt counters): categories clamped to 0..5, percentages to 0..100.
      {{9, -1}, {250, -7}, 10,
       {{344, 48, 92, 24, kActTag, 0, 120}, {512, 48, 92, 24, kActTag, 0, 0},
        {184, 32, 128, 20, kStyleTag, 0, 80}, digit(444, 10), digit(468, 10), none(612),
        none(624), digit(636, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cats[0] << "," << c.cats[1] << " " << c.percents[0]
                                      << "," << c.percents[1]);
    std::memcpy(g_BattleMoveCats, c.cats, sizeof c.cats);
    std::memcpy(g_BattleMovePercents, c.percents, sizeof c.percents);
    g_BattleMove = c.move;
    BattleSel sel;
    ASSERT_NE(sel.m_textLayer, nullptr);
    TextLayer& layer = *sel.m_textLayer;
    EXPECT_EQ(layer.Width(), 800);
    EXPECT_EQ(layer.Height(), 300);
    EXPECT_NE(layer.Visible(), 0);
    for (const Cell& cell : c.cells) {
      SCOPED_TRACE(::testing::Message() << "cell at " << cell.x << "," << cell.y);
      for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{cell.w - 1, cell.h - 1}}) {
        const uint32_t t = Texel(layer, cell.x + dx, cell.y + dy);
        if (cell.tag == 0) {
          EXPECT_EQ(t >> 24, 0u);
          continue;
        }
        EXPECT_EQ(t, 0xFF000000u | uint32_t(cell.tag) << 16 | uint32_t(cell.sy + dy) << 8 |
                         uint32_t(cell.sx + dx));
      }
    }
  }
}

TEST_F(PanelTest, KeysAndReleasesChooseActionsAndAMissChoosesNothing) {
  struct Key {
    uint32_t vk;
    int action;
  } keys[] = {{0x31, 1}, {0x34, 4}, {0x61, 1}, {0x63, 3}, {0x64, 4},
              {0x35, 0}, {0x30, 0}, {0x65, 0}, {0x60, 0}, {0x0D, 0}};
  for (const Key& k : keys) EXPECT_EQ(BattleSel::KeyToAction(k.vk), k.action) << k.vk;

  OpenBattleSelect();
  ASSERT_NE(g_BattleSel, nullptr);
  EXPECT_EQ(g_Gfx->IsActivePanel(g_BattleSel), 1);
  struct Release {
    int32_t x, y;
    int answer;  // what the mode's input routing gets: a button, or 255
  } releases[] = {
      {170, 146, 0}, {623, 231, 1}, {400, 260, 2}, {168, 288, 3},
      {167, 146, 255}, {624, 146, 255}, {400, 186, 255}, {400, 328, 255}, {5, 5, 255},
  };
  for (const Release& r : releases) {
    EXPECT_EQ(g_InputLinks.battle_click(r.x, r.y), r.answer) << r.x << "," << r.y;
    EXPECT_NE(g_BattleSel, nullptr) << "the panel stays until the script closes it";
  }
  CloseBattleSelect();
  EXPECT_EQ(g_BattleSel, nullptr);
  EXPECT_EQ(g_Gfx->m_activePanel, nullptr);
}

// The engine's message planes as they stand.
std::vector<uint8_t> Planes() {
  std::vector<uint8_t> v(g_Gfx->m_planeA, g_Gfx->m_planeA + kPlaneSize);
  v.insert(v.end(), g_Gfx->m_planeB, g_Gfx->m_planeB + kPlaneSize);
  return v;
}

// The planes with the three lines drawn as the panel draws them.
std::vector<uint8_t> PlanesWith(const char* const lines[3]) {
  g_Gfx->ResetTextPlanes();
  g_Gfx->SetTextStyle(0, 24, 900, 0xFFFFFF, 0);
  for (int i = 0; i < 3; ++i) g_Gfx->DrawMessageText(0, 0, i * g_FontSize, lines[i]);
  return Planes();
}

TEST_F(PanelTest, HoveringAButtonPutsItsLinesIntoTheMessagePlanesAndTheWindowFlagIsPutBack) {
  g_FontSize = 24;
  // The glyphs drawn once, so that every drawing below takes them from the glyph cache.
  for (int32_t battle : {1, 3}) PlanesWith(BattleHelpLines(battle, 1));
  std::vector<uint8_t> first_lines[4];
  for (int32_t battle : {1, 2, 3}) {
    SCOPED_TRACE(battle);
    g_BattleNo = battle;
    g_MsgWindowOpen = 0;
    OpenBattleSelect();
    g_InputLinks.battle_hover(400, 210);  // the second button
    EXPECT_EQ(g_MsgWindowOpen, 1);
    EXPECT_EQ(g_Gfx->m_msgLayer.m_shown, 0) << "the lines show over the panel only";
    const std::vector<uint8_t> shown = Planes();
    EXPECT_TRUE(shown == PlanesWith(BattleHelpLines(battle, 1)));
    first_lines[battle] = shown;
    g_Gfx->ResetTextPlanes();
    const std::vector<uint8_t> empty = Planes();
    g_InputLinks.battle_hover(420, 220);  // the same button: nothing drawn again
    EXPECT_TRUE(Planes() == empty);
    g_InputLinks.battle_hover(400, 300);  // the fourth button, then off the buttons: cleared
    EXPECT_FALSE(Planes() == empty);
    g_InputLinks.battle_hover(60, 250);
    EXPECT_TRUE(Planes() == empty);
    CloseBattleSelect();
    EXPECT_EQ(g_MsgWindowOpen, 0) << "as op 232 left it";
  }
  EXPECT_TRUE(first_lines[1] == first_lines[2]);
  EXPECT_FALSE(first_lines[1] == first_lines[3]) << "battle 3 names barrages, the others charges";
  EXPECT_STREQ(BattleHelpLines(3, 1)[0], GameText("連撃に強い"));
  EXPECT_STREQ(BattleHelpLines(1, 1)[0], GameText("突進に強い"));
  EXPECT_STREQ(BattleHelpLines(2, 0)[0], GameText("回避に強い"));
}

}  // namespace

namespace {

TEST_F(PanelTest, ADeviceResetRebuildsThePanelAndTheBarAsTheyWere) {
  g_BattleMoveCats[0] = 1;
  g_BattleMoveCats[1] = 5;
  g_BattleMovePercents[0] = 100;
  CreateHpBar(50, 100);
  OpenBattleSelect();
  g_Gfx->RenderFrame();
  const uint64_t before = g_Device->LastCapturedHash();
  g_Device->SimulateLoss();
  ASSERT_EQ(g_Gfx->ResetDevice(2), 0);
  ASSERT_NE(g_BattleSel, nullptr);
  EXPECT_EQ(g_BattleSel->Count(), 5);
  EXPECT_EQ(g_HpBar->m_clearedRows, 190);
  g_Gfx->RenderFrame();
  EXPECT_EQ(g_Device->LastCapturedHash(), before);
}

}  // namespace
