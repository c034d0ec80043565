// The scenario starts again from its first command: screens, sounds, the interpreter's state,
// the rewind ring, the battle and the backlog are reset, the scenario is read again, and the
// first command runs on the next tick. g_ReturnTarget tells the scenario where it came back from.
//
// The script lock is tested before anything is touched: while another holder has it (a device
// reset rebuilding the screens, a load, a return in progress) the return only marks itself
// pending and runs, whole, once the lock is free.
#include "battle/battle_rules.h"
#include "graphics/frame.h"
#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "screens/extras_pages.h"
#include "script/cmd_screens.h"
#include "script/cmd_settings.h"
#include "script/display_routines.h"
#include "script/command.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/message_command.h"
#include "script/message_window.h"
#include "script/play_control.h"
#include "script/rewind_ring.h"
#include "script/scene_layers.h"
#include "script/sound_commands.h"
#include "script/script_state.h"
#include "script/vars.h"
#include "shell/game_state.h"
#include "shell/init_game.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/shutdown.h"
#include "shell/sound_calls.h"
#include "save/save_file.h"
#include "shell/utilities.h"
#include "shell/wait_timer.h"
#include "sound/cd_audio.h"
#include "sound/sound_control.h"
#include "text/backlog_wnd.h"

namespace {

constexpr int32_t kGalleryMode = 2;
constexpr int32_t kSceneReplayMode = 3;
constexpr int32_t kBattleIdle = 16;

// Coming back from a scene the extras replayed (or a picture of the gallery): back to its list,
// at the page the list showed.
// A return the gallery's pictures aim at the gallery themselves (the viewer's back button) keeps
// the list's page too.
void TakeExtrasTarget() {
  if (g_ReturnTarget == 2 && g_ExtraMode == kGalleryMode && g_GameMode != GameMode::kGallery) {
    g_ReplayScene = ScriptGetVar(g_MenuVarIndex);
    return;
  }
  if (g_ReturnTarget != 1) return;
  if (g_ExtraMode == kSceneReplayMode && g_GameMode != GameMode::kSceneReplay) {
    g_ReturnTarget = 3;
    g_ReplayScene = ScriptGetVar(g_MenuVarIndex);
  } else if (g_ExtraMode == kGalleryMode && g_GameMode != GameMode::kGallery) {
    g_ReturnTarget = 2;
    g_ReplayScene = ScriptGetVar(g_MenuVarIndex);
  }
}

void ClearScreens() {
  ReleaseScreens();
  if (g_ReturnTarget != 3) ScriptShowCg("BLACK", 0, 0, g_ScreenWidth, g_ScreenHeight, 0, 0);
  if (g_MsgWindowOpen != 0) CloseMessageWindow();
  if (g_HoverBarState != 0) {
    g_HoverBarState = 0;
    if (g_Gfx != nullptr) g_Gfx->OffsetMessageLayer(0);
  }
  SetWaitTimer(1, 0, 0);
}

void AllowSavingAndLoading() {
  CloseMenuAndResume();
  g_ScriptSwitch100 = 1;
  EnableSaveItems(1);
  g_ScriptSwitch70 = 1;
  EnableLoadItems(1);
  g_ScriptSwitch143 = 1;
  g_SaveLoadWord96 = 1;
  EnableSkipItem(1);
}

void StopSounds() {
  for (int channel = 0; channel < 3; ++channel) {
    if (SoundChannelRunning(channel)) StopSoundChannel(channel);
  }
  if (g_OptVoice == 0 && VoicePlayerRunning()) {
    StopVoicePlayer();
    DrainVoiceEndNotices(0);
  }
  StopVoice();  // also a voice held on the shared waveOut stream
  g_SeNo = 0;
  g_BgmNo = 0;
  g_VseNo = 0;
  g_CdAudio.Stop();
}

void ResetInterpreterState() {
  ClearMsgLines();
  ZeroMem(g_ScriptVars, sizeof(g_ScriptVars));
  ClearVisitCounters();
  g_PendingNamePlate = 0;
  g_Speaker = 0;
  g_BgmDucked = 0;
  g_ScriptQuitWait = 0;
  g_ClickMarker = ClickMarker::kReal;
  g_PressRanRelease = 0;
  g_BgmLoops = g_SeLoops = g_VseLoops = 0;
  g_ResumeOp = 0;
  g_MsgItemCount = 0;
  g_MsgItemsDone = 0;
  g_MessageId = -1;
  g_Result = 0;
  g_GameMode = GameMode::kReading;
  g_EffectState = 0;
  g_InputInterrupt = 0;
  g_MsgWindowOpen = 0;
  g_LastScriptTime = 0x7FFFFFFF;
}

void RestartScenario() {
  ReadScenarioFile();  // a file that cannot be read again leaves the scenario as it was
  g_ResumeOffset = 0;
  ScriptJump(0);
  g_StopFlag = 0;
  g_CallDepth = 0;
  g_RewindIndex = kRewindLive;
  RewindClearRing();
  EnableRewindItem(0);
}

void TakeSettingsAgain() {
  g_AutoSpeed = OptionValue(kOptASpeed);
  g_TextSpeed = OptionValue(kOptSpeed);
  g_TextColor = OptionValue(kOptCColor, 0);
  g_ShadowColor = OptionValue(kOptCColor, 1);
  g_ReadTextColor = OptionValue(kOptRColor, 0);
  g_ReadShadowColor = OptionValue(kOptRColor, 1);
  g_KColor = OptionValue(kOptKColor, 0);
  g_KShadowColor = OptionValue(kOptKColor, 1);
  g_ReadMode = 0;
  g_Busy = 1;
  // Voices need the voice data installed: CG and VOICE1 together, or VOICE2.
  if (!((g_InstCg == 1 && g_InstVoice1 == 1) || g_InstVoice2 == 1)) g_OptVoice = 1;
}

void ClearPlayState() {
  // Nothing kept by the music and voice push commands is put back after the restart.
  g_SavedBgmMode = SavedSwitch{};
  g_SavedVoiceMode = SavedSwitch{};
  g_ForceRedraw = 0;
  g_NoReadSkip = 0;
  CloseSaveFile();
  ClearCursorStack();
  ZeroMem(g_SpeakerState, sizeof(g_SpeakerState));
  ZeroMem(g_SaveTitle, sizeof(g_SaveTitle));
  RestoreMessageFrameLayout();
}

void ResetBattleAndExtras() {
  ZeroMem(g_BattleCounters, sizeof(g_BattleCounters));
  g_ListKind = 0;
  g_ExtraMode = 0;
  g_BattleState = kBattleIdle;
  g_BattleFlag = 0;
  if (g_BattleLinks.delete_hp_bar != nullptr) g_BattleLinks.delete_hp_bar();
  if (g_BattleLinks.close_select_panel != nullptr) g_BattleLinks.close_select_panel();
  BacklogReset();
}

}  // namespace

void ReturnToTitle() {
  g_ActivationClick = 0;
  if (g_ScriptLock != 0) {
    g_ReturnPending = 1;
    return;
  }
  g_ScriptLock = 1;
  g_ReturnPending = 0;
  g_InputValue = 0;
  g_ReplayScene = 1;
  TakeExtrasTarget();
  ClearScreens();
  AllowSavingAndLoading();
  StopSounds();
  ResetInterpreterState();
  RestartScenario();
  TakeSettingsAgain();
  ClearPlayState();
  ResetBattleAndExtras();
  SetWaitTimer(0, WaitReason::kRunScript, 100);
  g_ScriptLock = 0;
}
