// The game's screens and dialogs: settings screens 1 and 2, the extras menus, the script picture
// menu, the message dialog, the choice panel, the text-entry dialog, the picture-viewer buttons
// and the save/load screens.
//
//   msg_dlg.h        MsgDlg, the modal message dialog of mode 26, and g_MsgDlg
//   sel_panel.h      SelPanel, the choice panel of modes 10 and 11, and g_SelPanel
//   pic_menu.h       PictMenu, the script picture menu of mode 8, and g_PictMenu
//   open_screens.cpp MsgDlgOpen, PictureMenuOpen, DeleteOpenScreens
#pragma once

// Whether a message dialog is shown.
bool MsgDlgOpen();
// Whether the picture menu is open.
bool PictureMenuOpen();
// Deletes and clears each screen that is open: the settings screens with the drop-down list, the
// extras menus, the choice panel, the picture menu and the message dialog (one whose modal
// loop runs stays for its driver).
void DeleteOpenScreens();
