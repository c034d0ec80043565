// The layers a frame draws above the scene, as the frame sees them: the panels, the screen-wide
// text layer, the drop-down list, the battle panels and the message window. Their owners install
// the calls below (an empty entry draws nothing) and keep the pointers set while their layer
// exists; the engine only orders them.
#pragma once
#include <cstdint>

class Panel;
class MsgLayer;
class TextLayer;
class DropList;
class BattleSel;
class HpBar;

extern TextLayer* g_ScreenLayer;   // the screen-wide text layer
extern DropList* g_DropList;       // the open drop-down list of a combo box
extern BattleSel* g_BattleSel;     // the battle action-selection panel (also an active panel)
extern HpBar* g_HpBar;             // the battle HP bar
extern int32_t g_PendingNamePlate; // the speaker whose name plate the next frame draws, 0 none

struct PanelRect {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

struct FrameLinks {
  void (*panel_draw)(Panel* panel, int focus, int highlight) = nullptr;
  PanelRect (*panel_rect)(const Panel* panel) = nullptr;
  void (*battle_sel_draw)(BattleSel* sel, int focus, int highlight) = nullptr;
  void (*screen_layer_draw)(TextLayer* layer) = nullptr;
  void (*drop_list_draw)(DropList* list, int focus, int highlight) = nullptr;
  void (*hp_bar_draw)(HpBar* bar) = nullptr;
  void (*msg_layer_draw)(MsgLayer* layer) = nullptr;
  // Whether the message layer has drawn its name plate already.
  bool (*msg_plate_drawn)(const MsgLayer* layer) = nullptr;
  void (*show_speaker_name)(int32_t speaker) = nullptr;
  // Advances the click-wait icon (the frame calls it during a click wait).
  void (*next_click_frame)(MsgLayer* layer) = nullptr;
};
extern FrameLinks g_FrameLinks;
