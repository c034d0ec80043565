// The menu commands over the real menu model, the real timer and the headless window: which game
// states allow a command, the disable flags the menu and the button bar follow, the guards of the
// reading and settings commands, the dispatch by id and the screenshot's file name.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/menu.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "screens/config_page1.h"
#include "screens/settings_links.h"
#include "save/options.h"
#include "save/save_flow.h"
#include "script/backlog_ring.h"
#include "script/cmd_settings.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/menu_items.h"
#include "script/message_state.h"
#include "script/play_control.h"
#include "script/rewind_ring.h"
#include "script/rewind_scene.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"
#include "shell/msg_box.h"
#include "shell/startup.h"
#include "shell/wait_timer.h"
#include "shell/wndproc.h"
#include "text/backlog_wnd.h"

namespace {

std::vector<std::string> g_calls;
// The answer the fixture gives for the save file check. The cases use -1 for no save file, 0 for a
// file without a quick save and 1 for both present.
int g_save_check = 1;

// Matches whole entries only. Message boxes are logged with their text after "box:", so tests look
// for those by prefix or substring instead.
bool Called(const std::string& name) {
  for (const std::string& c : g_calls) {
    if (c == name) return true;
  }
  return false;
}

}  // namespace

// The screens and flows these commands open, recorded.
void QuickLoad() { g_calls.push_back("quickload"); }
void RewindScene() { g_calls.push_back("rewind"); }
void ShowBacklog() { g_calls.push_back("backlog"); }
// Returns 1 at once, so a command that shows a box runs on to its end without waiting for an
// answer.
int MsgBox(const char* text, const char*, uint32_t) {
  g_calls.push_back(std::string("box:") + text);
  return 1;
}

namespace {

namespace hl = plat::headless;

// Fixture that puts the globals read by the commands into one permissive state: reading mode,
// nothing busy, every script switch on, a full save file and earlier pages to rewind to. A test
// then changes just the values it is about, so a refusal can be traced to that change.
class MenuCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::Reset();
    plat::ResetMenus();
    ASSERT_TRUE(plat::CreateMainWindow("menu", 800, 600, 0, 0));
    g_MainWnd = plat::kMainWindow;
    // The real main menu is attached because tests ask the menu model which items and popups are
    // enabled or present.
    plat::SetMenuBar(LoadMainMenu());
    g_calls.clear();
    g_save_check = 1;
    // The lambda reads g_save_check when it is called, so a test can change the answer after SetUp
    // without installing the link again.
    g_InputLinks.check_save_file = [] { return g_save_check; };
    g_GameMode = GameMode::kReading;
    g_Busy = 0;
    g_WaitReason = WaitReason::kNone;
    g_InputBlocked = 0;
    g_MenuItemMask = 0;
    g_CommandRunning = 0;
    g_HoverBarState = 0;
    g_ReadMode = 0;
    g_ReadSkip = 0;
    g_MsgReadState = 0;
    g_OptMidoku = 0;
    g_EffectState = 0;
    g_ResumeOp = 0;
    g_ScriptSwitch100 = g_ScriptSwitch70 = g_ScriptSwitch143 = 1;
    g_FileAccessSwitch = g_HideAllowed = 1;
    g_BacklogOn = 1;
    g_RewindIndex = kRewindLive;
    // A zero script_offset marks a slot without a page. Filling the whole ring keeps rewind
    // enabled until a test clears the slot that counts.
    for (RewindSnapshot& r : g_RewindRing) r.script_offset = 100;  // earlier pages exist
  }
  void TearDown() override {
    DeleteSettingsScreens();  // a screen a test opened must not refuse the next test's
    // Stops a wait that the test left running, so its reason cannot make the next test's commands
    // refuse.
    SetWaitTimer(1, 0, 0);
    g_InputLinks = InputLinks{};
    plat::DestroyMainWindow();
    g_MainWnd = 0;
    plat::ResetMenus();
    g_GameMode = GameMode::kReading;
  }
  // The synthetic clicks posted to the window.
  static int PostedClicks() {
    // Counting also empties the queue: each message is removed, but just the button releases at
    // (-1, -1) add one. Tests therefore call this and ignore the result to drop old messages
    // before the step they measure.
    int n = 0;
    plat::Message m;
    while (plat::PeekMessage(&m, 0, 0, true)) n += m.id == plat::msg::kLButtonUp && m.lparam == plat::MakeXY(-1, -1);
    return n;
  }
};

