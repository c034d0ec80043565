// Keys going down: the typing shortcuts, the text-entry box, the skip key.
#include "platform/input.h"
#include "save/save_file.h"
#include "script/message_state.h"
#include "script/play_control.h"
#include "script/rewind_ring.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "shell/input_state.h"
#include "shell/key_input.h"
#include "shell/menu_commands.h"
#include "shell/wndproc.h"
#include "save/options.h"
#include "sound/sound_control.h"
#include "text/backlog_wnd.h"

namespace {

bool CtrlHeld() { return (plat::GetKeyState(plat::kVkControl) & 0x8000) != 0; }

bool IsSkipShortcut(uint32_t vk) { return vk == plat::kVkF8 || (vk == 'F' && CtrlHeld()); }
bool IsAutoShortcut(uint32_t vk) {
  return vk == plat::kVkF5 || vk == plat::kVkRight || (vk == 'A' && CtrlHeld());
}

// Unread text with MIDOKU off may not be skipped (a replay may).
bool PageMayBeSkipped() {
  return g_OptMidoku != 0 || g_ReadSkip != 0 || g_MsgReadState != 0 || RewindReplaying();
}

// The modes whose screens keep the skip key from starting.
bool ScreenTakesKeys(uint8_t mode) {
  switch (mode) {
    case GameMode::kLoadScreen: case GameMode::kMusicRoom: case GameMode::kGallery:
    case GameMode::kSceneReplay: case GameMode::kPictureMenu: case GameMode::kSaveScreen:
    case GameMode::kSettings1: case GameMode::kSettings2: case GameMode::kMessageDialog:
      return true;
    default:
      return false;
  }
}

void ToBacklog(uint32_t vk) {
  if (g_BacklogBusy == 0 && g_InputLinks.backlog_key != nullptr) g_InputLinks.backlog_key(vk);
}

// The skip key goes down on text that may be skipped: fast reading starts with one click.
void StartSkipKey() {
  g_SkipKeyHeld = 2;
  if (IsScriptAtMessage() == 0 || g_Busy != 0) return;
  StopVoice();
  if (g_BgmNo != 0) {
    g_BgmNoCopy = g_BgmNo;
    g_BgmParam = g_BgmLoops;
  }
  PlaySe(0, 0, 0);
  PostClick();
}

// Steps 5 to 9: the skip key and the backlog's keys, at a message and with nothing else running.
void SkipKeyDown(uint32_t vk) {
  if (IsScriptAtMessage() == 0 || g_ImeKeyGuard != 0 || g_KeyDownGuard != 0 || g_EffectState != 0) return;
  if (g_InputBlocked != 0 && g_Busy != 0) return;
  if (!PageMayBeSkipped()) {
    if (g_SkipKeyHeld == 2) PostClick();
    return;
  }
  const uint8_t mode = g_GameMode;
  if (g_ReadMode == 0 && g_SkipKeyHeld == 0) {
    if (mode == GameMode::kWindowHidden) return;
    if (mode == GameMode::kBacklog) {
      ToBacklog(vk);
      return;
    }
    const bool one_guard = (g_MenuItemMask != 0) != (g_InputBlocked != 0);
    if (g_HoverBarState == 0 && g_ScriptSwitch143 != 0 && !one_guard && !ScreenTakesKeys(mode) &&
        g_CommandRunning == 0) {
      g_KeyDownGuard = 1;
      if (vk == static_cast<uint32_t>(g_OptSkipKey)) StartSkipKey();
    }
    return;
  }
  if (g_SkipKeyHeld == 2) PostClick();  // the held key repeats: one more click
  if (mode == GameMode::kBacklog) ToBacklog(vk);
}

}  // namespace

void OnKeyDown(uint32_t vk, uint32_t, uint32_t) {
  if (g_EffectState == 21 && g_ReadMode == 0) {
    if (IsSkipShortcut(vk)) {
      SkipModeCmd();
      return;
    }
    if (IsAutoShortcut(vk)) {
      AutoModeCmd();
      return;
    }
    g_EffectState = 22;  // any other key finishes the typing
  }
  if (g_CommandRunning != 0) return;
  const uint8_t mode = g_GameMode;
  if (g_SaveFileKind != 0 && mode != GameMode::kLoadScreen && mode != GameMode::kSaveScreen &&
      mode != GameMode::kTextEntry) {
    return;
  }
  if (mode == GameMode::kTextEntry) {
    if (g_InputLinks.text_entry_key_down != nullptr) g_InputLinks.text_entry_key_down(vk);
    return;
  }
  SkipKeyDown(vk);
  // The skip key's release came while this ran: it is handled now.
  if (g_KeyDownGuard == 2) {
    g_KeyDownGuard = 0;
    OnKeyUp(static_cast<uint32_t>(g_OptSkipKey), 1, 0xC000);
  }
  g_KeyDownGuard = 0;
}
