// The rewind command on a ring filled by hand: which record it goes back to, what it restores,
// the release it posts to start the replay, and every refusal, including hostile records.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "graphics/color_effects.h"
#include "platform/menu.h"
#include "save/options.h"
#include "script/cmd_screens.h"
#include "script/message_command.h"
#include "script/rewind_check.h"
#include "script/rewind_ring.h"
#include "script/rewind_scene.h"
#include "script/scene_layers.h"
#include "script_fixture.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"

namespace {

// Writes page records straight into g_RewindRing, calls RewindScene and reads the outcome from the
// interpreter's globals and the message queue. A successful rewind picks an earlier page, copies
// its state into the globals, sets the replay index one below it and posts a button release. Page
// builds a record that passes the checks, and the cases then spoil it or the state around it. The
// image must be loaded before the call, since a record's offset is checked against its size.
class RewindSceneTest : public ScriptTest {
 protected:
  // The base class goes first because it resets the platform and drops the image; the 4096 bytes
  // loaded after it make the offsets used below valid. The final drain discards messages that
  // set-up left in the queue.
  void SetUp() override {
    ScriptTest::SetUp();
    LoadBytes(std::vector<uint8_t>(4096, 0));
    RewindClearRing();
    ResetSceneRecords();
    g_ScreenHeight = 600;
    g_CommandRunning = 0;
    g_MenuItemMask = 0;
    g_InputBlocked = 0;
    g_ExtraMode = 0;
    g_OptExHsInvMsg = 0;
    g_ColorEffectCount = 0;
    std::memset(g_ColorEffects, 0, sizeof(g_ColorEffects));
    Drain();
  }
  void TearDown() override {
    RewindClearRing();
    ScriptTest::TearDown();
  }
  // A message page record at ring index i whose scene is the current one.
  static RewindSnapshot& Page(int i, uint32_t offset) {
    RewindSnapshot& r = g_RewindRing[i];
    r = RewindSnapshot{};
    r.script_offset = offset;
    r.type = RewindType::kMessage;
    CopySceneName(r.bg_name, g_BgName);
    for (int s = 0; s < 3; ++s) {
      CopySceneName(r.slot_name[s], g_SceneLayers[s].name);
      r.slot_pos[s] = g_SceneLayers[s].position;
    }
    // ResetSceneRecords leaves -1 in g_FullPicParam1 when there is no band picture; the 0 of a
    // cleared record would differ from the current scene.
    r.full_pic_param1 = -1;
    return r;
  }
  // The posted releases (x, y = -1) since the last drain.
  static int Drain() {
    int releases = 0;
    plat::Message m;
    while (plat::PeekMessage(&m, 0, 0, true)) {
      if (m.id == plat::msg::kLButtonUp && m.lparam == plat::MakeXY(-1, -1)) ++releases;
    }
    return releases;
  }
};

TEST_F(RewindSceneTest, GoesBackToThePreviousPageAndRestoresItsMessageState) {
  // Slot 39 is the current page. The search goes down from 38, passes the if and stops at 37, so
  // the older page in slot 36 must not be chosen.
  Page(36, 100);
  RewindSnapshot& target = Page(37, 200);
  target.item_count = 9;
  target.items_done = 4;
  target.resume_code = kResumeMessage;
  target.speaker = 2;
  target.effect_count = kRewindVoiceFlag | 3;  // a voiced page with three effects
  std::strcpy(target.effects[2].effect, "SEPIA");
  g_RewindRing[38].script_offset = 300;  // an if after the page: not a target
  g_RewindRing[38].type = RewindType::kIf;
  Page(39, 400);
  RewindScene();
  EXPECT_EQ(g_ScriptPc, 200u);
  EXPECT_EQ(g_MsgItemCount, 9u);
  EXPECT_EQ(g_MsgItemsDone, 4u);
  EXPECT_EQ(g_ResumeOp, kResumeMessage);
  EXPECT_EQ(g_Speaker, 2);
  EXPECT_EQ(g_ColorEffectCount, 3) << "the voice flag is not part of the count";
  EXPECT_STREQ(g_ColorEffects[2].effect, "SEPIA");
  EXPECT_EQ(g_RewindIndex, 36) << "the target's own command takes it first";
  EXPECT_EQ(g_ClickMarker, 2);
  EXPECT_EQ(Drain(), 1) << "one release starts the replay";
  EXPECT_EQ(g_CommandRunning, 0);
}

TEST_F(RewindSceneTest, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    std::function<void()> set;
    // True where the ring offers no page to go back to: the refusal then also disables the menu
    // item. A refusal for a passing state, such as auto mode or a running command, leaves the item
    // enabled.
    bool greyed;
  } cases[] = {
      {"fewer than two records", [] { RewindClearRing(); Page(39, 400); }, true},
      {"replay at position 0", [] { g_RewindIndex = 0; }, true},
      {"a wait other than the click wait", [] { g_WaitReason = WaitReason::kRunScript; }, false},
      {"skip", [] { g_ReadMode = 2; }, false},
      {"auto", [] { g_ReadMode = -2; }, false},
      {"busy", [] { g_Busy = 1; }, false},
      {"menu mask", [] { g_MenuItemMask = -1; }, false},
      {"another command runs", [] { g_CommandRunning = 1; }, false},
      {"only positive types below", [] { g_RewindRing[38].type = RewindType::kCall; }, true},
      {"an unanswered choice is no target", [] { g_RewindRing[38].type = RewindType::kChoicePending; }, true},
  };
  plat::SetMenuBar(LoadMainMenu());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This also drops the image, so LoadBytes has to follow it. It does not touch g_CommandRunning
    // or g_MenuItemMask, which the end of the loop clears instead.
    ResetScriptGlobals();
    LoadBytes(std::vector<uint8_t>(4096, 0));
    RewindClearRing();
    // Without the case's change these two pages would allow a rewind to record 38, so the refusal
    // comes from that change alone.
    Page(38, 300);
    Page(39, 400);
    plat::EnableMenuItem(kCmdRewind, true);
    g_ScriptPc = 77;
    c.set();
    const int32_t index = g_RewindIndex;
    RewindScene();
    EXPECT_EQ(g_ScriptPc, 77u);
    EXPECT_EQ(g_RewindIndex, index);
    EXPECT_EQ(Drain(), 0);
    EXPECT_EQ(!plat::IsMenuItemEnabled(kCmdRewind), c.greyed);
    g_CommandRunning = 0;
    g_MenuItemMask = 0;
  }
}

