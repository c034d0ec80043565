// The window procedure driven by injected messages: return values, activation and moves against
// the wait timer, maximise, paint, the end-of-sound messages, the input-method key guard and the
// close box.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "gamekit/sound_writer.h"
#include "gamekit/voice_writer.h"
#include "platform/files.h"

#include "platform/headless/headless.h"
#include "platform/headless/msgbox_headless.h"
#include "platform/headless/window_headless.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "save/options.h"
#include "save/save_file.h"
#include "shell/game_state.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "shell/wait_timer.h"
#include "shell/window_handlers.h"
#include "shell/wndproc.h"
#include "sound/movie_player.h"
#include "startup_recorders.h"
#include "support/temp_folder.h"

namespace {

namespace hl = plat::headless;
namespace m = plat::msg;

// Calls WndProc directly and not through the queue, so the handler has finished and its return
// value is known when Send returns.
intptr_t Send(uint32_t id, uintptr_t w = 0, intptr_t l = 0) { return WndProc(plat::kMainWindow, id, w, l); }

// WndProc acts on global state, so the fixture puts the globals it depends on into a known state:
// a windowed, running, idle game with no wait armed. The rec functions log the calls the handlers
// make, as a name with its arguments, and the tests count those entries or compare their
// positions.
class WndProcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rec::ResetShell();
    ASSERT_TRUE(plat::CreateMainWindow("", 800, 600, 0, 0));
    plat::SetWindowProc(plat::kMainWindow, &WndProc);
    g_MainWnd = plat::kMainWindow;
    g_Quitting = 0;
    g_Running = 1;
    g_FullScreen = 0;
    g_Busy = 0;
    g_GameMode = GameMode::kReading;
    g_WaitReason = WaitReason::kNone;
    g_WaitReasonParked = WaitReason::kNone;
    g_MenuBarEnabled = 1;
    g_MenuItemMask = 0;
    g_EffectState = 0;
    g_Loading = 0;
  }
  void TearDown() override {
    SetWaitTimer(1, 0, 0);
    plat::DestroyMainWindow();
    g_MainWnd = 0;
    g_Quitting = 0;
  }
};

TEST_F(WndProcTest, ReturnValues) {
  EXPECT_EQ(Send(m::kCreate), 0);
  EXPECT_EQ(Send(m::kEraseBackground), 0);
  EXPECT_EQ(Send(kMsgIgnored04C8), 0);
  EXPECT_EQ(Send(m::kImeSetContext), 0);
  // The return value is compared with the default procedure's own, since the message has to be
  // passed on as well as noted in g_InMenuLoop.
  EXPECT_EQ(Send(m::kMenuSelect, 5), plat::DefaultWindowProc(plat::kMainWindow, m::kMenuSelect, 5, 0));
  EXPECT_EQ(g_InMenuLoop, 1);
  Send(m::kExitMenuLoop);
  EXPECT_EQ(g_InMenuLoop, 0);
  Send(m::kInitMenuPopup);
  EXPECT_EQ(g_MenuPopupOpen, 1);
  Send(m::kUninitMenuPopup);
  EXPECT_EQ(g_MenuPopupOpen, 0);
  EXPECT_EQ(Send(m::kCommand, 32842), 0);
  EXPECT_EQ(rec::Count("OnCommand:32842"), 1);
  // Signed 16-bit words of the wheel message.
  Send(m::kMouseWheel, static_cast<uintptr_t>((static_cast<uint32_t>(-240) << 16) | plat::kMkShift), plat::MakeXY(-3, 7));
  // The high word of wparam is 0xFF10, which is -240 when read as signed but 65296 when not; the
  // low word holds the key flags, 4 for Shift. The x of -3 in lparam would likewise turn into
  // 65533.
  EXPECT_EQ(rec::Count("OnMouseWheel:4,-240,-3,7"), 1);
}

