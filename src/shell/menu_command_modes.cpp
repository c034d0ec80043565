// The reading commands: hide the message window, auto mode and skip mode.
#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "script/message_state.h"
#include "script/message_window.h"
#include "script/play_control.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/input_state.h"
#include "shell/key_input.h"
#include "shell/menu_commands.h"
#include "shell/wait_timer.h"
#include "sound/sound_control.h"
#include "text/msg_layer.h"
#include "text/waku_bar.h"

namespace {

constexpr int32_t kTyping = 21;        // the text is being typed
constexpr int32_t kFinishTyping = 22;  // ... and is to be finished at once
constexpr int32_t kAutoMode = -2;
constexpr int32_t kSkipMode = 2;

// Fast reading leaves the voice and the sound effect out; the music playing is the one to start
// again when it ends.
void SilenceForFastReading() {
  StopVoice();
  if (g_BgmNo != 0) {
    g_BgmNoCopy = g_BgmNo;
    g_BgmParam = g_BgmLoops;
  }
  PlaySe(0, 0, 0);
}

bool ScriptWaitsAtMessage() { return IsScriptAtMessage() != 0 && g_Busy == 0; }

}  // namespace

void HideWindowCmd() {
  if (g_GameMode == GameMode::kWindowHidden && g_ActivationClick == 0) {
    PostClick();  // the hidden window's release shows it again
    return;
  }
  if (!CommandGuardPasses(BlockList::kHide, true)) return;
  if (g_ReadMode != 0 || g_CommandRunning != 0 || g_Busy != 0) return;
  const uint8_t mode = g_GameMode;
  if (mode != GameMode::kReading && mode != GameMode::kSelect) return;
  if (mode == GameMode::kReading) SetWaitTimer(1, 0, 0);
  EnableMenuBar(0);
  g_GameModeSaved = mode;
  g_GameMode = GameMode::kWindowHidden;
  if (g_Gfx == nullptr) return;
  g_Gfx->m_msgLayer.m_shown = 0;
  if (WakuBar* bar = MessageWindowBar(); bar != nullptr) WakuBarShow(bar, 0);
  if (g_OptWakuBtnLock != 0 || g_HoverBarState != 0 || mode == GameMode::kSelect) {
    g_Gfx->SetActivePanel(nullptr);
  }
  g_Gfx->RenderFrame();
}

void AutoModeCmd() {
  if (g_EffectState == kTyping) {
    g_EffectState = kFinishTyping;
    if (g_ReadSkip == 1) SilenceForFastReading();
    g_ReadMode = kAutoMode;
  } else if (!CommandGuardPasses(BlockList::kAuto, true)) {
    return;
  }
  SyncSoundAfterSkip();
  if (!ScriptWaitsAtMessage()) return;
  if (g_ReadSkip == 1) SilenceForFastReading();
  g_ReadMode = kAutoMode;
  PostClick();
}

void SkipModeCmd() {
  if (g_EffectState == kTyping) {
    g_EffectState = kFinishTyping;
    SilenceForFastReading();
    g_ReadMode = kSkipMode;
  } else {
    if (!CommandGuardPasses(BlockList::kSkip, true)) return;
    if (g_OptMidoku == 0 && g_ReadSkip == 0 && g_MsgReadState == 0) return;  // unread text
    if (g_ReadMode != 0 || g_CommandRunning != 0) return;
  }
  g_CommandRunning = 1;
  SyncSoundAfterSkip();
  if (ScriptWaitsAtMessage()) {
    SilenceForFastReading();
    g_ReadMode = kSkipMode;
    PostClick();
  }
  g_CommandRunning = 0;
}
