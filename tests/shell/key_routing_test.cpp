// The key routing driven through the main loop's accelerator translation and the window procedure
// by scripted headless keys on the virtual clock: the digits of the choices, the keys while a page
// is typed (in the loop and inside a wait), the skip key's states and its deferred release, Alt+Enter
// in both release orders, F1 on the save and load screens, Esc, and the keys left while busy.
#include "input_fixture.h"

#include "shell/input_state.h"
#include "shell/key_input.h"

namespace {

using namespace inputtest;

class KeyRoutingTest : public InputTest {};

TEST_F(KeyRoutingTest, TheDigitsPickTheNthEnabledChoice) {
  struct Case {
    std::vector<int> enabled;
    int vk;
    uint8_t result;  // 0: nothing chosen
  } cases[] = {
      {{0, 2}, '2', 3},
      {{0, 2}, '3', 0},
      {{0, 2}, plat::kVkNumpad0 + 1, 1},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, '0', 10},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, plat::kVkNumpad0, 10},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, plat::kVkMultiply, 10},
      {{0, 1, 2}, '0', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    SetUp();
    for (int i : c.enabled) g_ChoiceEnabled[i] = 1;
    g_GameMode = GameMode::kSelect;
    hl::KeyPress(1000, c.vk);
    Run();
    EXPECT_EQ(g_Result, c.result);
    EXPECT_EQ(R().resumes, c.result != 0 ? std::vector<int>{ResumeTag::kChoiceKey} : std::vector<int>{});
  }
}

