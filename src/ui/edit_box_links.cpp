// The window procedure's calls into the focused edit box.
#include "ui/edit_box.h"
#include "ui/edit_box_links.h"
#include "ui/panel.h"

bool FocusEditExists() { return g_FocusEdit != nullptr; }

void EditBoxOnChar(uint8_t c) {
  // The result of OnChar is dropped, so Enter and Esc have no effect on this path; OnKeyUp reports
  // them as -2 and -1.
  if (g_FocusEdit != nullptr) g_FocusEdit->OnChar(c);
}

void EditBoxOnImeResult() {
  if (g_FocusEdit != nullptr) g_FocusEdit->OnImeResult();
}

void EditBoxOnImeComposition() {
  if (g_FocusEdit != nullptr) g_FocusEdit->OnImeComposition();
}

void EditBoxRefresh() {
  if (g_FocusEdit != nullptr) g_FocusEdit->Refresh();
}
