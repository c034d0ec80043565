/*
 * Finds which message window button lies under a point and carries out a release there.
 * HitWindowButton gives a hit code, and MessageWindowRelease acts on it: options, voice replay and
 * skipping are handled at once, while screens and saves go back to the caller as a command id. A
 * release on no button goes to Advance, which resumes the script. g_ClickMarker says where the
 * release came from and decides whether the story may move.
 */
#include "shell/message_window_click.h"

#include "graphics/gfx_engine.h"
#include "graphics/sprite_base.h"
#include "platform/window.h"
#include "save/options.h"
#include "script/message_command.h"
#include "script/message_state.h"
#include "script/message_window.h"
#include "script/play_control.h"
#include "script/rewind_ring.h"
#include "script/script_state.h"
#include "shell/menu_resources.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "shell/input_state.h"
#include "shell/menu_strings.h"
#include "shell/wait_timer.h"
#include "sound/sound_control.h"
#include "text/msg_layer.h"
#include "text/waku_bar.h"

namespace {

constexpr int32_t kVoiceSquareX = 8;
constexpr int32_t kVoiceSquareY = 36;
constexpr int32_t kVoiceSquareSide = 32;

// The offsets are added to the rectangle, so the point is expected with the letterbox included.
// The right and bottom edges are outside: left 100 and width 32 take x from 100 to 131.
bool InRect(int x, int y, int32_t rx, int32_t ry, int32_t w, int32_t h) {
  const int64_t left = int64_t{rx} + g_LetterboxX;
  const int64_t top = int64_t{ry} + g_LetterboxY + g_WakuBarOffsetY;
  return x >= left && x < left + w && y >= top && y < top + h;
}

// Layout k (1..10).
bool OnLayout(int k, int x, int y) {
  // k counts from 1, the table from 0; a row holds x, y, width and height.
  const int32_t* b = g_WakuButton[k - 1];
  return InRect(x, y, b[0], b[1], b[2], b[3]);
}

bool OnVoiceSquare(int x, int y) {
  return InRect(x, y, g_MsgWindowX + kVoiceSquareX, g_MsgWindowY + kVoiceSquareY, kVoiceSquareSide,
                kVoiceSquareSide);
}

bool BarHovering() { return g_HoverBarState != 0; }

// With the lock option on, the buttons stay on screen and only the hover state ends.
void HideHoveringBar() {
  if (g_OptWakuBtnLock == 0) HideWindowButtons();
  g_HoverBarState = 0;
}

// The skip button: the voice and the sound effect stop, the music playing becomes the one to
// start again, and skip mode asks to stop at its next chance (1).
void SkipFromButton() {
  StopVoice();
  // Without music the copy kept from before is left alone.
  if (g_BgmNo != 0) {
    g_BgmNoCopy = g_BgmNo;
    g_BgmParam = g_BgmLoops;
  }
  PlaySe(0, 0, 0);
  g_ReadMode = 1;
  // Marks the click as synthetic, because the Advance that follows turns a real release away.
  g_ClickMarker = ClickMarker::kKeyboard;
}

// The variable changes before the relayout and the redraw, so both see the new value.
void FlipOption(int key, int32_t* value) {
  *value = *value != 0 ? 0 : 1;
  SetOption(key, *value);
  WakuBarRelayout();
  GfxRenderFrame();
}

// The story goes on: only for a press or a synthetic click, not while the hovering bar takes the
// click (unless the skip key holds the script).
void Advance() {
  // A real release stops here because the press has already advanced the page; otherwise one click
  // would move the story twice.
  if ((BarHovering() && g_SkipKeyHeld == 0) || g_ClickMarker == ClickMarker::kReal) return;
  if (g_VoicePlaying != 0 && g_OptVoiceCut != 0) {
    StopVoice();
    g_VoicePlaying = 0;
  }
  g_ScriptResume(ResumeTag::kAdvance);
  // A synthetic mark is good for one advance. The mark kFromPress is left for the press handler,
  // which resets it itself.
  if (g_ClickMarker == ClickMarker::kKeyboard) g_ClickMarker = ClickMarker::kReal;
}

}  // namespace

int CheckSaveFileNow() {
  return g_InputLinks.check_save_file != nullptr ? g_InputLinks.check_save_file() : -1;
}

