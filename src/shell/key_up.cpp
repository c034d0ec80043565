// Keys going up: the skip key's release, the digits of the choices, the picture menu and the
// battle, the screens' keys and the keys every other mode shares.
#include "graphics/gfx_engine.h"
#include "platform/input.h"
#include "platform/queue.h"
#include "save/options.h"
#include "save/save_file.h"
#include "script/backlog_ring.h"
#include "script/cmd_choice.h"
#include "script/menu_items.h"
#include "script/play_control.h"
#include "script/rewind_ring.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "shell/input_state.h"
#include "shell/key_input.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"
#include "shell/wndproc.h"
#include "text/backlog_wnd.h"

namespace {

// Bounds the scan of g_ChoiceEnabled; DigitOfKey's highest answer, 10, can still name the last
// choice.
constexpr int kChoices = 10;

bool AltHeld() { return (plat::GetKeyState(plat::kVkMenu) & 0x8000) != 0; }
// Enter with Alt down is left out because Alt+Enter is a menu shortcut and must not advance the
// story as well.
bool IsEnter(uint32_t vk) { return vk == plat::kVkReturn && !AltHeld(); }

void SendCommand(uint32_t id) { plat::SendMessage(plat::kMainWindow, plat::msg::kCommand, id, 0); }
void PostQuitCommand() { plat::PostMessage(plat::kMainWindow, plat::msg::kCommand, kCmdQuit, 0); }

bool BacklogFree() { return g_BacklogOn != 0 && g_BacklogBusy == 0; }

// g_ImeKeyGuard is the key-up handler's re-entry byte while it runs.
class KeyUpScope {
 public:
  // The destructor writes 0 rather than the value it found, so a scope may be made only when
  // g_ImeKeyGuard is 0; OnKeyUp tests that first.
  KeyUpScope() { g_ImeKeyGuard = 1; }
  ~KeyUpScope() { g_ImeKeyGuard = 0; }
  KeyUpScope(const KeyUpScope&) = delete;
  KeyUpScope& operator=(const KeyUpScope&) = delete;
};

// The n-th enabled choice (n from 1), -1 when there is none.
int NthEnabledChoice(int n) {
  // n is counted down on enabled entries only. With choices 0, 2 and 5 enabled and n 2, entry 0
  // brings n to 1, entry 2 brings it to 0, and 2 is returned.
  for (int i = 0; i < kChoices; ++i) {
    if (g_ChoiceEnabled[i] != 0 && --n == 0) return i;
  }
  return -1;
}

void ChoiceKey(uint32_t vk) {
  if (const int n = DigitOfKey(vk); n != 0) {
    const int choice = NthEnabledChoice(n);
    if (choice < 0) return;
    // The answer is one-based, so index 2 gives 3. It is stored before the resume because the
    // script goes on inside that call.
    g_Result = static_cast<uint8_t>(choice + 1);
    g_ScriptResume(ResumeTag::kChoiceKey);
    return;
  }
  if (vk == plat::kVkBack || vk == plat::kVkUp) {
    if (BacklogFree()) SendCommand(kCmdRewind);
  } else if (IsEnter(vk) || vk == plat::kVkSpace) {
    PostClick();
  } else if (vk == plat::kVkEscape) {
    PostQuitCommand();
  }
}

void PictureMenuKey(uint32_t vk) {
  if (vk == plat::kVkEscape) {
    PostQuitCommand();
    return;
  }
  const int n = DigitOfKey(vk);
  // DigitOfKey's 10 is refused, so keys reach items 0 to 8. Unlike in ChoiceKey, the digit is the
  // item's fixed position: a disabled item is not skipped over, its key just does nothing.
  if (n < 1 || n > 9) return;
  if (g_InputLinks.picture_menu_item_enabled == nullptr || !g_InputLinks.picture_menu_item_enabled(n - 1)) return;
  g_Result = static_cast<uint8_t>(n);
  g_ScriptResume(ResumeTag::kPictureMenuKey);
}

void TextEntryKey(uint32_t vk) {
  if (g_InputLinks.text_entry_key_up == nullptr) return;
  const int r = g_InputLinks.text_entry_key_up(vk);
  if (r >= 0) return;
  // The text has to be taken while the dialog still exists, so this comes before
  // text_entry_delete; the save is committed only after the dialog is gone and the menu items are
  // updated. A cancel (-1) drops the pending slot instead.
  const bool entered = r == -2;
  if (entered) {
    if (g_InputLinks.text_entry_take_text != nullptr) g_InputLinks.text_entry_take_text();
  } else if (r == -1 && g_InputLinks.save_load_clear_pending_slot != nullptr) {
    g_InputLinks.save_load_clear_pending_slot();
  }
  if (g_InputLinks.text_entry_delete != nullptr) g_InputLinks.text_entry_delete();
  UpdateMenuItems();
  if (entered && g_InputLinks.save_load_commit_named_save != nullptr) {
    g_InputLinks.save_load_commit_named_save();
  } else {
    // When no save is committed, a frame is drawn here so that the picture appears without the
    // deleted dialog.
    GfxRenderFrame();
  }
}

// The keys every other mode shares. While the interpreter runs only Enter, Space and Esc act
// (unless the backlog records and nothing holds the input).
void CommonKey(uint32_t vk) {
  const uint8_t mode = g_GameMode;
  // With g_Busy, g_BacklogOn and g_InputBlocked all 1, reading mode makes held and few true, and
  // the arrows do nothing. In the hidden-window mode held is false, so few is false and they still
  // act.
  const bool held = g_InputBlocked != 0 && mode != GameMode::kWindowHidden && mode != GameMode::kMessageDialog;
  const bool few = g_Busy != 0 && (g_BacklogOn == 0 || held);
  if (IsEnter(vk) || vk == plat::kVkSpace) {
    PostClick();
    return;
  }
  if (vk == plat::kVkEscape) {
    PostQuitCommand();
    return;
  }
  if (few) return;
  const bool backlog = mode == GameMode::kBacklog;
  switch (vk) {
    case plat::kVkBack:
    case plat::kVkUp:
      if (!backlog && BacklogFree()) SendCommand(kCmdRewind);
      return;
    case plat::kVkLeft:
      if (!backlog) HideWindowCmd();
      return;
    case plat::kVkRight:
      if (!backlog) AutoModeCmd();
      return;
    case plat::kVkDown:
      // A replay goes one step on, as a click at (0, 0).
      if (RewindReplaying() && g_Busy == 0 && !backlog) {
        g_ClickMarker = ClickMarker::kKeyboard;
        plat::SendMessage(plat::kMainWindow, plat::msg::kLButtonUp, 0, plat::MakeXY(0, 0));
      }
      return;
    case plat::kVkF1:
      if (mode == GameMode::kSettings1 || mode == GameMode::kSettings2) OpenHelp();
      return;
    default:
      return;
  }
}

}  // namespace

