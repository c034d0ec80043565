// Calls and state that start-up, shutdown and the window procedure reach in subsystems whose code
// is not in the tree yet. Each has a stand-in in startup_pending.cpp: a weak definition (a call
// says once on stderr that it is still waiting, "waiting: X", and gives a neutral answer). Its
// owner's real definition replaces it; when the owner lands, it deletes the entry here and in
// startup_pending.cpp, wires its step into the sequence and covers it in its own tests.
//
// State kept here until its owner defines it (the same names and types):
//   g_IgnoreNextRelease (save and load screens: a double click's release is dropped);
//   g_ExtraMode (screen commands: 3 while a scene of the extras is replayed);
//   g_MenuVarIndex (extras: the script variable of the list's page); g_MenuItemIndex
//   (extras: the current item, which the system-voice command reads); the state a save record
//   keeps whose owners are still to come: g_BgScrollWords (the last two words of the background
//   scroll state), g_PathBuf (the save screen's comment buffer, 512 bytes).
//
// Defaults of InitGame that wait for the state they set (their owners set them in their own
// initialisation until then): every screen pointer 0.
// The menu commands (shell/menu_commands.h), the message window's button bar (text/waku_bar.h)
// and the script's settings commands (script/cmd_settings.h) are in the tree; their headers come
// with this one.
#pragma once
#include <cstddef>
#include <cstdint>

// MsgBox is in the tree (shell/msg_box.h); callers that still reach it through this header keep
// finding it.
#include "shell/msg_box.h"

#include "script/cmd_settings.h"
#include "shell/menu_commands.h"
#include "text/waku_bar.h"

// ---- Message window ------------------------------------------------------------------------------
// The backlog page whose first entry is top, and a frame when render is set (defined by the
// backlog screen, text/backlog_wnd.h, as are ShowBacklog, BacklogReset and g_BacklogBusy).
void BacklogDrawPage(int32_t top, int render);

// ---- Menu commands and input --------------------------------------------------------------------
void RewindScene();  // the rewind command (script/rewind_scene.cpp)
void ShowBacklog();
void BacklogReset();

// ---- State of other subsystems ------------------------------------------------------------------
extern int32_t g_ExtraMode;
extern uint8_t g_IgnoreNextRelease;
extern uint32_t g_MenuVarIndex;
extern int32_t g_MenuItemIndex;
extern uint8_t g_BacklogBusy;
extern int32_t g_BgScrollWords[2];
constexpr int kPathBufSize = 512;
extern char g_PathBuf[kPathBufSize];
