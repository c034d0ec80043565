// The game's screens and dialogs: settings screens 1 and 2, the extras menus, the script picture
// menu, the message dialog, the choice panel, the text-entry dialog, the picture-viewer buttons
// and the save/load screens.
//
//   msg_dlg.h        MsgDlg, the modal message dialog of mode 26, and g_MsgDlg
//   sel_panel.h      SelPanel, the choice panel of modes 10 and 11, and g_SelPanel
//   pic_menu.h       PictMenu, the script picture menu of mode 8, and g_PictMenu
//   text_entry.h     EditDlg, the text-entry dialog of mode 17, and g_EditDlg
//   open_screens.cpp MsgDlgOpen, PictureMenuOpen, TextEntryOpen, DeleteOpenScreens
#pragma once

// Whether a message dialog is shown.
bool MsgDlgOpen();
// Whether the picture menu is open.
bool PictureMenuOpen();
// Whether the text-entry dialog is open.
bool TextEntryOpen();
// Deletes and clears each screen that is open: the settings screens with the drop-down list, the
// extras menus, the choice panel, the picture menu, the text-entry dialog (with its focused box)
// and the message dialog (one whose modal loop runs stays for its driver).
void DeleteOpenScreens();
