// The mouse routing driven through the window procedure by scripted headless input on the virtual
// clock: the debounce, the activation click, presses during effects, the message window's buttons
// in their order, skip and auto, double clicks and the wheel, the hovering bar, the modes' screen
// entries and results, the right button, and the guard a nested device reset leaves alone.
#include "input_fixture.h"

#include "graphics/gfx_engine.h"
#include "script/cmd_screens.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/read_mode_buttons.h"
#include "sound/snd_device.h"

namespace {

using namespace inputtest;

// Plays timed mouse, wheel and key events through the window procedure and checks what reaches the
// script, the screens and the sound. A test sets global state and hooks, schedules events at
// virtual times and calls Run() before it compares the recorder R() and the globals with what it
// expects. R() collects resume tags, posted commands, sounds and named notes, so an empty list is
// as much a result as a filled one. Tests with case tables call SetUp() again for each case so
// that one case's state does not reach the next. Hooks are lambdas without captures, which is why
// the values they share with a test are static locals or globals.
class MouseRoutingTest : public InputTest {};

constexpr int kText = 400;  // a point on the page, on no button: (kText, 300)

// ---- The release's debounce and the activation click ------------------------------------------

TEST_F(MouseRoutingTest, AReleaseTenMillisecondsAfterAHandledOneIsTakenAndOneSoonerOnlyInSkipOrAuto) {
  // Also where the 32-bit time wraps between the two releases (times compare by their difference).
  constexpr uint64_t kNearWrap = (uint64_t{1} << 32) - 5;
  // The count includes the first release, so 1 means the second was dropped. Nine milliseconds is
  // too soon in normal reading (0) and when skip is already asked to stop (1), but is accepted in
  // modes 2, -1 and -2. In the last row the second release comes at 2^32 + 5, whose low 32 bits
  // are 5. Subtracting 0xFFFFFFFB from that in 32 bits still gives 10, while a plain comparison of
  // the two times would take it for an earlier one.
  struct Case {
    uint64_t start;
    uint32_t after;
    int32_t read_mode;
    size_t resumes;
  } cases[] = {{1000, 9, 0, 1},      {1000, 9, 1, 1},      {1000, 9, 2, 2},    {1000, 9, -1, 2},
               {1000, 9, -2, 2},     {1000, 10, 0, 2},     {kNearWrap, 3, 0, 1}, {kNearWrap, 10, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.after << " ms, read mode " << c.read_mode << ", start " << c.start);
    clock_start = c.start;
    SetUp();
    g_GameMode = GameMode::kSuspended;  // every release taken resumes the script (19)
    g_WindowActive = 0;                 // the read mode stays as it is
    g_ReadMode = c.read_mode;
    // A debounce value equal to the current time must not block, or the first release of each case
    // would be lost and the counts would be one short.
    g_ClickDebounce = static_cast<uint32_t>(c.start);  // no release handled yet
    // The hook only records the tag and leaves the game mode alone, so the second release is
    // judged in the same mode as the first.
    g_ScriptResume = [](int tag) { R().resumes.push_back(tag); };
    hl::ButtonUp(c.start, hl::Button::Left, kText, 300);
    hl::ButtonUp(c.start + c.after, hl::Button::Left, kText, 300);
    Run();
    EXPECT_EQ(R().resumes.size(), c.resumes);
    for (int tag : R().resumes) EXPECT_EQ(tag, ResumeTag::kSuspended);
  }
  // The last cases leave the clock's start just below the 32-bit wrap, so it goes back to the
  // value the first cases used.
  clock_start = 1000;
}

// The activation comes 100 ms before the press, and the flag it leaves has to cover both halves of
// that click. The flag must be 0 afterwards, otherwise the click at 1200 would be swallowed as
// well.
TEST_F(MouseRoutingTest, TheClickThatActivatedTheWindowIsSwallowedAndStartsTheClickWait) {
  plat::SetCursorClientPos(kText, 300);
  hl::Activate(900, plat::kWaClickActive, false);
  hl::Click(1000, kText, 300);
  Run();
  EXPECT_TRUE(R().resumes.empty()) << "neither the press nor the release advances";
  EXPECT_EQ(g_ActivationClick, 0);
  EXPECT_EQ(g_WaitReason, WaitReason::kClickWait);
  hl::Click(1200, kText, 300);
  Run();
  EXPECT_EQ(R().resumes, (std::vector<int>{ResumeTag::kAdvance})) << "the next click reads on";
}

TEST_F(MouseRoutingTest, APressFinishesARunningEffectAndGoesOnOnlyForTheTransitionKind) {
  // States 21 and 1 step on by one and use up the press. State 11 also steps to 12, but the press
  // still reaches the screen. State 5 is left as it is and does not hold the press back.
  struct Case {
    int32_t state, after;
    bool goes_on;
  } cases[] = {{21, 22, false}, {1, 2, false}, {11, 12, true}, {5, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    SetUp();
    // Beginning a drag is what a press visibly does in the picture menu, so this note tells
    // whether the press went on past the effect. No release is scheduled, so nothing else can
    // account for it.
    g_InputLinks.picture_menu_begin_drag = [](int, int) { Note("drag"); };
    g_GameMode = GameMode::kPictureMenu;
    g_EffectState = c.state;
    hl::ButtonDown(1000, hl::Button::Left, kText, 300);
    Run();
    EXPECT_EQ(g_EffectState, c.after);
    EXPECT_EQ(R().count("drag"), c.goes_on ? 1 : 0);
  }
  // While text is typed in the story the press only finishes the page.
  SetUp();
  g_EffectState = 21;
  hl::ButtonDown(1000, hl::Button::Left, kText, 300);
  Run();
  EXPECT_EQ(g_EffectState, 22);
  EXPECT_TRUE(R().resumes.empty());
}

// ---- The message window's buttons ---------------------------------------------------------------

// The centre of layout k.
plat::GamePoint OnLayout(int k) {
  // Layouts count from 1 but the table from 0, so layout 4 is g_WakuButton[3]. Each row holds x,
  // y, width and height, and half the size added to the corner gives the centre.
  const int32_t* b = g_WakuButton[k - 1];
  return {b[0] + b[2] / 2, b[1] + b[3] / 2};
}

TEST_F(MouseRoutingTest, TheWindowsButtonsAreHitInTheirOrderUnderTheScriptsSwitchesAndEachDoesItsPart) {
  // A button that is forbidden or has nothing to load lets the click through to the page, which
  // then advances. The skip button is the exception: with switch 143 off it swallows the click.
  // Switch 100 gates saving and switch 70 loading.
  struct Case {
    const char* what;
    int layout;      // 0: the page, 11: the voice square
    uint8_t s143, s100, s70;
    // The answer is graded: 0 is enough for load but not for quick load, which needs 1, and -1
    // refuses both. The row for forbidden loading uses 1, so only the switch can be what stops it.
    int save_check;  // the save file check's answer
    uint32_t command;
    bool advances;
  } cases[] = {
      {"page", 0, 1, 1, 1, -1, 0, true},
      {"skip", 4, 1, 1, 1, -1, 0, true},
      {"skip forbidden: the click is ignored", 4, 0, 1, 1, -1, 0, false},
      {"backlog type", 2, 1, 1, 1, -1, 0, false},
      {"auto", 3, 1, 1, 1, -1, kCmdAuto, false},
      {"settings", 5, 1, 1, 1, -1, kCmdConfig1, false},
      {"save", 7, 1, 1, 1, -1, kCmdSave, false},
      {"save forbidden", 7, 1, 0, 1, -1, 0, true},
      {"load", 8, 1, 1, 1, 0, kCmdLoad, false},
      {"load without a save file", 8, 1, 1, 1, -1, 0, true},
      {"load forbidden", 8, 1, 1, 0, 1, 0, true},
      {"quick save", 9, 1, 1, 1, -1, kCmdQuickSave, false},
      {"quick load", 10, 1, 1, 1, 1, kCmdQuickLoad, false},
      {"quick load without a quick save", 10, 1, 1, 1, 0, 0, true},
      {"lock", 1, 1, 1, 1, -1, 0, false},
  };
  // The hook below captures nothing and reads this static, so the value must be stored before the
  // events run.
  static int save_check = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    g_ScriptSwitch143 = c.s143;
    g_ScriptSwitch100 = c.s100;
    g_ScriptSwitch70 = c.s70;
    save_check = c.save_check;
    g_InputLinks.check_save_file = [] { return save_check; };
    // A click wait is already running when the press arrives. The forbidden skip row relies on
    // this, since finding the wait still there shows that the click did not end it.
    SetWaitTimer(0, WaitReason::kClickWait, 100);
    const plat::GamePoint p = c.layout == 0 ? plat::GamePoint{kText, 300} : OnLayout(c.layout);
    hl::ButtonDown(1000, hl::Button::Left, p.x, p.y);
    // The release follows 100 ms after the press at the same point, so a button that acted on both
    // would flip its option back to 0 or post its command twice. The counts below would catch
    // either.
    hl::ButtonUp(1100, hl::Button::Left, p.x, p.y);
    Run();
    EXPECT_EQ(R().commands.size(), c.command != 0 ? 1u : 0u);
    if (c.command != 0 && !R().commands.empty()) { EXPECT_EQ(R().commands[0], c.command); }
    EXPECT_EQ(R().resumes.size(), c.advances ? 1u : 0u);
    if (c.layout == 4 && c.s143 != 0) { EXPECT_EQ(g_ReadMode, 1) << "skip mode, stopping at its next chance"; }
    if (c.layout == 4 && c.s143 == 0) {
      EXPECT_EQ(g_WaitReason, WaitReason::kClickWait) << "nothing at all happened";
      EXPECT_EQ(g_InputValue, 1);
    }
    // Each switch flips once for one click (the press acted; its release only re-arms the wait).
    if (c.layout == 2) { EXPECT_EQ(g_OptBacklogType, 1); }
    if (c.layout == 1) { EXPECT_EQ(g_OptWakuBtnLock, 1); }
    if (c.command == kCmdQuickSave) { EXPECT_EQ(R().count("WakuBarRelayout"), 1); }
    EXPECT_EQ(g_InputBlocked, 0);
  }
}

TEST_F(MouseRoutingTest, TheSkipButtonWinsOverAButtonUnderItAndAHeldSkipKeyTestsNoButton) {
  // Copying all four numbers puts layout 2 exactly on layout 4, so one point lies in both. If the
  // backlog type were tested first, g_OptBacklogType would flip and the read mode would stay 0.
  for (int w = 0; w < 4; ++w) g_WakuButton[1][w] = g_WakuButton[3][w];  // backlog type under skip
  hl::Click(1000, OnLayout(4).x, OnLayout(4).y);
  Run();
  EXPECT_EQ(g_OptBacklogType, 0);
  EXPECT_EQ(g_ReadMode, 1);
  // The skip key's own click on the auto button reads on instead.
  SetUp();
  // Both values are needed to stand for the skip key's own click: the key counts as held and the
  // release is marked as coming from the keyboard. The point is on the auto button, so an ordinary
  // hit test would post a command.
  g_SkipKeyHeld = 1;
  g_ClickMarker = ClickMarker::kKeyboard;
  hl::ButtonUp(1000, hl::Button::Left, OnLayout(3).x, OnLayout(3).y);
  Run();
  EXPECT_TRUE(R().commands.empty());
  EXPECT_EQ(R().resumes, (std::vector<int>{ResumeTag::kAdvance}));
}

TEST_F(MouseRoutingTest, TheVoiceSquareNeedsAVoiceOfAKnownGroupThatIsOn) {
  // Only the first row passes all the conditions. Group 1 is refused when switched off, -1 names
  // no group, and 7 is outside the known groups and must be turned away although the off flag set
  // here is 0.
  struct Case {
    int32_t group;
    int32_t off;
    bool replays;
  } cases[] = {{1, 0, true}, {1, 1, false}, {-1, 0, false}, {7, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    SetUp();
    g_MsgVoiceNo = 0;
    g_MsgVoiceId = 64;
    g_MsgVoiceGroup = c.group;
    g_VoiceGroupOff[1] = c.off;
    // The square hangs on the message window's position, so the point is computed from it: 24 to
    // the right of and 52 below the window's corner.
    hl::Click(1000, g_MsgWindowX + 8 + 16, g_MsgWindowY + 36 + 16);
    Run();
    // Calling rfind with position 0 can match only at the start, so this asks whether the last
    // sound's name begins with "voice".
    const bool voiced = !R().sounds.empty() && R().sounds.back().rfind("voice", 0) == 0;
    EXPECT_EQ(voiced, c.replays);
    if (c.replays) { EXPECT_EQ(R().sounds.back(), std::string("voice") + g_VoiceGroupCodes[1][0]); }
    EXPECT_EQ(R().resumes.size(), c.replays ? 0u : 1u) << "no voice to replay: the click reads on";
  }
}

// ---- Skip and auto -------------------------------------------------------------------------------

TEST_F(MouseRoutingTest, EachButtonStopsOrAsksToStopSkipAndAutoByItsRule) {
  using B = ReadModeButton;
  // A stop sets the mode to 0 and uses up the button. A request keeps the sign and lowers the
  // size, 2 to 1 or -2 to -1, and the button goes on. With kUnchanged the button goes on as well.
  enum Outcome { kStop, kRequest, kUnchanged };
  // Positive modes are skip and negative ones auto; 2 is running and 1 has been asked to stop.
  // Busy turns a left release's request into a stop, but only in an active window, as the row with
  // mode 2, busy and inactive shows. The middle button stops or asks even when the window is
  // inactive.
  struct Case {
    B button;
    int32_t mode_before;
    bool busy, active, reading;
    Outcome outcome;
    bool goes_on;
  } cases[] = {
      {B::kLeftPress, 2, false, true, true, kRequest, true},
      {B::kLeftPress, -2, false, true, false, kRequest, true},
      {B::kLeftPress, 1, false, true, true, kStop, false},
      {B::kLeftPress, -1, false, true, true, kStop, false},
      {B::kLeftPress, 1, false, true, false, kUnchanged, true},
      {B::kLeftPress, 2, false, false, true, kUnchanged, true},
      {B::kLeftRelease, 2, false, true, true, kRequest, true},
      {B::kLeftRelease, 2, true, true, true, kStop, false},
      {B::kLeftRelease, -2, true, true, false, kStop, false},
      {B::kLeftRelease, 1, false, true, false, kStop, false},
      {B::kLeftRelease, -1, false, true, true, kStop, false},
      {B::kLeftRelease, -1, false, true, false, kRequest, true},
      {B::kLeftRelease, 2, true, false, true, kUnchanged, true},
      {B::kMiddleRelease, 2, true, false, true, kStop, false},
      {B::kMiddleRelease, -2, false, false, false, kRequest, true},
      {B::kRightRelease, 2, true, true, true, kStop, false},
      {B::kRightRelease, 2, false, true, true, kRequest, true},
      {B::kRightRelease, -2, false, true, false, kRequest, true},
      {B::kRightRelease, -1, false, false, false, kUnchanged, true},
      {B::kRightPress, 2, false, true, true, kRequest, true},
      {B::kRightPress, -2, false, false, true, kUnchanged, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.button) << " mode " << c.mode_before << " busy "
                                    << c.busy << " active " << c.active << " reading " << c.reading);
    SetUp();
    g_ReadMode = c.mode_before;
    g_ReadSkip = 1;  // auto mode reads fast too: a stop starts the wanted music
    // A wanted track is set up front so that a stop has something to start. Without it the
    // recorded "play0" could not tell a stop from a request.
    g_BgmNoCopy = 3;
    g_Busy = c.busy ? 2 : 0;
    g_WindowActive = c.active ? 1 : 0;
    g_GameMode = c.reading ? GameMode::kReading : GameMode::kSelect;
    EXPECT_EQ(ReadModeButtonGoesOn(c.button), c.goes_on);
    const bool synced = !R().sounds.empty() && R().sounds[0] == "play0";
    switch (c.outcome) {
      case kStop:
        EXPECT_EQ(g_ReadMode, 0);
        EXPECT_TRUE(synced) << "the held-back music starts";
        break;
      case kRequest:
        EXPECT_EQ(g_ReadMode, c.mode_before > 0 ? 1 : -1);
        EXPECT_FALSE(synced);
        break;
      // The sound is not checked here, because a button can leave the mode alone and still start
      // the music, as the right press further down does.
      case kUnchanged:
        EXPECT_EQ(g_ReadMode, c.mode_before);
        break;
    }
  }
  // The right release over the story ends auto mode quietly, with the speed from ASPEED again;
  // the right press at a requested stop only starts the sound.
  SetUp();
  SetOption(kOptASpeed, 7);
  g_AutoSpeed = 1;
  // The same button and mode stand in the table with another outcome: outside reading, the right
  // release only lowers -2 to -1 and goes on. Over the story it ends the mode at once and is used
  // up.
  g_ReadMode = -2;
  EXPECT_FALSE(ReadModeButtonGoesOn(B::kRightRelease));
  EXPECT_EQ(g_ReadMode, 0);
  EXPECT_EQ(g_AutoSpeed, 7);
  EXPECT_TRUE(R().sounds.empty());
  g_ReadMode = 1;
  g_BgmNoCopy = 3;
  EXPECT_TRUE(ReadModeButtonGoesOn(B::kRightPress));
  EXPECT_EQ(R().sounds, (std::vector<std::string>{"play0"}));
}

TEST_F(MouseRoutingTest, TheFirstClickInSkipModeAsksToStopAndReadsOnTheNextStops) {
  // The release lowers 2 to 1 and still counts as a click, giving one resume. The click at 1200
  // then finds mode 1, sets it to 0 and is used up, so the count stays at 1.
  g_ReadMode = 2;
  g_ClickMarker = ClickMarker::kKeyboard;  // the skip's own click
  hl::ButtonUp(1000, hl::Button::Left, kText, 300);
  Run();
  EXPECT_EQ(g_ReadMode, 1);
  EXPECT_EQ(R().resumes.size(), 1u) << "the request is processed as a click";
  hl::Click(1200, kText, 300);
  Run();
  EXPECT_EQ(g_ReadMode, 0);
  EXPECT_EQ(R().resumes.size(), 1u) << "the stop does nothing else";
}

// ---- Double clicks and the wheel ---------------------------------------------------------------

TEST_F(MouseRoutingTest, ADoubleClickReadsOnTwice) {
  hl::ButtonDown(1000, hl::Button::Left, kText, 300);
  hl::ButtonUp(1080, hl::Button::Left, kText, 300);
  // Windows sends a double-click message in place of the second button-down, so the sequence is
  // down, up, double click, up. The message is built by hand, and a second advance appears only if
  // it is treated as a press.
  plat::Message dbl;
  dbl.window = plat::kMainWindow;
  dbl.id = plat::msg::kLButtonDblClk;
  dbl.wparam = plat::kMkLButton;
  dbl.lparam = plat::MakeXY(kText, 300);
  hl::ScheduleMessage(1200, dbl);
  hl::ButtonUp(1280, hl::Button::Left, kText, 300);
  Run();
  EXPECT_EQ(R().resumes, (std::vector<int>{ResumeTag::kAdvance, ResumeTag::kAdvance}));
}

TEST_F(MouseRoutingTest, APagesReleaseThatCameWhileItsPressStillRanDoesNotEatTheNextScreensClick) {
  // The page's press runs the story on for long (the staff roll, back to the title): its own
  // release comes within that run, while the script is busy, and is dropped there.
  g_ScriptResume = [](int tag) {
    R().resumes.push_back(tag);
    g_Busy = 2;
    // Pumping until 1200 delivers the release scheduled for 1080 inside the press's own handler,
    // while g_Busy is 2. On the second resume the clock is already past 1500, so the loop does not
    // run again.
    while (plat::NowMs() < 1200) {
      plat::Sleep(10);
      PumpMessages();
    }
    g_Busy = 0;
    g_GameMode = GameMode::kPictureMenu;
    g_LastScriptTime = plat::NowMs();
  };
  // The answer counts from 0 and the script's result from 1, so 4 must arrive as 5. If the dropped
  // release had left something waiting to be swallowed, the click at 1500 would give neither the
  // tag nor the result.
  g_InputLinks.picture_menu_click = [](int, int) { return 4; };
  hl::ButtonDown(1000, hl::Button::Left, kText, 300);
  hl::ButtonUp(1080, hl::Button::Left, kText, 300);
  hl::Click(1500, kText, 300);  // on the title's fifth item
  Run();
  EXPECT_EQ(R().resumes, (std::vector<int>{ResumeTag::kAdvance, ResumeTag::kPictureMenuClick}));
  EXPECT_EQ(g_Result, 5);
}

TEST_F(MouseRoutingTest, TheWheelReadsOnTowardThePlayerAtAMessageAndRewindsAwayOnlyWithoutAMenuState) {
  // A step of -1 is toward the player. It advances only when the script waits at a message and the
  // backlog is on; operation 31 or a backlog that is off makes it do nothing. A step of 1 posts
  // the rewind command, and a menu mask of -1 blocks that.
  struct Case {
    int steps;
    uint32_t resume_op;
    int32_t mask;
    int32_t backlog_on;
    size_t advances;
    size_t rewinds;
  } cases[] = {
      {-1, kResumeMessage, 0, 1, 1, 0}, {-1, 31, 0, 1, 0, 0}, {-1, kResumeMessage, 0, 0, 0, 0},
      {1, kResumeMessage, 0, 1, 0, 1},  {1, kResumeMessage, -1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.steps << " op " << c.resume_op << " mask " << c.mask);
    SetUp();
    g_ResumeOp = c.resume_op;
    g_MenuItemMask = c.mask;
    g_BacklogOn = c.backlog_on;
    hl::Wheel(1000, c.steps, kText, 300);
    Run();
    EXPECT_EQ(R().resumes.size(), c.advances);
    EXPECT_EQ(static_cast<size_t>(R().commands_of(kCmdRewind)), c.rewinds);
  }
}

// ---- The hovering bar and the pointer ---------------------------------------------------------

TEST_F(MouseRoutingTest, TheBottomStripBringsTheBarLeavingItOrTheWheelTakesItAwayAndTheLockKeepsIt) {
  // The wait has to be running first, because the test follows how the bar stops it on appearing
  // and starts it again on leaving.
  SetWaitTimer(0, WaitReason::kClickWait, 100);
  hl::MouseMove(1000, kText, 585);
  Run();
  EXPECT_EQ(g_HoverBarState, 1);
  EXPECT_EQ(g_WaitReason, WaitReason::kNone) << "the click-wait icon stops";
  EXPECT_EQ(R().count("WakuBarShow:1"), 1);
  hl::Click(1100, kText, 590);
  Run();
  EXPECT_TRUE(R().resumes.empty()) << "a click on the hovering bar reads nothing";
  hl::MouseMove(1200, kText, 300);
  Run();
  EXPECT_EQ(g_HoverBarState, 0);
  EXPECT_EQ(g_WaitReason, WaitReason::kClickWait);
  // A wheel turn takes it away too.
  hl::MouseMove(1300, kText, 599);
  hl::Wheel(1400, 1, kText, 599);
  Run();
  EXPECT_EQ(g_HoverBarState, 0);
  EXPECT_EQ(g_WaitReason, WaitReason::kClickWait);
  // Locked, the bar is never shown or hidden by the strip.
  SetUp();
  g_OptWakuBtnLock = 1;
  // One move enters the strip and one leaves it, so the lock is tested against both showing and
  // hiding.
  hl::MouseMove(1000, kText, 585);
  hl::MouseMove(1100, kText, 300);
  Run();
  EXPECT_EQ(R().count("WakuBarShow:1") + R().count("WakuBarShow:0"), 0);
  EXPECT_EQ(g_HoverBarState, 0);
}

TEST_F(MouseRoutingTest, CursorClearHidesThePointerOverThePictureAndShowsItOverTheWindow) {
  // Height 200 lies over the picture and 500 over the message window. The last move goes back to
  // 200 with the option off, so the pointer staying visible there comes from the option and not
  // the place.
  g_OptCursorClear = 1;
  hl::MouseMove(1000, kText, 200);
  Run();
  EXPECT_FALSE(plat::IsCursorShown()) << "hidden again after the window procedure showed it";
  EXPECT_EQ(g_CursorHidden, 1);
  hl::MouseMove(1100, kText, 500);
  Run();
  EXPECT_TRUE(plat::IsCursorShown());
  EXPECT_EQ(g_CursorHidden, 0);
  g_OptCursorClear = 0;
  hl::MouseMove(1200, kText, 200);
  Run();
  EXPECT_TRUE(plat::IsCursorShown());
}

// ---- The modes ----------------------------------------------------------------------------------

TEST_F(MouseRoutingTest, EachModeGivesTheReleaseToItsScreenAndResumesWithItsTag) {
  // The result is the answer plus one, for example 2 gives 3. What counts as a miss depends on the
  // screen: -1 for the picture menu, 255 for the battle selection and 0 for the music room,
  // although 0 is the first item of a choice. The suspended and staff roll modes resume with
  // result 0.
  struct Case {
    uint8_t mode;
    int answer;  // what the screen's click answers
    int tag;     // -1: no resume
    uint8_t result;
  } cases[] = {
      {GameMode::kSuspended, 0, ResumeTag::kSuspended, 0},
      {GameMode::kStaffRoll, 0, ResumeTag::kSuspended, 0},
      {GameMode::kPictureMenu, 2, ResumeTag::kPictureMenuClick, 3},
      {GameMode::kPictureMenu, -1, -1, 0},
      {GameMode::kSelect, 0, ResumeTag::kChoiceClick, 1},
      {GameMode::kSelectWait, 4, ResumeTag::kChoiceClick, 5},
      {GameMode::kBattleSelect, 2, ResumeTag::kBattleClick, 3},
      {GameMode::kBattleSelect, 255, -1, 0},
      {GameMode::kMusicRoom, 24, ResumeTag::kMusicRoom, 25},
      {GameMode::kMusicRoom, 0, -1, 0},
      {GameMode::kGallery, 3, ResumeTag::kListItem, 4},
      {GameMode::kSceneReplay, -1, -1, 0},
  };
  static int answer = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " answer " << c.answer);
    SetUp();
    answer = c.answer;
    // One lambda serves all the screens, so the tag and the result are what tell the modes apart.
    auto click = [](int, int) { return answer; };
    g_InputLinks.picture_menu_click = click;
    g_InputLinks.choice_click = click;
    g_InputLinks.battle_click = click;
    g_InputLinks.music_room_click = click;
    g_InputLinks.list_click = click;
    g_GameMode = c.mode;
    // A track is marked as playing so that the music room's stop shows as a change to 0.
    g_BgmNo = 5;
    hl::Click(1000, kText, 300);
    Run();
    if (c.tag < 0) {
      EXPECT_TRUE(R().resumes.empty());
    } else {
      EXPECT_EQ(R().resumes, (std::vector<int>{c.tag}));
    }
    EXPECT_EQ(g_Result, c.result);
    if (c.mode == GameMode::kMusicRoom && c.tag >= 0) { EXPECT_EQ(g_BgmNo, 0) << "the music stops"; }
  }
}

