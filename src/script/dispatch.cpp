// The dispatch table of all 237 codes.
#include <initializer_list>

#include "battle/battle_commands.h"
#include "script/cmd_backlog.h"
#include "script/cmd_choice.h"
#include "script/cmd_flow.h"
#include "script/cmd_frame.h"
#include "script/cmd_save_load.h"
#include "script/cmd_screens.h"
#include "script/cmd_settings.h"
#include "script/cmd_vars.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/message_command.h"
#include "script/picture_steps.h"
#include "script/sound_commands.h"
#include "text/staff_roll.h"

// Codes start at 1 and slots at 0, so the handler of a code sits at code - 1. A null slot means
// the code has no handler.
CommandHandler g_CommandTable[kCommandCount];

namespace {

struct TableInit {
  // Runs during static initialisation, so the table is filled without an explicit call. The array
  // itself is zeroed before any constructor runs and can't wipe these entries afterwards.
  TableInit() { ResetCommandTable(); }
} g_TableInit;

}  // namespace

void ResetCommandTable() {
  // Cleared first, so that a code left out below shows as empty instead of keeping an old handler.
  for (int i = 0; i < kCommandCount; ++i) g_CommandTable[i] = nullptr;
  // The stop codes go in before the named handlers, so an assignment further down wins if both
  // cover the same code. The loop includes kCommandCount because codes count from 1.
  for (uint32_t code = 1; code <= kCommandCount; ++code) {
    if (IsStopCode(code)) g_CommandTable[code - 1] = CmdStop;
  }
  // These codes share one handler. A code that gets real behaviour must leave this list or be
  // assigned further down.
  for (uint32_t code : {91u, 95u, 99u, 107u, 110u, 113u, 115u, 116u, 117u, 148u, 152u}) {
    g_CommandTable[code - 1] = CmdNothing;
  }
  // Each index is written as the code minus 1 so that the script's own number stays readable;
  // dropping the - 1 would install the handler for the next code.
  g_CommandTable[5 - 1] = CmdBacklogReset;
  g_CommandTable[6 - 1] = CmdBacklogEnable;
  g_CommandTable[12 - 1] = CmdRewindClear;
  g_CommandTable[62 - 1] = CmdRewindStep;
  g_CommandTable[7 - 1] = CmdIgnore3;
  g_CommandTable[9 - 1] = CmdIgnore1;
  g_CommandTable[20 - 1] = CmdIgnore1;
  g_CommandTable[35 - 1] = CmdIgnore6;
  g_CommandTable[71 - 1] = CmdClearResume;
  g_CommandTable[92 - 1] = CmdYieldPoint;
  g_CommandTable[10 - 1] = CmdStubNameQuery;
  g_CommandTable[11 - 1] = CmdTestGalleryName;
  g_CommandTable[18 - 1] = CmdGetInputValue;
  g_CommandTable[41 - 1] = CmdCallScript;
  g_CommandTable[42 - 1] = CmdJump;
  g_CommandTable[63 - 1] = CmdTestFlag;
  g_CommandTable[64 - 1] = CmdSetFlag;
  g_CommandTable[65 - 1] = CmdIf;
  // Codes 42 and 66 share CmdJump, just as 160 and 161 share CmdSwitch, so a change to either
  // handler affects both of its codes.
  g_CommandTable[66 - 1] = CmdJump;
  g_CommandTable[68 - 1] = CmdGetVisitCount;
  g_CommandTable[73 - 1] = CmdGetInputState;
  g_CommandTable[89 - 1] = CmdPollClick;
  g_CommandTable[98 - 1] = CmdRandomReplay;
  g_CommandTable[106 - 1] = CmdGetReplayScene;
  g_CommandTable[149 - 1] = CmdReturn;
  g_CommandTable[150 - 1] = CmdAdd;
  g_CommandTable[151 - 1] = CmdSub;
  g_CommandTable[153 - 1] = CmdDiv;
  g_CommandTable[154 - 1] = CmdMul;
  g_CommandTable[155 - 1] = CmdMod;
  g_CommandTable[156 - 1] = CmdSet;
  g_CommandTable[157 - 1] = CmdChance;
  g_CommandTable[158 - 1] = CmdMaxOf;
  g_CommandTable[159 - 1] = CmdTopTwo;
  g_CommandTable[160 - 1] = CmdSwitch;
  g_CommandTable[161 - 1] = CmdSwitch;
  g_CommandTable[166 - 1] = CmdRandomNoRepeat;
  g_CommandTable[230 - 1] = CmdBattleInit;
  g_CommandTable[231 - 1] = CmdBattleStep;
  g_CommandTable[232 - 1] = CmdRunBattleSelect;
  g_CommandTable[233 - 1] = CmdShowHpBar;
  g_CommandTable[234 - 1] = CmdBattleResult;
  g_CommandTable[235 - 1] = CmdBattleParams;
  // The registration calls get the whole table and run last, so a code one of them sets replaces
  // an entry made above. If two of them set the same code, the later call wins.
  RegisterPictureCommands(g_CommandTable);
  RegisterMessageCommands(g_CommandTable);
  RegisterSoundCommands(g_CommandTable);
  RegisterStaffRollCommands(g_CommandTable);
  RegisterChoiceCommands(g_CommandTable);
  RegisterScreenCommands(g_CommandTable);
  RegisterSaveLoadCommand(g_CommandTable);
  RegisterSettingsCommands(g_CommandTable);
}
