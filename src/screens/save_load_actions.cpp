// What the player does on the save and load screens: clicks by control, double clicks, keys,
// paging, activating a slot (saving with the overwrite question, loading), deleting, and the end
// of the comment entry.
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/input.h"
#include "platform/message.h"
#include "platform/msgbox.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "save/options.h"
#include "save/save_file.h"
#include "save/save_flow.h"
#include "screens/save_load.h"
#include "screens/save_load_layout.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/input_state.h"
#include "shell/key_input.h"
#include "shell/menu_resources.h"
#include "shell/menu_strings.h"
#include "shell/msg_box.h"

using namespace save_load_layout;

namespace {

// Turns clicks, double clicks and keys into a new selection, a new page, a save, a load or a
// delete. The input handlers meet in Select, ShowPage and Activate, which work on the shared
// selection, page base and slot summaries. Activate passes the slot to the save flow through
// g_Result. Loading can delete the screen inside Activate, so no member may be touched after a
// false result. Click also hands its caller a request code for what the screen cannot do itself,
// such as closing or changing layout.
constexpr int kQuickPage = 5;
constexpr char kOverwrite[] = "このスロットのセーブデータに上書きします。よろしいですか？";
constexpr char kNoSaveLeft[] = "セーブデータがありません。ロード画面を閉じます。";
constexpr char kLoadCaption[] = "ロード";

// The first record of the current bank; g_SavePageBase % kSaveBankSlots is the way back to a
// position within the bank.
int BankBase() { return SaveBank() * kSaveBankSlots; }

// Queued, so the click or key handler that asked has returned before the command acts.
void PostCommand(uint32_t id) { plat::PostMessage(plat::kMainWindow, plat::msg::kCommand, id, 0); }

bool AltHeld() { return (plat::GetKeyState(plat::kVkMenu) & 0x8000) != 0; }

// A month of 0 marks an empty slot. The unused second parameter is there to fit MoveSelection's
// callback.
bool UsedAt(int p, const void*) { return p >= 0 && p < kSaveBankSlots && g_SlotSummary[p].month != 0; }

bool AnyQuickSummary() {
  for (int p = 0; p < kQuickSaveRecords; ++p) {
    if (g_SlotSummary[p].month != 0) return true;
  }
  return false;
}

}  // namespace

int SaveLoadBase::Click(int32_t px, int32_t py) {
  // hit is the control under the point, clicked what the panel made of the click; they differ for
  // a toggle that is already on, which the tab and layout cases below rely on.
  const int hit = HitTest(px, py);
  const int clicked = Panel::Click(px, py);
  const int slots = SlotsPerPage();
  if (hit < 0) return 0;
  const bool load = g_SaveMode == 0;
  if (hit < slots) {
    Select(hit);
    return 0;
  }
  // Text areas are numbered after the thumbnails or cells: on the list, with 10 slots, control 13
  // is the text of slot 3.
  if (hit < 2 * slots) {
    const int p = hit - slots;
    Select(p);
    if (!load && g_SaveSelSlot == p) {
      // Noted before the entry opens, because CommitPendingSlot saves to the slot held here.
      m_pending = p;
      if (g_OpenCommentEntry != nullptr) g_OpenCommentEntry(m_layout == 0 ? p : -1, p);
    }
    return 0;
  }
  if (m_layout == 0 && hit >= kListTab0 && hit <= kListQuickTab) {
    if (clicked != hit) return 0;  // the tab of the page shown
    if (hit == kListQuickTab) {
      ShowPage(kQuickPage);
    } else {
      ShowPage(hit - kListTab0);
    }
    return 0;
  }
  if (m_layout == 1 && (hit == kGridSlotPage || hit == kGridQuickPage)) return QuickSwitch();
  switch (hit - Common(0)) {
    case kExecute:
      // The screen may be gone after this call, so the case returns at once.
      Activate(g_SaveSelSlot, By::kButton);
      return 0;
    case kDelete:
      return DeleteSelected();
    case kHelp:
      PostCommand(kCmdHelp);
      return 0;
    case kQuit:
      PostCommand(kCmdQuit);
      return 0;
    case kTitle:
      return -3;
    case kClose:
      return 2;
    case kListLayout:
    case kGridLayout:
      return clicked == hit ? -1 : 0;
    case kSaveButton:
      if (!load) {
        Activate(g_SaveSelSlot, By::kButton);
        return 0;
      }
      if (g_ScriptSwitch100 == 0) {
        // The click may have switched the toggle; this puts the buttons back to the state in
        // force.
        SetToggles();
        return 0;
      }
      g_GameMode = GameMode::kSaveScreen;
      // The save screen has no quick page, so the page base returns to the bank's first slot
      // before the swap.
      if (g_SavePageBase == kQuickPageBase) g_SavePageBase = BankBase();
      return -2;
    case kLoadButton:
      if (load) {
        Activate(g_SaveSelSlot, By::kButton);
        return 0;
      }
      if (!Available(Common(kLoadButton))) {
        SetToggles();
        return 0;
      }
      g_GameMode = GameMode::kLoadScreen;
      return -2;
    case kQuickSwitch:
      return QuickSwitch();
    default:
      return 0;
  }
}