TEST_F(WndProcTest, CloseBoxWhileBusyIsRefusedAndTheWindowStays) {
  g_Busy = 1;
  // While busy the close is refused before any question is shown, which the empty message box list
  // confirms.
  EXPECT_EQ(Send(m::kSysCommand, plat::kScClose), -1);
  EXPECT_TRUE(plat::MainWindowExists());
  EXPECT_TRUE(hl::MessageBoxes().empty());
  g_Busy = 0;
  // The answer is queued beforehand because the box opens and closes inside Send. No gives the
  // same -1 as the busy case and leaves g_Running set; Yes gives 0 and clears it.
  hl::QueueMessageBoxAnswer(plat::kIdNo);
  EXPECT_EQ(Send(m::kSysCommand, plat::kScClose), -1);
  EXPECT_TRUE(plat::MainWindowExists());
  EXPECT_EQ(g_Running, 1);
  hl::QueueMessageBoxAnswer(plat::kIdYes);
  EXPECT_EQ(Send(m::kSysCommand, plat::kScClose), 0);
  EXPECT_EQ(g_Running, 0);
}

// Follows one reason through both globals: deactivation moves it from g_WaitReason to
// g_WaitReasonParked, and activation moves it back. At no point may it stand in both, or a later
// activation could arm it again.
TEST_F(WndProcTest, DeactivationParksTheClickWaitAndActivationStartsItAnew) {
  SetWaitTimer(0, WaitReason::kClickWait, 100);
  Send(m::kActivate, plat::kWaInactive);
  EXPECT_EQ(g_WindowActive, 0);
  EXPECT_EQ(g_WaitReasonParked, WaitReason::kClickWait);
  EXPECT_EQ(g_WaitReason, WaitReason::kNone);
  Send(m::kActivate, plat::kWaActive);
  EXPECT_EQ(g_WindowActive, 1);
  EXPECT_EQ(g_WaitReason, WaitReason::kClickWait);
  EXPECT_EQ(g_WaitReasonParked, WaitReason::kNone);  // armed afresh: nothing stale stays parked
  EXPECT_EQ(rec::Count("EnableMenuBar:1"), 1);
  // While the quit question shows, deactivation leaves the timer alone.
  g_QuitAsking = 1;
  // The question box takes the activation from the main window itself, so this message arrives as
  // a side effect of asking and must not park the wait.
  Send(m::kActivate, plat::kWaInactive);
  EXPECT_EQ(g_WaitReason, WaitReason::kClickWait);
}

TEST_F(WndProcTest, ActivationFinishesEffectsUnlessALoadRuns) {
  // Each pair is the state before and after activation. States 1, 5, 11 and 21 move on by one,
  // while 3 is not one of those moved and stays.
  const int32_t cases[][2] = {{5, 6}, {11, 12}, {1, 2}, {21, 22}, {3, 3}};
  for (const auto& c : cases) {
    g_EffectState = c[0];
    Send(m::kActivate, plat::kWaActive);
    EXPECT_EQ(g_EffectState, c[1]) << c[0];
  }
  // With a load running the same state 11, which became 12 above, has to stay as it is.
  g_Loading = 1;
  g_EffectState = 11;
  Send(m::kActivate, plat::kWaActive);
  EXPECT_EQ(g_EffectState, 11);
  g_MovieState = 2;
  // Deactivation takes a movie in state 2 to state 3.
  Send(m::kActivate, plat::kWaInactive);
  EXPECT_EQ(g_MovieState, 3);
  g_MovieState = 0;
}

TEST_F(WndProcTest, DeviceResetIsBoundedAndRetriedOnPaint) {
  rec::S().engine = true;
  // The recorder will fail more resets than the handler may try, so the count shows the limit and
  // not a lucky success.
  rec::S().reset_failures = 100;
  Send(m::kActivate, plat::kWaActive);
  EXPECT_EQ(rec::Count("GfxResetDevice:1"), kDeviceResetTries);
  // The pending flag carries the unfinished reset over to a later message. Until it succeeds
  // nothing is repainted, as the device cannot be drawn on.
  EXPECT_EQ(g_DeviceResetPending, 1);
  EXPECT_EQ(rec::Count("Repaint"), 0);
  rec::S().reset_failures = 0;
  // With failures switched off, this paint first completes the reset, clears the flag and then
  // repaints once.
  Send(m::kPaint);
  EXPECT_EQ(g_DeviceResetPending, 0);
  EXPECT_EQ(rec::Count("Repaint"), 1);
}

