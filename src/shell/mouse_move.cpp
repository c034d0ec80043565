// The pointer's moves (the buttons' hover, the bar that comes up from the bottom strip, the
// pointer hidden over the picture) and the wheel.
#include "graphics/sprite_base.h"
#include "platform/input.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "save/options.h"
#include "script/backlog_ring.h"
#include "script/message_window.h"
#include "script/play_control.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "shell/input_state.h"
#include "shell/key_input.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"
#include "shell/menu_strings.h"
#include "shell/message_window_click.h"
#include "shell/mouse_input.h"
#include "shell/wait_timer.h"
#include "shell/wndproc.h"
#include "text/backlog_wnd.h"
#include "text/waku_bar.h"

namespace {

// Height of the strip, measured up from the bottom edge of the game picture, that brings the bar
// up.
constexpr int kStripHeight = 20;

void Call(void (*f)(int, int), int x, int y) {
  if (f != nullptr) f(x, y);
}

void StartClickWait() { SetWaitTimer(0, WaitReason::kClickWait, 100); }

// The click wait is started again because it is kept off while the bar hovers.
void HideHoverBar() {
  if (g_OptWakuBtnLock == 0) HideWindowButtons();
  g_HoverBarState = 0;
  StartClickWait();
}

// The move over the story's page: the click-wait icon, the bar coming up while the pointer is in
// the bottom strip and going when it leaves upwards, the buttons' highlight, the pointer.
void MoveOverPage(int x, int y) {
  // Tested without save checks, so moving the pointer does not look at the save file.
  const int code = HitWindowButton(x, y, false);
  // The code is stored in a byte, where a negative value such as -1 would turn into 255.
  g_LastHitCode = static_cast<uint8_t>(code > 0 ? code : HitCode::kNone);
  // No wait runs while the bar hovers. Otherwise one is started only if none is set, so that
  // steady movement does not keep restarting it.
  if (g_HoverBarState != 0) {
    if (g_WaitReason != WaitReason::kNone) SetWaitTimer(1, 0, 0);
  } else if (g_WaitReason == WaitReason::kNone) {
    StartClickWait();
  }
  // With a height of 600 and both offsets 0, the strip covers y from 580 to 599.
  const int64_t bottom = int64_t{plat::GameHeight()} + g_LetterboxY + g_WakuBarOffsetY;
  const int64_t strip = bottom - kStripHeight;
  // The state test makes this happen once per entry into the strip, not on each move within it.
  if (y >= strip && y < bottom && g_HoverBarState == 0) {
    SetWaitTimer(1, 0, 0);
    // With the lock option on, nothing is shown here, yet the hover state is still set, and clicks
    // and waits follow it.
    if (g_OptWakuBtnLock == 0) ShowWindowButtons();
    g_HoverBarState = 1;
  }
  HoverWakuBar(x, y);
  // Only leaving upwards takes the bar down; a point below the bottom edge keeps it.
  if (y < strip && g_HoverBarState != 0) HideHoverBar();
  if (g_OptCursorClear != 0 && g_MenuPopupOpen == 0) HidePointerOverPicture(y);
}

// Each mode passes the move to the screen that owns it. Modes not listed ignore it; message
// reading never gets here, as OnMouseMove handles it first.
void HoverScreen(int x, int y) {
  switch (g_GameMode) {
    case GameMode::kSelect: Call(g_InputLinks.choice_hover, x, y); return;
    case GameMode::kGallery:
    case GameMode::kSceneReplay: Call(g_InputLinks.list_hover, x, y); return;
    case GameMode::kMusicRoom: Call(g_InputLinks.music_room_hover, x, y); return;
    case GameMode::kPictureMenu: Call(g_InputLinks.picture_menu_hover, x, y); return;
    case GameMode::kMessageDialog: Call(g_InputLinks.modal_panel_hover, x, y); return;
    case GameMode::kLoadScreen:
    case GameMode::kSaveScreen: Call(g_InputLinks.save_load_hover, x, y); return;
    case GameMode::kTextEntry: Call(g_InputLinks.text_entry_hover, x, y); return;
    case GameMode::kSettings1: Call(g_InputLinks.settings1_hover, x, y); return;
    case GameMode::kSettings2: Call(g_InputLinks.settings2_hover, x, y); return;
    case GameMode::kBacklog:
      if (g_BacklogBusy == 0) Call(g_InputLinks.backlog_hover, x, y);
      return;
    case GameMode::kViewerButtons: Call(g_InputLinks.viewer_hover, x, y); return;
    case GameMode::kDropDown: Call(g_InputLinks.drop_list_hover, x, y); return;
    case GameMode::kBattleSelect: Call(g_InputLinks.battle_hover, x, y); return;
    default: return;
  }
}

// The move handler's re-entry byte: WndProc counts the moves that come in meanwhile.
class SuppressScope {
 public:
  SuppressScope() { g_SuppressCount = 1; }
  // Writes 0 instead of an earlier value, so the scope may be opened only while the count is 0,
  // which OnMouseMove checks first.
  ~SuppressScope() { g_SuppressCount = 0; }
  SuppressScope(const SuppressScope&) = delete;
  SuppressScope& operator=(const SuppressScope&) = delete;
};

}  // namespace

