// Timed input (164), timed waits (175) and the cursor park (174).
#include <mutex>

#include "platform/clock.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "save/options.h"
#include "script/cmd_text.h"
#include "script/image.h"
#include "script/message_command.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "shell/waits.h"
#include "shell/wndproc.h"
#include "sound/sound_control.h"
#include "sound/sound_lock.h"

namespace {

constexpr int kParkX = 799;
constexpr int kParkY = 599;

// Written by CmdCursorPark with w 0 and read back with w 99, so it holds the position from the
// latest park.
plat::GamePoint g_ParkedFrom;

// The music's pending stop or start, as a wait turn takes it.
void TakePendingMusic() {
  // The state and the queued sound are copied under one lock, so they belong together. Only a
  // pending start empties the queue, and the playing calls run after this scope has released the
  // lock.
  int32_t fade;
  QueuedSound queued;
  {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    fade = g_BgmFade;
    queued = g_BgmQueued;
    if (fade == Fade::kStartPending) g_BgmQueued = QueuedSound{};
  }
  if (fade == Fade::kStopPending) {
    PlayBgm(0, 0, 0);
  } else if (fade == Fade::kStartPending) {
    PlayBgmFadeIn(queued.no, queued.param, 0, queued.time);
  }
}

}  // namespace

CmdResult CmdWaitTimedInput() {
  const uint16_t mode = ScriptReadU16();
  const uint16_t a = ScriptReadU16();
  ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  // A nonzero mode only sets the deadline, in tenths of a second: a = 50 gives now + 5000 ms. The
  // wait itself is a later command with mode 0, which reads a as a state instead.
  if (mode != 0) {
    g_TimedInputDeadline = plat::NowMs() + uint32_t{a} * 100;
    return CmdResult::Continue;
  }
  // Only the low byte counts, so 300 becomes 44. A state of 128 or more skips the loop but still
  // takes the pending music.
  const int32_t state = static_cast<uint8_t>(a);
  g_ScriptWaiting = 1;
  const int32_t saved = g_EffectState;
  g_EffectState = state;
  if (state < 128) {
    // An input handler ends the wait by changing the state; the quit message ends it too.
    for (;;) {
      StepSoundFades();
      // Messages are pumped before the state is compared, so a change made by a handler in this
      // turn ends the wait at once.
      if (PumpMessages() == 0 || g_Quitting != 0) break;
      if (plat::TimeBefore(g_TimedInputDeadline, plat::NowMs()) || g_EffectState != state) break;
      plat::WaitForEventsOrMessage(nullptr, 0, 1);
    }
  }
  TakePendingMusic();
  g_EffectState = saved;
  g_ScriptWaiting = 0;
  return CmdResult::Continue;
}

CmdResult CmdWaitTimed() {
  const uint16_t kind = ScriptReadU16();
  const uint16_t t = ScriptReadU16();
  const uint16_t var = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  g_ScriptWaiting = 1;
  WaitTime(0, uint32_t{t} * 100);
  // WaitTime takes the length in the call with 0 (t = 15 gives 1500 ms) and the kind in the call
  // with 1, whose nonzero result becomes the script's 1.
  const int early = WaitTime(1, kind);
  g_ScriptWaiting = 0;
  ScriptSetVar(var, early != 0 ? 1 : 0);
  return CmdResult::Continue;
}

CmdResult CmdCursorPark() {
  const uint16_t w = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  if (w == 0) {
    if (g_FullScreen == 0) return CmdResult::Continue;
    g_ParkedFrom = plat::GetCursorPos();
    plat::WarpCursor(kParkX, kParkY);
  } else if (w == 99) {
    if (g_FullScreen != 0) plat::WarpCursor(g_ParkedFrom.x, g_ParkedFrom.y);
  } else if (g_EffectSpeed != 0 && !IsSkipping() && g_WindowActive != 0) {
    g_ScriptWaiting = 1;
    WaitTime(0, uint32_t{w} * 100);
    WaitTime(1, 0);
    g_ScriptWaiting = 0;
  }
  return CmdResult::Continue;
}
