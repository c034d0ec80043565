// Who owns the input now (GameMode), why the wait timer runs (WaitReason) and the busy byte.
#pragma once
#include <cstdint>

// One byte, g_GameMode: the screen or state that owns mouse and keyboard input.
namespace GameMode {
constexpr uint8_t kReading = 0;        // story text and the message window's buttons
constexpr uint8_t kLoadScreen = 1;
constexpr uint8_t kSuspended = 2;      // the interpreter waits at a resting point; clicks resume it
constexpr uint8_t kMusicRoom = 4;
constexpr uint8_t kGallery = 5;
constexpr uint8_t kSceneReplay = 7;
constexpr uint8_t kPictureMenu = 8;    // title menu; the idle timeout runs here
constexpr uint8_t kSelectWait = 10;    // choice panel of the select command that waits with 111
constexpr uint8_t kSelect = 11;        // choice panel of the other select commands
constexpr uint8_t kStaffRoll = 15;
constexpr uint8_t kSaveScreen = 16;
constexpr uint8_t kTextEntry = 17;
constexpr uint8_t kWindowHidden = 18;
constexpr uint8_t kWaiting = 20;       // the wait timer runs with a reason that takes the input
constexpr uint8_t kSettings1 = 22;
constexpr uint8_t kSettings2 = 23;
constexpr uint8_t kBacklog = 25;
constexpr uint8_t kMessageDialog = 26;
constexpr uint8_t kViewerButtons = 27;
constexpr uint8_t kDropDown = 28;
constexpr uint8_t kBattleSelect = 29;
}  // namespace GameMode

// Signed, g_WaitReason: what the ticks of the wait timer do.
namespace WaitReason {
constexpr int32_t kNone = -1;
constexpr int32_t kStartup = 0;     // second stage of start-up
constexpr int32_t kRunScript = 1;   // run the interpreter once
constexpr int32_t kClickWait = 8;   // animate the click-wait icon
constexpr int32_t kCaret = 9;       // caret of the focused edit box (the tick does nothing)
constexpr int32_t kIdle = 97;       // idle timeout of the picture menu
}  // namespace WaitReason

constexpr uintptr_t kWaitTimerId = 10;
constexpr uint32_t kIdleTimeoutMs = 300000;

extern uint8_t g_GameMode;
extern int32_t g_WaitReason;
// 0 idle, 1 a modal sequence (or the interpreter called from the timer), 2 the interpreter runs.
extern uint8_t g_Busy;

extern uintptr_t g_WaitTimer;          // id of the running wait timer
extern uint32_t g_WaitInterval;        // interval last set, ms
extern uint8_t g_GameModeBeforeWait;   // mode saved when the timer started
extern int32_t g_WaitReasonParked;     // reason parked while the window moves or is inactive
extern uint32_t g_IdleDeadline;        // clock time at which the idle timeout fires
extern uint32_t g_WaitDeadline;        // clock time at which the current WaitTime ends
// The kind of the running WaitTime, 0 otherwise; an input handler sets 99 to end it early.
extern int32_t g_InputInterrupt;
constexpr int32_t kInterruptNow = 99;
// The running effect's state (0 idle; 1/2, 5/6, 11/12, 21/22 running and finish-now pairs).
extern int32_t g_EffectState;

// Calls the timer and the waits make into other subsystems. Each is installed by the subsystem
// that provides it at start-up; an empty entry does nothing.
struct ShellLinks {
  void (*sound_tick)() = nullptr;          // step the fades, then the -3 and -7 music and voice-effect queues
  void (*startup_stage2)() = nullptr;      // reason 0: kills the timer first, starts reason 1 last
  void (*return_to_title)() = nullptr;     // reason 97
  void (*render_frame)() = nullptr;        // reason 8: advances the click-wait icon
  void (*hide_click_frame)() = nullptr;    // killing reason 8
};
extern ShellLinks g_ShellLinks;