TEST_F(MouseRoutingTest, TheListsPageButtonsTurnPagesWithWrappingAndNothingOnTheirOwnPage) {
  // Stepping past an end wraps: previous on page 0 of four goes to 4, and next on page 4 of five
  // goes to 1. The direction follows the button and not the page numbers, 1 for first and previous
  // and 2 for next and last, even when wrapping. A list with one page would wrap onto itself, so
  // nothing turns.
  struct Case {
    int32_t kind;  // 0 gallery (4 pages), 1 scene list (5), 2 the third list (1)
    int page;      // shown, 0-based
    int button;    // the result: 21 first, 22 previous, 23 next, 24 last
    int to;        // 1-based page turned to, 0 none
    int direction;
  } cases[] = {
      {0, 2, 21, 1, 1}, {0, 0, 21, 0, 0}, {0, 0, 22, 4, 1}, {1, 0, 22, 5, 1}, {1, 4, 23, 1, 2},
      {0, 1, 23, 3, 2}, {1, 2, 24, 5, 2}, {1, 4, 24, 0, 0}, {2, 0, 22, 0, 0}, {2, 0, 23, 0, 0},
  };
  static int page = 0, button = 0, turned = 0, direction = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " page " << c.page << " button " << c.button);
    SetUp();
    page = c.page;
    button = c.button;
    turned = direction = 0;
    // One less than the button number is returned because the click's result adds one: 21 comes
    // from an answer of 20.
    g_InputLinks.list_click = [](int, int) { return button - 1; };
    g_InputLinks.list_page_index = [] { return page; };
    g_InputLinks.list_change_page = [](int p, int d) {
      turned = p;
      direction = d;
    };
    g_ListKind = c.kind;
    g_MenuVarIndex = 12;
    ScriptSetVar(12, 0);
    g_GameMode = c.kind == 1 ? GameMode::kSceneReplay : GameMode::kGallery;
    hl::Click(1000, kText, 300);
    Run();
    EXPECT_EQ(turned, c.to);
    EXPECT_EQ(direction, c.direction);
    // The script's variable receives the 1-based page. It was cleared before the click, so a 0
    // here means that no page was turned.
    EXPECT_EQ(ScriptGetVar(12), c.to);
    if (c.to != 0) { EXPECT_EQ(g_Result, 0); }
    EXPECT_TRUE(R().resumes.empty());
  }
  // The page variable named by the script is written only when it is one of the 1024.
  SetUp();
  page = 0;
  button = 23;
  g_InputLinks.list_click = [](int, int) { return button - 1; };
  g_InputLinks.list_page_index = [] { return page; };
  // 1024 is one past the last valid index. The scan after the click looks at all the variables, so
  // a write that was wrapped or clamped into the range would be found too.
  g_MenuVarIndex = 1024;
  g_GameMode = GameMode::kGallery;
  hl::Click(1000, kText, 300);
  Run();
  for (uint32_t v = 0; v < kScriptVarCount; ++v) ASSERT_EQ(ScriptGetVar(v), 0) << v;
}

