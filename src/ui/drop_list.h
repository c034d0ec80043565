// DropList: the drop-down list of a combo box. A panel of one picture row per item, laid out
// below the box: the frame of the box (BuildFramePieces) as its background, the items' digit codes
// (taken from g_RowTexts) drawn into its text layer, and the selection frame "CMBSELFRM" shown on
// the row under the pointer. It lives in g_DropList between the combo box's Open and the next
// click, while the game mode is 28; the mode it replaced waits in g_GameModeBeforeList.
#pragma once
#include <cstdint>

#include "ui/panel.h"

extern uint8_t g_GameModeBeforeList;

class DropList : public Panel {
 public:
  int32_t m_listX = 0, m_listY = 0, m_listW = 0, m_listH = 0;  // h: the whole list
  uint32_t m_digitRows = 1;
  int32_t m_rowCount = 0;
  int32_t m_glyphCount = 0;
  int32_t m_picked = -1;

  DropList(int32_t x, int32_t y, int32_t w, int32_t h, int32_t rowCount, uint32_t digitRows,
           int32_t glyphCount);
  ~DropList() override;

  // Builds the frame, the rows and their texts; also the rebuild after a device reset.
  void Layout();
  void OnMouseMove(int32_t px, int32_t py) { Hover(px, py); }
  // The row under the pointer (-1 outside), kept as the picked row.
  int Click(int32_t px, int32_t py);
};

// Closes the open list: the game mode saved at its opening comes back, the list goes. Nothing
// without a list.
void CloseDropList();

// The frame's drawing of the list and the shell's calls in mode 28 (g_FrameLinks, g_InputLinks).
void InstallDropListLinks();