TEST_F(KeyRoutingTest, WhileAPageIsTypedTheSkipAndAutoKeysSwitchAndOtherKeysFinishIt) {
  struct Case {
    int vk;
    bool ctrl;
    const char* call;  // nullptr: the typing finishes
  } cases[] = {
      {'X', false, nullptr},       {plat::kVkSpace, false, nullptr}, {plat::kVkF8, false, "SkipModeCmd"},
      {'F', true, "SkipModeCmd"},  {plat::kVkRight, false, "AutoModeCmd"}, {'A', true, "AutoModeCmd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    SetUp();
    g_EffectState = 21;
    plat::SetKeyDown(plat::kVkControl, c.ctrl);
    OnKeyDown(static_cast<uint32_t>(c.vk), 1, 0);
    plat::SetKeyDown(plat::kVkControl, false);
    if (c.call == nullptr) {
      EXPECT_EQ(g_EffectState, 22);
      EXPECT_TRUE(R().calls.empty());
    } else {
      EXPECT_EQ(g_EffectState, 21) << "the command itself finishes the typing";
      EXPECT_EQ(R().calls, (std::vector<std::string>{c.call}));
    }
  }
}

// F5 in the main loop is the auto accelerator; inside the interpreter's wait, which translates no
// accelerators, it comes as a plain key and the typing's shortcut takes it.
TEST_F(KeyRoutingTest, FiveIsTheAutoCommandInTheLoopAndTheTypingShortcutInsideAWait) {
  g_EffectState = 21;
  hl::KeyPress(1000, plat::kVkF5);
  Run();
  EXPECT_EQ(R().commands, (std::vector<uint32_t>{kCmdAuto}));
  EXPECT_EQ(R().count("AutoModeCmd"), 0);
  hl::KeyPress(1100, plat::kVkF5);
  WaitTime(0, 500);
  WaitTime(1, 4);
  EXPECT_EQ(R().count("AutoModeCmd"), 1);
  EXPECT_EQ(R().commands.size(), 1u);
}

TEST_F(KeyRoutingTest, TheSkipKeyDoesNothingOnUnreadTextAndOnSkippableTextClicksOnceThenHolds) {
  // Unread text, MIDOKU off.
  hl::KeyDown(1000, plat::kVkControl);
  hl::KeyUp(1100, plat::kVkControl);
  Run();
  EXPECT_EQ(g_SkipKeyHeld, 0);
  EXPECT_TRUE(R().resumes.empty());
  // Text read before: one click, then the script skips while the key is held.
  SetUp();
  g_ReadSkip = 1;
  g_MsgReadState = 1;
  hl::KeyDown(1000, plat::kVkControl);
  Run();
  EXPECT_EQ(g_SkipKeyHeld, 1) << "the posted click was handled";
  EXPECT_EQ(R().resumes, (std::vector<int>{ResumeTag::kAdvance}));
  g_BgmNoCopy = 4;
  hl::KeyUp(1200, plat::kVkControl);
  Run();
  EXPECT_EQ(g_SkipKeyHeld, 0);
  EXPECT_EQ(R().sounds.back(), "play0") << "the held-back music starts at the release";
  // MIDOKU lets the key skip unread text too.
  SetUp();
  g_OptMidoku = 1;
  hl::KeyDown(1000, plat::kVkControl);
  Run();
  EXPECT_EQ(g_SkipKeyHeld, 1);
}

// The release of the skip key that comes while OnKeyDown still runs (its voice stop pumps the
// messages: first the key's own click, which makes its state 1, then the release) is handled
// when OnKeyDown ends.
TEST_F(KeyRoutingTest, TheSkipKeysReleaseDuringItsKeyDownIsTakenAtTheEnd) {
  g_ReadSkip = 1;
  g_VoicePlaying = 1;
  g_BgmNoCopy = 4;
  Sound().pump_on_voice_stop = true;
  plat::SetKeyDown(plat::kVkControl, true);
  g_ClickMarker = ClickMarker::kKeyboard;
  plat::PostMessage(plat::kMainWindow, plat::msg::kLButtonUp, 0, plat::MakeXY(-1, -1));
  plat::PostMessage(plat::kMainWindow, plat::msg::kKeyUp, plat::kVkControl, 1 | (3u << 30));
  OnKeyDown(plat::kVkControl, 1, 0);
  EXPECT_EQ(R().sounds, (std::vector<std::string>{"stop3", "pumped: key 1, guard 2", "play0"}))
      << "the held-back music starts after the key-down's own work";
  EXPECT_EQ(g_KeyDownGuard, 0);
  EXPECT_EQ(g_SkipKeyHeld, 0);
}

TEST_F(KeyRoutingTest, AltEnterSwitchesTheScreenOnceAndNeverReadsOnWhicheverKeyIsReleasedFirst) {
  for (bool enter_first : {true, false}) {
    SCOPED_TRACE(enter_first);
    SetUp();
    hl::KeyDown(1000, plat::kVkMenu);
    hl::KeyDown(1050, plat::kVkReturn);
    hl::KeyUp(1100, enter_first ? plat::kVkReturn : plat::kVkMenu);
    hl::KeyUp(1150, enter_first ? plat::kVkMenu : plat::kVkReturn);
    Run();
    EXPECT_EQ(R().commands, (std::vector<uint32_t>{kCmdFullScreen}));
    EXPECT_TRUE(R().resumes.empty());
    EXPECT_EQ(g_ClickMarker, ClickMarker::kReal) << "no synthetic click was posted";
  }
  // Enter alone reads on.
  hl::KeyPress(1300, plat::kVkReturn);
  Run();
  EXPECT_EQ(R().resumes, (std::vector<int>{ResumeTag::kAdvance}));
}

TEST_F(KeyRoutingTest, FOneOnTheSaveAndLoadScreensOpensTheHelpOnce) {
  static int keys = 0;
  keys = 0;
  g_InputLinks.save_load_key = [](uint32_t) { ++keys; };
  g_GameMode = GameMode::kSaveScreen;
  hl::KeyPress(1000, plat::kVkF1);
  Run();
  EXPECT_EQ(R().commands, (std::vector<uint32_t>{kCmdHelp}));
  EXPECT_EQ(R().count("OpenHelp"), 0);
  EXPECT_EQ(keys, 0);
  // Other keys reach the screen.
  hl::KeyPress(1100, plat::kVkDown);
  Run();
  EXPECT_EQ(keys, 1);
}

TEST_F(KeyRoutingTest, EscAsksToQuitThroughThePostedCommandAndSetsTheInputValue) {
  for (uint8_t mode : {GameMode::kPictureMenu, GameMode::kSelect, GameMode::kReading}) {
    SCOPED_TRACE(int(mode));
    SetUp();
    g_GameMode = mode;
    g_InputValue = 0;
    hl::KeyPress(1000, plat::kVkEscape);
    Run();
    EXPECT_EQ(R().commands, (std::vector<uint32_t>{kCmdQuit}));
    EXPECT_EQ(g_InputValue, 1);
  }
}

TEST_F(KeyRoutingTest, WhileTheInterpreterRunsOnlyEnterSpaceAndEscAct) {
  struct Case {
    int vk;
    bool acts_while_busy;
  } cases[] = {{plat::kVkReturn, true}, {plat::kVkSpace, true}, {plat::kVkEscape, true},
               {plat::kVkLeft, false},  {plat::kVkRight, false}, {plat::kVkBack, false}};
  for (const Case& c : cases) {
    for (bool busy : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.vk << " busy " << busy);
      SetUp();
      g_BacklogOn = 1;
      g_Busy = busy ? 2 : 0;
      g_InputBlocked = busy ? 1 : 0;
      OnKeyUp(static_cast<uint32_t>(c.vk), 1, 0xC000);
      g_InputBlocked = 0;
      g_Busy = 0;
      plat::Message m;
      bool acted = !R().calls.empty() || !R().commands.empty();
      while (plat::PeekMessage(&m, 0, 0, true)) acted = true;  // a posted click or command
      EXPECT_EQ(acted, c.acts_while_busy || !busy);
    }
  }
}

