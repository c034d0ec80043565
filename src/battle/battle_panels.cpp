/*
 * Ties the rules, the frame, the input and the device reset to two heap objects, the HP bar in
 * g_HpBar and the action panel in g_BattleSel. Opening either one first removes its predecessor,
 * and closing clears the global, so at most one of each exists and a second close does nothing.
 * The g_BattleLinks calls have no effect until InstallBattlePanelLinks has run, because an empty
 * entry is skipped.
 */
#include "battle/battle_panels.h"

#include "battle/battle_rules.h"
#include "battle/battle_sel.h"
#include "battle/hp_bar.h"
#include "graphics/device_reset.h"
#include "graphics/frame.h"
#include "graphics/gfx_engine.h"
#include "script/message_window.h"
#include "script/picture_steps.h"
#include "script/scene_layers.h"
#include "shell/input_links.h"

namespace {

uint8_t s_msgWindowOpenAtSelect = 0;

BattleSel* Sel() { return g_BattleSel; }
HpBar* Bar() { return g_HpBar; }

void ShowHpBar(bool shown) {
  if (Bar() != nullptr) Bar()->m_shown = shown ? 1 : 0;
}

void AnimateHpBar(int32_t hp) {
  if (Bar() != nullptr) Bar()->SetAnimated(hp, 1);
}

void RemoveBandPicture() {
  if (g_FullPicName[0] == '\0') return;
  StepDropOverlay();
  GfxRenderFrame();
}

// Buttons are answered as 0..3, and 255 stands for both a miss and no panel; BattleKey differs,
// giving actions 1..4 and 0 for none.
int BattleClick(int x, int y) {
  if (Sel() == nullptr) return 255;
  const int button = Sel()->Click(x, y);
  return button < 0 ? 255 : button;
}

void BattleHover(int x, int y) {
  if (Sel() != nullptr) Sel()->OnMouseMove(0, x, y);
}

int BattleKey(uint32_t vk) { return BattleSel::KeyToAction(vk); }

// A device reset: the panel's controls and the bar's pictures go, and come back afterwards.
void ReleaseBattle() {
  if (g_BattleSel != nullptr) g_BattleSel->ReleaseControls();
  if (g_HpBar != nullptr) g_HpBar->Release();
}
void RebuildBattle() {
  if (g_BattleSel != nullptr) g_BattleSel->Recreate();
  if (g_HpBar != nullptr) g_HpBar->Recreate();
}

}  // namespace

void CreateHpBar(int32_t hp, int32_t max) {
  DeleteHpBar();
  auto* bar = new HpBar();
  g_HpBar = bar;
  bar->SetHp(hp, max);
  bar->m_shown = 1;
}

void DeleteHpBar() {
  delete Bar();
  g_HpBar = nullptr;
}

void OpenBattleSelect() {
  CloseBattleSelect();
  // Read after CloseBattleSelect, which puts back the flag of a panel still open; read earlier, it
  // could keep the 1 that hovering had set.
  s_msgWindowOpenAtSelect = g_MsgWindowOpen;
  auto* sel = new BattleSel();
  g_BattleSel = sel;
  if (g_Gfx != nullptr) g_Gfx->SetActivePanel(sel);
}

void CloseBattleSelect() {
  if (Sel() == nullptr) return;
  // Deactivated before the delete, so the engine is not left pointing at a freed panel.
  if (g_Gfx != nullptr && g_Gfx->IsActivePanel(Sel()) != 0) g_Gfx->SetActivePanel(nullptr);
  delete Sel();
  g_BattleSel = nullptr;
  g_MsgWindowOpen = s_msgWindowOpenAtSelect;
}

void InstallBattlePanelLinks() {
  g_BattleLinks.create_hp_bar = &CreateHpBar;
  g_BattleLinks.delete_hp_bar = &DeleteHpBar;
  g_BattleLinks.show_hp_bar = &ShowHpBar;
  g_BattleLinks.animate_hp_bar = &AnimateHpBar;
  g_BattleLinks.remove_band_picture = &RemoveBandPicture;
  g_BattleLinks.open_select_panel = &OpenBattleSelect;
  g_BattleLinks.close_select_panel = &CloseBattleSelect;
  g_FrameLinks.battle_sel_draw = [](BattleSel* sel, int focus, int highlight) {
    sel->Draw(focus, highlight);
  };
  g_FrameLinks.hp_bar_draw = [](HpBar* bar) { bar->Draw(); };
  g_InputLinks.battle_click = &BattleClick;
  g_InputLinks.battle_hover = &BattleHover;
  g_InputLinks.battle_key = &BattleKey;
  g_DeviceResetLinks.release_battle = &ReleaseBattle;
  g_DeviceResetLinks.rebuild_battle = &RebuildBattle;
}