TEST_F(WndProcTest, PaintWithoutAnEngineDrawsNothing) {
  Send(m::kPaint);
  EXPECT_EQ(rec::Count("Repaint"), 0);
  // The depth counter must be balanced on the path that draws nothing too.
  EXPECT_EQ(g_PaintDepth, 0);
}

TEST_F(WndProcTest, MoveParksTheRunningReasonAndItsEndReArmsIt) {
  SetWaitTimer(0, WaitReason::kRunScript, 100);
  MovingRect r{40, 30, 840, 630};
  // lparam carries the address of the rectangle. A local is enough because Send does not return
  // before the handler has read it. Its left and top become g_WindowX and g_WindowY.
  Send(m::kMoving, 0, reinterpret_cast<intptr_t>(&r));
  EXPECT_EQ(g_WaitReason, WaitReason::kNone);
  EXPECT_EQ(g_WaitReasonParked, WaitReason::kRunScript);
  EXPECT_EQ(g_WindowX, 40);
  EXPECT_EQ(g_WindowY, 30);
  Send(m::kExitSizeMove);
  EXPECT_EQ(g_WaitReason, WaitReason::kRunScript);
  // The interval of 100 has to outlive the parking, since the end of the move has no other source
  // for it.
  EXPECT_EQ(g_WaitInterval, 100u);
  EXPECT_EQ(g_WaitReasonParked, WaitReason::kNone);
}

TEST_F(WndProcTest, MaximiseSwitchesToFullScreenOnlyWhenWindowed) {
  Send(m::kSize, plat::kSizeMaximized, plat::MakeXY(1024, 768));
  EXPECT_EQ(rec::Count("ToggleFullScreen"), 1);
  g_FullScreen = 1;
  Send(m::kSize, plat::kSizeMaximized, plat::MakeXY(1024, 768));
  // Neither a maximise in full screen nor a restore adds a call, so the count stays at the one
  // from the windowed maximise.
  Send(m::kSize, plat::kSizeRestored, plat::MakeXY(800, 600));
  EXPECT_EQ(rec::Count("ToggleFullScreen"), 1);
}

// Real channels and a real voice player on the null device: a running worker is a prepared play of
// a streamed sound; a channel without one keeps its volume, which a stop would silence.
class WndProcSoundTest : public WndProcTest {
 protected:
  void SetUp() override {
    WndProcTest::SetUp();
    dir_ = testsupport::NewTempFolder("wndproc_sound_");
    ASSERT_TRUE(gamekit::WriteFormatTemplates(dir_.string()));
    // 200,000 mono frames are about 4.5 seconds and 400,000 bytes once decoded, far more than a
    // channel buffer holds, so playing it needs a worker that streams.
    const std::vector<uint8_t> ogg = gamekit::EncodeOgg(gamekit::Sine(200000, 1, 44100, 300, 8000), 44100, 1);
    ASSERT_TRUE(gamekit::WriteFileBytes((dir_ / "long.ogg").string(), ogg));
    // WriteVoiceArchive fills clips_ with the clip numbers, which Make later passes to the voice
    // player.
    ASSERT_TRUE(gamekit::WriteFileBytes((dir_ / "v.sud").string(), gamekit::WriteVoiceArchive({ogg}, 0, &clips_)));
    const std::string list = gamekit::WriteVoiceList({"v.sud"});
    ASSERT_TRUE(gamekit::WriteFileBytes((dir_ / "VOICE.LST").string(), std::vector<uint8_t>(list.begin(), list.end())));
    // VOICE.LST names its archive without a folder. The old folder is remembered so that TearDown
    // can leave the temporary one before deleting it.
    old_folder_ = plat::CurrentFolder();
    ASSERT_EQ(plat::SetCurrentFolder(dir_.string()), plat::FileError::kNone);
    g_InstVoice1 = 1;
    std::snprintf(g_InstallDir, sizeof g_InstallDir, "%s/", dir_.c_str());
    g_DsState = 1;
    g_SndDevice = new SndDevice(plat::kMainWindow);
    ASSERT_TRUE(g_SndDevice->m_device);
  }
  // The order matters: the channels and the voice player were built on the device and go first,
  // then the device, then the folder with the files they had open, and last the window in the base
  // class.
  void TearDown() override {
    for (DirSnd*& c : g_SndChannel) {
      delete c;
      c = nullptr;
    }
    delete g_VoicePlayer;
    g_VoicePlayer = nullptr;
    delete g_SndDevice;
    g_SndDevice = nullptr;
    plat::SetCurrentFolder(old_folder_);
    std::filesystem::remove_all(dir_);
    g_InstallDir[0] = '\0';
    WndProcTest::TearDown();
  }
  // The player of `channel` (3 the voice player), its worker running or not.
  void Make(int channel, bool running) {
    if (channel == 3) {
      g_VoicePlayer = new DirVSnd(g_SndDevice, plat::kMainWindow, 3);
      if (running) {
        // The play count of 0 prepares the clip and starts its worker without making it audible,
        // so the worker cannot finish by itself during the test.
        ASSERT_EQ(g_VoicePlayer->Play(0, clips_[0], 0, 0), 1);
      }
    } else {
      g_SndChannel[channel] = new DirSnd(g_SndDevice, plat::kMainWindow, channel);
      if (running) {
        ASSERT_EQ(g_SndChannel[channel]->Play((dir_ / "long.ogg").string().c_str(), 0, 0), 1);
      }
    }
    auto buf = channel == 3 ? g_VoicePlayer->Buffer() : g_SndChannel[channel]->Buffer();
    ASSERT_TRUE(buf);
    // -500 is a marker. A stop sets the volume to -10000, so the value read later tells whether
    // the channel was stopped.
    buf->SetVolume(-500);
    // Checks the starting condition, because an idle case with a worker, or the reverse, would
    // prove nothing.
    ASSERT_EQ(channel == 3 ? g_VoicePlayer->WorkerRunning() : g_SndChannel[channel]->WorkerRunning(), running);
  }
  std::filesystem::path dir_;
  std::string old_folder_;
  std::vector<uint32_t> clips_;
};

