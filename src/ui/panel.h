// Panel: the base of every screen and dialog. A background picture, up to 16 overlay pictures,
// an optional text layer and a table of controls built from a screen's static definition tables
// (control_table.h). The base creates the controls, hit-tests them (in game coordinates plus
// the letterbox offset), tracks the hovered control, dispatches clicks by control type, runs the
// drags of sliders and scroll bars, draws, releases everything on a device loss and destroys.
//
// A screen derives from it, builds itself in its constructor and in its rebuild operation after
// a device reset (the table is then empty), and acts on the control index a click returns. The
// deleting destructor is the one virtual operation.
//
// While a panel exists the menu bar is greyed. Window thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/ordered_sprite.h"
#include "graphics/sprite.h"
#include "graphics/text_layer.h"
#include "graphics/text_style.h"
#include "shell/utilities.h"
#include "ui/control_table.h"

class EditBox;
// The edit box that has the keyboard focus, null for none (the edit box's code sets it).
extern EditBox* g_FocusEdit;

constexpr int kPanelOverlays = 16;
constexpr int kPanelBarThumbs = 4;

class Panel {
 public:
  Panel();
  virtual ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // ---- Background and overlays (nothing while the engine does not exist) ----
  // Rectangle := (x, y, w, h); the background is the cut (srcX, srcY, w, h) of the picture, with
  // its mask as alpha when the sheet has one, placed at (x, y).
  void LoadBackground(const char* name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX,
                      int32_t srcY);
  // The same, always taking the sheet's mask as alpha (a sheet without one is opaque).
  void LoadBackgroundAlpha(const char* name, int32_t x, int32_t y, int32_t w, int32_t h,
                           int32_t srcX, int32_t srcY);
  // Rectangle := (x, y, w, h); the background from a decoded picture in memory (its mask as
  // alpha when it has one).
  void LoadBackgroundFromBitmap(const uint8_t* bmp, size_t size, int32_t x, int32_t y, int32_t w,
                                int32_t h);
  // An opaque black w x h background at (x, y); the rectangle stays.
  void CreateBlankBackground(int32_t x, int32_t y, int32_t w, int32_t h);
  // The pieces of the whole named picture blitted into the background's texture.
  void BlitDecorations(const char* name, const BlitRect* pieces, int n);
  // Overlay slot 0..15 from the cut (srcX, srcY, w, h): a picture already there whose texture
  // has the size the cut needs takes the new image and moves to (x, y), keeping its colour;
  // otherwise a new picture replaces it, at (x, y) and shown. Other slots: nothing.
  void SetOverlay(int slot, const char* name, int32_t x, int32_t y, int32_t w, int32_t h,
                  int32_t srcX, int32_t srcY);
  // Background and overlays shown (colour -1) or hidden (0); the controls are not touched.
  void Show(int on);

  // ---- Controls ----
  // Builds the table from the definition tables: count rectangles, picture rectangles and types,
  // and groupCount group entries (the walk reads no more). Pictures are cut from sheet.
  void CreateControls(const char* sheet, int count, const ControlRect* rects,
                      const ControlImageRect* pictures, const uint32_t* types, int groupCount,
                      const ControlGroup* groups);
  // The same, right after BlitDecorations of the same sheet with nothing else using the engine's
  // work image in between: the first buttons are cut from the sheet it left there.
  void CreateControlsOnLoadedSheet(const char* sheet, int count, const ControlRect* rects,
                                   const ControlImageRect* pictures, const uint32_t* types,
                                   int groupCount, const ControlGroup* groups);
  // The same as CreateControls; text buttons and text rows draw picture 0's label in the normal record's style and
  // picture 1's in the hover record's (the engine keeps the last one set), aligned as the normal
  // record says. Number and picture rows make nothing here.
  void CreateControlsWithFont(const char* sheet, int count, const ControlRect* rects,
                              const ControlImageRect* pictures, const uint32_t* types,
                              int groupCount, const ControlGroup* groups,
                              const TextRecord* normalText, const TextRecord* hoverText);
  // New pictures for control i: buttons and toggles replace each picture that has a rectangle
  // (an empty normal rectangle leaves the button without its normal picture).
  void ReloadControlImages(const char* sheet, int i, const ControlImageRect& picture);
  void MoveControl(int i, int32_t x, int32_t y, int32_t w, int32_t h);
  // The range of a slider or scroll bar (other slots: nothing).
  void SetControlRange(int i, int32_t min, int32_t max);
  // -1 without a table or for an index outside it.
  int32_t GetControlValue(int i) const;
  void SetControlValue(int i, int32_t v);
  void EnableControl(int i, int on);
  // The thumb lengths the scroll bars of the next CreateControls take, in order (up to 4).
  void SetBarValues(const int32_t* values, int n);
  void ResetHover() { m_hovered = -1; }
  // Text-button forwarders: act only when slot i holds a text button.
  void ClearTextButton(int i);
  void SetTextButtonText(int i, int state, const char* text, int32_t hAlign, int32_t vAlign);
  void RelayoutTextButtons();
  // Combo-box forwarders (combo_box.cpp): act only when slot i holds a combo box. SetComboItem
  // stores item k as a text (glyphMode 0) or as length digit codes.
  void ClearComboItems(int i);
  void SetComboItem(int i, int k, const void* data, int length, int glyphMode);
  void SetComboSelection(int i, int k, int mode);
  void SetComboTextOffset(int i, int32_t dx, int32_t dy);
  // Edit-box forwarders (panel_edit.cpp): n is the box's rank among the table's edit boxes; a
  // rank no box has is ignored (GetEditText then returns -1 and leaves buffer alone).
  // GetEditText copies at most length bytes with the NUL and returns the caret.
  int32_t GetEditText(int n, char* buffer, int32_t length) const;
  // n = -1 only clears g_FocusEdit.
  void SetEditText(int n, const char* text, int32_t caret);
  void SetEditLimits(int n, int32_t maxBytes, int32_t compositionLimit);
  void SetEditFont(int n, int32_t size, const uint32_t colours[4]);
  // The box takes the focus: its caret at the end of its text, the input method's windows there,
  // the input method open, the wait timer with the caret reason every 100 ms. -1: no box has
  // the focus, the input method closed, the wait timer stopped.
  void FocusEdit(int n);
  EditBox* EditAt(int n) const;

