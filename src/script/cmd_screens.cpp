// The picture (title) menu's commands.
#include "script/cmd_screens.h"

#include "screens/cg_next_wnd.h"
#include "screens/pic_menu.h"
#include "script/interpreter.h"
#include "script/play_control.h"
#include "script/rewind_ring.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/wait_timer.h"
#include "sound/sound_control.h"

CmdResult CmdPictMenuSetup() {
  ScriptReadString(g_PictBgName, sizeof g_PictBgName);
  ScriptReadString(g_PictOverlayName, sizeof g_PictOverlayName);
  g_PictMusic = ScriptReadU16();
  const uint16_t count = ScriptReadU16();
  // A larger count is cut to the room in the menu. The layout words follow whatever the count was,
  // so the cut does not shift them.
  g_PictItemCount = count > kPictMenuItems ? kPictMenuItems : count;
  for (int32_t& w : g_PictLayout) w = ScriptReadU16();
  return CmdResult::Continue;
}

CmdResult CmdRunPictureMenu() {
  g_CgViewerResult = kViewerNone;
  SyncSoundAfterSkip();
  g_NoReadSkip = 0;
  // Tells the first entry from the re-entry. The first entry leaves the variable's operand unread;
  // only the re-entry reads it, when there is an answer to store.
  if (g_ResumeOp != kResumePictureMenu) {
    RewindClearRing();
    // The menu's own track, if it is already playing, is not stopped.
    if (g_BgmNo != 0 && g_BgmNo != g_PictMusic) PlayBgm(0, 0, 0);
    OpenPictMenu();
    PlayBgm(g_PictMusic, 0xFF, 0);
    g_Result = 0;
    g_GameMode = GameMode::kPictureMenu;
    g_ResumeOp = kResumePictureMenu;
    StartIdleTimer();
    return CmdResult::Yield;
  }
  SetWaitTimer(1, 0, 0);
  g_ResumeOp = 0;
  g_GameMode = GameMode::kReading;
  g_ResumeOffset = 0;
  DeletePictMenu();
  // The answer is stored before g_Result is cleared, or the script would get 0.
  ScriptSetVar(ScriptReadU16(), g_Result);
  g_Result = 0;
  return CmdResult::Continue;
}

// Also enters the handlers that cmd_screens.h declares for the viewer and the extras.
void RegisterScreenCommands(CommandHandler* table) {
  table[133 - 1] = CmdPictMenuSetup;
  table[109 - 1] = CmdRunPictureMenu;
  table[105 - 1] = CmdRunCgViewerNext;
  table[102 - 1] = CmdRunMusicRoom;
  table[103 - 1] = CmdRunCgGallery;
  table[104 - 1] = CmdGalleryNext;
  table[108 - 1] = CmdRunSceneGallery;
}