TEST_F(WndProcSoundTest, EndOfSoundClearsTheNumbersAndStopsOnlyARunningWorker) {
  struct Case {
    int channel;
    bool running;
  };
  const Case cases[] = {{0, true}, {0, false}, {1, true}, {2, false}, {3, true}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channel) + (c.running ? " running" : " idle"));
    // The numbers start from 5, 6 and 7 so that one left uncleared shows up in the sums below.
    g_BgmNo = g_BgmLoops = g_BgmNoCopy = g_BgmParam = 5;
    g_SeNo = g_SeLoops = g_SeFlag = 6;
    g_VseNo = g_VseLoops = g_LoopVseNo = g_LoopVseParam = 7;
    g_VoicePlaying = 1;
    Make(c.channel, c.running);
    Send(m::kSoundEnd, kSoundEndTag, c.channel);
    switch (c.channel) {
      case 0: EXPECT_EQ(g_BgmNo + g_BgmNoCopy + g_BgmLoops + g_BgmParam, 0); break;
      case 1: EXPECT_EQ(g_VseNo + g_VseLoops + g_LoopVseNo + g_LoopVseParam, 0); break;
      case 2: EXPECT_EQ(g_SeNo + g_SeLoops + g_SeFlag, 0); break;
      case 3: EXPECT_EQ(g_VoicePlaying, 0); break;
    }
    if (c.channel == 3) {
      EXPECT_FALSE(g_VoicePlayer->WorkerRunning());
      // A running worker must have been stopped, giving -10000. An idle player must not be
      // touched, so its marker of -500 remains.
      EXPECT_EQ(g_VoicePlayer->Buffer()->GetVolume(), c.running ? -10000 : -500);
      delete g_VoicePlayer;
      g_VoicePlayer = nullptr;
    } else {
      EXPECT_FALSE(g_SndChannel[c.channel]->WorkerRunning());
      EXPECT_EQ(g_SndChannel[c.channel]->Buffer()->GetVolume(), c.running ? -10000 : -500);
      delete g_SndChannel[c.channel];
      g_SndChannel[c.channel] = nullptr;
    }
  }
  // Without the tag of the streaming channels nothing happens.
  g_BgmNo = 9;
  // Same message and channel 0, but wparam lacks the tag, so the music number has to survive.
  Send(m::kSoundEnd, 0, 0);
  EXPECT_EQ(g_BgmNo, 9);
}

