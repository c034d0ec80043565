// The paint message's work. Kept apart from the other window functions: the window procedure's
// tests put recorders of these three in their place.
#include "graphics/gfx_engine.h"
#include "platform/window.h"
#include "script/backlog_ring.h"
#include "script/message_command.h"
#include "script/message_state.h"
#include "script/message_window.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "shell/wndproc.h"
#include "sound/movie_player.h"
#include "sound/sound_control.h"
#include "text/backlog_wnd.h"

// There is no occlusion query here: the window counts as visible while it is mapped and not
// minimised.
int IsClientVisible() { return plat::IsMainWindowVisible() ? 1 : 0; }

bool MessageWindowOpen() { return g_MsgWindowOpen != 0; }

void Repaint() {
  if (g_Busy != 0) {
    const bool auto_unread = g_ReadMode < 0 && g_MsgReadState == 0;
    const bool movie = g_MovieState != 0 && g_ReadMode >= 0;
    if (!auto_unread && !movie && g_ScriptWaiting == 0 && g_VoicePlaying == 0) return;
  }
  if (IsClientVisible() != 0 && g_RepaintState == 0) return;
  if (g_GameMode == GameMode::kBacklog) {
    BacklogDrawPage(g_BacklogView.top, 1);
    return;
  }
  if (g_Repainting != 0) return;
  g_Repainting = 1;
  g_RepaintState = 0;
  if (g_Gfx != nullptr) {
    if (g_MovieState == MovieState::kIdle) {
      RedrawScreen();
    } else if (g_Movie != nullptr) {
      g_Movie->Paint(g_MainWnd);
    }
  }
  g_Repainting = 0;
}
