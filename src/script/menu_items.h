// The menu bar follows the game: UpdateMenuItems runs at every interpreter exit and after screens
// close. The bar is on unless the interpreter runs or a screen that owns the whole window is up
// (load and save screens, the hidden window, the settings screens, the backlog).
// The per-item greying from the menu's disable flags comes with the menu commands.
#pragma once

void UpdateMenuItems();
