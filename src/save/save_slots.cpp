// Saving into, loading from and emptying the slots of the slot file, and its thumbnails.
#include <cstring>
#include <memory>
#include <vector>

#include "platform/menu.h"
#include "save/save_file.h"
#include "save/save_file_internal.h"
#include "save/save_flow.h"
#include "save/save_messages.h"
#include "script/command.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/input_state.h"
#include "shell/menu_resources.h"
#include "shell/sound_calls.h"
#include "shell/wait_timer.h"
#include "sound/sound_control.h"
#include "script/play_control.h"

using namespace save_file;

namespace {

// Moves whole records between the open slot file and the running game, and keeps the summaries of
// the page shown in step. Work on a numbered slot first checks the number and the open file, then
// calls ReplayJournal before it touches a record. LoadSlot reads and checks the record completely
// before it tears the running game down, and only then calls BeforeLoad and ApplySaveState.
constexpr uint32_t kResumeTimedInput = 175;

bool SlotNumberOk(int n) { return n >= 0 && n < kSaveSlotRecords; }

bool SlotFileOpen() { return g_SaveFileKind == 1 && g_SaveFile.IsOpen(); }

// The summary of slot n when it is on the page shown.
SaveSlotSummary* SummaryOf(int n) {
  // While the quick page is up no numbered slot counts as shown, so SaveToSlot leaves the
  // summaries alone.
  if (g_SavePageBase == kQuickPageBase) return nullptr;
  // With a page base of 20, slot 23 gives entry 3, while slot 19 gives -1 and so no summary.
  const int i = n - g_SavePageBase;
  return i >= 0 && i < kSaveBankSlots ? &g_SlotSummary[i] : nullptr;
}

bool ModeIn(uint8_t mode, std::initializer_list<uint8_t> modes) {
  for (uint8_t m : modes) {
    if (m == mode) return true;
  }
  return false;
}

}  // namespace

namespace save_file {

void BeforeLoad(bool quick) {
  StopVoice();
  for (int channel = 0; channel < 3; ++channel) StopSoundChannel(channel);
  g_BgmNo = g_BgmLoops = g_SeNo = g_SeLoops = g_VseNo = g_VseLoops = 0;
  if (g_ResumeOp == kResumeTimedInput || (quick && g_ResumeOp == 0)) SetWaitTimer(1, WaitReason::kNone, 0);
  const uint8_t mode = g_GameModeSaved;
  if (ModeIn(mode, {0, 2, 11})) {
    if (g_ScriptSwitch100 != 0) {
      plat::EnableMenuItem(kCmdSave, true);
      plat::EnableMenuItem(kCmdQuickSave, true);
    }
    if (g_ScriptSwitch70 != 0) plat::EnableMenuItem(kCmdLoad, true);
  }
  if (g_ScriptSwitch143 != 0 && ModeIn(mode, {0, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 18, 24}))
    plat::EnableMenuItem(kCmdSkip, true);
  // With switch 100 off, both save items are enabled whatever the mode and the switch is turned
  // on; with it on, only the mode test above enables them.
  if (g_ScriptSwitch100 == 0) {
    plat::EnableMenuItem(kCmdSave, true);
    plat::EnableMenuItem(kCmdQuickSave, true);
    g_ScriptSwitch100 = 1;
  }
}

}  // namespace save_file

bool SaveToSlot(int n) {
  if (!SlotNumberOk(n) || !SlotFileOpen() || !SaveRecordSizeMatches()) return false;
  ReplayJournal();
  std::vector<uint8_t> record(kSaveRecordSize);
  DataSave(SaveDateNow(), g_PathBuf, record.data());
  const plat::FileError e = WriteSlotRecord(n, record.data());
  if (e != plat::FileError::kNone) {
    TellSaveWriteFailed(e);
    return false;
  }
  // Read back from the file, not taken from the buffer, so the page shows what was stored.
  if (SaveSlotSummary* s = SummaryOf(n)) {
    ReadSummaryAt(g_SaveFile, RecordOffset(n), s);
  }
  return true;
}

bool LoadSlot(int r) {
  if (!SlotNumberOk(r) || !SlotFileOpen()) return false;
  ReplayJournal();
  std::vector<uint8_t> record(kSaveRecordSize);
  const plat::FileError e = ReadZeroFilled(g_SaveFile, RecordOffset(r), record.data(), record.size());
  const uint8_t* month = record.data() + SaveOffset::kDate + 2;
  // The month lies two bytes into the date, after the year. An empty slot returns quietly with the
  // file still open, while a failed read or a refused record closes it.
  if (e == plat::FileError::kNone && month[0] == 0 && month[1] == 0) return false;  // an empty slot
  std::unique_ptr<SaveState> s;
  if (e == plat::FileError::kNone) s = ReadLoadableRecord(record.data(), record.size());
  else TellSaveDamaged();
  if (s == nullptr) {
    CloseSaveFile();
    return false;
  }
  // From here the running game is given up, so nothing that can refuse the record may move below
  // this line.
  if (g_LoadTearDown != nullptr) g_LoadTearDown();
  BeforeLoad(false);
  ApplySaveState(*s);
  CloseSaveFile();
  return true;
}

// The result points to one shared buffer that the next call overwrites. A failed read gives a
// zeroed picture; only a bad number or a closed file gives null.
const uint8_t* ReadSlotThumbnail(int n) {
  if (!SlotNumberOk(n) || !SlotFileOpen()) return nullptr;
  ReplayJournal();
  if (ReadZeroFilled(g_SaveFile, RecordOffset(n), g_SlotThumbnail, kSaveThumbSize) != plat::FileError::kNone)
    std::memset(g_SlotThumbnail, 0, kSaveThumbSize);
  return g_SlotThumbnail;
}

// Takes the position on the page shown, not a slot number.
void DeleteSlot(int i) {
  if (i < 0 || i >= kSaveBankSlots) return;
  if (g_SavePageBase == kQuickPageBase) {
    if (g_SaveFileKind != 0) CloseSaveFile();
    RewriteQuickSaveFile(i, nullptr);
    ReadQuickSummaries();
    return;
  }
  const int r = g_SavePageBase + i;
  if (!SlotNumberOk(r) || !SlotFileOpen()) return;
  ReplayJournal();
  // Emptying means writing zeros: the month becomes 0, which LoadSlot takes for an empty slot.
  std::vector<uint8_t> zeros(kSaveRecordSize, 0);
  const plat::FileError e = WriteSlotRecord(r, zeros.data());
  if (e != plat::FileError::kNone) {
    TellSaveWriteFailed(e);
    return;
  }
  ClearSummary(&g_SlotSummary[i]);
}
