// The panel under the pointer: hit testing, hover, drags and clicks, and its drawing.
#include "graphics/gfx_engine.h"
#include "ui/panel.h"
#include "ui/panel_button.h"
#include "ui/static_pict.h"
#include "ui/text_button.h"

namespace {

// The sums are made in 64 bits so that large coordinates cannot overflow. The right and bottom
// edges are outside: with x 100, w 50 and a letterbox offset of 20, px 120 to 169 hits and 170
// misses. A slot of zero width or height is not hit.
bool Under(const ControlSlot& s, int32_t px, int32_t py) {
  const int64_t x0 = int64_t{s.x} + g_LetterboxX, y0 = int64_t{s.y} + g_LetterboxY;
  return x0 <= px && px < x0 + s.w && y0 <= py && py < y0 + s.h;
}

// Buttons, toggles and text buttons count only while enabled.
bool Counts(const ControlSlot& s) {
  // A slot without a control is still a valid target, as its rectangle is all a hit needs.
  if (s.control == nullptr) return true;
  if (s.type == kPushButton || s.type == kToggle) {
    return static_cast<const PanelButton*>(s.control)->m_enabled != 0;
  }
  if (s.type == kTextButton) return static_cast<const TextButton*>(s.control)->m_enabled != 0;
  return true;
}

// Returns null both for a missing control and for types drawn and clicked without the entry table,
// so callers need one test before using a callback.
const ControlEntry* EntryOf(const ControlSlot& s) {
  if (s.control == nullptr || (s.type != kSlider && s.type != kScrollBar && s.type != kEditBox &&
                               s.type != kComboBox)) {
    return nullptr;
  }
  return &g_ControlEntries[s.type];
}

}  // namespace

int Panel::HitTest(int32_t px, int32_t py) const {
  if (m_table == nullptr) return -1;
  for (int i = 0; i < m_count; ++i) {
    // A disabled button does not block the pointer: the search goes on to later slots that overlap
    // it.
    if (Under(m_table[i], px, py) && Counts(m_table[i])) return i;
  }
  return -1;
}

int Panel::Hover(int32_t px, int32_t py) {
  if (m_table == nullptr || m_hoverGuard != 0) return 0;
  // Rendering a frame below can lead back here, and the guard makes such a nested call return at
  // once. Each way out has to clear it, or hovering would stop working for good.
  m_hoverGuard = 1;
  if (m_dragged >= 0 && m_dragged < m_count) {
    m_hovered = m_dragged;
    ControlSlot& slot = m_table[m_dragged];
    const ControlEntry* entry = EntryOf(slot);
    // The value is updated before the frame is rendered, so that frame already has the dragged
    // position.
    if (entry != nullptr && entry->drag != nullptr) slot.value = entry->drag(slot.control, px, py);
    if (g_Gfx != nullptr) g_Gfx->RenderFrame();
    m_hoverGuard = 0;
    return m_dragged;
  }
  const int hit = HitTest(px, py);
  if (hit == m_hovered) {
    m_hoverGuard = 0;
    return -1;
  }
  m_hovered = hit;
  // An on toggle shows no hover.
  if (hit >= 0 && m_table[hit].type == kToggle && m_table[hit].value == 1) m_hovered = -1;
  if (g_Gfx != nullptr) g_Gfx->RenderFrameFocused(this, m_hovered, 0);
  m_hoverGuard = 0;
  return m_hovered;
}

void Panel::BeginDrag(int32_t px, int32_t py) {
  m_hovered = HitTest(px, py);
  if (m_hovered < 0) return;
  ControlSlot& slot = m_table[m_hovered];
  if (slot.type != kSlider && slot.type != kScrollBar) return;
  const ControlEntry* entry = EntryOf(slot);
  // grab decides whether the press took hold. If it did not, m_dragged stays -1 and the release is
  // handled as an ordinary click on the bar.
  if (entry != nullptr && entry->grab != nullptr && entry->grab(slot.control, px, py)) {
    m_dragged = m_hovered;
  }
}

