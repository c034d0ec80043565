// Settings screen 1's Apply: each setting whose copy differs from the live one is stored and its
// option line written, in a fixed order.
#include "graphics/gfx_engine.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "save/options.h"
#include "screens/config_page1.h"
#include "script/message_state.h"
#include "script/message_window.h"
#include "script/play_control.h"
#include "shell/display_modes.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"
#include "text/waku_bar.h"

namespace {

void EnableSkipItem(bool on) { plat::EnableMenuItem(kCmdSkip, on); }

void OffsetMessageLayerHome() {
  if (g_Gfx != nullptr) g_Gfx->OffsetMessageLayer(0);
}

// The switch runs although the click holds the input; the mask is put back on every path.
void ToggleFullScreenAllowed() {
  const int32_t mask = g_MenuItemMask;
  g_MenuItemMask = -1;
  ToggleFullScreen();
  g_MenuItemMask = mask;
}

bool CurrentModeIs(int32_t w, int32_t h) {
  const int n = g_DisplayModeCount < kDisplayModeRoom ? g_DisplayModeCount : kDisplayModeRoom;
  if (g_DisplayModeIndex < 0 || g_DisplayModeIndex >= n) return false;
  return g_DisplayModes[g_DisplayModeIndex].width == w && g_DisplayModes[g_DisplayModeIndex].height == h;
}

template <typename T, typename U>
bool Store(T* live, U copy, int line) {
  if (*live == static_cast<T>(copy)) return false;
  *live = static_cast<T>(copy);
  SetOption(line, static_cast<int32_t>(*live));
  return true;
}

}  // namespace

void ConfigPage1::Apply() {
  bool reset = false;
  if (static_cast<int32_t>(m_fullScreen) != g_FullScreen) {
    g_FullScreenKeepAspect = static_cast<int32_t>(m_keepAspect);
    ToggleFullScreenAllowed();
  }
  // Nothing is chosen while the list does not hold the chosen size (an empty filtered list).
  if (m_modes.chosenIndex >= 0 && !CurrentModeIs(m_chosenW, m_chosenH)) {
    g_DisplayModeIndex = m_modes.chosenIndex;
    SetOption(kOptFullSz, m_chosenW, m_chosenH);
    if (g_FullScreen != 0 && (m_chosenW != g_DisplayWidth || m_chosenH != g_DisplayHeight)) reset = true;
    g_DisplayWidth = m_chosenW;
    g_DisplayHeight = m_chosenH;
    // In a window the game area takes the size at once; full screen keeps it for the return.
    if (g_FullScreen == 0) plat::SetWindowGameArea(m_chosenW, m_chosenH);
  }
  if (static_cast<int32_t>(m_keepAspect) != g_FullScreenKeepAspect) {
    g_FullScreenKeepAspect = static_cast<int32_t>(m_keepAspect);
    SetOption(kOptFullScreen, g_FullScreen, g_FullScreenKeepAspect);
    reset = true;
  }
  if (reset) {
    GfxResetDevice(1);
    RecreateWakuBar();
    OffsetMessageLayerHome();
  }
  Store(&g_TextSpeed, 60 - m_text, kOptSpeed);
  Store(&g_AutoSpeed, 60 - m_auto, kOptASpeed);
  Store(&g_EffectSpeed, 200 - m_effect, kOptOverlap);
  if (Store(&g_WindowOpacity, 255 - m_opacity, kOptWindWpntr)) RebuildMessageWindow();
  if (Store(&g_OptBacklogType, m_backlogType, kOptBacklogType) && MessageWindowBar() != nullptr) {
    WakuBarRelayout();
  }
  Store(&g_OptCursorClear, m_cursorClear, kOptCursorClear);
  Store(&g_OptExHsInvMsg, m_exhsInvMsg, kOptExHsInvMsg);
  if (Store(&g_OptWakuBtnLock, m_wakuBtnLock, kOptWakuBtnLock)) {
    if (WakuBar* bar = MessageWindowBar()) {
      WakuBarRelayout();
      if (g_OptWakuBtnLock != 0) {
        OffsetMessageLayerHome();
        WakuBarShow(bar, 1);
      } else {
        WakuBarShow(bar, 0);
        OffsetMessageLayerHome();
      }
    }
  }
  if (static_cast<int32_t>(m_midoku) != g_OptMidoku) {
    g_OptMidoku = m_midoku;
    if (g_OptMidoku != 0) {
      g_ScriptSwitch143 = 1;
      EnableSkipItem(true);
    } else if (g_MsgReadState == 0 && g_ReadSkip == 0) {
      g_ScriptSwitch143 = 0;
      EnableSkipItem(false);
    }
    EnableSkipItem(g_ScriptSwitch143 != 0);
    SetOption(kOptMidoku, g_OptMidoku);
  }
  Store(&g_OptKidoku, m_kidoku, kOptKidoku);
  g_ReadSkip = g_OptKidoku != 0 && (g_MsgReadState == 1 || g_ReadSkip == 1) ? 1 : 0;
  Store(&g_OptSkipStop, m_skipStop, kOptSkipStop);
  Store(&g_OptAutoStop, m_autoStop, kOptAutoStop);
  Store(&g_OptWheelBtn, m_wheelBtn, kOptWheelBtn);
  Store(&g_OptSkipKey, m_skipKey, kOptSkipKey);
}
