// BattleSel: the battle's action-selection panel. Four wide buttons (button i chooses action
// i + 1), above them an information layer with the drawn move's style and the two actions of its
// pair with how often each was seen, and, while a button is hovered, its three description lines
// in the message window's text planes, drawn over the panel. One instance at a time, in
// g_BattleSel (graphics/frame.h), while the game mode is 29; it is then the active panel.
#pragma once
#include <cstdint>

#include "ui/panel.h"

constexpr int kBattleSelButtons = 4;
constexpr int kBattleHelpLines = 3;
constexpr int kBattleHelpTextCount = 36;

// Three lines for each button of each battle: button i (0..3) of battle b (1..3) has entries
// (i + 4 (b - 1)) x 3 + 0..2 (CP932).
extern const char* const g_BattleHelpTexts[kBattleHelpTextCount];
// The three lines of button i in battle b (clamped to 1..3).
const char* const* BattleHelpLines(int32_t battle, int button);

class BattleSel : public Panel {
 public:
  // Builds the panel (background, information layer, buttons) and shows it.
  BattleSel();
  ~BattleSel() override = default;

  // The same build after a device reset.
  void Recreate();
  void ReleaseControls() { Panel::ReleaseControls(); }
  // A release: the button 0..3 under the pointer, else -1 (nothing is chosen, the panel stays).
  int Click(int32_t px, int32_t py);
  // A pointer move: when the hovered button changes, its lines replace the message text (none
  // when no button is hovered) and a frame shows them.
  void OnMouseMove(uint32_t flags, int32_t px, int32_t py);
  // '1'..'4' and the numeric-pad 1..4 give actions 1..4; every other key 0.
  static int KeyToAction(uint32_t key);
  // The frame's draw of the panel; a hovered button is drawn lit with the message layer over it.
  void Draw(int highlight, int k);
  // A new information layer (game width x half the game height) from the move's pictures.
  void DrawInfo();

  int32_t m_shown = 0;

 private:
  void Build();
};
