// The voice commands: the sample voices of the settings screen, a random voice line, and the
// wait for the voice to end.
#include "save/options.h"
#include "script/command.h"
#include "script/message_command.h"
#include "script/image.h"
#include "script/sound_commands.h"
#include "script/voice_wait.h"
#include "shell/game_state.h"
#include "shell/menu_strings.h"
#include "shell/utilities.h"
#include "shell/waits.h"

namespace {

constexpr int32_t kVoiceWaitState = 5;    // g_EffectState while the voice wait runs
constexpr int32_t kVoiceWaitCut = 6;      // an input handler asks the wait to stop the voice
constexpr uint32_t kVoicesOffWaitMs = 2000;
constexpr uint32_t kVoiceStepMs = 100;
constexpr uint32_t kLineGraceMs = 1000;   // a line's wait ends this long after its length at last

const char* Prefix() { return g_VoicePrefix != nullptr ? g_VoicePrefix : ""; }
const char* Folder() { return g_DiscFolder != nullptr ? g_DiscFolder : ""; }

struct VoiceLine {
  int group;
  int clip;
  uint32_t wait_kind;
};

VoiceLine ChooseLine(uint16_t k) {
  if (k == 1 || k == 2) return {Random(4) + 1, k, 0};
  if (k == 3) {
    const int group = Random(3) + 1;
    if (Random(7) == 0) return {0, 0, 1};
    return {group, Random(2) + 2, 1};
  }
  return {g_VoiceGroupDigit, k, 0};
}

void PlayLine(const char* path, uint32_t wait_kind) {
  if (!DirectSoundPath()) {
    // The stream's end message closes it when the line has played.
    PlayFileOnWaveSe(path);
    return;
  }
  const int32_t saved_se = g_OptSe;
  g_OptSe = 0;
  if (PlaySoundFile(path, 1, 2) == 0) {
    g_SeNo = g_SeLoops = 0;
  } else {
    g_SeNo = kCommandSeNo;
    g_SeLoops = 1;
    const uint32_t ms = SoundFileMs(path);
    WaitCommandSe(kVoiceStepMs, wait_kind, ms != 0 ? ms + kLineGraceMs : 0);
  }
  g_OptSe = saved_se;
}

}  // namespace

CmdResult CmdSetSampleVoice() {
  const uint16_t c = ScriptReadU16();
  const uint16_t s = ScriptReadU16();
  const uint16_t archive = ScriptReadU16();
  const uint32_t offset = ScriptReadU32();
  if (g_ScriptFault || s >= kSampleVoicesEach) return CmdResult::Continue;
  const uint32_t i = uint32_t{c} * kSampleVoicesEach + s;
  if (i >= static_cast<uint32_t>(kSampleVoiceCount)) return CmdResult::Continue;
  g_SampleVoiceArchive[i] = archive;
  g_SampleVoiceOffset[i] = offset;
  g_SampleVoiceSet[i] = 1;
  return CmdResult::Continue;
}

CmdResult CmdPlayRandomVoice() {
  const uint16_t k = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  const VoiceLine line = ChooseLine(k);
  g_VoiceGroupDigit = static_cast<uint8_t>(line.group);
  if (g_OptVoice != 0) {
    if (line.clip == 0) {
      g_ScriptWaiting = 1;
      WaitTime(0, 1000);
      WaitTime(1, 1);
      g_ScriptWaiting = 0;
    }
    return CmdResult::Continue;
  }
  char path[260];
  const bool fits =
      g_InstVoice1 != 0
          ? FormatSoundPath(path, sizeof path, "%sVoiceS\\%s%01d%04d.wav", g_InstallDir, Prefix(),
                            line.group, line.clip)
          : FormatSoundPath(path, sizeof path, "%s\\%s\\VoiceS\\%s%01d%04d.wav", g_DiscRoot, Folder(),
                            Prefix(), line.group, line.clip);
  if (fits) PlayLine(path, line.wait_kind);
  return CmdResult::Continue;
}

CmdResult CmdWaitVoiceEnd() {
  const uint16_t kind = ScriptReadU16();
  const uint16_t var = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  ScriptSetVar(var, 0);
  if (kind != 0) g_EffectState = kVoiceWaitState;
  g_ScriptWaiting = 1;
  if (g_OptVoice != 0) {
    WaitTime(0, kVoicesOffWaitMs);
    if (WaitTime(1, kind) != 0) ScriptSetVar(var, 1);
  } else {
    while (g_VoicePlaying != 0) {
      WaitTime(0, kVoiceStepMs);
      const int early = WaitTime(1, kind);
      // The end notice clears g_VoicePlaying; a player with nothing left to play ends it too.
      if (g_VoicePlaying == 0 || !VoicePlayerPlaying()) break;
      if (early != 0 || g_EffectState == kVoiceWaitCut) {
        StopVoice();
        g_VoicePlaying = 0;
        g_SeLoops = 0;
        ScriptSetVar(var, 1);
        break;
      }
    }
  }
  g_ScriptWaiting = 0;
  if (kind != 0) g_EffectState = 0;
  return CmdResult::Continue;
}
