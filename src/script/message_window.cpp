// The message window: the name plate, clearing the text, opening and closing, the button bar's
// slides and the screen redraw.
#include "script/message_window.h"

#include <cstdio>

#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "script/backlog_ring.h"
#include "script/message_command.h"
#include "script/message_state.h"
#include "script/picture_path.h"
#include "script/rewind_ring.h"
#include "script/scene_layers.h"
#include "shell/game_state.h"
#include "shell/menu_strings.h"
#include "shell/input_state.h"
#include "text/waku_bar.h"

uint8_t g_MsgWindowOpen = 0;
int32_t g_FreeLineX = -1;
int32_t g_FreeLineY = -1;
// -1 means no speed is set aside. DrawMessageLine saves the text speed only then, so its own 0
// cannot overwrite the saved one.
int32_t g_PendingTextSpeed = -1;
uint8_t g_Repainting = 0;
uint8_t g_MsgFrameAlt = 0;
int32_t g_MsgFrameBackup[kFrameBackupWords] = {-1, -1, -1, -1, -1, -1, -1, -1, -1,
                                               -1, -1, -1, -1, -1, -1, -1, -1};

namespace {

constexpr uint32_t kPlateColour = 0xFFFFFF;
constexpr int kSlideSteps = 20;

// The name-variant state of the speaker: live, g_SpeakerState; in a replay, the state recorded
// at the replay position. Speakers 4 and above have none.
int64_t PlateState(int32_t speaker) {
  if (speaker < 0 || speaker > 3) return 0;
  if (!RewindReplaying()) return g_SpeakerState[speaker];
  // A replay position outside the ring counts as state 0 and is not used as an index.
  if (g_RewindIndex < 0 || g_RewindIndex > kRewindNewest) return 0;
  return g_RewindRing[g_RewindIndex].speaker_state;
}

const char* PlateName(int64_t index) {
  if (index < 0 || index >= kNameStrRoom) return "";
  const char* name = g_NameStr[index];
  return name != nullptr ? name : "";
}

}  // namespace

WakuBar* MessageWindowBar() { return g_Gfx != nullptr ? g_Gfx->m_msgLayer.m_bar : nullptr; }

void ShowSpeakerName(int32_t speaker) {
  // Only speakers from 4 up skip a repeat: 1 to 3 may have changed their name variant under the
  // same number, and 0 must still clear the layer.
  if (speaker == g_PendingNamePlate && speaker >= 4) return;
  if (speaker == 0) {
    if (g_Gfx != nullptr) g_Gfx->ClearMessageLayer();
    g_PendingNamePlate = 0;
    return;
  }
  if (g_Gfx != nullptr) {
    g_Gfx->SetTextStyle(0, kPlateFontSize, kPlateFontWeight, kPlateColour, 0);
    g_Gfx->DrawNamePlate(PlateName(SpeakerNameIndex(speaker, PlateState(speaker))));
  }
  g_PendingNamePlate = speaker;
}

// With clear_lines 0 the drawn text goes but the buffered lines stay, so RedrawMessageText can
// draw them again.
void ClearMessageText(int clear_lines) {
  if (clear_lines != 0) ClearMsgLines();
  if (g_Gfx != nullptr) g_Gfx->ResetTextPlanes();
}

void OpenMessageWindow(int) {
  // Leaves before the open flag is set, so the window still counts as closed in these modes.
  if (g_GameMode == GameMode::kLoadScreen || g_GameMode == GameMode::kSaveScreen ||
      g_GameMode == 12) {
    return;
  }
  g_MsgWindowOpen = 1;
  char name[24];
  if (g_MsgFrameAlt != 0) {
    std::snprintf(name, sizeof name, "WAKU20");
  } else {
    // The option value goes before a fixed 0: 3 gives WAKU30.
    std::snprintf(name, sizeof name, "WAKU%d0", static_cast<int>(g_OptWindWallp));
  }
  char path[kCgPathSize];
  CgPathOrEmpty(path, name);
  if (g_Gfx == nullptr) return;
  // The engine makes the button bar on the first opening and draws the voice button then.
  g_Gfx->OpenMsgLayer(path);
  WakuBar* bar = MessageWindowBar();
  if (bar == nullptr) return;
  g_Gfx->SetActivePanel(WakuBarPanel(bar));
  if (g_OptWakuBtnLock != 0 || g_HoverBarState != 0) WakuBarShow(bar, 1);
}

void CloseMessageWindow() {
  // On a closed window nothing happens, so the buffered lines survive the call.
  if (g_MsgWindowOpen == 0) return;
  // The active panel came from this layer's bar, so it is released before the layer closes.
  if (g_Gfx != nullptr) g_Gfx->SetActivePanel(nullptr);
  ClearMsgLines();
  if (g_Gfx != nullptr) {
    g_Gfx->ResetTextPlanes();
    g_Gfx->CloseMsgLayer();
  }
  g_MsgWindowOpen = 0;
  g_PendingNamePlate = 0;
}

void ShowWindowButtons() {
  WakuBar* bar = MessageWindowBar();
  WakuBarRelayout();
  // The bar is switched on before the slide, so that it is there while it moves in.
  WakuBarShow(bar, 1);
  if (g_EffectSpeed == 0) {
    ShowWakuBarNow(1);
  } else {
    SlideInWakuBar(kSlideSteps);
  }
}

void HideWindowButtons() {
  WakuBar* bar = MessageWindowBar();
  if (g_EffectSpeed == 0) {
    // Without effects the bar is switched off before the frame is rendered, so that frame already
    // lacks it.
    WakuBarShow(bar, 0);
    if (g_Gfx != nullptr) g_Gfx->RenderFrame();
  } else {
    SlideOutWakuBar(kSlideSteps);
  }
  // After a slide the bar is switched off only here, once the movement is over.
  WakuBarShow(bar, 0);
  WakuBarClearHover(bar);
}

void RedrawScreen() {
  if (g_Gfx != nullptr) g_Gfx->RedrawFrame();
}
