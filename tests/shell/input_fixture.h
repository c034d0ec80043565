// Shared set-up of the mouse and key routing tests: the real window procedure behind a window of
// the test that records the commands reaching it, the message loop with the game's accelerator
// table, scripted headless input on the virtual clock, the interpreter's runs recorded by their
// tags, recorders for the calls whose owners are still to come (menu commands, save and load, the
// button bar) and a sound back-end that records what the voice calls ask. Include in one file per
// test program.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/headless/window_headless.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "save/options.h"
#include "save/save_file.h"
#include "screens/extras_pages.h"
#include "script/backlog_ring.h"
#include "script/cmd_choice.h"
#include "script/cmd_screens.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/message_command.h"
#include "script/message_state.h"
#include "script/message_window.h"
#include "script/play_control.h"
#include "script/rewind_ring.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"
#include "shell/menu_strings.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "shell/wait_timer.h"
#include "shell/waits.h"
#include "shell/wndproc.h"
#include "sound/snd_device.h"
#include "sound/movie_player.h"
#include "sound/sound_control.h"
#include "text/backlog_wnd.h"
#include "text/waku_bar.h"

namespace inputtest {

namespace hl = plat::headless;

struct Record {
  std::vector<int> resumes;          // ScriptRun tags
  std::vector<uint32_t> commands;    // kCommand ids that reached the window
  std::vector<std::string> calls;    // the recorded stand-ins and screen entries
  std::vector<std::string> sounds;   // the sound back-end's calls
  int count(const std::string& name) const {
    int n = 0;
    for (const std::string& c : calls) n += c == name;
    return n;
  }
  int commands_of(uint32_t id) const {
    int n = 0;
    for (uint32_t c : commands) n += c == id;
    return n;
  }
};
inline Record& R() {
  static Record r;
  return r;
}
inline void Note(const std::string& name) { R().calls.push_back(name); }

// The interpreter as the handlers see it: it runs for a while, stamps its exit time and, back at
// a page of the story, starts the click wait.
constexpr uint32_t kRunMs = 20;
inline void RecordResume(int tag) {
  R().resumes.push_back(tag);
  plat::Sleep(kRunMs);
  g_LastScriptTime = plat::NowMs();
  if (g_GameMode == GameMode::kReading) SetWaitTimer(0, WaitReason::kClickWait, 100);
}

inline intptr_t TestWindowProc(plat::WindowHandle w, uint32_t id, uintptr_t wp, intptr_t lp) {
  if (id == plat::msg::kCommand) {
    R().commands.push_back(plat::LowWord(wp));
    return 0;
  }
  return WndProc(w, id, wp, lp);
}

// What the sound layer asks of the device ("voice", "stop3", "play0" ...). A stop of the voice
// may pump the window's messages, as the voice player's stop does while it waits.
class SoundRecorder : public SoundBackend {
 public:
  bool CreateDevice(plat::AudioCaps*, int*) override { return false; }
  void DeleteDevice() override {}
  void CreateVoicePlayer() override {}
  bool HasChannel(int) override { return true; }
  void CreateChannel(int) override {}
  bool HasBuffer(int) override { return true; }
  int Play(int c, const char*, int, int32_t) override {
    R().sounds.push_back("play" + std::to_string(c));
    return 1;
  }
  int PlayVoice(int, uint32_t, int, int32_t) override {
    R().sounds.push_back("voice" + std::string(g_MsgBuf + 2, 2));
    return 1;
  }
  void Stop(int c) override {
    R().sounds.push_back("stop" + std::to_string(c));
    if (c != 3 || !pump_on_voice_stop) return;
    PumpMessages();
    R().sounds.push_back("pumped: key " + std::to_string(g_SkipKeyHeld) + ", guard " +
                         std::to_string(g_KeyDownGuard));
  }
  void SetPlaysLeft(int, int) override {}
  void SetVolume(int, int32_t) override {}
  int32_t GetVolume(int) override { return 0; }
  bool pump_on_voice_stop = false;
};
inline SoundRecorder& Sound() {
  static SoundRecorder s;
  return s;
}

// The button layouts of the tests: the defaults for 2 to 5, and 1, 7 to 10 in a row above them.
inline void PlaceButtons() {
  ResetWakuButtons();
  const int32_t row[][4] = {{100, 400, 40, 40}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
                            {0, 0, 0, 0},       {150, 400, 40, 40}, {200, 400, 40, 40},
                            {250, 400, 40, 40}, {300, 400, 40, 40}};
  for (int k : {0, 6, 7, 8, 9}) {
    for (int w = 0; w < 4; ++w) g_WakuButton[k][w] = row[k][w];
  }
}

class InputTest : public ::testing::Test {
 protected:
  // Where the virtual clock starts (a test may move it, say next to the wrap of the 32-bit time).
  static inline uint64_t clock_start = 1000;

