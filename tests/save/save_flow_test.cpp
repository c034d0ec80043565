// The save and load flow: the entry checks of the four commands, the quick save and the quick load,
// the re-arm after a load, a load screen left during a battle, and the gallery cell of a thumbnail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_rules.h"
#include "gamekit/save_writer.h"
#include "platform/codepage.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "save/save_fixture.h"
#include "save/save_flow.h"
#include "screens/extras_pages.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"
#include "shell/wait_timer.h"
#include "text/backlog_wnd.h"

namespace savetest {
namespace {

constexpr size_t H = sizeof kHeader - 1;

// Records the hook calls in order. The hooks are lambdas without captures, so what they write to
// has to be reachable from outside the test.
std::vector<std::string> g_calls;

// Puts every condition the entry checks look at into its passing state, so a test that changes one
// of them sees the effect of that one alone. Hooks into the screens and the battle start empty,
// and tests fill in those they want to watch.
class SaveFlowTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    // The window outlives a single test, so it is created once and then reused.
    if (!plat::MainWindowExists()) plat::CreateMainWindow("test", 800, 600, 0, 0);
    plat::SetMenuBar(LoadMainMenu());
    // A first argument of 1 stops the timer, and 0 starts it with the given reason and time.
    SetWaitTimer(1, WaitReason::kNone, 0);
    g_calls.clear();
    g_SaveFlowLinks = SaveFlowLinks{};
    g_BattleLinks = BattleLinks{};
    InstallSaveFlow();
    g_InputBlocked = 0;
    g_MenuItemMask = 0;
    g_Busy = 0;
    g_CommandRunning = 0;
    g_BacklogBusy = 0;
    g_ScriptSwitch100 = 1;
    g_ScriptSwitch70 = 1;
    g_ResumeOffset = 0;
    g_ResumeOp = 0;
    g_BattleState = 0;
    // Live means that no earlier page is being replayed; together with the cleared ring, there is
    // no page to go back to.
    g_RewindIndex = kRewindLive;
    std::memset(g_RewindRing, 0, sizeof g_RewindRing);
  }
  void TearDown() override {
    SetWaitTimer(1, WaitReason::kNone, 0);
    // The hooks write to this file's log, so they are taken out before the shared clean-up and
    // cannot carry over into the next test.
    g_LoadTearDown = nullptr;
    g_BattleLinks = BattleLinks{};
    SaveTest::TearDown();
  }
  fs::path QuickPath() { return dir_ / "SAVE" / "SaveData.QSV"; }
  // Variable 1 of each quick-save record, and its first message line.
  std::vector<int> QuickTags() {
    const Bytes q = ReadFileBytes(QuickPath());
    std::vector<int> tags;
    // Only whole records are read, and a missing file gives an empty list. The tag is put together
    // from its low and high byte.
    for (size_t at = H; at + kSaveRecordSize <= q.size(); at += kSaveRecordSize)
      tags.push_back(q[at + SaveOffset::kVars + 2] | q[at + SaveOffset::kVars + 3] << 8);
    return tags;
  }
  std::string QuickLine(int record, int line) {
    const Bytes q = ReadFileBytes(QuickPath());
    const char* p = reinterpret_cast<const char*>(q.data() + H + record * kSaveRecordSize +
                                                  SaveOffset::kMsgLines + line * kSaveMsgLineSize);
    // The length is bounded by the field, because a line that fills it has no closing zero.
    return std::string(p, strnlen(p, kSaveMsgLineSize));
  }
};

// ---- Entry checks ------------------------------------------------------------------------------

