/*
 * Switches between normal reading, auto mode and skipping, and keeps the sound in step with the
 * change. The sign of g_ReadMode, g_ReadSkip and g_SkipKeyHeld together decide whether reading is
 * fast. ReadSkipDecision works from g_MessageId, which must be set first, and updates g_ReadSkip
 * from the read mark. SilenceForSkip quiets voice and sound effect while fast reading goes on, and
 * SyncSoundAfterSkip starts the recorded music and looping voice effect again.
 */
#include "script/play_control.h"

#include <algorithm>

#include "graphics/gfx_engine.h"
#include "platform/clock.h"
#include "save/flags.h"
#include "save/options.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/message_command.h"
#include "script/message_state.h"
#include "script/rewind_ring.h"
#include "script/script_state.h"
#include "script/voice_wait.h"
#include "shell/game_state.h"
#include "shell/waits.h"
#include "sound/sound_control.h"
#include "text/waku_bar.h"

uint8_t g_ReadSkip = 0;
uint8_t g_ScriptSwitch143 = 0;
int32_t g_SkipKeyHeld = 0;

namespace {

bool g_Syncing = false;  // SyncSoundAfterSkip runs

bool SkipMode() { return g_ReadMode > 0; }
bool AutoMode() { return g_ReadMode < 0; }

bool FastReading() { return SkipMode() || (AutoMode() && g_ReadSkip != 0) || g_SkipKeyHeld == 1; }

// The music playing becomes the one wanted, so that it starts again when skipping ends.
void KeepPlayingMusicWanted() {
  // With no music playing, the wanted track recorded earlier is kept rather than overwritten with
  // 0.
  if (g_BgmNo == 0) return;
  g_BgmNoCopy = g_BgmNo;
  g_BgmParam = g_BgmLoops;
}

void ClearTextPlanes() {
  if (g_Gfx != nullptr) g_Gfx->ClearTextPlanes();
}

}  // namespace

bool FastReadingBeyondSkip() { return (AutoMode() && g_ReadSkip != 0) || g_SkipKeyHeld == 1; }

void StampInputTime() { g_LastScriptTime = plat::NowMs(); }

void SyncSoundAfterSkip() {
  if (g_Syncing) return;
  g_Syncing = true;
  if (FastReading()) {
    // This has to be worked out before g_ReadMode is set to 0, after which SkipMode() would be
    // false. Skip mode with SKIPSTOP gives 0; otherwise the old mode comes back after the sound
    // calls.
    const int32_t keep = SkipMode() && g_OptSkipStop != 0 ? 0 : g_ReadMode;
    // Normal mode for the calls below, so that they play.
    g_ReadMode = 0;
    g_SkipKeyHeld = 0;
    if (g_OptBgm == 1) {
      if (g_BgmNoCopy != g_BgmNo) PlayBgm(g_BgmNoCopy, g_BgmParam, 0);
    } else if (g_OptBgm != 0) {
      // For other non-zero values of g_OptBgm the wanted track is only noted as current, without a
      // play call; with 0 neither happens.
      g_BgmNo = g_BgmNoCopy;
      g_BgmLoops = g_BgmParam;
    }
    if (g_VseVolumeFlag == 0 && g_LoopVseNo != g_VseNo) PlayVoiceSe(g_LoopVseNo, g_LoopVseParam, 0);
    g_ReadMode = keep;
  }
  if (AutoMode() && g_OptAutoStop != 0) g_ReadMode = 0;
  g_Syncing = false;
}

void SilenceForSkip() {
  const bool modes = g_OptSkipStop == 0 && (SkipMode() || (AutoMode() && g_ReadSkip != 0));
  const bool key = g_SkipKeyHeld == 1 && (g_ReadSkip != 0 || g_OptMidoku != 0);
  if (!modes && !key) return;
  StopVoice();
  KeepPlayingMusicWanted();
  PlaySe(0, 0, 0);
}