TEST_F(RewindSceneTest, HostileRecordsAreNoTarget) {
  struct Case {
    const char* what;
    // Breaks a limit of an otherwise valid page, for example offset 5000 in a 4096-byte image, 33
    // effects for 32 entries, a length of 9 for an 8-byte name, or a band at 900 on a screen 600
    // high.
    std::function<void(RewindSnapshot&)> spoil;
  } cases[] = {
      {"offset past the image", [](RewindSnapshot& r) { r.script_offset = 5000; }},
      {"resume code", [](RewindSnapshot& r) { r.resume_code = 13; }},
      {"items done above the count", [](RewindSnapshot& r) { r.items_done = 3, r.item_count = 2; }},
      {"speaker", [](RewindSnapshot& r) { r.speaker = 1000; }},
      {"speaker state", [](RewindSnapshot& r) { r.speaker_state = 5; }},
      {"effect count", [](RewindSnapshot& r) { r.effect_count = 33; }},
      {"effect name length", [](RewindSnapshot& r) { r.effects[0].length = 9; }},
      {"band outside the screen", [](RewindSnapshot& r) { r.full_pic_param1 = 900, r.full_pic_param2 = 10; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RewindClearRing();
    // The previous case left the index at 36. If it stayed, the search would start there as in a
    // replay and miss the pages above.
    g_RewindIndex = kRewindLive;
    Page(37, 100);
    c.spoil(Page(38, 300));
    Page(39, 400);
    RewindScene();
    EXPECT_EQ(g_ScriptPc, 100u) << "the search passes the bad record";
    EXPECT_EQ(g_RewindIndex, 36);
    Drain();
  }
}

TEST_F(RewindSceneTest, ExtrasReplayWithVoicedPagesOnlyFindsVoicedPages) {
  Page(36, 100).effect_count = kRewindVoiceFlag;
  Page(37, 200);
  Page(38, 300);
  Page(39, 400);
  g_ExtraMode = 3;
  g_OptExHsInvMsg = 1;
  RewindScene();
  EXPECT_EQ(g_ScriptPc, 100u);
  g_ExtraMode = 0;
  g_OptExHsInvMsg = 0;
}

TEST_F(RewindSceneTest, DuringAReplayItGoesBackFromTheReplayPosition) {
  Page(30, 100);
  Page(31, 200);
  for (int i = 32; i < 40; ++i) Page(i, 300 + i);
  // In live play the search starts below the newest record, in a replay below this index. From 32
  // the next page down is 31, so the index becomes 30 and the replay takes 31 again.
  g_RewindIndex = 32;  // replaying: record 32 was the last taken
  RewindScene();
  EXPECT_EQ(g_ScriptPc, 200u) << "the page before the one being replayed";
  EXPECT_EQ(g_RewindIndex, 30);
}

TEST_F(RewindSceneTest, LoadRepairsDepthCodesAndTheReplayPosition) {
  g_RewindRing[5].slot_pos[0] = 0;
  g_RewindRing[5].slot_pos[1] = 7;
  g_RewindRing[5].slot_pos[2] = 2;
  // 39 is repaired because no record follows it, while -1 further down is kept: it means that
  // record 0 is the next to take.
  for (int32_t bad : {-3, 39, 1000}) {
    g_RewindIndex = bad;
    RewindRepairRing();
    EXPECT_EQ(g_RewindIndex, kRewindLive) << bad;
  }
  g_RewindIndex = -1;
  RewindRepairRing();
  EXPECT_EQ(g_RewindIndex, -1);
  EXPECT_EQ(g_RewindRing[5].slot_pos[0], 3);
  EXPECT_EQ(g_RewindRing[5].slot_pos[1], 1);
  EXPECT_EQ(g_RewindRing[5].slot_pos[2], 2);
}

}  // namespace

namespace {

class RewindStepTest : public RewindSceneTest {
 protected:
  // Runs command 62 with operand n.
  void Step(uint16_t n) {
    LoadBytes({static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), 0, 0});
    g_ScriptPc = 0;
    // Command numbers start at 1 and the table at 0. The handler is called without the interpreter
    // loop, so the script position has to be at the operand, low byte first, and not at a command
    // code.
    g_CommandTable[62 - 1]();
  }
};

TEST_F(RewindStepTest, LiveStepsForceTheRedrawAndReplayStepsWalkTheRing) {
  struct Case { uint16_t n; int32_t redraw; } live[] = {{3, 3}, {13, 3}, {0, 0}};
  for (const Case& c : live) {
    g_ForceRedraw = -1;
    Step(c.n);
    EXPECT_EQ(g_ForceRedraw, c.redraw) << c.n;
  }
  for (int i = 30; i < 40; ++i) Page(i, 100 + i);
  g_RewindIndex = 33;
  g_ForceRedraw = -1;
  Step(0);
  EXPECT_EQ(g_RewindIndex, 33) << "0 does nothing in a replay";
  Step(2);
  EXPECT_EQ(g_RewindIndex, 34);
  EXPECT_EQ(g_ForceRedraw, -1) << "a replayed step only moves on";
}

TEST_F(RewindStepTest, AnUnansweredChoiceEndsTheReplayAndDropsWhatWasNotReplayed) {
  for (int i = 30; i < 40; ++i) Page(i, 100 + i);
  g_RewindRing[35].type = RewindType::kChoicePending;
  g_RewindIndex = 34;
  Step(1);
  EXPECT_EQ(g_RewindIndex, kRewindLive);
  EXPECT_EQ(g_ForceRedraw, 1) << "the live step follows";
  // Record 35 cannot be replayed, so records 0 to 34 move up five slots: 34 lands in 39 and 30 in
  // 35, and slots 0 to 4 become empty.
  EXPECT_EQ(g_RewindRing[39].script_offset, 134u) << "the last replayed record is the newest";
  EXPECT_EQ(g_RewindRing[35].script_offset, 130u);
  EXPECT_EQ(g_RewindRing[4].script_offset, 0u) << "five records dropped";
}

}  // namespace