TEST_F(MouseRoutingTest, AnAnsweredChoiceGoesIntoTheNewestBacklogEntryOnlyWhenTheRingHoldsOne) {
  g_InputLinks.choice_click = [](int, int) { return 1; };
  g_GameMode = GameMode::kSelect;
  g_BacklogOn = 1;
  hl::Click(1000, kText, 300);  // an empty ring: nothing is written
  Run();
  EXPECT_EQ(R().resumes, (std::vector<int>{ResumeTag::kChoiceClick}));
  // With nothing in the ring there is no newest entry, so a write to the slot before the write
  // position would show up as a changed kind.
  for (const BacklogEntry& e : g_BacklogRing) ASSERT_EQ(e.kind, kBacklogMessage);
  g_BacklogRing[4].kind = kBacklogChoices;
  // The write position is the next free slot, so the newest entry is one before it: 5 points back
  // to entry 4. The answer 1 becomes result 2, and that number replaces the kind that marked the
  // entry as an open choice.
  g_BacklogWrite = 5;
  g_GameMode = GameMode::kSelect;
  hl::Click(1200, kText, 300);
  Run();
  EXPECT_EQ(g_BacklogRing[4].kind, 2) << "the chosen number";
}

TEST_F(MouseRoutingTest, TheSaveAndLoadScreensRequestsCloseSwitchAndReturnToTheTitle) {
  // Request 2 closes the screen, but a screen opened by the script gets a resume instead of the
  // close call. Negative requests -1 and -2 reopen it with the same number, -3 closes it and goes
  // to the title, and 0 does nothing.
  struct Case {
    uint8_t mode;
    int request;
    bool by_script;
    const char* calls;  // the screen entries in their order
    int tag;
  } cases[] = {
      {GameMode::kSaveScreen, 2, false, "delete close_save ", -1},
      {GameMode::kLoadScreen, 2, false, "delete close_load ", -1},
      {GameMode::kLoadScreen, 2, true, "delete ", ResumeTag::kSaveLoadList},
      {GameMode::kLoadScreen, -1, false, "delete reopen-1 ", -1},
      {GameMode::kSaveScreen, -2, false, "delete reopen-2 ", -1},
      {GameMode::kSaveScreen, -3, false, "delete close_save title ", -1},
      {GameMode::kSaveScreen, 0, false, "", -1},
  };
  // The hooks append their names here with a space after each, so one comparison checks which
  // entries ran, how often and in what order. Deletion must come before closing or reopening.
  static std::string seen;
  static int request = 0;
  static bool by_script = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " request " << c.request);
    SetUp();
    seen.clear();
    request = c.request;
    by_script = c.by_script;
    g_InputLinks.save_load_click = [](int, int) { return request; };
    g_InputLinks.save_load_delete = [] { seen += "delete "; };
    g_InputLinks.save_load_reopen = [](int r) { seen += "reopen" + std::to_string(r) + " "; };
    g_InputLinks.close_save_screen = [] { seen += "close_save "; };
    g_InputLinks.close_load_screen = [] { seen += "close_load "; };
    g_InputLinks.save_load_opened_by_script = [] { return by_script; };
    g_ShellLinks.return_to_title = [] { seen += "title "; };
    g_GameMode = c.mode;
    hl::Click(1000, kText, 300);
    Run();
    EXPECT_EQ(seen, c.calls);
    if (c.tag < 0) {
      EXPECT_TRUE(R().resumes.empty());
    } else {
      EXPECT_EQ(R().resumes, (std::vector<int>{c.tag}));
    }
    if (c.request == 2 || c.request == -3) { EXPECT_EQ(g_Result, 99); }
    if (c.request == -3) { EXPECT_EQ(g_ReturnTarget, 1); }
  }
  // This hook writes to the test's own string, so it is taken out before other tests run.
  g_ShellLinks.return_to_title = nullptr;
}

