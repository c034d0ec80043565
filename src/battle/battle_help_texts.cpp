// The description lines of the action panel's buttons, three per button and battle. They tell
// what each action is strong against (matching the win rule), and how it stuns.
#include "battle/battle_sel.h"
#include "shell/utilities.h"

namespace {

const char* const kWeak = GameText("ほかの行動には弱い");
const char* const kStunsEasily = GameText("相手を怯ませやすい");
const char* const kStunsHardly = GameText("相手を怯ませにくい");
const char* const kNoStun = GameText("使い手が怯むことはない");

}  // namespace

#define BATTLE_HELP(second_first_line)                                               \
  GameText("回避に強い"), kWeak, kStunsEasily,                                       \
  GameText(second_first_line), kWeak, kStunsHardly,                                  \
  GameText("受け流しに強い"), kWeak, kStunsHardly,                                   \
  GameText("あらゆる行動に強い"), kNoStun, ""

const char* const g_BattleHelpTexts[kBattleHelpTextCount] = {
    BATTLE_HELP("突進に強い"),  // battle 1
    BATTLE_HELP("突進に強い"),  // battle 2
    BATTLE_HELP("連撃に強い"),  // battle 3
};

#undef BATTLE_HELP