  // ---- Input and drawing ----
  // The first slot in table order under the pointer that counts (buttons, toggles and text
  // buttons only while enabled), else -1.
  int HitTest(int32_t px, int32_t py) const;
  // A pointer move. During a drag: the dragged control's value follows the pointer, a frame is
  // rendered and the dragged index returned. Else a change of the hovered control (an on toggle
  // shows no hover: -1) renders a frame focused on it and returns it; no change returns -1.
  // 0 without a table or while a Hover runs.
  int Hover(int32_t px, int32_t py);
  // A left press: hovered := the hit; a slider or scroll bar grabbed under the pointer starts
  // its drag.
  void BeginDrag(int32_t px, int32_t py);
  // A left release: the index the screen acts on, or -1.
  int Click(int32_t px, int32_t py);
  // The same, but without a drag only push buttons and text buttons are reported.
  int ClickButtonsOnly(int32_t px, int32_t py);
  // The background, the overlays, the text layer, then the controls; highlight: the control
  // drawn highlighted (-1 none), with picture k. Nothing without a table or for highlight at or
  // past the count.
  void Draw(int highlight, int k);

  // Every control, overlay, the background's texture, the table and the text layer released
  // (a device loss, and destruction).
  void ReleaseControls();

  int32_t Count() const { return m_count; }
  const ControlSlot* Slot(int i) const { return InTable(i) ? &m_table[i] : nullptr; }
  ControlSlot* Slot(int i) { return InTable(i) ? &m_table[i] : nullptr; }
  bool HasTable() const { return m_table != nullptr; }
  int32_t ThumbLength(int rank) const {
    return rank >= 0 && rank < kPanelBarThumbs ? m_thumbLens[rank] : 0;
  }

  // ---- Fields ----
  int32_t m_hovered = -1;
  int32_t m_x = 0, m_y = 0, m_w = 0, m_h = 0;  // set by the background loaders
  std::unique_ptr<TextLayer> m_textLayer;      // drawn after the overlays
  int32_t m_count = 0;
  int32_t m_dragged = -1;
  int32_t m_thumbLens[kPanelBarThumbs] = {};
  std::unique_ptr<ControlSlot[]> m_table;
  Sprite m_background;
  std::unique_ptr<OrderedSprite> m_overlays[kPanelOverlays];
  uint32_t m_hoverGuard = 0;

 private:
  bool InTable(int i) const { return m_table != nullptr && i >= 0 && i < m_count; }
  void BuildControls(const char* sheet, int count, const ControlRect* rects,
                     const ControlImageRect* pictures, const uint32_t* types, int groupCount,
                     const ControlGroup* groups, const TextRecord* normalText,
                     const TextRecord* hoverText, bool withFont, bool sheetLoaded);
  void SetToggleValue(int i, int32_t v);
  int ClickAt(int32_t px, int32_t py, bool buttonsOnly);
  void DeleteControl(ControlSlot& slot);
  void FreeTable();
};

// The frame's calls that draw a panel and give its rectangle.
void InstallPanelLinks();
