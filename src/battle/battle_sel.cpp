/*
 * Builds the action panel, paints what is known of the enemy's move onto it, and turns clicks,
 * hovering and keys into answers. The constructor and Recreate share Build, which reads the
 * globals that DrawOutcome and the step command leave behind, so the move has to be drawn before
 * the panel opens. Hovering writes help lines into the engine's text planes, and Draw then shows
 * them through the message layer.
 */
#include "battle/battle_sel.h"

#include <cstdio>

#include "battle/battle_rules.h"
#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "script/message_state.h"
#include "script/message_window.h"
#include "script/picture_path.h"
#include "shell/game_state.h"

namespace {

// The fifth entry is an inert region of no size, in none of the groups; Click lets only the four
// buttons through.
constexpr ControlRect kRects[] = {
    {168, 144, 456, 40}, {168, 192, 456, 40}, {168, 240, 456, 40}, {168, 288, 456, 40}, {0, 0, 0, 0},
};
constexpr ControlImageRect kPictures[] = {
    {{0, 0, 456, 40}, {0, 0, 0, 0}},   {{0, 40, 456, 40}, {0, 0, 0, 0}},
    {{0, 80, 456, 40}, {0, 0, 0, 0}},  {{0, 120, 456, 40}, {0, 0, 0, 0}},
    {{0, 0, 0, 0}, {0, 0, 0, 0}},
};
constexpr uint32_t kTypes[] = {kPushButton, kPushButton, kPushButton, kPushButton, kInertRegion};
constexpr ControlGroup kGroups[] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}};
constexpr int kControls = 5;

constexpr int32_t kBaseW = 808, kBaseH = 600;
constexpr int32_t kActW = 92, kActH = 24;
constexpr int32_t kStyleW = 128, kStyleH = 20;
constexpr int32_t kDigitW = 12, kDigitH = 24;
// The cell right after the ten digits, 10 * 12.
constexpr int32_t kNotSeenCellX = 120;
constexpr int32_t kInfoY = 48;

constexpr uint32_t kVk1 = 0x31, kVk4 = 0x34, kVkNumpad1 = 0x61, kVkNumpad4 = 0x64;

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

int32_t BattleNumber() { return Clamp(g_BattleNo, 1, kBattleCount); }

// Cuts the whole numbered sheet (or the plain one for n < 0) into the engine's cut buffer and
// copies the pieces into the layer.
void BlitSheet(TextLayer& layer, const char* name, int n, const DrawRect* pieces, int count) {
  char leaf[32];
  if (n >= 0) {
    std::snprintf(leaf, sizeof(leaf), "%s%d", name, n);
  } else {
    std::snprintf(leaf, sizeof(leaf), "%s", name);
  }
  char path[kCgPathSize];
  CgPathOrEmpty(path, leaf);
  // Every sheet is cut into the same m_cutBmp, so its pieces must be copied before the next cut.
  // g_Gfx must exist; DrawInfo checks it.
  const int masked = g_Gfx->CutImagePart(path, 0, 0, -1, -1);
  layer.DrawBitmap(g_Gfx->m_cutBmp, sizeof(g_Gfx->m_cutBmp), pieces, count, masked != 0);
}

// The digit cells of one seen percentage around centre x: the hundreds only when not 0, the tens
// when not 0 or after the hundreds, the ones always. Returns the count written.
int PercentCells(int32_t percent, int32_t cx, DrawRect* out) {
  // 7 writes one cell, 40 writes two and 100 writes three, so out needs room for three. The ones
  // stay at the right, whatever the length.
  const int32_t p = Clamp(percent, 0, 100);
  const int32_t h = p / 100, t = p / 10 % 10, o = p % 10;
  int n = 0;
  if (h != 0) out[n++] = {cx - kDigitW, kInfoY, kDigitW, kDigitH, kDigitW * h, 0};
  if (t != 0 || h != 0) out[n++] = {cx, kInfoY, kDigitW, kDigitH, kDigitW * t, 0};
  out[n++] = {cx + kDigitW, kInfoY, kDigitW, kDigitH, kDigitW * o, 0};
  return n;
}

}  // namespace

const char* const* BattleHelpLines(int32_t battle, int button) {
  const int b = Clamp(battle, 1, kBattleCount);
  const int i = Clamp(button, 0, kBattleSelButtons - 1);
  // Battle 2, button 3 gives (3 + 4 * 1) * 3 = 21, the first of three lines in a row. Both inputs
  // are clamped, so the index stays inside the table.
  return &g_BattleHelpTexts[(i + kBattleSelButtons * (b - 1)) * kBattleHelpLines];
}

BattleSel::BattleSel() { Build(); }

void BattleSel::Recreate() { Build(); }

