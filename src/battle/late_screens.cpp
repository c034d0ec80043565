// The screens that shutdown deletes after the others: the battle selection, the HP bar and the
// picture-viewer buttons.
#include "battle/battle_panels.h"
#include "screens/cg_next_wnd.h"

void DeleteLateScreens() {
  CloseBattleSelect();
  DeleteHpBar();
  DeleteCgNextWnd();
}