TEST_F(SaveFlowTest, EntryChecksByGameMode) {
  struct Row {
    uint8_t mode;
    bool save, load;  // save and quick save; load and quick load
  };
  const Row rows[] = {
      {0, true, true},   {1, false, false},  {2, true, true},    {4, false, false},
      {5, false, false}, {7, false, false},  {8, false, true},   {10, true, true},
      {11, true, true},  {16, false, false}, {18, false, false}, {22, false, false},
      {23, false, false}, {25, false, false}, {26, false, false}, {27, false, false},
      {29, true, true},
  };
  // Each mode is tried with all four commands. Save and quick save share one expected answer, load
  // and quick load the other; mode 8 is the row where the two differ.
  for (const Row& r : rows) {
    for (SaveLoadCommand c : {SaveLoadCommand::kSave, SaveLoadCommand::kLoad, SaveLoadCommand::kQuickSave,
                              SaveLoadCommand::kQuickLoad}) {
      g_GameMode = r.mode;
      // A quick load that passes marks the program busy, which would make the next command in the
      // table fail for the wrong reason.
      g_Busy = 0;
      const bool saving = c == SaveLoadCommand::kSave || c == SaveLoadCommand::kQuickSave;
      // Passing null says that the caller does not want to know whether a click wait was stopped.
      EXPECT_EQ(SaveLoadEntryPasses(c, nullptr), saving ? r.save : r.load)
          << "mode " << int(r.mode) << " command " << int(c);
    }
  }
}

TEST_F(SaveFlowTest, EntryChecksRefuseWhileSomethingElseRuns) {
  struct Row {
    const char* what;
    void (*set)();
  };
  const Row rows[] = {
      {"busy", [] { g_Busy = 1; }},
      {"a running command", [] { g_CommandRunning = 1; }},
      {"the backlog busy", [] { g_BacklogBusy = 1; }},
      {"input blocked alone", [] { g_InputBlocked = 1; }},
      {"menu mask alone", [] { g_MenuItemMask = -1; }},
      {"a file open", [] { OpenSaveFile(1, 0); }},
      {"the run timer", [] { SetWaitTimer(0, WaitReason::kRunScript, 100); }},
  };
  for (const Row& r : rows) {
    for (SaveLoadCommand c : {SaveLoadCommand::kSave, SaveLoadCommand::kLoad, SaveLoadCommand::kQuickSave,
                              SaveLoadCommand::kQuickLoad}) {
      // Starts afresh for each pair, so one obstacle is present at a time and nothing is left from
      // the row before.
      SetUp();
      r.set();
      EXPECT_FALSE(SaveLoadEntryPasses(c, nullptr)) << r.what << ", command " << int(c);
      // Undoes the rows that open a file or start a timer, before the next SetUp removes the
      // folder.
      CloseSaveFile();
      SetWaitTimer(1, WaitReason::kNone, 0);
    }
  }
  // Both input blocked and a menu mask: the odd pair passes.
  g_Busy = 0, g_CommandRunning = 0, g_BacklogBusy = 0;
  // Either flag refuses the command when it is set alone, as two rows above show, while the two
  // together let it through. A plain test of each flag by itself would break this.
  g_InputBlocked = 1, g_MenuItemMask = -1;
  EXPECT_TRUE(SaveLoadEntryPasses(SaveLoadCommand::kSave, nullptr));
  g_InputBlocked = 0, g_MenuItemMask = 0;
  // The switches: saving needs 100, loading 70.
  g_ScriptSwitch100 = 0;
  EXPECT_FALSE(SaveLoadEntryPasses(SaveLoadCommand::kQuickSave, nullptr));
  EXPECT_TRUE(SaveLoadEntryPasses(SaveLoadCommand::kQuickLoad, nullptr));
  // The quick load just above passed and set the busy flag, so it is cleared or the save check
  // below would be refused.
  g_Busy = 0;
  g_ScriptSwitch100 = 1, g_ScriptSwitch70 = 0;
  EXPECT_FALSE(SaveLoadEntryPasses(SaveLoadCommand::kLoad, nullptr));
  EXPECT_TRUE(SaveLoadEntryPasses(SaveLoadCommand::kSave, nullptr));
}