// Runs again on the same object after a device reset, so it must rebuild everything
// ReleaseControls may have dropped.
void BattleSel::Build() {
  char path[kCgPathSize];
  CgPathOrEmpty(path, "QZBSEL_BASE");
  LoadBackground(path, 0, 0, kBaseW, kBaseH, 0, 0);
  DrawInfo();
  CgPathOrEmpty(path, "QZBSEL_BTN");
  CreateControls(path, kControls, kRects, kPictures, kTypes, 4, kGroups);
  m_shown = 1;
  Show(1);
}

void BattleSel::DrawInfo() {
  if (g_Gfx == nullptr) return;
  // The assignment drops the layer of an earlier Build, so no old digits remain under the new
  // ones.
  m_textLayer = std::make_unique<TextLayer>(g_ScreenWidth, g_ScreenHeight / 2);
  TextLayer& layer = *m_textLayer;
  layer.SetPos(0, 0);
  layer.SetVisible(1);
  const int32_t battle = BattleNumber();
  // The category picks a row of the sheet; kMoveNotSeen is the sixth, at y = 24 * 5 = 120.
  const int32_t cat[2] = {Clamp(g_BattleMoveCats[0], 0, kMoveNotSeen),
                          Clamp(g_BattleMoveCats[1], 0, kMoveNotSeen)};

  const DrawRect acts[2] = {{344, kInfoY, kActW, kActH, 0, kActH * cat[0]},
                            {512, kInfoY, kActW, kActH, 0, kActH * cat[1]}};
  BlitSheet(layer, "QZBSEL_ACT", battle, acts, 2);

  // Move 8 gives pair 3, at y = 60. Move 0 also lands on pair 0, since -1 / 2 is 0 in C++.
  const int32_t pair = Clamp((g_BattleMove - 1) / 2, 0, kBattlePairs - 1);
  const DrawRect style = {184, 32, kStyleW, kStyleH, 0, kStyleH * pair};
  BlitSheet(layer, "QZSTYLE", battle, &style, 1);

  // Two numbers of at most three cells each; a move not seen fills all three of its cells.
  DrawRect digits[6];
  int n = 0;
  for (int k = 0; k < 2; ++k) {
    // The centres are 456 and 624, each leaving 8 pixels between the action picture and the
    // hundreds cell.
    const int32_t cx = 456 + 168 * k;
    if (cat[k] == kMoveNotSeen) {
      for (int32_t dx = -kDigitW; dx <= kDigitW; dx += kDigitW) {
        digits[n++] = {cx + dx, kInfoY, kDigitW, kDigitH, kNotSeenCellX, 0};
      }
    } else {
      n += PercentCells(g_BattleMovePercents[k], cx, digits + n);
    }
  }
  BlitSheet(layer, "QZB_NUM", -1, digits, n);
}

int BattleSel::Click(int32_t px, int32_t py) {
  // A hit outside 0..3 becomes -1, which BattleClick passes on as 255.
  const int hit = Panel::Click(px, py);
  return hit >= 0 && hit < kBattleSelButtons ? hit : -1;
}

void BattleSel::OnMouseMove(uint32_t /*flags*/, int32_t px, int32_t py) {
  const int32_t before = m_hovered;
  Hover(px, py);
  // Movement within one control ends here, so text is redrawn only when the hovered control
  // changes.
  if (m_hovered == before || g_Gfx == nullptr) return;
  g_MsgWindowOpen = 1;
  // Cleared even when the mouse has left the buttons, so the upload below then wipes the old help
  // lines.
  g_Gfx->ResetTextPlanes();
  if (m_hovered >= 0 && m_hovered < kBattleSelButtons) {
    g_Gfx->SetTextStyle(0, 24, 900, 0xFFFFFF, 0);
    const char* const* lines = BattleHelpLines(g_BattleNo, m_hovered);
    for (int line = 0; line < kBattleHelpLines; ++line) {
      g_Gfx->DrawMessageText(0, 0, line * g_FontSize, lines[line]);
    }
  }
  g_Gfx->UploadTextPlanes();
  g_Gfx->RenderFrame();
}

int BattleSel::KeyToAction(uint32_t key) {
  // Both key rows give actions counted from 1: 0x33 and 0x63 are action 3. That leaves 0 free to
  // mean no action.
  if (key >= kVk1 && key <= kVk4) return static_cast<int>(key - kVk1) + 1;
  if (key >= kVkNumpad1 && key <= kVkNumpad4) return static_cast<int>(key - kVkNumpad1) + 1;
  return 0;
}

void BattleSel::Draw(int highlight, int k) {
  // With nothing hovered the caller's highlight is used and the message layer is left alone;
  // otherwise the hovered button takes its place.
  if (m_hovered < 0) {
    Panel::Draw(highlight, k);
    return;
  }
  Panel::Draw(m_hovered, 0);
  if (g_Gfx == nullptr) return;
  // The message window is closed while the panel is up: its text shows for this draw only (and
  // stays hidden in the frames after the panel, which the planes' upload marked shown).
  MsgLayer& layer = g_Gfx->m_msgLayer;
  layer.m_shown = 1;
  layer.Draw(g_Device);
  layer.m_shown = 0;
}