int SaveLoadBase::QuickSwitch() {
  if (g_QuickSaveExists == 0) {
    SetToggles();
    return 0;
  }
  if (g_SavePageBase == kQuickPageBase) {
    const int first = FirstPageWithData();
    if (g_SaveMode == 0 && first < 0) {
      SetToggles();  // only quick saves: the quick page stays
      return 0;
    }
    // A negative first gets here only on the save screen, where an empty page can be shown.
    ShowPage(first < 0 ? 0 : first);
  } else {
    ShowPage(kQuickPage);
  }
  return 0;
}

void SaveLoadBase::OnDblClick(int32_t px, int32_t py) {
  const int hit = ClickButtonsOnly(px, py);
  const int slots = SlotsPerPage();
  if (hit < 0 || hit >= 2 * slots) return;
  if (hit >= slots && g_SaveMode != 0) return;
  // Thumbnail and text area lead to the same slot: with 10 slots, controls 4 and 14 both give 4.
  const int p = hit % slots;
  Select(p);
  Activate(p, By::kDoubleClick);
}

void SaveLoadBase::OnKey(uint32_t vk) {
  switch (vk) {
    case plat::kVkReturn:
      if (!AltHeld()) PostClick();
      return;
    case plat::kVkSpace:
      PostClick();
      return;
    case plat::kVkEscape:
      PostCommand(kCmdQuit);
      return;
    case plat::kVkPrior:
    case plat::kVkNext: {
      if (m_layout != 0) return;
      // With 50 slots to a bank and 10 to a page, a base of 70 gives 20 within the bank, page 2.
      const int page = g_SavePageBase == kQuickPageBase ? kQuickPage : (g_SavePageBase % kSaveBankSlots) / kListSlots;
      const int to = save_load_nav::NextPage(page, vk == plat::kVkNext ? 1 : -1, g_SaveMode == 0, g_PageHasData,
                                             g_QuickSaveExists != 0);
      // NextPage gives back the same page when there is no other to go to, and a rebuild would be
      // wasted.
      if (to != page) ShowPage(to);
      return;
    }
    case plat::kVkLeft:
    case plat::kVkUp:
    case plat::kVkRight:
    case plat::kVkDown:
      Select(save_load_nav::MoveSelection(m_layout, g_SaveSelSlot, vk, g_SaveMode == 0, &UsedAt, nullptr));
      return;
    default:
      return;
  }
}

bool SaveLoadBase::Activate(int p, By by) {
  if (p < 0 || p >= SlotsPerPage()) return true;
  const bool used = SlotUsed(p);
  // Quick page positions are not remembered, as they are not places in the slot bank.
  const bool remember = by == By::kButton && g_SavePageBase != kQuickPageBase;
  if (g_SaveMode == 0) {
    if (!used) return true;
    if (by == By::kDoubleClick) g_IgnoreNextRelease = 1;
    // The position within the bank: base 70 and slot 3 give 23.
    if (remember) g_SaveLoadLayout2 = g_SavePageBase % kSaveBankSlots + p;
    g_Result = static_cast<uint8_t>(p);
    g_Busy = 1;
    // Kept for comparison only; after the call below the object may be deleted, so the pointer is
    // not followed until the comparison has shown it is still the open screen.
    SaveLoadBase* self = this;
    CloseLoadScreen();  // deletes this screen once the record is known to be loadable
    if (OpenSaveLoadScreen() != self) return false;
    // The record was refused: the screen stays.
    g_Busy = 0;
    DrawAllSlots();
    Frame();
    return true;
  }
  if (used) {
    const std::string text = plat::Utf8ToCp932(kOverwrite);
    if (MsgBox(text.c_str(), g_Title != nullptr ? g_Title : "", plat::kMbYesNo | plat::kMbIconQuestion) !=
        plat::kIdYes) {
      // A No leaves the slot and the selection as they were; the screen still exists, hence true.
      return true;
    }
  }
  if (remember) g_SaveLoadLayout2 = g_SavePageBase % kSaveBankSlots + p;
  // Read before the save, which may be what makes loading possible.
  const bool loadWasOff = !Available(Common(kLoadButton));
  g_Busy = 1;
  g_Result = static_cast<uint8_t>(p);
  CloseSaveScreen();
  // Both are set, so that a later rebuild comes back to the slot just saved.
  g_SaveSelSlot = g_SaveSelSlotKept = p;
  if (g_SlotSummary[p].month != 0) {
    const int page = (g_SavePageBase % kSaveBankSlots) / SlotsPerPage();
    // A page's entry is its first used slot + 1, or 0 for none. Saving slot 2 lowers an entry of 6
    // to 3; saving slot 7 leaves it at 6.
    if (page >= 0 && page < kSavePagesMax && (g_PageHasData[page] == 0 || g_PageHasData[page] > p + 1)) {
      g_PageHasData[page] = p + 1;
    }
  }
  if (loadWasOff && g_ScriptSwitch70 != 0) {
    Build();  // the load button becomes usable
  } else {
    DrawSlot(p);
  }
  Frame();
  g_Busy = 0;
  return true;
}