TEST_F(SaveFlowTest, EntryChecksStopTheTimersTheCommandMayStop) {
  struct Row {
    int32_t reason;
    SaveLoadCommand command;
    bool passes;
  };
  const Row rows[] = {
      {WaitReason::kClickWait, SaveLoadCommand::kQuickSave, true},
      {WaitReason::kClickWait, SaveLoadCommand::kLoad, true},
      {WaitReason::kCaret, SaveLoadCommand::kLoad, true},
      {WaitReason::kCaret, SaveLoadCommand::kSave, false},
      {WaitReason::kCaret, SaveLoadCommand::kQuickLoad, false},
      {WaitReason::kIdle, SaveLoadCommand::kQuickLoad, true},
      {WaitReason::kIdle, SaveLoadCommand::kSave, false},
  };
  for (const Row& r : rows) {
    SetUp();
    SetWaitTimer(0, r.reason, 100);
    g_GameMode = GameMode::kReading;
    // Starts as true so that the function has to write false itself when no click wait was
    // stopped.
    bool killed = true;
    EXPECT_EQ(SaveLoadEntryPasses(r.command, &killed), r.passes) << r.reason << " " << int(r.command);
    // A command that passes has stopped the timer, and a refused one must leave it running with
    // its reason unchanged.
    EXPECT_EQ(g_WaitReason, r.passes ? WaitReason::kNone : r.reason);
    // Reports a stopped click wait and no other kind. The caret and idle timers are stopped as
    // well when the command passes, but killed stays false for them.
    EXPECT_EQ(killed, r.passes && r.reason == WaitReason::kClickWait);
    if (r.command == SaveLoadCommand::kQuickLoad) {
      // Quick load claims the busy flag inside the check, and must not do so when it is refused.
      EXPECT_EQ(g_Busy, r.passes ? 1 : 0);
    }
    g_Busy = 0;
  }
}

// ---- Quick save ----------------------------------------------------------------------------------

TEST_F(SaveFlowTest, QuickSaveDuringAChoiceStoresAnEmptyPageAndKeepsTheLiveLines) {
  FillLiveState(1);
  g_BacklogBusy = 0;
  g_GameMode = GameMode::kSelect;
  // A resume offset other than zero, together with the select mode, makes this a save during a
  // choice.
  g_ResumeOffset = 0x40;
  g_ScriptVars[1] = 7;
  QuickSave();
  ASSERT_EQ(QuickTags(), std::vector<int>{7});
  // Every message line in the record is empty, though the live state had text in all of them.
  for (int line = 0; line < kSaveMsgLines; ++line) EXPECT_EQ(QuickLine(0, line), "") << line;
  // The lines were blanked just for the record, and the live page has its text back afterwards.
  EXPECT_STREQ(g_MsgLines[0], "line 0.1");
  EXPECT_EQ(g_Busy, 0);
  EXPECT_TRUE(plat::IsMenuItemEnabled(kCmdQuickLoad));
  // At a message the lines are kept, and the click wait comes back.
  g_ResumeOffset = 0;
  g_GameMode = GameMode::kReading;
  SetWaitTimer(0, WaitReason::kClickWait, 100);
  QuickSave();
  // The second save is appended as record 1, and with the state at a message its text is stored.
  EXPECT_EQ(QuickLine(1, 0), "line 0.1");
  // The check at the start stopped this timer, so the save has to start it again or the page would
  // no longer wait for a click.
  EXPECT_EQ(g_WaitReason, WaitReason::kClickWait);
  const Bytes q = ReadFileBytes(QuickPath());
  // The label is stored in code page 932 and ends with a zero, which is where the string made here
  // stops.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(q.data() + H + SaveOffset::kLabel)),
            plat::Utf8ToCp932("クイックセーブ"));
}

