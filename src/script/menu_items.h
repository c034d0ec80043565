// The menu bar follows the game: UpdateMenuItems runs at every interpreter exit and after screens
// close. The bar is on unless the interpreter runs or a screen that owns the whole window is up
// (load and save screens, the hidden window, the settings screens, the backlog); each item is
// greyed while its disable flag (GetMenuDisableFlags) is set.
#pragma once

void UpdateMenuItems();
