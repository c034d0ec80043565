// The picture viewer's command (105): the viewer buttons over the picture shown, or, once the
// player chose automatic advance, a wait of its own that a click ends.
#include "save/options.h"
#include "screens/cg_next_wnd.h"
#include "script/cmd_screens.h"
#include "script/command.h"
#include "script/interpreter.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/waits.h"

namespace {

constexpr uint32_t kAutoStepMs = 50;

// 1000 + OVERLAP x 20 ms in steps a click ends; a click ends the automatic advance.
void WaitForAutomaticAdvance() {
  const uint32_t total = 1000u + static_cast<uint32_t>(g_EffectSpeed > 0 ? g_EffectSpeed : 0) * 20u;
  for (uint32_t waited = 0; waited < total; waited += kAutoStepMs) {
    WaitTime(0, kAutoStepMs);
    if (WaitTime(1, 1) != 0) {
      g_CgViewerResult = kViewerNone;
      return;
    }
  }
}

}  // namespace

CmdResult CmdRunCgViewerNext() {
  const bool reentry = g_ResumeOp == kResumeViewer;
  if (g_CgViewerResult != kViewerAuto) {
    if (!reentry) {
      OpenCgNextWnd();
      g_ResumeOp = kResumeViewer;
      g_GameMode = GameMode::kViewerButtons;
      g_CgViewerResult = kViewerNone;
      return CmdResult::Yield;
    }
    ScriptSetVar(ScriptReadU16(), g_CgViewerResult);
    g_ResumeOp = 0;
    g_GameMode = GameMode::kReading;
    g_CgViewerResult = kViewerNone;
    DeleteCgNextWnd();
    return CmdResult::Continue;
  }
  if (!reentry) {
    g_ResumeOp = kResumeViewer;
    g_GameMode = GameMode::kViewerButtons;
    WaitForAutomaticAdvance();
    return CmdResult::Continue;  // the interpreter comes back at once with the resume code
  }
  ScriptSetVar(ScriptReadU16(), kViewerAuto);
  g_ResumeOp = 0;
  g_GameMode = GameMode::kReading;
  DeleteCgNextWnd();
  return CmdResult::Continue;
}