int IsScriptAtMessage() {
  if (g_ScriptPc == 0) return 0;
  if (g_ResumeOp == 0 || g_ResumeOp == kResumeMessage) return 1;
  if (g_GameMode == GameMode::kBacklog &&
      (g_ResumeOp == 111 || g_ResumeOp == 112 || g_ResumeOp == 204)) {
    return 1;
  }
  return 0;
}

void SnapshotSpeaker() {
  // In a replay the page shown is an older one, and the newest record must keep its own speaker.
  if (RewindReplaying()) return;
  RewindSnapshot& rec = g_RewindRing[kRewindNewest];
  rec.speaker = g_Speaker;
  rec.speaker_state = SpeakerStateOf(g_Speaker);
}

int AutoWait(int32_t length) {
  if (g_OptVoice == 0 && g_VoicePlaying != 0) {
    const VoiceWait voice;
    // The voice is polled in steps of 200 ms, with a check for a click after each, so a click can
    // end the wait before the voice does.
    while (voice.GoesOn()) {
      WaitTime(0, 200);
      if (WaitTime(1, 1) != 0) {
        g_ReadMode = 0;
        return 0;
      }
    }
    return AutoMode() ? 1 : -1;
  }
  const int64_t speed = std::max<int32_t>(g_AutoSpeed, 0);
  // The product is formed in 64 bits and capped at INT32_MAX, so large values cannot overflow. A
  // speed of 30 with length 40 waits 30 x 100 = 3000 ms; with length 250 it waits 7500 ms.
  const int64_t ms = std::min<int64_t>(speed * std::max<int32_t>(length, 100), INT32_MAX);
  WaitTime(0, static_cast<uint32_t>(ms));
  if (WaitTime(1, 1) != 0) {
    // With a voice to wait for, the interpreter's exit ends auto mode.
    if (g_OptVoice != 0) g_ReadMode = 0;
    return 0;
  }
  return AutoMode() ? 1 : -1;
}

void ReadSkipDecision() {
  if (MessageRead(static_cast<uint32_t>(g_MessageId))) {
    g_ScriptSwitch143 = 1;
    if (g_OptKidoku != 0) {
      // g_ReadSkip still holds the answer for the message before, so this catches just the step
      // from unread to read text; it must be tested before the flag is set below.
      if (AutoMode() && g_ReadSkip == 0) {  // auto mode enters read text
        StopVoice();
        KeepPlayingMusicWanted();
        PlaySe(0, 0, 0);
      }
      g_ReadSkip = 1;
    } else {
      g_ReadSkip = 0;
    }
    g_MsgReadState = 1;
  } else {
    const bool was_read = g_MsgReadState == 1 && g_ReadMode != 0 && g_OptMidoku == 0;
    if (was_read || AutoMode()) {
      // Must run while g_ReadSkip still has its old value: auto mode counts as fast reading
      // through that flag, and once it is cleared the wanted music would not be started.
      SyncSoundAfterSkip();
      // Skip mode ends at unread text; auto mode ends only by AUTOSTOP in the call above.
      if (!RewindReplaying() && SkipMode()) g_ReadMode = 0;
    }
    if (g_OptMidoku == 0) {
      if (g_SkipKeyHeld == 1) SyncSoundAfterSkip();
      g_ScriptSwitch143 = 0;
    }
    g_ReadSkip = 0;
    g_MsgReadState = 0;
  }
  if (g_Gfx != nullptr && g_Gfx->m_msgLayer.m_bar != nullptr) WakuBarRelayout();
}

CmdResult CmdStopSkip() {
  const uint16_t w = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  if (g_ReadMode != 0 && (w == 0 || (SkipMode() && w == 1))) {
    // Auto mode over unread text is not fast reading, so the mode is set to skip for the call;
    // SyncSoundAfterSkip then starts the wanted sounds, and the mode ends at 0 below.
    g_ReadMode = 1;
    SyncSoundAfterSkip();
    ClearTextPlanes();
    g_ReadMode = 0;
  }
  return CmdResult::Continue;
}
