// The edit box's life, text, drawing and mouse.
#include "ui/edit_box.h"

#include <algorithm>
#include <cstring>

#include "graphics/gfx_device.h"
#include "graphics/gfx_engine.h"
#include "platform/codepage.h"
#include "platform/input.h"
#include "platform/window.h"
#include "save/options.h"
#include "shell/ime_context.h"
#include "shell/wait_timer.h"
#include "ui/panel.h"

namespace {

// A lead byte with nothing but the NUL after it counts as one byte, so a walk in these steps
// cannot jump over the terminator.
int32_t CharBytesAt(const char* text, int32_t i) {
  return plat::IsLeadByte(static_cast<uint8_t>(text[i])) && text[i + 1] != '\0' ? 2 : 1;
}

// The end of the last whole character at or before byte i.
int32_t BoundaryAtOrBefore(const char* text, int32_t i) {
  // The walk starts at byte 0 because a trail byte can have the value of a lead byte or a letter,
  // so a boundary cannot be found by looking backwards. For "A" and one double-byte character, i =
  // 2 stops at p = 1, since 1 + 2 > 2.
  int32_t p = 0;
  while (text[p] != '\0') {
    const int32_t n = CharBytesAt(text, p);
    if (p + n > i) break;
    p += n;
  }
  return p;
}

}  // namespace

EditBox::~EditBox() {
  // The calls in edit_box_links.cpp go through g_FocusEdit whenever it is not null, so it must not
  // outlive the box it points to.
  if (g_FocusEdit == this) {
    SetWaitTimer(1, 0, 0);
    g_FocusEdit = nullptr;
  }
  m_background.Clear();
  m_layer.reset();
}

void EditBox::Create(int32_t x, int32_t y, int32_t w, int32_t h, const char* sheet,
                     const ControlRect* cut, const char* initialText) {
  // Place goes first: SetBackground puts the picture at m_x, m_y, and Place alone moves only the
  // text layer.
  Place(x, y, w, h);
  if (sheet != nullptr && cut != nullptr) SetBackground(sheet, *cut);
  if (initialText != nullptr) {
    SetText(initialText, 0);
  } else {
    m_text[0] = '\0';
    m_caret = 0;
  }
  Redraw();
}

void EditBox::Place(int32_t x, int32_t y, int32_t w, int32_t h) {
  m_x = x;
  m_y = y;
  m_w = w;
  m_h = h;
  if (m_layer == nullptr) {
    // From x to the right edge of the game area, never less than a pixel.
    const int64_t width = std::clamp<int64_t>(int64_t{g_ScreenWidth} - x, 1, std::max(1, g_ScreenWidth));
    // With a game width of 800, x = 780 gives a layer 20 wide, and x = 900 would give -100 and is
    // raised to 1. Later calls keep this size and only move the layer.
    m_layer = std::make_unique<TextLayer>(static_cast<int32_t>(width), std::clamp(h, 1, 1024));
  }
  m_layer->Clear();
  m_layer->SetPos(x, y);
  m_layer->SetVisible(1);
  UseStyle(m_colours[0]);
  Redraw();
}

void EditBox::SetBackground(const char* sheet, const ControlRect& cut) {
  if (g_Gfx == nullptr || sheet == nullptr) return;
  // The cut lands in the engine's shared m_cutBmp, so the sprite has to be made from it before the
  // next cut.
  const int masked = g_Gfx->CutImagePart(sheet, cut.x, cut.y, cut.w, cut.h);
  m_background.CreateMasked(g_Device, "EDITBOX", g_Gfx->m_cutBmp, sizeof(g_Gfx->m_cutBmp), m_x, m_y,
                            0, 0, masked != 0 ? 1 : 0);
  m_background.SetColor(plat::kGpuWhite);
  m_hasBackground = 1;
}

void EditBox::SetLimits(int32_t maxBytes, int32_t compositionLimit) {
  // Text already in the box is not shortened, and SetText does not look at these limits; they bind
  // typed, committed and composed text.
  m_byteLimit = std::clamp(maxBytes, 0, kEditBoxMaxBytes);
  m_compositionLimit = std::clamp(compositionLimit, 0, kEditBoxMaxBytes);
}

