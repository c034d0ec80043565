// The edit box's keys and typed characters.
#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/input.h"
#include "shell/utilities.h"
#include "ui/edit_box.h"

namespace {

constexpr uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27;

// The trail range skips 0x7F but includes the ASCII letters, so a trail byte can look like
// ordinary text.
bool IsTrailByte(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

int32_t CharSize(const char* text, int32_t i) {
  return plat::IsLeadByte(static_cast<uint8_t>(text[i])) && text[i + 1] != '\0' ? 2 : 1;
}

}  // namespace

bool EditBox::ShiftHeld() const { return (plat::GetAsyncKeyState(plat::kVkShift) & 0x8000) != 0; }

void EditBox::StartShiftSelection() {
  if (ShiftHeld() && !HasSelection()) {
    // The selection starts with length 0 at the caret. That already counts as HasSelection, so the
    // arrow that follows takes the extending branch; letting go of Shift drops it if it never
    // grew.
    m_selStart = m_caret;
    m_selLength = 0;
  }
}

void EditBox::OnKeyDown(uint32_t vk) {
  if (Composing()) return;
  StartShiftSelection();
  const bool shift = ShiftHeld();
  const int32_t len = Length();
  switch (vk) {
    case plat::kVkLeft:
      if (!HasSelection()) {
        if (m_caret == 0) return;
        const int32_t old = m_caret;
        // Byte old - 1 tells whether the character before the caret is double-byte. In "A" plus
        // one double-byte character the caret goes from 3 to 1.
        m_caret -= IsDbcsAt(m_text, old - 1) != 0 && old >= 2 ? 2 : 1;
      } else if (!shift) {
        // Without Shift the arrow only collapses the selection to its left end and moves no
        // further character.
        SetCaret(std::min(m_selStart, m_selStart + m_selLength));
        EndSelection();
      } else if (m_selStart + m_selLength < 1) {
        Redraw();
        return;
      } else {
        // m_selStart stays fixed and start + length is the moving end. From start 3 in "A" plus a
        // double-byte character the first step lands on byte 2, inside the character, so a second
        // one makes the length -2.
        m_selLength -= 1;
        const int32_t at = m_selStart + m_selLength;
        if (at > 0 && IsDbcsAt(m_text, at) != 0) m_selLength -= 1;
        SetCaret(std::min(m_selStart, m_selStart + m_selLength));
      }
      Changed();
      return;
    case plat::kVkRight:
      if (!HasSelection()) {
        if (m_caret >= len) return;
        m_caret += CharSize(m_text, m_caret);
      } else if (!shift) {
        SetCaret(std::max(m_selStart, m_selStart + m_selLength));
        EndSelection();
      } else if (m_selStart + m_selLength >= len) {
        Redraw();
        return;
      } else {
        // The moving end steps over the whole character that begins there; max keeps the index
        // from going below 0.
        m_selLength += CharSize(m_text, std::max(0, m_selStart + m_selLength));
        SetCaret(std::min(m_selStart, m_selStart + m_selLength));
      }
      Changed();
      return;
    case plat::kVkDelete:
      if (HasSelection() && m_selLength != 0) {
        DeleteSelection();
      } else if (m_caret < len) {
        // A lead byte that is the last byte of the text is removed alone.
        const bool wide = len - m_caret >= 2 && plat::IsLeadByte(static_cast<uint8_t>(m_text[m_caret]));
        RemoveBytes(m_caret, m_caret + (wide ? 2 : 1));
      }
      Changed();
      return;
    default:
      return;
  }
}

int EditBox::OnKeyUp(uint32_t vk) {
  if (Composing() || m_dragAnchor != -1) return 0;
  StartShiftSelection();
  const bool shift = ShiftHeld();
  const int32_t len = Length();
  // The state is kept for comparison, so a key release that changes nothing draws no frame.
  const int32_t caret = m_caret, start = m_selStart, length = m_selLength;
  switch (vk) {
    case plat::kVkReturn:
      return -2;
    case plat::kVkEscape:
      return -1;
    case plat::kVkShift:
    case plat::kVkLShift:
    case plat::kVkRShift:
      if (HasSelection() && m_selLength == 0) EndSelection();
      break;
    case plat::kVkEnd:
      if (HasSelection() && shift && m_selStart != len) {
        // The start stays and the length reaches the end of the text: start 3 in 10 bytes gives 7.
        // Home mirrors this with -3. A start already at that end would select nothing, so the
        // selection is ended instead.
        m_selLength = len - m_selStart;
      } else {
        EndSelection();
      }
      m_caret = len;
      break;
    case plat::kVkHome:
      if (HasSelection() && shift && m_selStart != 0) {
        m_selLength = -m_selStart;
      } else {
        EndSelection();
      }
      m_caret = 0;
      break;
    default:
      return 0;
  }
  if (m_caret == caret && m_selStart == start && m_selLength == length) return 0;
  Changed();
  return 0;
}

int EditBox::OnChar(uint8_t ch) {
  if (Composing() || m_dragAnchor != -1) return 0;
  // Bytes arrive one per call, so a lead byte waits in m_pendingLead until the next call brings
  // its trail.
  if (m_pendingLead >= 0) {
    // The trail of a typed double-byte character: both go in when two bytes are free.
    const char both[2] = {static_cast<char>(m_pendingLead), static_cast<char>(ch)};
    // Cleared before the test: when ch is no trail byte, the waiting lead is dropped and ch is
    // handled below as a character of its own.
    m_pendingLead = -1;
    if (IsTrailByte(ch)) {
      if (Length() + 2 > m_byteLimit) return 0;  // no room for both: the character is dropped whole
      InsertBytes(both, 2);
      Changed();
      return 0;
    }
  }
  switch (ch) {
    case kTab:
      return 0;
    case kEnter:
    case kEscape:
      return -1;
    case kBackspace:
      if (HasSelection() && m_selLength != 0) {
        DeleteSelection();
      } else if (Length() > 0 && m_caret > 0) {
        // The text behind the caret is set aside, the front is shortened by one whole character,
        // and the two are joined again. For "A", a double-byte character and "B" with the caret at
        // 3, the cut is 1 and the text becomes "AB".
        char rest[kEditBoxBuffer];
        std::strcpy(rest, m_text + m_caret);
        m_text[m_caret] = '\0';
        const int cut = TruncateDbcs(m_text, m_caret - 1);
        std::memcpy(m_text + cut, rest, std::strlen(rest) + 1);
        m_caret = cut;
      }
      Changed();
      return 0;
    default:
      break;
  }
  if (ch == 0) return 0;
  if (plat::IsLeadByte(ch)) {
    m_pendingLead = ch;
    return 0;
  }
  if (Length() < m_byteLimit) {
    const char one = static_cast<char>(ch);
    InsertBytes(&one, 1);
  }
  Changed();
  return 0;
}