int Panel::Click(int32_t px, int32_t py) { return ClickAt(px, py, false); }

int Panel::ClickButtonsOnly(int32_t px, int32_t py) { return ClickAt(px, py, true); }

int Panel::ClickAt(int32_t px, int32_t py, bool buttonsOnly) {
  if (m_table == nullptr) return -1;
  // Brings the hovered control, or the dragged value, up to the release point before the release
  // is judged.
  Hover(px, py);
  if (m_table == nullptr) return -1;  // the frame's drawing may have released it
  if (m_dragged >= 0) {
    const int index = m_dragged;
    m_hovered = index;
    // Cleared before the callback, so a Hover it causes no longer moves the control. An index past
    // the table skips the callback but is still returned.
    m_dragged = -1;
    if (index < m_count) {
      // The release ends the drag; the value stays what the drag made it.
      ControlSlot& slot = m_table[index];
      const ControlEntry* entry = EntryOf(slot);
      if (entry != nullptr && entry->click != nullptr) {
        slot.value = entry->click(*this, index, slot.control, px, py);
      }
    }
    return index;
  }
  const int hit = HitTest(px, py);
  if (hit < 0) return -1;
  ControlSlot& slot = m_table[hit];
  // The end of a drag was handled above, so it is reported in this mode as well.
  if (buttonsOnly) {
    if (slot.type != kPushButton && slot.type != kTextButton) return -1;
    m_hovered = hit;
    return hit;
  }
  const ControlEntry* entry = EntryOf(slot);
  switch (slot.type) {
    case kPushButton:
    case kInvisibleButton:
    case kTextButton:
    case kTextRow:
    case kNumberRow:
    case kPictureRow:
      m_hovered = hit;
      return hit;
    case kToggle:
      // A toggle that is on ignores the click, so clicking cannot leave its group with none on.
      // Turning one on clears the others through SetControlValue.
      if (slot.value != 0) return -1;
      m_hovered = hit;
      SetControlValue(hit, 1);
      return hit;
    case kSlider:
    case kScrollBar:
      if (entry != nullptr && entry->click != nullptr) {
        slot.value = entry->click(*this, hit, slot.control, px, py);
      }
      return hit;
    case kEditBox:
    case kComboBox:
      // These boxes deal with the click themselves: the callback's result is dropped, the slot's
      // value stays and the screen is given nothing to act on.
      if (entry != nullptr && entry->click != nullptr) entry->click(*this, hit, slot.control, px, py);
      return -1;
    default:
      return -1;
  }
}

void Panel::Draw(int highlight, int k) {
  if (m_table == nullptr || highlight >= m_count) return;
  m_background.DrawIfVisible(g_Device);
  for (auto& pic : m_overlays) {
    if (pic != nullptr) pic->DrawIfVisible(g_Device);
  }
  if (m_textLayer != nullptr) m_textLayer->Draw();
  for (int i = 0; i < m_count; ++i) {
    ControlSlot& slot = m_table[i];
    if (slot.control == nullptr) continue;
    const bool lit = i == highlight;
    switch (slot.type) {
      case kPushButton:
      case kToggle: {
        auto* button = static_cast<PanelButton*>(slot.control);
        if (lit) {
          button->DrawHighlighted(k);
        } else {
          button->Draw();
        }
        break;
      }
      case kTextButton:
        static_cast<TextButton*>(slot.control)->Draw(lit ? 1 : 0);
        break;
      case kTextRow:
      case kNumberRow:
      case kPictureRow:
        // Static rows appear only while highlighted; at rest nothing is drawn for them here.
        if (lit) static_cast<StaticPict*>(slot.control)->Draw();
        break;
      default:
        if (const ControlEntry* entry = EntryOf(slot); entry != nullptr && entry->draw != nullptr) {
          // Just the combo box is told that it is highlighted; sliders, scroll bars and edit boxes
          // get 0 in either case.
          entry->draw(slot.control, slot.type == kComboBox && lit ? 1 : 0);
        }
        break;
    }
  }
}
