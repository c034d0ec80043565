// The quick load: the newest quick save, after the player's answer.
#include <cstdio>

#include "graphics/gfx_engine.h"
#include "platform/codepage.h"
#include "save/save_file.h"
#include "save/save_flow.h"
#include "shell/game_state.h"
#include "shell/menu_commands.h"
#include "shell/menu_strings.h"
#include "shell/msg_box.h"
#include "shell/wait_timer.h"

namespace {

constexpr char kQuickLoadAsk[] = "%sのクイックセーブデータをロードしますか？";
constexpr uint32_t kYesNo = 4;  // MB_YESNO
constexpr int kYes = 6;         // IDYES

const char* Title() { return g_Title != nullptr ? g_Title : ""; }

// A quick load that loads nothing gives the click wait back to the page it stopped.
void EndQuickLoad(bool killed) {
  g_Busy = 0;
  EnableMenuBar(1);
  if (killed) SetWaitTimer(0, WaitReason::kClickWait, 100);
}

}  // namespace

void QuickLoad() {
  bool killed = false;
  if (!SaveLoadEntryPasses(SaveLoadCommand::kQuickLoad, &killed)) return;
  g_Busy = 1;
  EnableMenuBar(0);
  if (g_Gfx != nullptr) g_Gfx->MakeThumbnail(nullptr);
  for (SaveSlotSummary& s : g_SlotSummary) s = SaveSlotSummary{-1, 0, 0, 0, 0, 0, {}, {}};
  ReadQuickSummaries();
  int newest = -1;
  for (int i = 0; i < kQuickSaveRecords; ++i) {
    if (g_SlotSummary[i].month != 0) newest = i;
  }
  if (newest < 0) {
    EndQuickLoad(killed);
    return;
  }
  const SaveSlotSummary& s = g_SlotSummary[newest];
  char date[64];
  std::snprintf(date, sizeof date, "%04d/%02d/%02d %02d:%02d", s.year, s.month, s.day, s.hour,
                s.minute);
  char text[160];
  std::snprintf(text, sizeof text, kQuickLoadAsk, date);
  if (MsgBox(plat::Utf8ToCp932(text).c_str(), Title(), kYesNo) != kYes) {
    EndQuickLoad(killed);
    return;
  }
  EnableMenuBar(0);
  // The record is read and checked first; the tear-down runs only for a loadable one.
  if (!QuickLoadSlot(newest)) {
    EndQuickLoad(killed);
    return;
  }
  ReArmAfterLoad();
}
