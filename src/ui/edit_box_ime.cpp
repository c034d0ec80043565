// The edit box and the input method: committed text and the composition drawn at the caret.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "graphics/gfx_engine.h"
#include "platform/codepage.h"
#include "platform/input.h"
#include "platform/window.h"
#include "ui/edit_box.h"

int EditBox::OnImeResult() {
  // The selection goes before the room is measured, so the bytes it held are free for the
  // committed text.
  if (HasSelection() && m_selLength != 0) DeleteSelection();
  m_pendingLead = -1;
  char result[kImeBuffer];
  const size_t full = plat::GetImeString(true, result, sizeof(result));
  if (full == 0) return -1;
  const std::string_view got(result, std::min(full, sizeof(result) - 1));
  // SetText can leave more text than the limit, hence the floor of 0. With limit 40 and 38 bytes
  // present, three double-byte characters have room 2: one goes in and the result is 1.
  const size_t room = static_cast<size_t>(std::max(0, m_byteLimit - Length()));
  size_t n = got.size();
  int cut = 0;
  if (n > room) {
    n = plat::Cp932PrefixLength(got, room);
    cut = 1;
  }
  InsertBytes(got.data(), static_cast<int32_t>(n));
  Changed();
  return cut;
}

int EditBox::OnImeComposition() {
  if (m_drawingComposition) return 0;
  char comp[kImeBuffer];
  const size_t full = plat::GetImeString(false, comp, sizeof(comp));
  if (full == 0) return -1;
  // Each way out from here on must clear the flag, or later compositions would return 0 undrawn.
  m_drawingComposition = true;
  std::string_view shown(comp, std::min(full, sizeof(comp) - 1));
  if (m_layer == nullptr) Place(m_x, m_y, m_w, m_h);
  UseStyle(m_colours[0]);
  ClearLayer();
  m_layer->DrawText(m_text, 0, 0, -1);
  std::memset(m_layer->PlaneB() + 128, 0, m_layer->PlaneBytes() - 128);
  m_layer->MarkChanged(0, 0, m_layer->Width(), m_layer->Height());
  int32_t selected = 0;
  if (HasSelection() && m_selLength != 0) {
    DrawRange(m_selStart, m_selStart + m_selLength);
    selected = std::abs(m_selLength);
  }
  // An over-long composition is shown cut to what fits; when not even one character fits, the
  // input method is told to drop it (the composition itself cannot be replaced from here).
  const int64_t len = Length();
  if (len + static_cast<int64_t>(shown.size()) - selected > m_compositionLimit) {
    // Without a selection, limit 40 and 36 bytes of text leave room 4, so a composition of 10
    // bytes is shown as its first 4 or fewer, ending on a whole character.
    const int64_t room = std::max<int64_t>(0, m_compositionLimit - len);
    shown = shown.substr(0, plat::Cp932PrefixLength(shown, static_cast<size_t>(room)));
    if (shown.empty()) {
      m_drawingComposition = false;
      plat::CancelComposition();
      Refresh();
      return 0;
    }
  }
  const plat::ImeCaret caret = plat::GetImeCaret();
  // The clause is compared with p, so its bounds count bytes of the composition, not of the text.
  const int32_t clauseLo = caret.clause_start, clauseHi = caret.clause_start + caret.clause_length;
  const int32_t single = (m_fontSize + 2) / 2, wide = m_fontSize + 2;
  int32_t x = PixelX(m_text, m_caret);
  for (size_t p = 0; p < shown.size();) {
    const bool two = plat::IsLeadByte(static_cast<uint8_t>(shown[p])) && p + 1 < shown.size();
    const size_t n = two ? 2 : 1;
    const bool target = static_cast<int32_t>(p) >= clauseLo && static_cast<int32_t>(p) < clauseHi;
    UseStyle(target ? m_colours[3] : m_colours[2]);
    // Characters are drawn one by one so that each can have its own colour and keep to the widths
    // PixelX uses.
    char one[3] = {shown[p], two ? shown[p + 1] : '\0', '\0'};
    // The text behind the caret is already drawn in this place and would show through.
    if (two) m_layer->ClearRect(x, 0, wide, m_fontSize);
    m_layer->DrawText(one, x, 0, -1);
    x += two ? wide : single;
    p += n;
  }
  UseStyle(m_colours[0]);
  // Drawing the characters wrote plane B again, so it is cleared a second time.
  std::memset(m_layer->PlaneB() + 128, 0, m_layer->PlaneBytes() - 128);
  // The caret within the composition: the text up to the caret followed by what is shown.
  char joined[kEditBoxBuffer + kImeBuffer];
  // The copy fits: at most 1023 bytes before the caret, 1024 shown and the NUL.
  std::memcpy(joined, m_text, static_cast<size_t>(m_caret));
  std::memcpy(joined + m_caret, shown.data(), shown.size());
  joined[m_caret + shown.size()] = '\0';
  // The cursor refers to the full composition and can lie past the cut: caret 4, cursor 6 and 4
  // bytes shown give byte 8, not 10.
  const int32_t at = m_caret + std::min<int32_t>(caret.cursor, static_cast<int32_t>(shown.size()));
  DrawCaretAt(PixelX(joined, at));
  m_layer->Upload();
  Render();
  m_drawingComposition = false;
  return 0;
}