TEST_F(KeyRoutingTest, TheDigitsOfThePictureMenuAndTheBattleResumeWithTheirTags) {
  g_InputLinks.picture_menu_item_enabled = [](int item) { return item == 1; };
  g_GameMode = GameMode::kPictureMenu;
  hl::KeyPress(1000, '1');
  hl::KeyPress(1100, plat::kVkNumpad0 + 2);
  Run();
  EXPECT_EQ(R().resumes, (std::vector<int>{ResumeTag::kPictureMenuKey}));
  EXPECT_EQ(g_Result, 2);
  SetUp();
  g_InputLinks.battle_key = [](uint32_t vk) { return vk == '3' ? 3 : 0; };
  g_GameMode = GameMode::kBattleSelect;
  hl::KeyPress(1000, '2');
  hl::KeyPress(1100, '3');
  Run();
  EXPECT_EQ(R().resumes, (std::vector<int>{ResumeTag::kBattleKey}));
  EXPECT_EQ(g_Result, 3);
}

TEST_F(KeyRoutingTest, TheTextEntryBoxEndsByItsAnswer) {
  struct Case {
    int answer;
    const char* calls;
  } cases[] = {{0, "down up "}, {-1, "down up clear delete "}, {-2, "down up take delete commit "}};
  static std::string seen;
  static int answer = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    SetUp();
    seen.clear();
    answer = c.answer;
    g_InputLinks.text_entry_key_down = [](uint32_t) { seen += "down "; };
    g_InputLinks.text_entry_key_up = [](uint32_t) {
      seen += "up ";
      return answer;
    };
    g_InputLinks.text_entry_take_text = [] { seen += "take "; };
    g_InputLinks.save_load_clear_pending_slot = [] { seen += "clear "; };
    g_InputLinks.text_entry_delete = [] { seen += "delete "; };
    g_InputLinks.save_load_commit_named_save = [] { seen += "commit "; };
    g_GameMode = GameMode::kTextEntry;
    g_SaveFileKind = 1;  // the save file is open while the comment is typed
    hl::KeyPress(1000, 'K');
    Run();
    EXPECT_EQ(seen, c.calls);
  }
}

}  // namespace