TEST_F(SaveFlowTest, TheEleventhQuickSaveLeavesTenAndAFailedOneLeavesTheFileWhole) {
  FillLiveState(2);
  g_BacklogBusy = 0;
  g_ResumeOffset = 0;
  for (int t = 1; t <= 11; ++t) {
    g_ScriptVars[1] = static_cast<uint16_t>(t);
    QuickSave();
  }
  // Ten records are the limit. The eleventh save drops the oldest, tag 1, and the others keep
  // their order with the newest last.
  EXPECT_EQ(QuickTags(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  const Bytes before = ReadFileBytes(QuickPath());
  // The ten good saves had enabled the item, so it is switched off here to see whether the failed
  // save turns it on again.
  plat::EnableMenuItem(kCmdQuickLoad, false);
  plat::headless::ResetMessageBoxes();
  plat::InjectFileFaultForTest(plat::FileFault::kFileWrite, plat::FileError::kNoSpace);
  g_ScriptVars[1] = 12;
  QuickSave();
  // All ten old records survive the failed write, including the oldest, which this save would have
  // dropped.
  EXPECT_EQ(ReadFileBytes(QuickPath()), before);
  EXPECT_EQ(TakeBoxes().size(), 1u) << "the player is told";
  EXPECT_FALSE(plat::IsMenuItemEnabled(kCmdQuickLoad)) << "no quick load offered for a failed save";
  EXPECT_EQ(g_Busy, 0);
}

TEST_F(SaveFlowTest, QuickSaveIsRefusedOnThePictureMenuWhereQuickLoadIsAllowed) {
  g_GameMode = GameMode::kPictureMenu;
  QuickSave();
  // The refusal comes before any file is created.
  EXPECT_FALSE(fs::exists(QuickPath()));
  EXPECT_TRUE(SaveLoadEntryPasses(SaveLoadCommand::kQuickLoad, nullptr));
}

// ---- Quick load and the re-arm -------------------------------------------------------------------

TEST_F(SaveFlowTest, QuickLoadAsksWithTheNewestDateAndLoadsOnlyOnYes) {
  std::vector<Bytes> records;
  for (uint16_t t : {21, 22, 23}) {
    Bytes r = gamekit::LoadableSaveRecord(t);
    // The date is a row of 16-bit words: year, month, day, hour, minute. The minute is the fifth,
    // 8 bytes in, and it is set to the tag so that the question shows which record it describes.
    r[SaveOffset::kDate + 8] = static_cast<uint8_t>(t);  // the minute
    records.push_back(r);
  }
  WriteFileBytes(QuickPath(), gamekit::QuickSaveFile(kHeader, records));
  g_LoadTearDown = [] { g_calls.push_back("tear down"); };
  g_ScriptVars[1] = 5;
  plat::headless::QueueMessageBoxAnswer(7);  // No
  QuickLoad();
  std::vector<std::string> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The question shows minute 23, from the last record, which is the newest.
  EXPECT_NE(boxes[0].find(":23"), std::string::npos) << boxes[0];
  EXPECT_EQ(g_ScriptVars[1], 5);
  // After No, neither the variables nor the running scene have been touched.
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(g_Busy, 0);

  plat::headless::QueueMessageBoxAnswer(6);  // Yes
  QuickLoad();
  EXPECT_EQ(g_ScriptVars[1], 23);
  // One tear-down for one accepted load, and none from the refused question before it.
  EXPECT_EQ(g_calls, std::vector<std::string>{"tear down"});
  EXPECT_EQ(g_WaitReason, WaitReason::kClickWait) << "the record stands at a message";
  EXPECT_EQ(g_Busy, 0);
}

TEST_F(SaveFlowTest, ADamagedQuickSaveTearsNothingDown) {
  Bytes r = gamekit::LoadableSaveRecord(9);
  // The record is otherwise loadable; this one depth is beyond what the checks accept.
  r[SaveOffset::kCallDepth] = 200;  // refused by the checks
  WriteFileBytes(QuickPath(), gamekit::QuickSaveFile(kHeader, {r}));
  g_LoadTearDown = [] { g_calls.push_back("tear down"); };
  g_ScriptVars[1] = 5;
  SetWaitTimer(0, WaitReason::kClickWait, 100);
  plat::headless::QueueMessageBoxAnswer(6);
  QuickLoad();
  EXPECT_EQ(TakeBoxes().size(), 2u) << "the question, then the damaged-data message";
  // The record is checked before the scene is torn down. In the other order, a bad record would
  // leave the player with neither the old scene nor a new one.
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(g_ScriptVars[1], 5);
  // Stopped for the question and started again after the failure, so the page goes on as before.
  EXPECT_EQ(g_WaitReason, WaitReason::kClickWait) << "the page's click wait back";
}

TEST_F(SaveFlowTest, TheReArmAfterALoad) {
  struct Row {
    const char* what;
    uint32_t resume;
    int32_t rewind_index;
    int recorded;  // ring entry given a script offset, -1 none
    bool rewind_item;
    int32_t reason;
    uint32_t resume_after;
  };
  // Going back needs a recorded entry before the current one. Live play stands on the newest
  // entry, so that one does not count but kRewindNewest - 1 does; in a replay at 5, entry 4 is
  // enough, and at 0 nothing comes before.
  const Row rows[] = {
      {"live, an earlier page", 0, kRewindLive, kRewindNewest - 1, true, WaitReason::kClickWait, 0},
      {"live, only the newest", 80, kRewindLive, kRewindNewest, false, WaitReason::kClickWait, 80},
      {"replay at 5, 4 recorded", 0, 5, 4, true, WaitReason::kClickWait, 0},
      {"replay at 0", 0, 0, 0, false, WaitReason::kClickWait, 0},
      {"in a choice", 111, kRewindLive, -1, false, WaitReason::kRunScript, 0},
      {"in a timed choice", 204, kRewindLive, -1, false, WaitReason::kRunScript, 0},
      {"at a resting point", 92, kRewindLive, -1, false, WaitReason::kRunScript, 92},
  };
  for (const Row& r : rows) {
    SetUp();
    // Starts switched off, so an enabled item can only come from the re-arm.
    plat::EnableMenuItem(kCmdRewind, false);
    g_ResumeOp = r.resume;
    g_RewindIndex = r.rewind_index;
    if (r.recorded >= 0) g_RewindRing[r.recorded].script_offset = 100;
    g_GameMode = GameMode::kSelect;
    // The load that leads here holds the busy flag, and the re-arm has to release it when it ends
    // in a click wait.
    g_Busy = 1;
    ReArmAfterLoad();
    EXPECT_EQ(plat::IsMenuItemEnabled(kCmdRewind), r.rewind_item) << r.what;
    EXPECT_EQ(g_WaitReason, r.reason) << r.what;
    // The two choice rows are cleared to 0 while 80 and 92 are kept, so the re-arm consumes the
    // resume op for choices alone.
    EXPECT_EQ(g_ResumeOp, r.resume_after) << r.what;
    if (r.resume == 111 || r.resume == 204) {
      // The mode before the wait is set to reading, although the game was in select mode, for the
      // script to run on from.
      EXPECT_EQ(g_GameModeBeforeWait, GameMode::kReading) << r.what;
    }
    if (r.reason == WaitReason::kClickWait) {
      EXPECT_EQ(g_Busy, 0) << r.what;
    }
    SetWaitTimer(1, WaitReason::kNone, 0);
  }
}

TEST_F(SaveFlowTest, ALoadScreenLeftInABattleBringsThePanelsBack) {
  g_BattleLinks.create_hp_bar = [](int32_t hp, int32_t max) {
    g_calls.push_back("hp bar " + std::to_string(hp) + "/" + std::to_string(max));
  };
  g_BattleLinks.open_select_panel = [] { g_calls.push_back("action panel"); };
  // The HP bar comes back in both modes, but the action panel returns only when the battle was
  // waiting for a choice of action.
  for (uint8_t mode : {GameMode::kReading, GameMode::kBattleSelect}) {
    g_calls.clear();
    g_BattleState = 3;
    g_BattleHp = 40, g_BattleHpMax = 90;
    g_GameMode = GameMode::kLoadScreen;
    g_GameModeSaved = mode;
    // Result 99 means that the screen was left without choosing a slot.
    g_Result = 99;
    CloseLoadScreen();
    std::vector<std::string> want;
    if (mode == GameMode::kBattleSelect) want.push_back("action panel");
    // The panel is expected before the bar, and the comparison below checks this order as well as
    // the calls.
    want.push_back("hp bar 40/90");
    EXPECT_EQ(g_calls, want) << int(mode);
    EXPECT_EQ(g_GameMode, mode);
    EXPECT_EQ(g_Busy, 0);
  }
  g_BattleState = 0;
}

// ---- The screens opened and closed ---------------------------------------------------------------

TEST_F(SaveFlowTest, TheSaveScreenOpensSavesAndClosesBackToThePage) {
  // Without a screen to show, the command does nothing.
  OpenSaveScreen();
  EXPECT_EQ(g_GameMode, GameMode::kReading);
  // Nothing was opened, so a command without a screen cannot leave the save file held open.
  EXPECT_EQ(g_SaveFileKind, 0);

  // Logs the two arguments, layout and save mode; \"screen 0 1\" below is the first layout opened
  // for saving.
  g_SaveFlowLinks.create_screen = [](int layout, int save_mode) {
    g_calls.push_back("screen " + std::to_string(layout) + " " + std::to_string(save_mode));
  };
  FillLiveState(3);
  g_BacklogBusy = 0;
  g_ResumeOffset = 0;
  g_GameMode = GameMode::kReading;
  g_Speaker = 6;
  std::strcpy(g_PathBuf, "old comment");
  OpenSaveScreen();
  EXPECT_EQ(g_calls, std::vector<std::string>{"screen 0 1"});
  EXPECT_EQ(g_GameMode, GameMode::kSaveScreen);
  EXPECT_EQ(g_GameModeSaved, GameMode::kReading);
  EXPECT_EQ(g_SaveMode, 1);
  EXPECT_EQ(g_SaveFileKind, 1);
  // It was 6 before the screen opened, and closing the screen must bring that back.
  EXPECT_EQ(g_Speaker, 0) << "kept aside";
  // The old comment is emptied so that it does not become the label of the next save by mistake.
  EXPECT_STREQ(g_PathBuf, "");
  EXPECT_EQ(g_Busy, 0);

  // A slot chosen: saved, the screen stays.
  std::strcpy(g_PathBuf, "note");
  // A result below 99 is the chosen entry on the page, here slot 3 on page 0.
  g_Result = 3;
  CloseSaveScreen();
  EXPECT_EQ(g_SaveFileKind, 1);
  EXPECT_EQ(g_SlotSummary[3].month != 0, true);
  EXPECT_STREQ(g_SlotSummary[3].label, "note");
  const Bytes slots = ReadFileBytes(dir_ / "SAVE" / "SaveData.SAV");
  // Checks that the file reaches the end of record 3 before a byte of it is read below; an
  // assertion is used so that a short file stops the test.
  ASSERT_GE(slots.size(), H + 4 * kSaveRecordSize);
  // Variable 1 is 3 + 3 = 6 from FillLiveState(3), so the record on disk is this save.
  EXPECT_EQ(slots[H + 3 * kSaveRecordSize + SaveOffset::kVars + 2], g_ScriptVars[1] & 0xFF);
  EXPECT_EQ(g_Busy, 1) << "until the screen has drawn the slot";
  g_Busy = 0;

  // Left: the page back with its speaker and click wait, the file closed.
  g_Result = 99;
  g_ScriptPc = 0x20;
  g_ResumeOp = 80;
  CloseSaveScreen();
  // The mode kept in g_GameModeSaved when the screen opened is put back, and the file is closed
  // along with the screen.
  EXPECT_EQ(g_GameMode, GameMode::kReading);
  EXPECT_EQ(g_SaveFileKind, 0);
  EXPECT_EQ(g_Speaker, 6);
  EXPECT_EQ(g_WaitReason, WaitReason::kClickWait);
  EXPECT_EQ(g_Busy, 0);
}

// ---- Thumbnails ----------------------------------------------------------------------------------

TEST_F(SaveFlowTest, GalleryCellsAreLookedUpWithinBounds) {
  BuildGalleryStart();
  // These counts are shared by the whole program, so they are kept here and put back at the end.
  const uint8_t kept[3] = {g_GalleryCounts[0], g_GalleryCounts[1], g_GalleryCounts[2]};
  // The entries serve as the first group of each page, giving pages that start at groups 0, 25 and
  // 50.
  g_GalleryCounts[0] = 0, g_GalleryCounts[1] = 25, g_GalleryCounts[2] = 50;
  struct Row {
    int index;
    bool found;
    int page, x, y;
  };
  const int last = kGalleryPictureTotal - 1;
  // Group 26 is the second cell of page 2: 26 - 25 = 1, so x is 120 and y is 0.
  const int group26 = g_GalleryStart[26];
  // A page has five cells to a row, each 120 wide and 144 high. Group 7 is column 7 % 5 = 2 and
  // row 7 / 5 = 1, so it lies at 240, 144. The last picture is in group 73: 73 - 50 = 23, column 3
  // and row 4, so 360, 576.
  const Row rows[] = {
      {0, true, 1, 0, 0},
      {g_GalleryStart[7], true, 1, 2 * 120, 1 * 144},
      {group26, true, 2, 120, 0},
      {last, true, 3, (73 - 50) % 5 * 120, (73 - 50) / 5 * 144},
      {kGalleryPictureTotal, false, 0, 0, 0},  // the list's extra entry has no group
      {-1, false, 0, 0, 0},
  };
  for (const Row& r : rows) {
    int page = 0, x = -1, y = -1;
    EXPECT_EQ(GalleryCellOf(r.index, &page, &x, &y), r.found) << r.index;
    // When the lookup fails, only its result is checked and not the three outputs.
    if (!r.found) continue;
    EXPECT_EQ(page, r.page) << r.index;
    EXPECT_EQ(x, r.x) << r.index;
    EXPECT_EQ(y, r.y) << r.index;
  }
  // Page starts that are not rising leave the later pages out rather than placing cells below 0.
  g_GalleryCounts[1] = 0, g_GalleryCounts[2] = 0;
  int page = 0, x = 0, y = 0;
  ASSERT_TRUE(GalleryCellOf(g_GalleryStart[30], &page, &x, &y));
  // With all three starts at 0, group 30 stays on page 1 and is placed on row 30 / 5 = 6, at y =
  // 864.
  EXPECT_EQ(page, 1);
  EXPECT_EQ(y, 30 / 5 * 144);
  for (int k = 0; k < 3; ++k) g_GalleryCounts[k] = kept[k];
}

TEST_F(SaveFlowTest, TheNameLengthFollowsTheLeaf) {
  struct Row {
    const char* bg;
    int n;
  };
  // The length depends on the first letter after the last backslash, 7 for U and 6 for B.
  // \"U\\B01\" gives 6 although its folder begins with U, and \"EV\\U01\" gives 7 although its
  // leaf is shorter than that.
  for (const Row& r : {Row{"U0101", 7}, Row{"B0101", 6}, Row{"EV\\U01", 7}, Row{"U\\B01", 6}}) {
    CopySceneName(g_BgName, r.bg);
    EXPECT_EQ(GetCgNameLength(), r.n) << r.bg;
  }
}

}  // namespace
}  // namespace savetest
