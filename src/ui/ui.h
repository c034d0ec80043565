// The form and control toolkit: the Panel base class of every screen and dialog and its
// table-driven controls (buttons, toggles, slider, scroll bar, text button, edit box with input
// method, combo box with drop-down list, static rows).
//
// Pieces:
//   panel.h          Panel: backgrounds, overlays, the control table, hit testing, hover, drags,
//                    clicks, drawing, release; g_FocusEdit; the frame's calls (InstallPanelLinks)
//   control_table.h  ControlType, ControlRect, ControlImageRect, ControlGroup, ControlSlot, and
//                    g_ControlEntries, the entry table of the types with code of their own
//                    (the edit-box and combo-box slots make no control until theirs are filled)
//   panel_button.h   PanelButton: push buttons and grouped toggles
//   slider_ctl.h     SliderCtl: the horizontal slider (type 4) and the step rule of the tracks
//   scroll_bar_ctl.h ScrollBarCtl: the vertical scroll bar (type 5)
//   static_pict.h    StaticPict: text, number and picture rows
//   combo_box.h      ComboBox: the combo box (type 9), the frame pieces of box and list
//   drop_list.h      DropList: the combo box's drop-down list (game mode 28)
//   text_button.h    TextButton: picture buttons with a label, and their scaled draws
//   label_tables.h   g_ChoiceTexts, g_RowTexts, g_ComboGlyphCount, the label placement rule
#pragma once
