// EditDlg: the one-line box in which the player types the comment of a save slot, over the
// slot's text line of the save screen. A panel with one edit box on the "EDBXBG" picture
// (236 x 20): at most 24 bytes of text, 28 with the composition being typed. While it exists it
// owns game mode 17, is the engine's modal panel, and the window holds the program's own
// input-method context with the input method open. Enter (taken, the screen saves with it), Esc
// or the right button (the screen forgets its slot) end it through the shell's key and mouse
// routing, which deletes it.
#pragma once
#include <cstdint>

#include "ui/edit_box.h"
#include "ui/panel.h"

class EditDlg : public Panel {
 public:
  static constexpr int32_t kWidth = 236;
  static constexpr int32_t kHeight = 20;
  static constexpr int32_t kTextBytes = 24;
  static constexpr int32_t kCompositionBytes = 28;

  // slot: the list layout's slot (its column of five and row), -1 the grid's place; summary:
  // the g_SlotSummary entry whose label the box starts with (caret after it).
  EditDlg(int slot, int summary);
  // The mode back, the window without an input-method context, no focused box, no modal panel.
  ~EditDlg() override;

  // The box's corner for a slot (-1: the grid's).
  static ControlRect BoxRect(int slot);

  // Game mode 17's mouse: inside the box (the letterbox offset counted) to the focused box; a
  // move outside ends a drag.
  void OnLButtonDown(int32_t x, int32_t y);
  void OnLButtonUp(int32_t x, int32_t y);
  void OnMouseMove(int32_t x, int32_t y);

  // The device reset: text and caret kept, the controls released; then built again with them,
  // a composition in progress drawn again.
  void SaveTextAndRelease();
  void Recreate();

  const char* KeptText() const { return m_keptText; }
  int32_t KeptCaret() const { return m_keptCaret; }

 private:
  void Build();
  bool Inside(int32_t x, int32_t y) const;

  uint8_t m_savedMode = 0;
  char m_keptText[kEditBoxBuffer] = {};
  int32_t m_keptCaret = 0;
  ControlRect m_rect = {};
};

extern EditDlg* g_EditDlg;

// The save screen's call: the dialog opened over slot (see EditDlg) unless one is open.
void OpenTextEntry(int slot, int summary);
// The dialog deleted when open, g_EditDlg cleared.
void DeleteTextEntry();
// Game mode 17's entries of the input routing and the dialog's device reset.
void InstallTextEntryLinks();
