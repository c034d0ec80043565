// Calls and state that start-up, shutdown and the window procedure reach in subsystems whose code
// is not in the tree yet. Each entry below has a stand-in in startup_pending.cpp: a weak
// definition that does nothing but say once on stderr which call is still waiting ("waiting: X"),
// and returns the neutral answer given here. Its owner's real definition replaces it; when the
// owner lands, it deletes the entry here and in startup_pending.cpp, wires its step into the
// sequence and covers it in its own tests. The start-up and window tests define recorders for
// them to check the order of the calls.
//
// | call / state                              | owner                         | stand-in answer           |
// |-------------------------------------------|-------------------------------|---------------------------|
// | TextEntryOpen                             | screens                       | false                     |
// | FocusEditExists, EditBox*                 | edit box with input method    | false; nothing            |
//
// State kept here until its owner defines it (the same names and types):
//   g_IgnoreNextRelease (save and load screens: a double click's release is dropped);
//   g_ScriptQuitWait (settings commands);
//   g_ExtraMode (screen commands: 3 while a scene of the extras is replayed);
//   g_MenuVarIndex (extras: the script variable of the list's page); g_MenuItemIndex
//   (extras: the current item, which the system-voice command reads); the state a save record keeps whose commands are still pending:
//   g_SaveTitle (the chapter title the script sets, 128 bytes), g_SavedWord141 (command 141),
//   g_SavedPair72 (command 72), g_SaveLoadWord96 (command 96's switch), g_BgScrollWords (the
//   last two words of the background scroll state), g_PathBuf (the save screen's comment buffer, 512 bytes);
//   g_FileAccessSwitch, g_HideAllowed (screen and settings commands 34 and 75: 1 and 1);
//   g_GalleryPageStart (command 118: the first group of gallery pages 1 to 3).
//
// Defaults of InitGame that wait for the state they set (their owners set them in their own
// initialisation until then): every screen pointer 0; the layouts of script
// commands 131 to 138 in their operand order (131 8, 192, 784, 32, 64, 3, 24, 900; 133 two empty names, then 0, 4, 16, 20, 320, 60, 100; 134 14,
// 432, 32, 320, 40, 40, 0, 24, 800, 8, 8; 135 96, 64, 210, 90, 160, 112; 136 480, 512, 72, 72;
// 137 320, 512, 72, 72; 138 600, 544, 120, 40; the rest 0); the script values of commands 34 and
// 75 (1).
// The menu commands (shell/menu_commands.h) and the message window's button bar
// (text/waku_bar.h) are in the tree; their headers come with this one.
#pragma once
#include <cstddef>
#include <cstdint>

// MsgBox is in the tree (shell/msg_box.h); callers that still reach it through this header keep
// finding it.
#include "shell/msg_box.h"

#include "shell/menu_commands.h"
#include "text/waku_bar.h"

// ---- Message window ------------------------------------------------------------------------------
// The backlog page whose first entry is top, and a frame when render is set (defined by the
// backlog screen, text/backlog_wnd.h, as are ShowBacklog, BacklogReset and g_BacklogBusy).
void BacklogDrawPage(int32_t top, int render);

// ---- Screens and dialogs ------------------------------------------------------------------------
bool TextEntryOpen();

// ---- Menu commands and input --------------------------------------------------------------------
void RewindScene();  // the rewind command (script/rewind_scene.cpp)
void ShowBacklog();
void BacklogReset();
bool FocusEditExists();
void EditBoxOnChar(uint8_t c);
void EditBoxOnImeResult();
void EditBoxOnImeComposition();
void EditBoxRefresh();

// ---- State of other subsystems ------------------------------------------------------------------
extern uint8_t g_ScriptQuitWait;
extern int32_t g_ExtraMode;
extern uint8_t g_IgnoreNextRelease;
extern uint32_t g_MenuVarIndex;
extern int32_t g_MenuItemIndex;
extern uint8_t g_BacklogBusy;
constexpr int kSaveTitleBytes = 128;
extern char g_SaveTitle[kSaveTitleBytes];
extern uint32_t g_SavedWord141;
extern uint32_t g_SavedPair72[2];
extern uint8_t g_SaveLoadWord96;
extern int32_t g_BgScrollWords[2];
constexpr int kPathBufSize = 512;
extern char g_PathBuf[kPathBufSize];
extern int32_t g_FileAccessSwitch;  // 0: back to the start or menu, saving, loading and quit off
extern int32_t g_HideAllowed;       // 0: the message window cannot be hidden
constexpr int kGalleryPageStarts = 3;
extern int32_t g_GalleryPageStart[kGalleryPageStarts];
