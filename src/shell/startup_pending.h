// Declarations that start-up, shutdown and the window procedure reach in other subsystems and that
// have no header of their own owner yet; each is defined by its owner:
//   g_IgnoreNextRelease (shell/input_state.cpp: a double click's release is dropped);
//   g_ExtraMode, g_MenuVarIndex, g_MenuItemIndex (script/cmd_screens_extras.cpp);
//   g_BgScrollWords (save/save_record.cpp); g_PathBuf (save/save_flow.cpp);
//   the backlog calls (text/backlog_wnd.h) and RewindScene (script/rewind_scene.cpp).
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