// The page's data is read before Build draws from it; a page that cannot be opened returns early
// and the old one stays on screen.
void SaveLoadBase::ShowPage(int page) {
  if (page == kQuickPage) {
    if (g_QuickSaveExists == 0) return;
    g_SavePageBase = kQuickPageBase;
    ReadQuickSummaries();
  } else {
    if (page < 0 || page >= kSaveBankSlots / SlotsPerPage()) return;
    if (OpenSaveFile(1, BankBase() + page * SlotsPerPage()) < 0) return;
  }
  ResetHover();
  g_SaveBank2 = page;
  Build();
  Frame();
  const plat::GamePoint pt = plat::GetCursorPos();
  // The new controls appear under a resting cursor, so the hover is worked out now and not at the
  // next move.
  Hover(pt.x, pt.y);
}

int SaveLoadBase::DeleteSelected() {
  const int p = g_SaveSelSlot;
  if (!SlotUsed(p)) return 0;
  // Page and kind are worked out before the delete and the reopening, which can change the file
  // state they come from.
  const bool quickPage = g_SavePageBase == kQuickPageBase;
  const int per = SlotsPerPage();
  const int page = quickPage ? kQuickPage : (g_SavePageBase % kSaveBankSlots) / per;
  DeleteSlot(p);
  if (!quickPage) OpenSaveFile(1, g_SavePageBase);  // the page again, its scan and summaries
  if (g_SaveMode == 0) {
    int to = page;
    if (quickPage) {
      g_QuickSaveExists = static_cast<uint8_t>(IsQuickSaveHeaderValid());
      if (g_QuickSaveExists == 0 || !AnyQuickSummary()) {
        OpenSaveFile(1, BankBase());  // the slot file again (the quick delete closed it)
        to = FirstPageWithData();
      }
    } else if (g_PageHasData[page] == 0) {
      to = -1;
      // The nearest earlier page wins, then the nearest later one, then the quick page: with page
      // 2 emptied and data on 1 and 4, page 1 is shown.
      for (int k = page - 1; k >= 0 && to < 0; --k) {
        if (g_PageHasData[k] != 0) to = k;
      }
      for (int k = page + 1; k < kSaveBankSlots / per && to < 0; ++k) {
        if (g_PageHasData[k] != 0) to = k;
      }
      if (to < 0) {
        g_QuickSaveExists = static_cast<uint8_t>(IsQuickSaveHeaderValid());
        if (g_QuickSaveExists != 0) to = kQuickPage;
      }
    }
    if (to < 0) {
      const std::string text = plat::Utf8ToCp932(kNoSaveLeft);
      const std::string caption = plat::Utf8ToCp932(kLoadCaption);
      MsgBox(text.c_str(), caption.c_str(), plat::kMbOk | plat::kMbIconInformation);
      return 2;
    }
    if (to != page) {
      // ShowPage builds and draws by itself, so the rebuild below is only for staying on the page.
      ShowPage(to);
      return 0;
    }
  }
  Build();
  Frame();
  return 0;
}

void SaveLoadBase::CommitPendingSlot() {
  const int p = m_pending;
  m_pending = 0;
  // The buffer still holds the comment here and may be cleared only after the save has run.
  Activate(p, By::kComment);
  std::memset(g_PathBuf, 0, sizeof g_PathBuf);
}

void SaveLoadBase::ClearPendingSlot() {
  m_pending = 0;
  std::memset(g_PathBuf, 0, sizeof g_PathBuf);
  // The selected slot shows the buffer's text when it has no label of its own, so it is redrawn
  // once the buffer is empty.
  DrawSlot(g_SaveSelSlot);
}
