// WM_COMMAND: the menu items and accelerators by id.
#include "save/options.h"
#include "save/save_flow.h"
#include "script/cmd_settings.h"
#include "script/rewind_scene.h"
#include "shell/game_state.h"
#include "shell/input_state.h"
#include "shell/key_input.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"
#include "shell/shutdown.h"
#include "shell/wait_timer.h"
#include "text/backlog_wnd.h"

namespace {

void BackTo(uint8_t target) {
  g_ReturnTarget = target;
  ReturnToTitle();
}

// The script's quit command waits for an answer that will not come. A running interpreter
// re-enters the command itself; otherwise the next tick runs it (a click posted now could carry
// the same time as the script's last run and be dropped as stale), or, while the timer has a
// reason of its own, a click.
void ResumeUnansweredQuit() {
  g_ScriptQuitWait = 0;
  if (g_Busy == 2) return;
  if (g_WaitReason == WaitReason::kNone) {
    SetWaitTimer(0, WaitReason::kRunScript, 100);
  } else {
    PostClick();
  }
}

}  // namespace

intptr_t OnCommand(uintptr_t wparam, intptr_t lparam) {
  switch (static_cast<uint32_t>(wparam & 0xFFFF)) {
    case kCmdBackToStart: BackTo(0); break;
    case kCmdBackToMenu: BackTo(1); break;
    case kCmdSave: OpenSaveScreen(); break;
    case kCmdLoad: OpenLoadScreen(); break;
    case kCmdQuickSave: QuickSave(); break;
    case kCmdQuickLoad: QuickLoad(); break;
    case kCmdQuit: {
      const QuitSource source = g_ScriptQuitWait != 0 ? QuitSource::kScript : QuitSource::kMenu;
      const QuitAnswer answer = RequestQuit(source);
      const bool unanswered = answer == QuitAnswer::kRefused || answer == QuitAnswer::kNotAsked;
      if (unanswered && lparam == kScriptQuitRequest && g_ScriptQuitWait != 0) ResumeUnansweredQuit();
      if (answer == QuitAnswer::kNotAsked) return -1;
      break;
    }
    case kCmdAuto: AutoModeCmd(); break;
    case kCmdRewind:
      if (g_OptBacklogType == 0) {
        RewindScene();
      } else {
        ShowBacklog();
      }
      break;
    case kCmdHideWindow: HideWindowCmd(); break;
    case kCmdSkip: SkipModeCmd(); break;
    case kCmdConfig1: OpenConfigPage1(); break;
    case kCmdConfig2: OpenConfigPage2(); break;
    case kCmdToggleHal: ToggleHal(); break;
    case kCmdFullScreen: ToggleFullScreen(); break;
    case kCmdHelp: OpenHelp(); break;
    case kCmdHomePage: OpenHomePage(); break;
    case kCmdSaveBmp: SaveBmp(); break;
    case kCmdNone:
    case kCmdShowParams: g_ActivationClick = 0; break;
    default: break;
  }
  return 0;
}
