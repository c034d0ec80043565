// The script's simple screen commands: settings screen 1, the quit question, the return to the
// title, the menu bar, help and the home page.
#include "platform/message.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "screens/config_page1.h"
#include "script/cmd_settings.h"
#include "script/interpreter.h"
#include "shell/game_state.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"

// Runs the commands that open something outside the script's own flow. Help, the home page and the
// menu bar let the script continue at once, while the settings screen and the quit question yield
// with their code in g_ResumeOp. When the interpreter enters such a command again, that code tells
// it to finish instead of starting over, and it clears the code before it continues.
uint8_t g_ScriptQuitWait = 0;

namespace {

CmdResult CmdReturnToTitle() {
  g_ReturnTarget = static_cast<uint8_t>(ScriptReadU16());
  ReturnToTitle();
  return CmdResult::Yield;
}

CmdResult CmdEnableMenu() {
  const uint16_t on = ScriptReadU16();
  EnableMenuBar(on);
  g_ScriptQuitWait = on == 0 ? 1 : 0;
  return CmdResult::Continue;
}

CmdResult CmdOpenHelp() {
  OpenHelp();
  return CmdResult::Continue;
}

CmdResult CmdOpenHomePage() {
  OpenHomePage();
  return CmdResult::Continue;
}

}  // namespace

CmdResult CmdOpenConfigPage1() {
  if (g_ResumeOp == kResumeScriptScreen) {
    g_ResumeOp = 0;
    return CmdResult::Continue;
  }
  // Taken before the call, since afterwards a screen that was already open looks the same as one
  // this command opened.
  const bool was_open = g_ConfigPage1 != nullptr;
  g_ResumeOp = kResumeScriptScreen;
  g_Busy = 0;  // the command refuses while the interpreter runs
  OpenConfigPage1();
  g_Busy = 2;
  if (was_open || g_ConfigPage1 == nullptr) {  // refused: nothing would ever close it
    g_ResumeOp = 0;
    return CmdResult::Continue;
  }
  return CmdResult::Yield;
}

CmdResult CmdQuitGame() {
  if (g_ResumeOp != kResumeQuitQuestion) {
    // Raised before the message is posted, so that the answer cannot come before the flag it
    // clears.
    g_ScriptQuitWait = 1;
    plat::PostMessage(plat::kMainWindow, plat::msg::kCommand, kCmdQuit, kScriptQuitRequest);
    g_ResumeOp = kResumeQuitQuestion;
    g_GameMode = GameMode::kSuspended;
    return CmdResult::Yield;
  }
  // Still unanswered: yield again without posting a second quit.
  if (g_ScriptQuitWait != 0) return CmdResult::Yield;
  g_GameMode = GameMode::kReading;
  g_ResumeOp = 0;
  g_ResumeOffset = 0;
  return CmdResult::Continue;
}

void RegisterScreenSettingsCommands(CommandHandler* table) {
  table[14 - 1] = CmdOpenConfigPage1;
  table[31 - 1] = CmdQuitGame;
  table[40 - 1] = CmdReturnToTitle;
  table[74 - 1] = CmdEnableMenu;
  table[227 - 1] = CmdOpenHelp;
  table[228 - 1] = CmdOpenHomePage;
}