TEST_F(WndProcTest, VoiceEndBringsTheMusicBackWhenDucked) {
  g_OptMusicDown = 1;
  g_DuckPercent = 50;
  g_MasterVolume = 100;
  // Both volumes start lowered, so bringing them back produces SetVolume calls that the recorder
  // can count.
  g_ChannelVolume[0] = g_ChannelVolume[1] = -500;
  g_BgmDucked = 1;
  Send(m::kSoundEnd, kSoundEndTag, 3);
  EXPECT_GT(rec::CountPrefix("SetVolume:0,"), 0) << "the music comes back";
  EXPECT_EQ(g_BgmDucked, 0);
  // The log only grows within this test, so the second message is judged by the difference from
  // these counts.
  const int music = rec::CountPrefix("SetVolume:0,"), effects = rec::CountPrefix("SetVolume:1,");
  Send(m::kSoundEnd, kSoundEndTag, 3);
  EXPECT_EQ(rec::CountPrefix("SetVolume:0,"), music) << "not ducked: only the voice effects";
  EXPECT_GT(rec::CountPrefix("SetVolume:1,"), effects);
  // The total number of calls is compared here, which also catches calls other than SetVolume.
  const size_t calls = rec::S().calls.size();
  g_Busy = 1;  // a modal sequence: nothing is brought back
  Send(m::kSoundEnd, kSoundEndTag, 3);
  EXPECT_EQ(rec::S().calls.size(), calls);
  g_OptMusicDown = 0;
}

TEST_F(WndProcTest, ImeKeyGuardSwallowsTheCommittingKeyUpAndNeverSticks) {
  g_ImeContext = 1;
  rec::S().focus_edit = true;
  Send(m::kImeComposition, 0, plat::kImeResultStr);
  EXPECT_EQ(rec::Count("EditBoxOnImeResult"), 1);
  // The guard stays at 2 until the Enter release that committed the text has come through, or a
  // later press shows that it never will.
  EXPECT_EQ(g_ImeKeyGuard, 2);
  // Another key's release passes with the guard off, which comes back after it.
  Send(m::kKeyUp, 'A', 0);
  // guard_at_keyup is the value at the moment the key-up handler ran. It is 0 for another key
  // although the guard reads 2 again afterwards, so that release is handled normally.
  EXPECT_EQ(rec::S().guard_at_keyup, 0);
  EXPECT_EQ(g_ImeKeyGuard, 2);
  // The Enter release sees the guard (the keyboard handler ignores it), then it is clear.
  Send(m::kKeyUp, plat::kVkReturn, 0);
  EXPECT_EQ(rec::S().guard_at_keyup, 2);
  EXPECT_EQ(g_ImeKeyGuard, 0);
  // When the input method swallowed the key, the next key-down or button press clears the guard.
  for (uint32_t next : {m::kKeyDown, m::kLButtonDown, m::kRButtonDown}) {
    // The guard is set anew for each kind of press, since the one before has cleared it.
    Send(m::kImeComposition, 0, 0);  // a cancelled composition sets it too
    EXPECT_EQ(g_ImeKeyGuard, 2);
    Send(next, next == m::kKeyDown ? 'B' : 0, 0);
    EXPECT_EQ(g_ImeKeyGuard, 0) << next;
  }
  // Without the program's own context the messages do nothing.
  g_ImeContext = 0;
  Send(m::kImeComposition, 0, plat::kImeResultStr);
  EXPECT_EQ(g_ImeKeyGuard, 0);
}

TEST_F(WndProcTest, CharGoesToTheFocusedEditBoxUnlessControlIsHeld) {
  Send(m::kChar, 'a');
  rec::S().focus_edit = true;
  Send(m::kChar, 'b');
  plat::SetKeyDown(plat::kVkControl, true);
  Send(m::kChar, 'c');
  plat::SetKeyDown(plat::kVkControl, false);
  // Of the three characters only 'b', code 98, arrives: 'a' came before a box had the focus and
  // 'c' while Control was down.
  EXPECT_EQ(rec::Count("EditBoxOnChar:98"), 1);
  EXPECT_EQ(rec::Count("EditBoxOnChar:97") + rec::Count("EditBoxOnChar:99"), 0);
}

