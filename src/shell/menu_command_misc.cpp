// The home page, the hardware switch and the redraws after the save and load screens and their
// dialogs.
#include <cstring>

#include "graphics/gfx_engine.h"
#include "platform/menu.h"
#include "platform/system.h"
#include "save/options.h"
#include "script/display_routines.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/message_window.h"
#include "script/play_control.h"
#include "script/rewind_ring.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"
#include "shell/wait_timer.h"

const char* const kHomePageUrl = "https://example.com/demo-game/";

namespace {

bool SlotEmpty(int slot) {
  const char* name = g_SceneLayers[slot].name;
  return name[0] == '\0' || std::strcmp(name, "NULL") == 0;
}

// The scene shown again from its records: the background alone, or the three characters with the
// background (the background's name emptied first, so that it is drawn again).
void ShowSceneAgain() {
  if (SlotEmpty(0) && SlotEmpty(1) && SlotEmpty(2)) {
    ScriptShowCg(g_BgName, 0, 0, g_ScreenWidth, g_ScreenHeight, 0, 0);
    return;
  }
  char bg[kSceneNameSize];
  std::memcpy(bg, g_BgName, sizeof bg);
  bg[kSceneNameSize - 1] = '\0';
  g_BgName[0] = '\0';
  ScriptShowStanding(g_SceneLayers[0].name, g_SceneLayers[1].name, g_SceneLayers[2].name, bg, 0, 0, 0);
}

}  // namespace

void OpenHomePage() { plat::OpenWithShell(kHomePageUrl); }

void ToggleHal() {
  g_OptEffect = g_OptEffect != 0 ? 0 : 1;
  plat::CheckMenuItem(kCmdToggleHal, g_OptEffect != 0);
  SetOption(kOptEffect, g_OptEffect);
  const int32_t parked = g_WaitReason;
  SetWaitTimer(1, 0, 0);
  if (g_Gfx != nullptr) g_Gfx->RecreateDevice();
  if (parked != WaitReason::kNone) SetWaitTimer(0, parked, 100);
}

void RedrawScene() {
  ScriptShowCg("BASE", 0, 0, g_ScreenWidth, g_ScreenHeight, 0, 0);
  const bool forced = g_ForceRedraw != 0 && !RewindReplaying();
  ShowSceneAgain();
  if (forced && g_Gfx != nullptr) g_Gfx->DimScene(0, 0);
}

void RestoreAfterDialog() {
  g_Repainting = 1;
  g_Result = 0;
  const int32_t speed = g_EffectSpeed;
  g_EffectSpeed = 0;  // the redraw without effects
  const uint8_t mode = g_GameMode;
  if (mode == GameMode::kLoadScreen || mode == GameMode::kSaveScreen) {
    RedrawScene();
  } else if (mode != GameMode::kPictureMenu && !SlotEmpty(0)) {
    ShowSceneAgain();
    RedrawMessageText();
  }
  g_EffectSpeed = speed;
  if (g_ResumeOffset != 0) ScriptJump(g_ResumeOffset);
  if (mode == GameMode::kPictureMenu) {
    StartIdleTimer();
  } else if (IsScriptAtMessage() != 0 && g_Busy == 0 && MessageWindowOpen()) {
    SetWaitTimer(0, WaitReason::kClickWait, 100);
  }
  g_Repainting = 0;
  if (g_ResumeOffset != 0) {
    g_ResumeOffset = 0;
    g_ResumeOp = 0;
    SetWaitTimer(0, WaitReason::kRunScript, 100);
  }
}
