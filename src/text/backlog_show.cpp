// The backlog command: the screen opens on the newest page when the game lets it.
#include "graphics/gfx_engine.h"
#include "platform/menu.h"
#include "screens/sel_panel.h"
#include "script/play_control.h"
#include "script/rewind_ring.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/input_state.h"
#include "shell/key_input.h"
#include "shell/menu_commands.h"
#include "shell/utilities.h"
#include "shell/wait_timer.h"
#include "sound/sound_control.h"
#include "text/backlog_wnd.h"

namespace {

bool Allowed() {
  if (g_InputBlocked == 0 && g_MenuItemMask != 0) return false;
  if (IsCommandBlocked(BlockList::kRewind) != 0 || g_ReadMode != 0 || g_Busy != 0) return false;
  return g_WaitReason == WaitReason::kNone || g_WaitReason == WaitReason::kClickWait;
}

}  // namespace

void ShowBacklog() {
  if (RewindReplaying() || g_CommandRunning != 0) return;
  g_CommandRunning = 1;
  if (Allowed()) {
    if (g_WaitReason == WaitReason::kClickWait) SetWaitTimer(1, 0, 0);
    StopVoice();
    if (g_SelPanel != nullptr) {
      // The choice is shown again when the screen closes; the pointer goes back to where it was.
      PopCursor();
      if (g_Gfx != nullptr && g_Gfx->IsActivePanel(g_SelPanel) != 0) g_Gfx->SetActivePanel(nullptr);
      delete g_SelPanel;
      g_SelPanel = nullptr;
    }
    if (g_BacklogWnd == nullptr && (g_BacklogWrite != 0 || g_BacklogWrapped != 0)) {
      g_BacklogBusy = 1;
      if (BacklogOpen() > 0) {
        g_BacklogView.top = BacklogNewestTop();
        BacklogDrawPage(g_BacklogView.top, 1);
      }
      g_BacklogBusy = 0;
    }
    if (Allowed()) {
      plat::CloseMenu();
      if (g_VoicePlaying != 0) StopVoice();
      PostClick();
    }
  }
  g_CommandRunning = 0;
}