int DigitOfKey(uint32_t vk) {
  // The number row's virtual keys equal the characters '1' to '9', so the subtraction gives the
  // digit directly.
  if (vk >= '1' && vk <= '9') return static_cast<int>(vk - '0');
  if (vk >= plat::kVkNumpad0 + 1 && vk <= plat::kVkNumpad0 + 9) return static_cast<int>(vk - plat::kVkNumpad0);
  if (vk == '0' || vk == plat::kVkNumpad0 || vk == plat::kVkMultiply) return 10;
  return 0;
}

void PostClick() {
  // The marker is set before the message is posted, so that the release handler finds it when the
  // message arrives.
  g_ClickMarker = ClickMarker::kKeyboard;
  plat::PostMessage(plat::kMainWindow, plat::msg::kLButtonUp, 0, plat::MakeXY(-1, -1));
}

void OnKeyUp(uint32_t vk, uint32_t, uint32_t) {
  const uint8_t mode = g_GameMode;
  // While g_SaveFileKind is not 0, only the load, save and text-entry modes get keys. An Esc
  // dropped here or by the next test leaves g_InputValue unchanged.
  if (g_SaveFileKind != 0 && mode != GameMode::kLoadScreen && mode != GameMode::kSaveScreen &&
      mode != GameMode::kTextEntry) {
    return;
  }
  if (g_ImeKeyGuard != 0) return;  // also the Enter or Esc that ended an input-method string
  // Held until the function returns, g_ScriptResume included: a key release that arrives while the
  // script runs from here is dropped by the test above, and SkipKeyDown returns early too.
  const KeyUpScope running;
  if (vk == plat::kVkEscape) g_InputValue = 1;
  switch (mode) {
    case GameMode::kReading:
      // With g_SkipKeyHeld at 0 or 2 the release goes to CommonKey like that of other keys. A
      // release put off by OnKeyDown comes back here with g_KeyDownGuard 0, and so reaches
      // SyncSoundAfterSkip.
      if (vk == static_cast<uint32_t>(g_OptSkipKey) && g_SkipKeyHeld == 1) {
        if (g_KeyDownGuard == 1) {
          g_KeyDownGuard = 2;  // OnKeyDown runs: it takes the release at its end
        } else {
          SyncSoundAfterSkip();
        }
        return;
      }
      CommonKey(vk);
      return;
    case GameMode::kSelect:
      ChoiceKey(vk);
      return;
    case GameMode::kPictureMenu:
      PictureMenuKey(vk);
      return;
    case GameMode::kLoadScreen:
    case GameMode::kSaveScreen:
      if (vk == plat::kVkF1) OpenHelp();
      // F1 is passed on to the screen as well, after the help has been opened.
      if (g_InputLinks.save_load_key != nullptr) g_InputLinks.save_load_key(vk);
      return;
    case GameMode::kTextEntry:
      TextEntryKey(vk);
      return;
    case GameMode::kBattleSelect:
      if (g_InputLinks.battle_key != nullptr) {
        // An action of 0 leaves g_Result alone and the script waiting.
        if (const int action = g_InputLinks.battle_key(vk); action != 0) {
          g_Result = static_cast<uint8_t>(action);
          g_ScriptResume(ResumeTag::kBattleKey);
        }
      }
      return;
    default:
      CommonKey(vk);
      return;
  }
}