void HidePointerOverPicture(int y) {
  // The limit includes the letterbox: with the window at 400 and a letterbox of 60, y 459 hides
  // the pointer and 460 brings it back.
  if (y < int64_t{g_MsgWindowY} + g_LetterboxY) {
    // The pointer shown now (the window's own, set again by WndProc on this move) is the one kept.
    if (plat::IsCursorShown()) g_SavedCursor = kArrowCursor;
    plat::ShowCursor(false);
    g_CursorHidden = 1;
    return;
  }
  if (g_CursorHidden == 0) return;
  // A saved value of 0 means the pointer was not showing when it was hidden here, so it is not
  // turned on.
  if (g_SavedCursor != 0) plat::ShowCursor(true);
  g_SavedCursor = 0;
  g_CursorHidden = 0;
}

void OnMouseMove(uintptr_t, int x, int y) {
  if (g_SuppressCount != 0 || g_Busy != 0 || g_ActivationClick != 0 || g_InputBlocked != 0 ||
      g_RightGuard != 0 || g_Repainting != 0 || g_ImeKeyGuard != 0) {
    return;
  }
  const SuppressScope suppress;
  if (g_GameMode == GameMode::kReading) {
    // With the message window closed, moves in reading mode do nothing.
    if (MessageWindowOpen()) MoveOverPage(x, y);
    return;
  }
  HoverScreen(x, y);
}

void OnMouseWheel(int, int rotation, int, int) {
  // Comes before the guards, so even a turn that is then ignored takes the bar down.
  if (g_HoverBarState != 0) HideHoverBar();
  if (g_WheelGuard != 0 || g_InputBlocked != 0) return;
  const ReentryScope guard(&g_WheelGuard);
  switch (g_GameMode) {
    case GameMode::kLoadScreen:
    case GameMode::kSaveScreen: {
      if (rotation == 0 || g_InputLinks.save_load_key == nullptr) return;
      const bool grid = g_SaveLoadLayout != 0;
      // One key press per message, whatever the distance: 120 and 240 both give Left in the grid
      // layout or Up in the other, and negative turns give Right or Down.
      const int vk = rotation > 0 ? (grid ? plat::kVkLeft : plat::kVkUp) : (grid ? plat::kVkRight : plat::kVkDown);
      g_InputLinks.save_load_key(static_cast<uint32_t>(vk));
      return;
    }
    case GameMode::kBacklog:
      // The backlog gets the rotation itself, sign and size included.
      if (g_BacklogBusy == 0 && g_InputLinks.backlog_wheel != nullptr) g_InputLinks.backlog_wheel(rotation);
      return;
    case GameMode::kTextEntry: case GameMode::kMusicRoom: case GameMode::kGallery:
    case GameMode::kSceneReplay: case GameMode::kWindowHidden: case GameMode::kSettings1:
    case GameMode::kSettings2:
      return;
    default:
      break;
  }
  // With g_BacklogOn at 0 both directions are ignored, so the wheel does not advance the story
  // either.
  if (g_BacklogOn == 0 || g_Busy != 0) return;
  if (rotation > 0) {
    if (g_MenuItemMask == 0 && g_BacklogBusy == 0) {
      // Sent, not posted, so the rewind is handled while the wheel guard is still held and a turn
      // arriving during it is dropped.
      plat::SendMessage(plat::kMainWindow, plat::msg::kCommand, kCmdRewind, 0);
    }
  } else if (rotation < 0 && IsScriptAtMessage() != 0) {
    PostClick();  // toward the player: the story goes on
  }
}
