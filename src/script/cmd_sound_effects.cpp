// The looping voice effects (play, timed fade-in, timed fade-out, cross-fade) and the sound
// effects with their queue of four.
#include <cstring>

#include "script/command.h"
#include "script/script_state.h"
#include "script/image.h"
#include "script/sound_commands.h"

namespace {

struct EffectOps {
  uint16_t n, loops, c;
};

EffectOps ReadEffectOps() {
  EffectOps o;
  o.n = ScriptReadU16();
  o.loops = ScriptReadU16();
  o.c = ScriptReadU16();
  return o;
}

// A voice plays: the voice effects then start and stop at once, without fades.
bool VoiceEffectsAtOnce() { return IsSkipping() || g_VoicePlaying != 0; }

void SetEffectLoops(int loops) { g_LoopVseParam = g_VseLoops = loops; }

}  // namespace

CmdResult CmdPlayVoiceSe() {
  const EffectOps o = ReadEffectOps();
  if (g_ScriptFault) return CmdResult::Continue;
  PlayVoiceSe(o.n, o.loops, o.c);
  return CmdResult::Continue;
}

CmdResult CmdPlayLoopSe() {
  const EffectOps o = ReadEffectOps();
  const uint16_t t = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  if (o.n == g_LoopVseNo) {
    SetEffectLoops(o.loops);
  } else if (!VoiceEffectsAtOnce()) {
    PlayVoiceSeFadeIn(o.n, o.loops, o.c, t);
  } else {
    PlayVoiceSe(o.n, o.loops, o.c);
  }
  return CmdResult::Continue;
}

CmdResult CmdLoopSeFadeOut() {
  const uint16_t t = ScriptReadU16();
  if (g_ScriptFault || g_LoopVseParam == 0) return CmdResult::Continue;
  if (VoiceEffectsAtOnce() || StartTimedFadeOut(1, t, Fade::kOut, true)) PlayVoiceSe(0, 0, 0);
  return CmdResult::Continue;
}

CmdResult CmdLoopSeCrossFade() {
  const EffectOps o = ReadEffectOps();
  const uint16_t t = ScriptReadU16();
  const uint16_t f = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  SetQueuedStart(&g_VseQueued, o.n, o.loops, f);
  const auto clear_queue = [] { SetQueuedStart(&g_VseQueued, 0, 0, 0); };
  if (o.n == g_LoopVseNo) {
    SetEffectLoops(o.loops);
    clear_queue();
  } else if (VoiceEffectsAtOnce()) {
    PlayVoiceSe(o.n, o.loops, 0);
    clear_queue();
  } else if (g_LoopVseParam == 0) {
    PlayVoiceSeFadeIn(o.n, o.loops, o.c, f);
    clear_queue();
  } else {
    StartTimedFadeOut(1, t, Fade::kOutSwitch, false);
  }
  return CmdResult::Continue;
}

CmdResult CmdPlaySe() {
  const EffectOps o = ReadEffectOps();
  if (g_ScriptFault) return CmdResult::Continue;
  g_SeQueueIndex = 0;
  g_SeQueueCount = 0;
  std::memset(g_SeQueue, 0, sizeof g_SeQueue);
  std::memset(g_SeQueueArg, 0, sizeof g_SeQueueArg);
  PlaySe(o.n, o.loops, o.c);
  return CmdResult::Continue;
}

CmdResult CmdQueueSe() {
  const uint16_t n = ScriptReadU16();
  const uint16_t loops = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  QueueSe(n, loops);
  return CmdResult::Continue;
}

// The first queued effect plays on the sound-effect channel whatever SE= says (it serves as the
// interface's own sound); without the channel, or with nothing queued, nothing plays.
CmdResult CmdPlayQueuedSe() {
  g_SeQueueIndex = 0;
  if (g_SeQueueCount <= 0 || g_SeQueue[0][0] == '\0' || !DirectSoundPath() ||
      !g_SoundBackend->HasChannel(2)) {
    return CmdResult::Continue;
  }
  g_SoundBackend->Play(2, g_SeQueue[0], g_SeQueueArg[0], ChannelTarget(2));
  return CmdResult::Continue;
}