// Nothing is redrawn here: the new size and colours show from the next Redraw. Null colours keep
// the present ones.
void EditBox::SetFont(int32_t size, const uint32_t colours[4]) {
  m_fontSize = size;
  if (colours != nullptr) std::memcpy(m_colours, colours, sizeof(m_colours));
}

void EditBox::SetText(const char* text, int32_t caret) {
  m_text[0] = '\0';
  if (text != nullptr) {
    // The scan stops after kEditBoxMaxBytes + 1 bytes however long the source is. A double-byte
    // character that would straddle the last free byte is left out whole, and the NUL always has
    // room.
    const size_t n = plat::Cp932PrefixLength(std::string_view(text, strnlen(text, kEditBoxMaxBytes + 1)),
                                             kEditBoxMaxBytes);
    std::memcpy(m_text, text, n);
    m_text[n] = '\0';
  }
  m_caret = BoundaryAtOrBefore(m_text, std::clamp(caret, 0, Length()));
  // A lead byte typed before the change belongs to the old text and must not pair with the next
  // typed byte.
  m_pendingLead = -1;
  Redraw();
}

int32_t EditBox::GetText(char* buffer, int32_t capacity) const {
  if (buffer != nullptr && capacity > 0) {
    // One byte of the capacity is kept for the NUL. With a null buffer the call only reports the
    // caret.
    const size_t n = plat::Cp932PrefixLength(m_text, static_cast<size_t>(capacity - 1));
    std::memcpy(buffer, m_text, n);
    buffer[n] = '\0';
  }
  return m_caret;
}

int32_t EditBox::Length() const { return static_cast<int32_t>(strnlen(m_text, kEditBoxMaxBytes)); }

// With font size 16 a single-byte character is 9 wide and a double-byte one 18, so in "A" plus one
// double-byte character byte 3 is at 27. The text is a parameter because the composition is
// measured in a joined copy.
int32_t EditBox::PixelX(const char* text, int32_t i) const {
  const int32_t single = (m_fontSize + 2) / 2, wide = m_fontSize + 2;
  int32_t x = 0;
  for (int32_t p = 0; p < i && text[p] != '\0';) {
    const int32_t n = CharBytesAt(text, p);
    x += n == 2 ? wide : single;
    p += n;
  }
  return x;
}

int32_t EditBox::CharIndexAt(int32_t px) const {
  // The pointer's x includes the letterbox margin, the box's does not. At size 16 a point 10
  // pixels into "A" plus a double-byte character lies in 9..26 and gives byte 1: the start of the
  // character hit, not the nearest gap.
  const int64_t lx = int64_t{px} - m_x - g_LetterboxX;
  const int32_t single = (m_fontSize + 2) / 2, wide = m_fontSize + 2;
  int64_t left = 0;
  for (int32_t p = 0; m_text[p] != '\0';) {
    const int32_t n = CharBytesAt(m_text, p);
    const int64_t right = left + (n == 2 ? wide : single);
    if (left <= lx && lx < right) return p;
    left = right;
    p += n;
  }
  return Length();
}

bool EditBox::Composing() const {
  return ImeOpenStatus() && plat::GetImeString(false, nullptr, 0) != 0;
}

// The style is kept in the shared engine, not in the layer, so each drawing routine sets it again
// before its text.
void EditBox::UseStyle(uint32_t colour) {
  if (g_Gfx != nullptr) g_Gfx->SetTextStyle(0, m_fontSize, 500, colour, 0);
}

void EditBox::ClearLayer() {
  if (m_layer != nullptr) m_layer->ClearRect(0, 0, m_layer->Width(), m_layer->Height());
}

// The caret fills the column just left of px. Like DrawRange it uses m_layer unchecked: callers
// make the layer first.
void EditBox::DrawCaretAt(int32_t px) {
  const uint32_t c = m_colours[0];
  m_layer->FillRectColor(std::max(0, px - 1), 0, px, m_fontSize, c & 0xFF, (c >> 8) & 0xFF,
                         (c >> 16) & 0xFF, 255);
}

