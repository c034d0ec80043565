// Settings screen 2 from the menu; without DirectSound the player is told first that the volumes
// are the desktop's.
#include <string>

#include "platform/codepage.h"
#include "screens/settings_links.h"
#include "shell/game_state.h"
#include "shell/menu_commands.h"
#include "shell/menu_strings.h"
#include "shell/msg_box.h"
#include "sound/sound_control.h"

void OpenConfigPage2() {
  if (!SettingsCommandPasses(BlockList::kConfig2)) return;
  if (!DirectSoundPath()) {
    const std::string text = plat::Utf8ToCp932(
        "DirectSoundを使用していないため、ここでは音量を変更できません。\n"
        "音量はデスクトップの音量調節で変更してください。");
    g_Busy = 1;
    MsgBox(text.c_str(), g_Title != nullptr ? g_Title : "", 0);
    g_Busy = 0;
  }
  OpenConfigPage2Screen();
}