TEST_F(MouseRoutingTest, ASettingsScreenThatLeftTheScriptLockAtQuitEndsTheProgramAndNothingRunsAfter) {
  g_InputLinks.settings2_click = [](int, int) { return 1; };
  // The lock is set while the screen closes, after the click was accepted, so the value must be
  // looked at again once the close returns. Resuming the script or laying out the bar after that
  // point would fail the checks below.
  g_InputLinks.settings_close = [] { g_ScriptLock = 255; };
  g_GameMode = GameMode::kSettings2;
  g_ResumeOp = kResumeScriptScreen;
  hl::Click(1000, kText, 300);
  Run();
  EXPECT_EQ(g_Quitting, 1);
  EXPECT_TRUE(R().resumes.empty());
  EXPECT_EQ(R().count("WakuBarRelayout"), 0);
  // Without it the closed screen hands back to the script that opened it.
  SetUp();
  g_InputLinks.settings2_click = [](int, int) { return 2; };
  g_GameMode = GameMode::kSettings2;
  g_ResumeOp = kResumeScriptScreen;
  hl::Click(1000, kText, 300);
  Run();
  EXPECT_EQ(R().resumes, (std::vector<int>{ResumeTag::kSettings2Closed}));
  g_ScriptLock = 0;
}

TEST_F(MouseRoutingTest, LeavingTheHiddenWindowGoesBackAndMovesThePointerWhereItIs) {
  g_GameMode = GameMode::kWindowHidden;
  g_GameModeSaved = GameMode::kReading;
  plat::SetCursorClientPos(123, 234);
  static int moves = 0;
  static plat::GamePoint moved{};
  // A static initialiser runs only once per process, so the counter is cleared by hand in case the
  // test is repeated.
  moves = 0;
  // The wrapper counts mouse moves and passes every message on, so the routing under test still
  // runs as usual.
  plat::SetWindowProc(plat::kMainWindow, [](plat::WindowHandle w, uint32_t id, uintptr_t wp, intptr_t lp) {
    if (id == plat::msg::kMouseMove) {
      ++moves;
      moved = {plat::XOf(lp), plat::YOf(lp)};
    }
    return TestWindowProc(w, id, wp, lp);
  });
  hl::KeyPress(1000, plat::kVkReturn);  // the synthetic click: the pointer stays where it was
  Run();
  EXPECT_EQ(g_GameMode, GameMode::kReading);
  EXPECT_EQ(g_WaitReason, WaitReason::kClickWait);
  EXPECT_TRUE(R().resumes.empty());
  // More than one move may arrive; the last one must carry the real pointer position and not a
  // point of the synthetic click.
  ASSERT_GE(moves, 1);
  EXPECT_EQ(moved.x, 123);
  EXPECT_EQ(moved.y, 234);
}

