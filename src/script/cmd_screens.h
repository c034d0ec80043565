// The script's screen commands: each opens a screen, yields in its game mode with its own
// resume code, and on the re-entry (the screen's answer in g_Result) stores the answer in the
// command's variable and deletes the screen.
//
//   cmd_screens.cpp         the picture (title) menu: its setup (133) and the menu itself (109)
//   cmd_screens_viewer.cpp  the picture viewer's buttons and automatic advance (105)
//   cmd_screens_extras.cpp  the music room (102), the gallery (103, 104), the scene list (108)
#pragma once
#include <cstdint>

#include "script/command.h"

constexpr uint32_t kResumePictureMenu = 109;
constexpr uint32_t kResumeViewer = 105;

// The extras' state (cmd_screens_extras.cpp).
extern int32_t g_ExtraMode;      // 3 while a scene of the extras is replayed
extern uint32_t g_MenuVarIndex;  // the script variable of the list's page
extern int32_t g_MenuItemIndex;  // the current item (the system-voice command reads it)
constexpr int kGalleryNameSize = 16;
extern char g_GalleryPicName[kGalleryNameSize];  // the gallery picture shown, "" for none

// 133: background, overlay, music track, item count (kept within 0..5) and five layout words.
CmdResult CmdPictMenuSetup();
// 109 (v): the menu faded in with its music and the idle timeout; the variable takes the item
// picked (1..5).
CmdResult CmdRunPictureMenu();

// 105 (v): the viewer buttons; the variable takes 2 (next) or 3 (automatic advance). While the
// advance is automatic the command makes no buttons: it waits 1000 + OVERLAP x 20 ms and gives
// 3, or 0xFF when a click ended the wait (and the automatic advance with it).
CmdResult CmdRunCgViewerNext();

// 102 (v): the music room; the variable takes the button that left it (index + 1).
CmdResult CmdRunMusicRoom();
// 103 (v page, v): the gallery on the page variable's page. The variable takes the answer: a
// cell (1..20) shows its group's first seen picture, anything else (or a cell without a group)
// leaves the gallery.
CmdResult CmdRunCgGallery();
// 104 (v): the group's next seen picture shown (variable 1), or 0 after the last.
CmdResult CmdGalleryNext();
// 108 (v page, v): the scene replay list; the variable takes 101 + the chosen scene's place in
// the scene list, or the answer itself when the list was left; the page variable the page shown.
CmdResult CmdRunSceneGallery();
// The music switch the music room kept aside when it opened, back.
void RestoreMusicRoomSetting();

void RegisterScreenCommands(CommandHandler* table);