TEST_F(MenuCommandsTest, EachBlockingListHoldsItsModes) {
  const std::set<int> reading = {1, 4, 5, 7, 8, 16, 18, 22, 23, 25, 26, 28};
  std::set<int> hide = reading;
  // Mode 18 is the hidden window. The hide list leaves it out because the hide command still has
  // work there: it posts the click that shows the window again.
  hide.erase(18);
  const std::set<int> screens = {1, 16, 18, 22, 23, 25, 26, 28};
  const std::set<int> help = {18, 25, 26};
  // The position in this array is the list number given to IsCommandBlocked, so the order matters.
  // Lists 0, 1 and 3 hold the same modes, as do 4, 5 and 6.
  const std::set<int> lists[kBlockLists] = {reading, reading, hide, reading, screens, screens, screens, help};
  // Runs through every value of the 8-bit mode, so a mode wrongly added to a list fails just as a
  // missing one does.
  for (int mode = 0; mode < 256; ++mode) {
    g_GameMode = static_cast<uint8_t>(mode);
    for (int i = 0; i < kBlockLists; ++i) {
      EXPECT_EQ(IsCommandBlocked(i), lists[i].count(mode) != 0 ? 1 : 0) << "list " << i << " mode " << mode;
    }
    // A list number just below or just above the valid range must answer 0, meaning not blocked.
    EXPECT_EQ(IsCommandBlocked(-1), 0);
    EXPECT_EQ(IsCommandBlocked(kBlockLists), 0);
  }
}