void EditBox::DrawRange(int32_t a, int32_t b) {
  int32_t lo = 0, hi = 0;
  // Either end may come first, as a leftward selection has a negative length. At size 16, bytes 1
  // to 3 of "A" plus a double-byte character give x0 = 8, x1 = 26 and a bar 18 wide.
  Range(a, b, &lo, &hi);
  const int32_t x0 = std::max(0, PixelX(m_text, lo) - 1);
  const int32_t x1 = PixelX(m_text, hi) - 1;
  if (x1 > x0) m_layer->DrawSelection(x0, 0, x1 - x0, m_fontSize, m_colours[0]);
}

void EditBox::Redraw() {
  // Place calls Redraw in turn, but only after making the layer, so this goes one level deep.
  if (m_layer == nullptr) Place(m_x, m_y, m_w, m_h);
  UseStyle(m_colours[0]);
  ClearLayer();
  m_layer->DrawText(m_text, 0, 0, -1);
  // The box draws its text without a shadow.
  std::memset(m_layer->PlaneB() + 128, 0, m_layer->PlaneBytes() - 128);
  // Plane B was written directly, so the whole layer is marked before Upload.
  m_layer->MarkChanged(0, 0, m_layer->Width(), m_layer->Height());
  // A finished selection wins over a running drag, and the caret is drawn only when neither covers
  // a byte.
  const bool selected = HasSelection() && m_selLength != 0;
  const bool dragged = m_dragAnchor != -1 && m_dragExtent != 0;
  if (selected) {
    DrawRange(m_selStart, m_selStart + m_selLength);
  } else if (dragged) {
    DrawRange(m_dragAnchor, m_dragAnchor + m_dragExtent);
  } else {
    DrawCaretAt(PixelX(m_text, m_caret));
  }
  m_layer->Upload();
}

void EditBox::Render() {
  if (g_Gfx != nullptr) g_Gfx->RenderFrame();
}

void EditBox::Refresh() {
  Redraw();
  Render();
}

// For edits that can move the caret; where only the highlight changes, Refresh is enough.
void EditBox::Changed() {
  MoveImeWindowToCaret();
  Redraw();
  Render();
}

void EditBox::Draw() {
  if (m_hasBackground != 0) m_background.Draw(g_Device, plat::kGpuWhite);
  if (m_layer != nullptr) m_layer->Draw();
}

void EditBox::MoveImeWindow(int32_t i) {
  // The letterbox is added here, the reverse of CharIndexAt, which takes it off.
  plat::SetTextInputPosition(m_x + PixelX(m_text, i) + g_LetterboxX, m_y + g_LetterboxY, m_fontSize);
}

void EditBox::Range(int32_t a, int32_t b, int32_t* lo, int32_t* hi) const {
  // A range can be older than the text. With four single-byte characters, a = 5 and b = 2 become
  // [2, 4).
  const int32_t len = Length();
  *lo = BoundaryAtOrBefore(m_text, std::clamp(std::min(a, b), 0, len));
  *hi = BoundaryAtOrBefore(m_text, std::clamp(std::max(a, b), 0, len));
}

void EditBox::RemoveBytes(int32_t lo, int32_t hi) {
  const int32_t len = Length();
  if (lo < 0 || hi > len || lo >= hi) return;
  // The + 1 carries the NUL along: removing [1, 3) from "ABCD" moves "D" and the NUL to byte 1.
  // The caret is left to the caller.
  std::memmove(m_text + lo, m_text + hi, static_cast<size_t>(len - hi + 1));
}

void EditBox::InsertBytes(const char* bytes, int32_t n) {
  const int32_t len = Length();
  // An insertion that does not fit the buffer is refused whole, with text and caret unchanged.
  // m_byteLimit is not tested here; callers do that first.
  if (n <= 0 || len + n > kEditBoxMaxBytes || m_caret < 0 || m_caret > len) return;
  std::memmove(m_text + m_caret + n, m_text + m_caret, static_cast<size_t>(len - m_caret + 1));
  std::memcpy(m_text + m_caret, bytes, static_cast<size_t>(n));
  m_caret += n;
}

