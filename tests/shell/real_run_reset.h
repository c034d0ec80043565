// Before a start of the real game in a test: the headless devices, the menus and the shell's own
// state as a new process has them, and no hook an earlier run installed.
#pragma once

#include "battle/battle_rules.h"
#include "graphics/frame.h"
#include "graphics/gfx_engine_pictures.h"
#include "platform/headless/headless.h"
#include "platform/headless/window_headless.h"
#include "platform/menu.h"
#include "save/save_flow.h"
#include "screens/save_load.h"
#include "script/display_routines.h"
#include "script/interpreter.h"
#include "script/rewind_ring.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/ime_context.h"
#include "shell/input_links.h"
#include "shell/shutdown.h"
#include "shell/wndproc.h"
#include "sound/sound_control.h"

inline void ResetForARealRun() {
  plat::headless::Reset();
  plat::headless::ResetWindow();
  plat::ResetMenus();
  ResetShutdownState();
  ResetWindowState();
  ResetImeContext();
  g_SoundSetupDone = 0;
  g_ResumeOp = 0;  // a run that ended in a screen left its re-entry
  g_ResumeOffset = 0;
  g_ShellLinks = ShellLinks{};
  g_ScriptRunLinks = ScriptRunLinks{};
  g_RewindLinks = RewindLinks{};
  g_DisplayRoutineLinks = DisplayRoutineLinks{};
  g_BattleLinks = BattleLinks{};
  g_DimLinks = DimLinks{};
  g_FrameLinks = FrameLinks{};
  g_InputLinks = InputLinks{};
  g_SaveFlowLinks = SaveFlowLinks{};
  g_OpenCommentEntry = nullptr;
}
