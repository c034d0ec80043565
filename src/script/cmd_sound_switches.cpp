// Pushing and restoring the BGM=, SE=, VOICE= and OVERLAP= switches: a value v sets the switch
// and keeps its old value; 0xFF puts the kept value back. The whole value is kept, and a restore
// with nothing kept leaves the switch as it is.
#include "save/options.h"
#include "script/command.h"
#include "script/image.h"
#include "script/sound_commands.h"

namespace {

constexpr uint16_t kRestore = 0xFF;

CmdResult PushOrRestore(int32_t* option, SavedSwitch* saved) {
  const uint16_t v = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  if (v == kRestore) {
    if (saved->held) *option = saved->value;
    *saved = SavedSwitch{};
  } else {
    *saved = SavedSwitch{true, *option};
    *option = v;
  }
  return CmdResult::Continue;
}

}  // namespace

CmdResult CmdPushBgmMode() { return PushOrRestore(&g_OptBgm, &g_SavedBgmMode); }
CmdResult CmdPushSeMode() { return PushOrRestore(&g_OptSe, &g_SavedSeMode); }
CmdResult CmdPushVoiceMode() { return PushOrRestore(&g_OptVoice, &g_SavedVoiceMode); }
CmdResult CmdPushEffectSpeed() { return PushOrRestore(&g_EffectSpeed, &g_SavedEffectSpeed); }
