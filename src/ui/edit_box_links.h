// The window procedure's calls into the focused edit box (g_FocusEdit); each does nothing
// without one.
#pragma once
#include <cstdint>

bool FocusEditExists();
void EditBoxOnChar(uint8_t c);
void EditBoxOnImeResult();
void EditBoxOnImeComposition();
void EditBoxRefresh();