  void SetUp() override {
    hl::Reset(clock_start);
    hl::ResetWindow();
    plat::ResetMenus();
    plat::ClearKeyState();
    ResetShutdownState();
    ResetWindowState();  // the routing's state too
    ASSERT_TRUE(plat::CreateMainWindow("", 800, 600, 0, 0));
    plat::SetWindowProc(plat::kMainWindow, &TestWindowProc);
    g_MainWnd = plat::kMainWindow;
    R() = Record{};
    g_ScriptResume = &RecordResume;
    g_InputLinks = InputLinks{};
    g_Quitting = 0;
    g_Running = 1;
    g_FullScreen = 0;
    g_Busy = 0;
    g_GameMode = GameMode::kReading;
    g_WaitReason = WaitReason::kNone;
    g_GameModeBeforeWait = 0;
    g_EffectState = 0;
    g_InputInterrupt = 0;
    g_ReadMode = 0;
    g_WindowActive = 1;
    g_LastScriptTime = static_cast<uint32_t>(clock_start - 1000);
    g_ScriptLock = 0;
    g_ResumeOp = kResumeMessage;  // the script waits at a page
    g_ResumeOffset = 0;
    g_ScriptPc = 2;
    g_RewindIndex = kRewindLive;
    g_MenuItemMask = 0;
    g_MenuPopupOpen = 0;
    g_MovieState = 0;
    g_MsgWindowOpen = 1;
    g_Repainting = 0;
    g_PendingTextSpeed = -1;
    g_ScriptSwitch70 = g_ScriptSwitch100 = g_ScriptSwitch143 = 1;
    g_SkipKeyHeld = 0;
    g_ReadSkip = 0;
    g_MsgReadState = 0;
    g_MsgWindowX = 0;
    g_MsgWindowY = 430;
    g_MsgVoiceNo = g_MsgVoiceId = g_MsgVoiceGroup = -1;
    g_OptWakuBtnLock = g_OptBacklogType = g_OptCursorClear = g_OptVoiceCut = 0;
    g_OptMidoku = g_OptKidoku = g_OptSkipStop = g_OptAutoStop = 0;
    g_OptWheelBtn = 4;
    g_OptSkipKey = plat::kVkControl;
    g_OptBgm = 1;
    g_OptVoice = 0;
    g_OptDsNoUse = 0;
    g_EffectSpeed = 0;
    g_DsState = 1;
    g_VoicePlaying = 0;
    for (int32_t& off : g_VoiceGroupOff) off = 0;
    g_BgmNo = g_BgmLoops = g_BgmNoCopy = g_BgmParam = 0;
    g_VseNo = g_LoopVseNo = 0;
    g_SaveLoadLayout = 0;
    g_SaveFileKind = 0;
    g_IgnoreNextRelease = 0;
    g_CommandRunning = 0;
    g_SavedReadMode = 99;
    g_ListKind = 0;
    g_MenuVarIndex = 0;
    g_BacklogBusy = 0;
    for (uint8_t& e : g_ChoiceEnabled) e = 0;
    g_BacklogView = BacklogView{};
    for (BacklogEntry& e : g_BacklogRing) e = BacklogEntry{};
    g_Result = 0;
    g_ResultIndex = 0;
    PlaceButtons();
    Sound() .pump_on_voice_stop = false;
    g_SoundBackend = &Sound();
  }
  void TearDown() override {
    SetWaitTimer(1, 0, 0);
    plat::DestroyMainWindow();
    g_MainWnd = 0;
    g_ScriptResume = &ScriptRun;
    g_InputLinks = InputLinks{};
    g_Quitting = 0;
    plat::ClearKeyState();
  }

  // The main message loop over the scripted input: accelerators translated, every message
  // dispatched, until nothing is scripted or waiting any more.
  static void Run() {
    for (;;) {
      plat::Message m;
      if (hl::PendingScriptEvents() == 0 && !plat::PeekMessage(&m, 0, 0, false)) return;
      if (!plat::GetMessage(&m)) return;
      if (!plat::TranslateAccelerator(m, g_AcceleratorTable, g_AcceleratorCount)) plat::DispatchMessage(m);
    }
  }
};

}  // namespace inputtest

// ---- Recorders in place of the menu commands and the save and load flow ----------------------
// The routing's tests see which command a click or key chose; the commands' own tests cover what
// each does.

void HideWindowCmd() { inputtest::Note("HideWindowCmd"); }
void AutoModeCmd() { inputtest::Note("AutoModeCmd"); }
void SkipModeCmd() { inputtest::Note("SkipModeCmd"); }
void OpenHelp() { inputtest::Note("OpenHelp"); }
void OpenConfigPage1() { inputtest::Note("OpenConfigPage1"); }
void OpenSaveScreen() { inputtest::Note("OpenSaveScreen"); }
void OpenLoadScreen() { inputtest::Note("OpenLoadScreen"); }
void QuickSave() { inputtest::Note("QuickSave"); }
void ToggleFullScreen() { inputtest::Note("ToggleFullScreen:" + std::to_string(g_MenuItemMask)); }
void WakuBarRelayout() { inputtest::Note("WakuBarRelayout"); }
void WakuBarShow(WakuBar*, int on) { inputtest::Note("WakuBarShow:" + std::to_string(on)); }
