// The game's screens and dialogs: settings screens 1 and 2, the extras menus, the script picture
// menu, the message dialog, the choice panel, the text-entry dialog, the picture-viewer buttons
// and the save/load screens.
#pragma once
