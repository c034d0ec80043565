#include "script/interpreter.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/window.h"
#include "script/image.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "shell/input_state.h"
#include "shell/wait_timer.h"
#include "shell/waits.h"

uint32_t g_ResumeOp = 0;
uint8_t g_StopFlag = 0;
uint8_t g_ScriptLock = 0;
uint32_t g_LastScriptTime = 0x7FFFFFFF;
uint32_t g_ResumeOffset = 0;
uint32_t g_PinnedTextColor = 0;
uint32_t g_PinnedShadowColor = 0;
int g_ScriptRunDepth = 0;
uint16_t g_CurrentCode = 0;

bool IsResumeCode(uint32_t code) {
  switch (code) {
    case 0: case 4: case 14: case 31: case 69: case 80: case 92: case 102: case 103:
    case 105: case 108: case 109: case 111: case 112: case 204: case 205: case 232:
      return true;
    default:
      return false;
  }
}

uint32_t SanitizeResumeCode(uint32_t code) { return IsResumeCode(code) ? code : 0; }

namespace {

bool Replaying() { return g_RewindIndex != -2; }

void PinColours() {
  if (Replaying() && g_ScriptRunLinks.set_text_colors != nullptr) {
    g_ScriptRunLinks.set_text_colors(g_PinnedTextColor, g_PinnedShadowColor);
  }
}

// Runs commands until one stops or yields. The stop flag and the position are left as the last
// command (or the bad code) left them.
void RunCommands() {
  for (;;) {
    g_ClickSeen = 0;
    plat::Sleep(10);
    g_SceneUnchanged = 0;
    if (g_ScriptRunLinks.stop_pending_sounds != nullptr) g_ScriptRunLinks.stop_pending_sounds();
    // Once the program ends (the quit message came, or a quit is under way) nothing more runs.
    if (PumpMessages() == 0 || g_Quitting != 0) return;

    uint32_t code;
    if (g_ResumeOp != 0) {
      code = g_ResumeOp;
    } else {
      const uint32_t at = g_ScriptPc;
      code = ScriptReadU16();
      if (g_ScriptFault) {
        g_ScriptFault = false;
        g_StopFlag = 1;
        return;
      }
      if (code < 1 || code > kCommandCount) {
        // Stay on the bad code, so every later call stops here at once.
        std::fprintf(stderr, "scenario: no command %u at offset %u\n", code, at);
        g_ScriptPc = at;
        g_StopFlag = 1;
        return;
      }
    }
    if (code < 1 || code > kCommandCount) {
      std::fprintf(stderr, "scenario: resume code %u is no command\n", code);
      g_StopFlag = 1;
      return;
    }

    g_CurrentCode = static_cast<uint16_t>(code);
    const CmdResult result = g_CommandTable[code - 1]();
    if (g_ScriptFault) {  // the command met malformed data
      g_ScriptFault = false;
      g_StopFlag = 1;
      return;
    }
    switch (result) {
      case CmdResult::Continue:
        if (g_StopFlag || g_Quitting != 0) return;
        PinColours();
        break;
      case CmdResult::Stop:
        g_StopFlag = 1;
        return;
      case CmdResult::Yield:
        return;
    }
  }
}

}  // namespace

void ScriptRun(int /*tag*/) {
  if (g_ScriptLock) return;
  if (g_ScriptRunDepth > 0) {
    std::fprintf(stderr, "interpreter: entered while it runs; call refused\n");
    return;
  }
  ++g_ScriptRunDepth;

  // No pointer while the commands run; the one there was is remembered.
  g_SavedCursor = plat::IsCursorShown() ? kArrowCursor : 0;
  plat::ShowCursor(false);
  g_Busy = 2;
  plat::SetMouseCapture(true);
  if (Replaying() && g_ScriptRunLinks.get_text_colors != nullptr) {
    g_ScriptRunLinks.get_text_colors(&g_PinnedTextColor, &g_PinnedShadowColor);
  }

  RunCommands();

  PinColours();
  g_LastScriptTime = plat::NowMs();
  g_Busy = 0;
  plat::SetMouseCapture(false);
  if (g_GameMode == GameMode::kReading && g_Quitting == 0) {
    if (g_ReadMode < 0) {
      if (g_ScriptRunLinks.reload_auto_speed != nullptr) g_ScriptRunLinks.reload_auto_speed();
      g_ReadMode = 0;
    }
    if (g_ScriptRunLinks.reload_text_speed != nullptr) g_ScriptRunLinks.reload_text_speed();
    SetWaitTimer(0, WaitReason::kClickWait, 100);
  }
  // Hidden over the picture by the automatic hiding: the remembered cursor is set again. Else the
  // window's own cursor comes back when the pointer next moves over it (WndProc).
  if (g_CursorHidden != 0) {
    plat::ShowCursor(g_SavedCursor != 0);
    g_SavedCursor = 0;
  }
  if (g_ScriptRunLinks.update_menu_items != nullptr) g_ScriptRunLinks.update_menu_items();
  --g_ScriptRunDepth;
}