int HitWindowButton(int x, int y, bool save_checks) {
  if (OnLayout(4, x, y)) {
    // This test comes first, so where layouts overlap the skip button wins.
    if (g_ScriptSwitch143 != 0) return HitCode::kSkip;
    if (save_checks) return kHitIgnoresClick;
  }
  if (OnLayout(2, x, y)) return HitCode::kBacklogType;
  if (OnLayout(3, x, y)) return HitCode::kAuto;
  if (g_ScriptSwitch100 != 0 && OnLayout(7, x, y)) return HitCode::kSave;
  // The save file is checked only when the point is on the button and save_checks is set, so
  // pointer moves do not cause the check. A result of 0 allows load but not quick load.
  if (g_ScriptSwitch70 != 0 && OnLayout(8, x, y) && (!save_checks || CheckSaveFileNow() >= 0)) {
    return HitCode::kLoad;
  }
  if (OnLayout(5, x, y)) return HitCode::kSettings;
  if (g_ScriptSwitch100 != 0 && OnLayout(9, x, y)) return HitCode::kQuickSave;
  if (g_ScriptSwitch70 != 0 && OnLayout(10, x, y) && (!save_checks || CheckSaveFileNow() > 0)) {
    return HitCode::kQuickLoad;
  }
  if (OnLayout(1, x, y)) return HitCode::kLock;
  if (OnVoiceSquare(x, y) && MsgVoicePlayable()) return HitCode::kVoice;
  return HitCode::kNone;
}

void ReplayPageVoice() {
  // The voice player reads the speaker's code from bytes 2 and 3 of the item buffer: a code of
  // the page's voice group (no code of any group for the fifth, which matches none).
  char code[2] = {0, 0};
  if (g_MsgVoiceGroup >= 0 && g_MsgVoiceGroup < 4) {
    for (const char* entry : g_VoiceGroupCodes[g_MsgVoiceGroup]) {
      if (entry[0] != '\0') {
        code[0] = entry[0];
        code[1] = entry[1];
        break;
      }
    }
  }
  // These bytes of the shared buffer are overwritten and not put back.
  g_MsgBuf[2] = code[0];
  g_MsgBuf[3] = code[1];
  PlayVoice(g_MsgVoiceNo, g_MsgVoiceId);
}

uint32_t MessageWindowRelease(int x, int y) {
  int code = HitCode::kNone;
  if (g_ClickMarker == ClickMarker::kFromPress) g_PressRanRelease = 1;
  // While the skip key is held no button is tested: the code stays kNone and the release goes to
  // Advance wherever the pointer is.
  if (g_SkipKeyHeld == 0) {
    code = HitWindowButton(x, y, true);
    // Leaves before the last hit code or the wait timer is touched.
    if (code == kHitIgnoresClick) return 0;
  }
  g_LastHitCode = static_cast<uint8_t>(code);
  if (code != HitCode::kBacklogType && code != HitCode::kVoice && !BarHovering()) {
    SetWaitTimer(1, 0, 0);
  }
  // The bar must go before the action runs, since Advance refuses while it hovers and a click on
  // skip would do nothing. Quick save, lock, backlog type and voice leave the bar up.
  if (BarHovering()) {
    switch (code) {
      case HitCode::kSkip: case HitCode::kSettings: case HitCode::kAuto:
      case HitCode::kLoad: case HitCode::kSave: case HitCode::kQuickLoad:
        HideHoveringBar();
        break;
      default:
        break;
    }
  }
  uint32_t command = 0;
  switch (code) {
    case HitCode::kSkip:
      SkipFromButton();
      Advance();
      break;
    case HitCode::kSettings: command = kCmdConfig1; break;
    case HitCode::kBacklogType:
      if (g_GameMode != GameMode::kBacklog && !RewindReplaying()) {
        FlipOption(kOptBacklogType, &g_OptBacklogType);
      }
      break;
    case HitCode::kAuto: command = kCmdAuto; break;
    case HitCode::kLoad: command = kCmdLoad; break;
    case HitCode::kSave: command = kCmdSave; break;
    case HitCode::kQuickSave: command = kCmdQuickSave; break;
    case HitCode::kQuickLoad: command = kCmdQuickLoad; break;
    case HitCode::kLock: FlipOption(kOptWakuBtnLock, &g_OptWakuBtnLock); break;
    case HitCode::kVoice: ReplayPageVoice(); break;
    default: Advance(); break;
  }
  // Tested after the action, because a resumed script may have changed the mode or set a wait of
  // its own, which must not be replaced.
  if (g_GameMode == GameMode::kReading && g_WaitReason == WaitReason::kNone &&
      code != HitCode::kBacklogType && !BarHovering()) {
    SetWaitTimer(0, WaitReason::kClickWait, 100);
  }
  return command;
}