TEST_F(WndProcTest, SuppressCounterStepsAndFallsBackAfterOneHundred) {
  // From 1, 99 messages bring the counter to 100 and the next one drops it to 0. At 0 it is off
  // and further messages do not start it again.
  g_SuppressCount = 1;
  for (int i = 0; i < 99; ++i) Send(m::kMouseMove);
  EXPECT_EQ(g_SuppressCount, 100);
  Send(m::kMouseMove);
  EXPECT_EQ(g_SuppressCount, 0);
  Send(m::kMouseMove);
  EXPECT_EQ(g_SuppressCount, 0);
}

TEST_F(WndProcTest, DestroyFromOutsideQuitsOnceAndLeavesTheStateAlone) {
  rec::S().engine = true;
  Send(m::kDestroy);
  // The second message finds g_Quitting already set, so the engine and the sound device are
  // released once and not twice.
  Send(m::kDestroy);
  EXPECT_EQ(g_Running, 0);
  EXPECT_EQ(g_Quitting, 1);
  EXPECT_EQ(rec::Count("GfxDelete"), 1);
  EXPECT_EQ(rec::Count("DeleteSoundDevice"), 1);
  plat::Message q;
  EXPECT_FALSE(plat::GetMessage(&q));  // the quit message
  EXPECT_EQ(q.wparam, 0u);
  // Quitting: nothing reaches the game state any more.
  g_BgmNo = 4;
  // In normal running this message would zero g_BgmNo, so the 4 that remains shows that WndProc
  // stopped handling it.
  Send(m::kSoundEnd, kSoundEndTag, 0);
  Send(m::kActivate, plat::kWaActive);
  EXPECT_EQ(g_BgmNo, 4);
  EXPECT_EQ(g_WaitReason, WaitReason::kNone);
}

TEST_F(WndProcTest, EndSessionStartsNothingNewAndTheReleaseWaitsForTheLoop) {
  rec::S().engine = true;
  g_Busy = 2;  // deep inside the interpreter: the quit question would be refused
  SetWaitTimer(0, WaitReason::kClickWait, 100);
  EXPECT_EQ(Send(m::kEndSession, 1, 15), 0);
  EXPECT_EQ(g_Quitting, 1) << "waits, the interpreter and the handlers stop";
  // Only g_Quitting changes inside the message. g_Running stays set until FinishEndSession, which
  // the loop calls once the interpreter has returned.
  EXPECT_EQ(g_Running, 1);
  EXPECT_TRUE(EndSessionPending());
  EXPECT_EQ(rec::Count("MsgBox"), 0) << "nobody is asked";
  EXPECT_EQ(rec::Count("GfxDelete"), 0) << "nothing is released under the running commands";
  Send(m::kEndSession, 1, 2);  // a second message changes nothing
  // The message loop, with the control back.
  g_Busy = 0;
  FinishEndSession();
  EXPECT_FALSE(EndSessionPending());
  EXPECT_EQ(g_Running, 0);
  const std::vector<std::string> order = {"CloseSaveFile", "DeleteOpenScreens", "GfxDelete", "DeleteSoundDevice"};
  // Each step's position in the log must be greater than the one before, which fixes the order:
  // save file, open screens, graphics, sound device.
  int last = -1;
  for (const std::string& step : order) {
    SCOPED_TRACE(step);
    EXPECT_EQ(rec::Count(step), 1);
    EXPECT_GT(rec::IndexOf(step), last);
    last = rec::IndexOf(step);
  }
  // A repeated call must find nothing pending and release nothing.
  FinishEndSession();
  EXPECT_EQ(rec::Count("GfxDelete"), 1) << "once";
}

TEST_F(WndProcTest, TheArrowComesBackWhenThePointerMovesUnlessTheMouseIsCaptured) {
  plat::ShowCursor(false);
  plat::SetMouseCapture(true);
  Send(m::kMouseMove, 0, plat::MakeXY(10, 10));
  EXPECT_FALSE(plat::IsCursorShown());
  plat::SetMouseCapture(false);
  Send(m::kMouseMove, 0, plat::MakeXY(11, 10));
  // The pointer hidden above stays hidden during capture; the first move after the release shows
  // it again.
  EXPECT_TRUE(plat::IsCursorShown());
}

}  // namespace
