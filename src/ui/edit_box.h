// EditBox (control type 8): the one-line field of double-byte text in which the player types a
// save comment. It keeps its text (CP932, at most kEditBoxMaxBytes bytes and the NUL), a caret at
// a character boundary, a selection made with the mouse or with Shift and the arrow keys, a byte
// limit for typed and committed text and a second one for the text plus the composition being
// typed in the input method. It draws the text, the caret, the selection and the composition
// itself into its own text layer.
//
// Widths: with s the font size a single-byte character is (s + 2) / 2 pixels wide and a
// double-byte one s + 2; the pixel x of byte i is the sum of the widths before it.
//
// "Composing" below: the program's own input method is open and a composition string exists.
// Window thread only; the focused box is g_FocusEdit (ui/panel.h).
#pragma once
#include <cstdint>
#include <memory>

#include "graphics/ordered_sprite.h"
#include "graphics/text_layer.h"
#include "ui/control_table.h"

constexpr int kEditBoxBuffer = 1024;                 // the text and its NUL
constexpr int kEditBoxMaxBytes = kEditBoxBuffer - 1;  // the most either limit can be
constexpr int kImeBuffer = kEditBoxBuffer + 1;        // a result or composition read and its NUL

class EditBox {
 public:
  EditBox() = default;
  ~EditBox();
  EditBox(const EditBox&) = delete;
  EditBox& operator=(const EditBox&) = delete;

  // Place; a background cut from sheet at cut (null: none); the text (null: empty).
  void Create(int32_t x, int32_t y, int32_t w, int32_t h, const char* sheet, const ControlRect* cut,
              const char* initialText);
  // The rectangle; the text layer (game width - x wide, at least 1; h high) made on first use,
  // cleared, placed and shown; Redraw.
  void Place(int32_t x, int32_t y, int32_t w, int32_t h);
  void SetBackground(const char* sheet, const ControlRect& cut);
  // Each capped to 0..kEditBoxMaxBytes.
  void SetLimits(int32_t maxBytes, int32_t compositionLimit);
  // size, and the colours: [0] text, caret and selection, [2] composition, [3] its target clause.
  void SetFont(int32_t size, const uint32_t colours[4]);
  // Copies at most kEditBoxMaxBytes bytes (on a character boundary); the caret is clamped into
  // the text and to a character boundary; Redraw.
  void SetText(const char* text, int32_t caret);
  // Copies the text into buffer (capacity bytes, NUL included, cut on a character boundary);
  // returns the caret.
  int32_t GetText(char* buffer, int32_t capacity) const;
  void Redraw();
  void Refresh();  // Redraw and a frame
  void Draw();     // background (opaque) then the text layer
  // The input method's windows at byte i of the text (resp. the caret).
  void MoveImeWindow(int32_t i);
  void MoveImeWindowToCaret() { MoveImeWindow(m_caret); }
  // The byte index of the character under game x px (the text's length past either end).
  int32_t CharIndexAt(int32_t px) const;

  void OnLButtonDown(int32_t px, int32_t py);
  void OnMouseMove(int32_t px, int32_t py);
  void OnLButtonUp(int32_t px, int32_t py);
  void EndDrag();  // the pointer left the box while dragging

  void OnKeyDown(uint32_t vk);
  // -2 Enter (accept), -1 Esc (cancel), else 0.
  int OnKeyUp(uint32_t vk);
  // -1 for Enter and Esc, else 0.
  int OnChar(uint8_t ch);

  // 1 when the committed text was cut to fit, 0 when not, -1 when there was none.
  int OnImeResult();
  // 0 drawn (or a call while one runs), -1 no composition.
  int OnImeComposition();

  bool Composing() const;
  int32_t Length() const;
  int32_t PixelX(const char* text, int32_t i) const;

  // ---- Fields ----
  char m_text[kEditBoxBuffer] = {};
  int32_t m_x = 0, m_y = 0, m_w = 0, m_h = 0;
  uint32_t m_hasBackground = 0;
  int32_t m_byteLimit = kEditBoxMaxBytes;
  int32_t m_compositionLimit = kEditBoxMaxBytes;
  int32_t m_caret = 0;
  int32_t m_dragAnchor = -1, m_dragExtent = 0;
  int32_t m_selStart = -1, m_selLength = 0;
  OrderedSprite m_background;
  std::unique_ptr<TextLayer> m_layer;
  int32_t m_fontSize = 16;
  uint32_t m_colours[4] = {0xFFFFFF, 0x808080, 0xFFFF00, 0xC0C000};
  int m_pendingLead = -1;  // a typed lead byte waiting for its trail byte
  bool m_drawingComposition = false;

 private:
  bool HasSelection() const { return m_selStart != -1; }
  bool ShiftHeld() const;
  void StartShiftSelection();
  // The selection (or the given range) as [lo, hi) inside the text, on character boundaries.
  void Range(int32_t a, int32_t b, int32_t* lo, int32_t* hi) const;
  void RemoveBytes(int32_t lo, int32_t hi);
  void InsertBytes(const char* bytes, int32_t n);
  void DeleteSelection();  // a selection with a length: removed, the caret at its start
  void EndSelection() { m_selStart = -1, m_selLength = 0; }
  // The caret at byte i, kept inside the text and at a character boundary (a selection or drag
  // can outlive the text it was made over: keys go on during a drag).
  void SetCaret(int32_t i);
  void DrawCaretAt(int32_t px);
  void DrawRange(int32_t a, int32_t b);
  void ClearLayer();
  void UseStyle(uint32_t colour);
  void Render();
  void Changed();  // the composition window follows, redraw, render
};

// The entry through which panels make, draw, click and delete edit boxes.
ControlEntry EditBoxControlEntry();