TEST_F(MouseRoutingTest, TheRightButtonCancelsByModeAndAChoicesSavedSkipBecomesNormalReading) {
  struct Case {
    uint8_t mode;
    const char* call;
  } cases[] = {
      {GameMode::kReading, "HideWindowCmd"},
      {GameMode::kSelect, "HideWindowCmd"},
      {GameMode::kBacklog, "backlog_exit"},
      {GameMode::kDropDown, "drop_list_close"},
      {GameMode::kSettings1, "settings_close"},
      {GameMode::kTextEntry, "text_entry_delete"},
      {GameMode::kSaveScreen, "close_save"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    SetUp();
    g_InputLinks.backlog_exit = [] { Note("backlog_exit"); };
    g_InputLinks.drop_list_close = [] { Note("drop_list_close"); };
    g_InputLinks.settings_close = [] { Note("settings_close"); };
    g_InputLinks.text_entry_delete = [] { Note("text_entry_delete"); };
    g_InputLinks.close_save_screen = [] { Note("close_save"); };
    g_GameMode = c.mode;
    // The saved mode must drop from 201 to 200 in each of these modes, whichever cancel action
    // runs.
    g_SavedReadMode = 201;
    hl::RightClick(1000, kText, 300);
    Run();
    EXPECT_EQ(R().count(c.call), 1);
    EXPECT_EQ(g_SavedReadMode, 200);
  }
  // Settings screen 1 opened by the script gives its cancel back to it; a changed full-screen
  // choice switches with the menu state forced around the switch.
  SetUp();
  g_InputLinks.settings1_full_screen_changed = [] { return true; };
  g_GameMode = GameMode::kSettings1;
  g_ResumeOp = kResumeScriptScreen;
  hl::RightClick(1000, kText, 300);
  Run();
  // The recorded -1 is the menu state seen during the switch, and the next check wants it back at
  // 0 afterwards.
  EXPECT_EQ(R().count("ToggleFullScreen:-1"), 1);
  EXPECT_EQ(g_MenuItemMask, 0);
  EXPECT_EQ(R().resumes, (std::vector<int>{ResumeTag::kSettings1Cancelled}));
  // Nothing while the bar hovers or a menu command runs.
  SetUp();
  g_HoverBarState = 1;
  hl::RightClick(1000, kText, 300);
  Run();
  g_HoverBarState = 0;
  // The bar is cleared first so that only the running command can block the second click. SetUp()
  // is not called in between, so the final count of 0 covers both clicks.
  g_CommandRunning = 1;
  hl::RightClick(1200, kText, 300);
  Run();
  EXPECT_EQ(R().count("HideWindowCmd"), 0);
}

TEST_F(MouseRoutingTest, ADeviceResetInsideAClickLeavesTheClickGuarded) {
  ASSERT_TRUE(GfxCreate(800, 600));
  static uint8_t after_reset = 0;
  after_reset = 0;
  // The reset runs while the click still holds the input guard. It has to save and restore the
  // guard's value; clearing it would leave 0 here and let further input in during the rest of the
  // click.
  g_InputLinks.settings1_click = [](int, int) {
    g_Gfx->ResetDevice(1);
    after_reset = g_InputBlocked;
    return 0;
  };
  g_GameMode = GameMode::kSettings1;
  hl::Click(1000, kText, 300);
  Run();
  EXPECT_EQ(after_reset, 1) << "the reset put the guard back as it found it";
  EXPECT_EQ(g_InputBlocked, 0) << "and the click's end put back its own";
  GfxDelete();
}

TEST_F(MouseRoutingTest, APointOutsideTheGameAreaHitsNothing) {
  // The game area is 800 by 600, so -5 is left of it and row 600 is the first one below. Point
  // (799, 599) is the last pixel inside and must still count, which pins the upper bounds as
  // exclusive.
  g_FullScreen = 1;  // a letterboxed picture: the border maps outside the game area
  hl::Click(1000, -5, 300);
  hl::Click(1200, 400, 600);
  Run();
  EXPECT_TRUE(R().resumes.empty());
  hl::Click(1400, 799, 599);
  Run();
  EXPECT_EQ(R().resumes.size(), 1u);
}

}  // namespace