TEST_F(MenuCommandsTest, DisableFlagsFollowModeSaveFileScriptValuesBacklogAndRewind) {
  using namespace MenuFlag;
  // The defaults describe plain reading with everything allowed, so a row names only what differs
  // from that. The set off holds the flags expected to be 1; all others must be 0.
  struct Case {
    const char* what;
    uint8_t mode = GameMode::kReading;
    int save_check = 1;
    uint32_t resume = 0;
    int v34 = 1, v70 = 1, v75 = 1, v100 = 1, v143 = 1;
    int backlog = 1;
    bool earlier_page = true;
    std::set<int> off;
  };
  // kBmp is in every row, since no state here enables it. The save check works in steps: -1 turns
  // off load and quick load, 0 only quick load. With resume 69 the check is skipped, so even -1
  // leaves both enabled.
  const std::vector<Case> cases = {
      {.what = "plain reading", .off = {kBmp}},
      {.what = "no save file", .save_check = -1, .off = {kBmp, kLoad, kQuickLoad}},
      {.what = "no quick save", .save_check = 0, .off = {kBmp, kQuickLoad}},
      {.what = "the script's load waits: no check", .save_check = -1, .resume = 69, .off = {kBmp}},
      {.what = "gallery", .mode = 5,
       .off = {kBmp, kSkip, kAuto, kHide, kLoad, kSave, kQuickSave, kQuickLoad, kRewind}},
      {.what = "hidden window", .mode = 18,
       .off = {kBmp, kSkip, kAuto, kHide, kLoad, kSave, kQuickSave, kQuickLoad, kRewind}},
      {.what = "picture menu", .mode = 8, .off = {kBmp, kQuickSave, kSave, kHide, kRewind, kSkip, kAuto}},
      {.what = "backlog", .mode = 25,
       .off = {kBmp, kQuickSave, kSave, kHide, kRewind, kLoad, kQuickLoad, kSkip, kAuto}},
      {.what = "choice", .mode = 11, .off = {kBmp, kSkip, kAuto}},
      {.what = "resting point", .mode = 2, .off = {kBmp, kRewind, kSkip, kAuto, kHide}},
      {.what = "file access off", .v34 = 0,
       .off = {kBmp, kBackToStart, kBackToMenu, kLoad, kSave, kQuickSave, kQuickLoad, kQuit}},
      {.what = "saving off", .v100 = 0, .off = {kBmp, kSave, kQuickSave}},
      {.what = "loading off", .v70 = 0, .off = {kBmp, kLoad, kQuickLoad}},
      {.what = "skipping off", .v143 = 0, .off = {kBmp, kSkip}},
      {.what = "hiding off", .v75 = 0, .off = {kBmp, kHide}},
      {.what = "backlog recording off", .backlog = 0, .off = {kBmp, kRewind}},
      {.what = "no earlier page", .earlier_page = false, .off = {kBmp, kRewind}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_GameMode = c.mode;
    g_save_check = c.save_check;
    g_ResumeOp = c.resume;
    g_FileAccessSwitch = c.v34;
    g_ScriptSwitch70 = static_cast<uint8_t>(c.v70);
    g_HideAllowed = c.v75;
    g_ScriptSwitch100 = static_cast<uint8_t>(c.v100);
    g_ScriptSwitch143 = static_cast<uint8_t>(c.v143);
    g_BacklogOn = c.backlog;
    // At the live position the slot just before the newest one decides whether rewind has a page
    // to go to; offset 0 there turns kRewind off.
    g_RewindRing[kRewindNewest - 1].script_offset = c.earlier_page ? 100 : 0;
    int32_t flags[kMenuFlagCount];
    GetMenuDisableFlags(flags);
    for (int i = 0; i < kMenuFlagCount; ++i) EXPECT_EQ(flags[i], c.off.count(i) != 0 ? 1 : 0) << "flag " << i;
  }
}

// During a replay the slot before the replayed one decides. Index 10 looks at slot 9: offset 100
// enables rewind, 0 disables it. Index 0 has no slot before it, so rewind is off whatever the ring
// holds.
TEST_F(MenuCommandsTest, ARewindReplayReachesAnEarlierPageOnlyWhenOneIsRecordedBeforeIt) {
  struct Case {
    int32_t index;
    uint32_t before;
    int32_t off;
  } cases[] = {{10, 100, 0}, {10, 0, 1}, {0, 100, 1}};
  for (const Case& c : cases) {
    g_RewindIndex = c.index;
    // The condition keeps index 0 from writing in front of the ring.
    if (c.index > 0) g_RewindRing[c.index - 1].script_offset = c.before;
    int32_t flags[kMenuFlagCount];
    GetMenuDisableFlags(flags);
    EXPECT_EQ(flags[MenuFlag::kRewind], c.off) << c.index;
  }
  g_RewindIndex = kRewindLive;
}

TEST_F(MenuCommandsTest, MenuItemsGreyByTheirFlagsAndQuickLoadFollowsItsOwn) {
  g_ScriptSwitch100 = 0;
  // With answer 0, load stays enabled while quick load is grey, which shows that the two items are
  // set separately.
  g_save_check = 0;  // a save file without a quick save
  UpdateMenuItems();
  EXPECT_EQ(g_MenuBarEnabled, 1);
  EXPECT_FALSE(plat::IsMenuItemEnabled(kCmdSave));
  EXPECT_FALSE(plat::IsMenuItemEnabled(kCmdQuickSave));
  EXPECT_TRUE(plat::IsMenuItemEnabled(kCmdLoad));
  EXPECT_FALSE(plat::IsMenuItemEnabled(kCmdQuickLoad)) << "the load items do not re-enable it";
  g_ScriptSwitch100 = 1;
  // Without file access the whole file popup greys, not just its items, and the options popup is
  // untouched. Switching it back on must undo this at the next update.
  g_FileAccessSwitch = 0;
  UpdateMenuItems();
  EXPECT_FALSE(plat::IsMenuEnabled(0)) << "file menu";
  EXPECT_TRUE(plat::IsMenuEnabled(2)) << "options menu";
  g_FileAccessSwitch = 1;
  UpdateMenuItems();
  EXPECT_TRUE(plat::IsMenuEnabled(0));
  EXPECT_TRUE(plat::IsMenuItemEnabled(kCmdSave));
}

TEST_F(MenuCommandsTest, SettingsScreensRefuseOnScreensWhileBusyAndUnderOtherReasons) {
  // Reasons differ in effect: a click wait or an idle timeout gives way to the screen, while the
  // script's own timed wait refuses it.
  struct Case {
    const char* what;
    uint8_t mode;
    uint8_t busy;
    int32_t reason;
    uint8_t running;
    bool opens;
  } cases[] = {
      {"reading", 0, 0, WaitReason::kNone, 0, true},
      {"click wait", 0, 0, WaitReason::kClickWait, 0, true},
      {"idle timeout", 8, 0, WaitReason::kIdle, 0, true},
      {"load screen", 1, 0, WaitReason::kNone, 0, false},
      {"busy", 0, 1, WaitReason::kNone, 0, false},
      {"the script's timed wait", 0, 0, WaitReason::kRunScript, 0, false},
      {"a command runs", 0, 0, WaitReason::kNone, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_calls.clear();
    g_GameMode = c.mode;
    g_Busy = c.busy;
    g_CommandRunning = c.running;
    if (c.reason != WaitReason::kNone) SetWaitTimer(0, c.reason, 100);
    // Set again after the timer call, so that the case's mode is what the command sees whatever
    // starting the wait did to it.
    g_GameMode = c.mode;
    OpenConfigPage1();
    EXPECT_EQ(g_ConfigPage1 != nullptr, c.opens);
    CloseSettingsScreen();
    if (c.opens) {
      EXPECT_EQ(g_WaitReason, WaitReason::kNone) << "the click wait or idle timeout is killed";
      EXPECT_EQ(g_Busy, 0);
    }
    // A refused case leaves its timer running; without this the script's wait would carry over
    // into the next case.
    SetWaitTimer(1, 0, 0);
  }
}

TEST_F(MenuCommandsTest, SettingsScreen2WithoutDirectSoundPointsToTheDesktopVolume) {
  g_OptDsNoUse = 1;
  OpenConfigPage2();
  ASSERT_EQ(g_calls.size(), 1u);
  // rfind with start position 0 can match only at the beginning, so this tests for the prefix.
  EXPECT_EQ(g_calls[0].rfind("box:", 0), 0u);
  EXPECT_NE(g_calls[0].find("DirectSound"), std::string::npos);
  EXPECT_EQ(g_Busy, 0);
  g_calls.clear();
  // With DirectSound in use the box has no reason to appear, so the empty log shows that the mode
  // check refuses silently.
  g_OptDsNoUse = 0;
  g_GameMode = GameMode::kLoadScreen;
  OpenConfigPage2();
  EXPECT_TRUE(g_calls.empty()) << "refused in the load screen";
  g_OptDsNoUse = 0;
}

TEST_F(MenuCommandsTest, AMaskedCommandRunsOnlyUnderTheClickHandlersGuard) {
  // A mask of -1 alone refuses. Together with g_InputBlocked, which is set while the click handler
  // runs, the same mask lets the command through.
  g_MenuItemMask = -1;
  OpenConfigPage1();
  EXPECT_EQ(g_ConfigPage1, nullptr) << "the mask without the click handler's guard refuses";
  g_InputBlocked = 1;
  OpenConfigPage1();
  EXPECT_NE(g_ConfigPage1, nullptr);
  CloseSettingsScreen();
  EXPECT_EQ(g_MenuBarEnabled, 1) << "the menu state ended";
}

TEST_F(MenuCommandsTest, SkipNeedsTextThatMayBeSkipped) {
  // The script stands at a message: skip, when it may, posts the click that goes on.
  static const uint8_t image[16] = {};
  // Gives the skip command a script position to work from: a blank image, an offset inside its 16
  // bytes and a resume op that stands for a message.
  ScriptSetImage(image, sizeof image);
  ScriptJump(4);
  g_ResumeOp = 80;
  // Any one of the three values is enough to allow skipping; only the row with all of them 0
  // refuses, leaving read mode 0 and no click.
  struct Case {
    const char* what;
    int32_t midoku;
    uint8_t read_skip, read_state;
    bool skips;
  } cases[] = {
      {"unread text, MIDOKU off", 0, 0, 0, false},
      {"unread text, MIDOKU on", 1, 0, 0, true},
      {"read text", 0, 0, 1, true},
      {"read text skipped by KIDOKU", 0, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_OptMidoku = c.midoku;
    g_ReadSkip = c.read_skip;
    g_MsgReadState = c.read_state;
    g_ReadMode = 0;
    g_CommandRunning = 0;
    PostedClicks();
    OnCommand(kCmdSkip, 0);
    // The running flag must be down again after a refusal too, or each later command would be
    // refused.
    EXPECT_EQ(g_CommandRunning, 0);
    EXPECT_EQ(g_ReadMode, c.skips ? 2 : 0);
    EXPECT_EQ(PostedClicks(), c.skips ? 1 : 0);
  }
  ScriptSetImage(nullptr, 0);
}

// Effect state 21 means a page is being typed and 22 asks for it to finish. SetUp leaves the text
// unread with MIDOKU off, so skip ends the typing even where it could not skip the text.
TEST_F(MenuCommandsTest, AutoAndSkipFinishTheTypingAndTakeTheirMode) {
  g_EffectState = 21;
  AutoModeCmd();
  EXPECT_EQ(g_EffectState, 22);
  g_EffectState = 21;
  g_ReadMode = 0;
  SkipModeCmd();
  EXPECT_EQ(g_EffectState, 22);
  EXPECT_EQ(g_CommandRunning, 0);
}

TEST_F(MenuCommandsTest, ACommandWhileTheBarHoversHidesItFirst) {
  g_HoverBarState = 1;
  g_OptWakuBtnLock = 1;  // a locked bar stays; only the hover state ends
  AutoModeCmd();
  EXPECT_EQ(g_HoverBarState, 0);
  // SetUp left no wait running, so this reason shows that the command went on to start the click
  // wait after ending the hover.
  EXPECT_EQ(g_WaitReason, WaitReason::kClickWait);
  g_OptWakuBtnLock = 0;
}

TEST_F(MenuCommandsTest, HideTakesTheWindowAwayAndAClickBringsItBack) {
  // Started so that the check for kNone below proves that hiding ends a running click wait.
  SetWaitTimer(0, WaitReason::kClickWait, 100);
  HideWindowCmd();
  EXPECT_EQ(g_GameMode, GameMode::kWindowHidden);
  // The mode from before hiding is kept here, because g_GameMode itself now says hidden.
  EXPECT_EQ(g_GameModeSaved, GameMode::kReading);
  EXPECT_EQ(g_WaitReason, WaitReason::kNone);
  EXPECT_EQ(g_MenuBarEnabled, 0);
  PostedClicks();
  HideWindowCmd();
  EXPECT_EQ(PostedClicks(), 1) << "hidden: the command posts the click that shows it again";
  g_GameMode = GameMode::kPictureMenu;
  HideWindowCmd();
  EXPECT_EQ(g_GameMode, GameMode::kPictureMenu) << "only reading and the choices hide";
}

TEST_F(MenuCommandsTest, CommandsGoToTheirFunctionsByIdAndTheRewindItemByBacklogType) {
  struct Case {
    uint32_t id;
    int32_t backlog_type;
    const char* call;
  } cases[] = {{kCmdQuickLoad, 0, "quickload"}, {kCmdRewind, 0, "rewind"}, {kCmdRewind, 1, "backlog"}};
  for (const Case& c : cases) {
    g_calls.clear();
    g_OptBacklogType = c.backlog_type;
    // The high word is 1, as Windows sends it for an accelerator, so the dispatch has to go by the
    // low word alone.
    EXPECT_EQ(OnCommand(c.id | (1u << 16), 0), 0);
    EXPECT_TRUE(Called(c.call)) << c.id;
  }
  g_OptBacklogType = 0;
  g_ActivationClick = 1;
  OnCommand(kCmdShowParams, 0);
  EXPECT_EQ(g_ActivationClick, 0);
}

TEST_F(MenuCommandsTest, ScreenshotNamesSkipEmptySlotsAndRefuseNamesThatLeaveTheFolder) {
  // A name joins the background and the slots in order and leaves out "NULL": BG01, CH_A, NULL,
  // CH_B gives BG01CH_ACH_B. Names with "..", a slash, a backslash or a colon are refused, since
  // they could point outside the BMP folder.
  struct Case {
    const char* bg;
    const char* slots[3];
    const char* name;  // nullptr: refused
    bool single;
  } cases[] = {
      {"BG01", {"NULL", "NULL", "NULL"}, "BMP\\BG01.BMP", false},
      {"BG01", {"CH_A", "NULL", "CH_B"}, "BMP\\BG01CH_ACH_B.BMP", false},
      {"", {"NULL", "NULL", "NULL"}, "BMP\\.BMP", true},
      {"..", {"NULL", "NULL", "NULL"}, nullptr, false},
      {"BG01", {"a\\b", "NULL", "NULL"}, nullptr, false},
      {"BG01", {"NULL", "x/y", "NULL"}, nullptr, false},
      {"C:BG", {"NULL", "NULL", "NULL"}, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bg);
    CopySceneName(g_BgName, c.bg);
    for (int i = 0; i < 3; ++i) CopySceneName(g_SceneLayers[i].name, c.slots[i]);
    // Starts non-empty, so the comparison with "" proves that a refusal clears the buffer.
    char out[128] = "x";
    bool single = false;
    const bool ok = BuildScreenshotName(out, sizeof out, &single);
    EXPECT_EQ(ok, c.name != nullptr);
    EXPECT_STREQ(out, c.name != nullptr ? c.name : "");
    if (ok) {
      EXPECT_EQ(single, c.single);
    }
  }
  // A name field without its terminator is taken up to its 16 bytes.
  std::memset(g_BgName, 'A', kSceneNameSize);
  for (int i = 0; i < 3; ++i) CopySceneName(g_SceneLayers[i].name, "NULL");
  char out[128];
  bool single = false;
  ASSERT_TRUE(BuildScreenshotName(out, sizeof out, &single));
  EXPECT_EQ(std::string(out), "BMP\\" + std::string(kSceneNameSize, 'A') + ".BMP");
  // The full name takes 4 + 16 + 4 = 24 characters and a terminator, so 8 bytes must be refused
  // rather than filled with a cut name.
  EXPECT_FALSE(BuildScreenshotName(out, 8, &single)) << "a name that does not fit";
}

TEST_F(MenuCommandsTest, AScreenshotThatCannotBeMadeSaysWhy) {
  // Uses a background name that the name builder refuses, so SaveBmp has to stop at the message
  // box.
  CopySceneName(g_BgName, "..");
  SaveBmp();
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_NE(g_calls[0].find("BMP"), std::string::npos);
  EXPECT_EQ(g_QuitAsking, 0);
}

}  // namespace

namespace {

TEST_F(MenuCommandsTest, TheFullScreenSwitchWaitsForTheScriptsTimerAndRunsMaskedUnderTheClickGuard) {
  g_FullScreen = 0;
  SetWaitTimer(0, WaitReason::kRunScript, 100);  // a timed wait of the script
  ToggleFullScreen();
  EXPECT_EQ(g_FullScreen, 0) << "Alt+Enter during reason 1 does nothing";
  SetWaitTimer(1, 0, 0);
  g_InputBlocked = 1;  // the click handler runs
  ToggleFullScreen();
  EXPECT_EQ(g_FullScreen, 0);
  // The guard alone refused just before; adding the mask is the only change, and now the switch
  // goes through.
  g_MenuItemMask = -1;  // ... for a settings screen that switches
  ToggleFullScreen();
  EXPECT_EQ(g_FullScreen, 1);
  EXPECT_TRUE(plat::IsFullScreen());
  EXPECT_FALSE(plat::HasMenuBar());
  EXPECT_EQ(g_Busy, 0);
  EXPECT_EQ(g_FullScreenSwitching, 0);
  // Guard and mask are still set, so the way back to the window runs under the same conditions.
  ToggleFullScreen();
  EXPECT_EQ(g_FullScreen, 0);
  EXPECT_TRUE(plat::HasMenuBar());
  EXPECT_FALSE(plat::IsMenuItemPresent(kCmdToggleHal));
  g_GameMode = GameMode::kSaveScreen;
  ToggleFullScreen();
  // Guard and mask would still let the switch through, so it is the mode alone that stops it here.
  EXPECT_EQ(g_FullScreen, 0) << "list 5 blocks it on the save screen";
}

}  // namespace
