// The state of the mouse and key routing (mouse_*.cpp, key_*.cpp), the message window's button
// layouts and the few helpers every handler shares: the point check, the re-entry bytes as
// scope guards and the way the handlers resume the interpreter.
//
// Points are game coordinates: the platform layer maps window pixels through the present
// transform (stretched or letterboxed full screen included), so a point is the game pixel under
// the pointer, and one outside the game area (the black border) hits nothing.
#pragma once
#include <cstdint>

// How the release being handled was made.
namespace ClickMarker {
constexpr int32_t kReal = 0;       // a real button release
constexpr int32_t kFromPress = 1;  // the press handler runs the release itself
constexpr int32_t kKeyboard = 2;   // a synthetic release (PostClick: Enter, Space, the skip key, the wheel)
}  // namespace ClickMarker

// The button code of the last hit test of the message window.
namespace HitCode {
constexpr uint8_t kNone = 0;
constexpr uint8_t kSkip = 1;        // layout 4
constexpr uint8_t kSettings = 3;    // layout 5
constexpr uint8_t kBacklogType = 4; // layout 2
constexpr uint8_t kAuto = 5;        // layout 3
constexpr uint8_t kLoad = 6;        // layout 8
constexpr uint8_t kSave = 7;        // layout 7
constexpr uint8_t kQuickSave = 8;   // layout 9
constexpr uint8_t kQuickLoad = 9;   // layout 10
constexpr uint8_t kLock = 10;       // layout 1
constexpr uint8_t kVoice = 101;     // the voice-replay square
}  // namespace HitCode

// The tags the handlers pass to the interpreter (it does not read them; they name the event).
namespace ResumeTag {
constexpr int kChoiceKey = 3;
constexpr int kPictureMenuKey = 4;
constexpr int kListItem = 5;
constexpr int kMusicRoom = 6;
constexpr int kAdvance = 9;
constexpr int kChoiceClick = 10;
constexpr int kSaveLoadGrid = 11;
constexpr int kSaveLoadList = 12;
constexpr int kPictureMenuClick = 13;
constexpr int kSettings1Closed = 15;
constexpr int kSettings2Closed = 16;
constexpr int kSuspended = 19;
constexpr int kSettings1Cancelled = 21;
constexpr int kSettings2Cancelled = 22;
constexpr int kLoadCancelledByScript = 23;
constexpr int kLoadCancelled = 24;
constexpr int kBattleClick = 25;
constexpr int kViewerButtons = 26;
constexpr int kBattleKey = 27;
}  // namespace ResumeTag

// The resume code of a screen the script opened through its settings command (the screen then
// gives its answer back to the script).
constexpr uint32_t kResumeScriptScreen = 14;

extern int32_t g_ClickMarker;
extern uint32_t g_ClickDebounce;    // clock time before which a release is dropped
extern uint8_t g_InputBlocked;      // the release handler runs (also held by a device reset)
extern uint8_t g_SuppressCount;     // the move handler runs (WndProc counts nested moves)
extern uint8_t g_ActivationClick;   // the click that activated the window is still to come
extern uint8_t g_RightGuard, g_MiddleGuard, g_WheelGuard;
extern int32_t g_HoverBarState;     // 1 while the bar shows because the pointer is in the strip
extern uint8_t g_LastHitCode;
// Set when a press ran the release on the message window: the real release that follows only
// re-arms the click wait (the press has acted on the point already).
extern uint8_t g_PressRanRelease;
extern uint8_t g_KeyDownGuard;      // 1 while OnKeyDown handles the skip key; 2: its release came
extern uint8_t g_GameModeSaved;     // the mode the hidden window (18) goes back to
extern uint8_t g_IgnoreNextRelease; // a double click's release is dropped
extern int32_t g_InputValue;        // 1 after a handled release or Esc (read by the script)
// The cursor kept while the pointer is hidden (kArrowCursor, or 0 for none) and whether the
// automatic hiding over the picture has hidden it (shared with the interpreter and MsgBox).
constexpr int32_t kArrowCursor = 1;
extern int32_t g_SavedCursor;
extern uint8_t g_CursorHidden;

// The message window's button layouts: g_WakuButton[k - 1] is layout k (x, y, width, height and
// two words the bar reads), set by script commands 121 to 130. Layout 6 has no button.
constexpr int kWakuButtonLayouts = 10;
constexpr int kWakuButtonWords = 6;
extern int32_t g_WakuButton[kWakuButtonLayouts][kWakuButtonWords];
// The layouts start-up gives them.
void ResetWakuButtons();

// How the handlers resume the interpreter: ScriptRun with the tag of the event (tests record it).
extern void (*g_ScriptResume)(int tag);

// While windowed, a point outside the window's client area is dropped; in full screen one outside
// the game area (the border around a letterboxed picture). (-1, -1), the synthetic click, passes.
bool InputPointOk(int x, int y);

// g_InputBlocked set for a scope and put back as it was found (not cleared) at its end, so that
// a holder nested in another (a device reset inside a click) leaves the outer one guarded.
class InputBlockedScope {
 public:
  InputBlockedScope() : saved_(g_InputBlocked) { g_InputBlocked = 1; }
  ~InputBlockedScope() { g_InputBlocked = saved_; }
  InputBlockedScope(const InputBlockedScope&) = delete;
  InputBlockedScope& operator=(const InputBlockedScope&) = delete;

 private:
  uint8_t saved_;
};

// A re-entry byte set for a scope (the right, middle and wheel handlers).
class ReentryScope {
 public:
  explicit ReentryScope(uint8_t* flag) : flag_(flag) { *flag_ = 1; }
  ~ReentryScope() { *flag_ = 0; }
  ReentryScope(const ReentryScope&) = delete;
  ReentryScope& operator=(const ReentryScope&) = delete;

 private:
  uint8_t* flag_;
};

// Back to the start values (a new start in the same process, tests).
void ResetInputRouting();