void EditBox::SetCaret(int32_t i) { m_caret = BoundaryAtOrBefore(m_text, std::clamp(i, 0, Length())); }

void EditBox::DeleteSelection() {
  int32_t lo = 0, hi = 0;
  Range(m_selStart, m_selStart + m_selLength, &lo, &hi);
  RemoveBytes(lo, hi);
  // The bytes before lo have not moved, so lo is still a character boundary.
  m_caret = lo;
  EndSelection();
}

// ---- Mouse ----

void EditBox::OnLButtonDown(int32_t px, int32_t) {
  if (Composing()) return;
  if (HasSelection()) {
    EndSelection();
    Refresh();
  }
  // The press only sets the anchor; the caret moves on release.
  m_dragAnchor = CharIndexAt(px);
  m_dragExtent = 0;
}

void EditBox::OnMouseMove(int32_t px, int32_t) {
  if (m_dragAnchor == -1) return;
  // The extent is signed, negative to the left of the anchor. A frame is drawn only when the
  // pointer reaches another character.
  const int32_t extent = CharIndexAt(px) - m_dragAnchor;
  if (extent == m_dragExtent) return;
  m_dragExtent = extent;
  Refresh();
}

void EditBox::OnLButtonUp(int32_t px, int32_t) {
  if (Composing()) return;
  const int32_t i = CharIndexAt(px);
  const int32_t before = m_caret;
  bool selected = false;
  if (m_dragAnchor != -1) {
    const int32_t anchor = m_dragAnchor;
    m_dragAnchor = -1;
    if (m_dragExtent != 0) {
      m_selStart = anchor;
      m_selLength = m_dragExtent;
      m_dragExtent = 0;
      // The caret goes to the left end whichever way the drag went.
      SetCaret(std::min(anchor, anchor + m_selLength));
      selected = true;
    } else {
      m_caret = i;
    }
  } else {
    m_caret = i;
  }
  // The caret may already have stood at the left end, so a new selection has to be drawn even when
  // the caret did not move.
  if (m_caret == before && !selected) return;
  Changed();
}

// Has no pointer position, so the last extent seen becomes the selection; a drag that covered
// nothing is dropped and the caret stays.
void EditBox::EndDrag() {
  if (m_dragAnchor != -1 && m_dragExtent != 0) {
    m_selStart = m_dragAnchor;
    m_selLength = m_dragExtent;
    m_dragExtent = 0;
    SetCaret(std::min(m_selStart, m_selStart + m_selLength));
    m_dragAnchor = -1;
    Changed();
  }
  m_dragAnchor = -1;
  m_dragExtent = 0;
}

ControlEntry EditBoxControlEntry() {
  ControlEntry e;
  e.create = [](Panel& panel, int index, int, const char* sheet, const ControlImageRect& picture) -> void* {
    const ControlSlot* slot = panel.Slot(index);
    auto* box = new EditBox();
    // A picture of zero width or height means no background: Create then gets a null sheet.
    const bool cut = picture.normal.w != 0 && picture.normal.h != 0;
    box->Create(slot->x, slot->y, slot->w, slot->h, cut ? sheet : nullptr, &picture.normal, nullptr);
    return box;
  };
  e.draw = [](void* c, int) { static_cast<EditBox*>(c)->Draw(); };
  e.click = [](Panel&, int, void* c, int32_t, int32_t) -> int32_t {
    // The click only hands over the focus; placing the caret is the work of the mouse handlers.
    g_FocusEdit = static_cast<EditBox*>(c);
    return -1;
  };
  e.reload = [](void* c, const char* sheet, const ControlImageRect& picture) {
    static_cast<EditBox*>(c)->SetBackground(sheet, picture.normal);
  };
  // The panel holds the box as void*, and the cast back is what lets ~EditBox run and release the
  // focus.
  e.destroy = [](void* c) { delete static_cast<EditBox*>(c); };
  return e;
}
