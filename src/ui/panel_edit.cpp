// The panel's edit-box forwarders and the keyboard focus.
#include "shell/game_state.h"
#include "shell/ime_context.h"
#include "shell/wait_timer.h"
#include "ui/edit_box.h"
#include "ui/panel.h"

// Ranks count edit box slots alone: in a table of edit box, button, edit box, n = 1 finds slot 2.
// A slot whose box was not made gives null.
EditBox* Panel::EditAt(int n) const {
  if (m_table == nullptr || n < 0) return nullptr;
  int rank = 0;
  for (int i = 0; i < m_count; ++i) {
    if (m_table[i].type != kEditBox) continue;
    if (rank++ == n) return static_cast<EditBox*>(m_table[i].control);
  }
  return nullptr;
}

int32_t Panel::GetEditText(int n, char* buffer, int32_t length) const {
  const EditBox* box = EditAt(n);
  return box != nullptr ? box->GetText(buffer, length) : -1;
}

void Panel::SetEditText(int n, const char* text, int32_t caret) {
  if (n == -1) {
    // The input method and the wait timer are left as they are; FocusEdit(-1) stops those too.
    g_FocusEdit = nullptr;
    return;
  }
  if (EditBox* box = EditAt(n)) box->SetText(text, caret);
}

void Panel::SetEditLimits(int n, int32_t maxBytes, int32_t compositionLimit) {
  if (EditBox* box = EditAt(n)) box->SetLimits(maxBytes, compositionLimit);
}

void Panel::SetEditFont(int n, int32_t size, const uint32_t colours[4]) {
  if (EditBox* box = EditAt(n)) box->SetFont(size, colours);
}

void Panel::FocusEdit(int n) {
  if (n == -1) {
    g_FocusEdit = nullptr;
    ImeSetOpenStatus(false);
    SetWaitTimer(1, 0, 0);
    return;
  }
  EditBox* box = EditAt(n);
  // An unknown rank leaves the present focus untouched.
  if (box == nullptr) return;
  g_FocusEdit = box;
  // The caret has to be placed first, because the input method's window is then moved to it.
  box->m_caret = box->Length();
  box->MoveImeWindowToCaret();
  ImeSetOpenStatus(true);
  SetWaitTimer(0, WaitReason::kCaret, 100);
}
