// The screens that shutdown deletes after the others: the battle selection and the HP bar (the
// picture-viewer buttons join them with their screen).
#include "battle/battle_panels.h"

void DeleteLateScreens() {
  CloseBattleSelect();
  DeleteHpBar();
}
