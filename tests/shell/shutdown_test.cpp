// The quit question's refusals and answers, and the release with no engine or window.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/headless/msgbox_headless.h"
#include "platform/headless/window_headless.h"
#include "platform/menu.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "save/options.h"
#include "script/cmd_settings.h"
#include "shell/game_state.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "shell/wait_timer.h"
#include "shell/wndproc.h"
#include "startup_recorders.h"

namespace {

namespace hl = plat::headless;

// Drives RequestQuit, QuitApp and ReleaseSubsystems through the shell's global state, with
// recorders in place of the engine, screens and sound back-end. SetUp leaves a state in which the
// question may be asked: reading mode, menu bar on, not busy, empty item mask. A test changes what
// it needs, queues the answer before it asks, then checks the returned QuitAnswer and the recorded
// calls. A window exists only after OpenWindow, and g_MainWnd tells TearDown whether there is one
// to destroy.
class ShutdownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rec::ResetShell();
    g_Quitting = 0;
    g_Running = 1;
    g_Busy = 0;
    g_GameMode = GameMode::kReading;
    g_WaitReason = WaitReason::kNone;
    g_MenuBarEnabled = 1;
    g_MenuItemMask = 0;
    g_MainWnd = 0;
  }
  void OpenWindow() {
    // A failed assertion returns from this helper only; g_MainWnd then stays 0 and TearDown leaves
    // the window alone.
    ASSERT_TRUE(plat::CreateMainWindow("", 800, 600, 0, 0));
    plat::SetWindowProc(plat::kMainWindow, &WndProc);
    g_MainWnd = plat::kMainWindow;
  }
  void TearDown() override {
    if (g_MainWnd != 0) {
      SetWaitTimer(1, 0, 0);
      plat::DestroyMainWindow();
    }
    g_MainWnd = 0;
    g_Quitting = 0;
  }
};

TEST_F(ShutdownTest, RefusedWhileTheStateDoesNotAllowIt) {
  struct Case {
    const char* name;
    uint8_t busy, mode;
    int32_t bar, mask;
    QuitSource source;
    QuitAnswer want;
  };
  // Busy refuses by itself, while the other two conditions depend on a second value: a disabled
  // bar refuses in mode 0 but not in the save screen or settings 2, and a mask of -1 refuses the
  // close box but not the menu.
  const Case cases[] = {
      {"busy", 1, 0, 1, 0, QuitSource::kMenu, QuitAnswer::kRefused},
      {"bar off in mode 0", 0, 0, 0, 0, QuitSource::kMenu, QuitAnswer::kRefused},
      {"bar off in the save screen", 0, GameMode::kSaveScreen, 0, 0, QuitSource::kMenu, QuitAnswer::kNo},
      {"bar off in settings 2", 0, GameMode::kSettings2, 0, 0, QuitSource::kKey, QuitAnswer::kNo},
      {"close box with the item mask", 0, 0, 1, -1, QuitSource::kCloseBox, QuitAnswer::kRefused},
      {"menu with the item mask", 0, 0, 1, -1, QuitSource::kMenu, QuitAnswer::kNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hl::ResetMessageBoxes();
    g_Busy = c.busy;
    g_GameMode = c.mode;
    g_MenuBarEnabled = c.bar;
    g_MenuItemMask = c.mask;
    hl::QueueMessageBoxAnswer(plat::kIdNo);
    EXPECT_EQ(RequestQuit(c.source), c.want);
    // kNo and kRefused both leave the game running; the box count tells them apart, one for a
    // question answered with No and none for a refusal.
    EXPECT_EQ(hl::MessageBoxes().size(), c.want == QuitAnswer::kRefused ? 0u : 1u);
    EXPECT_EQ(g_QuitAsking, 0);
    EXPECT_EQ(g_Running, 1);
  }
}

TEST_F(ShutdownTest, AnOpenMenuOrMessageDialogAsksNothing) {
  g_InMenuLoop = 1;
  EXPECT_EQ(RequestQuit(QuitSource::kMenu), QuitAnswer::kRefused);
  // Cleared so that the second request gets past the menu check and meets the open dialog, which
  // has its own answer, kNotAsked.
  g_InMenuLoop = 0;
  rec::S().dialog_open = true;
  EXPECT_EQ(RequestQuit(QuitSource::kMenu), QuitAnswer::kNotAsked);
  EXPECT_TRUE(hl::MessageBoxes().empty());
}

TEST_F(ShutdownTest, NoResumesWhatTheQuestionInterrupted) {
  OpenWindow();
  SetWaitTimer(0, WaitReason::kClickWait, 100);
  hl::QueueMessageBoxAnswer(plat::kIdNo);
  EXPECT_EQ(RequestQuit(QuitSource::kCloseBox), QuitAnswer::kNo);
  EXPECT_EQ(g_WaitReason, WaitReason::kClickWait);
  // The script's quit command goes on with a click.
  g_ScriptQuitWait = 1;
  hl::QueueMessageBoxAnswer(plat::kIdNo);
  EXPECT_EQ(RequestQuit(QuitSource::kScript), QuitAnswer::kNo);
  EXPECT_EQ(g_ScriptQuitWait, 0);
  // The count covers the whole test, so 1 also shows that the first No, given without
  // g_ScriptQuitWait, posted no click.
  EXPECT_EQ(rec::Count("PostClick"), 1);
  // The idle timeout of the picture menu starts again.
  StartIdleTimer();
  hl::QueueMessageBoxAnswer(plat::kIdNo);
  EXPECT_EQ(RequestQuit(QuitSource::kKey), QuitAnswer::kNo);
  EXPECT_EQ(g_WaitReason, WaitReason::kIdle);
  EXPECT_EQ(g_GameMode, GameMode::kPictureMenu);
}

TEST_F(ShutdownTest, YesFromTheMenuAppliesSettingsScreenOneAndReleasesOnce) {
  OpenWindow();
  g_GameMode = GameMode::kSettings1;
  CreateScreenLayer();
  // GfxExists reports this flag, so the release finds an engine to delete; the GfxDelete recorder
  // clears it again.
  rec::S().engine = true;
  hl::QueueMessageBoxAnswer(plat::kIdYes);
  EXPECT_EQ(RequestQuit(QuitSource::kMenu), QuitAnswer::kYes);
  EXPECT_EQ(rec::Count("ConfigPage1ApplyForQuit"), 1);
  EXPECT_EQ(rec::Count("ScreenLayerDelete"), 1);
  EXPECT_EQ(rec::Count("GfxDelete"), 1);
  EXPECT_EQ(g_Running, 0);
  EXPECT_EQ(g_Quitting, 1);
  // A later destruction of the window releases nothing twice.
  QuitApp();
  ReleaseSubsystems();
  EXPECT_EQ(rec::Count("ScreenLayerDelete"), 1);
  EXPECT_EQ(rec::Count("DeleteSoundDevice"), 1);
  EXPECT_EQ(RequestQuit(QuitSource::kMenu), QuitAnswer::kRefused);
}

TEST_F(ShutdownTest, YesStopsASpeakingVoiceBeforeTheRelease) {
  g_DsState = 1;
  g_OptDsNoUse = 0;
  g_VoicePlaying = 1;
  hl::QueueMessageBoxAnswer(plat::kIdYes);
  EXPECT_EQ(RequestQuit(QuitSource::kKey), QuitAnswer::kYes);
  EXPECT_EQ(rec::Count("Stop:3"), 1);
  // IndexOf gives -1 for a call that was never made, which would pass as earlier; the count above
  // rules that out.
  EXPECT_LT(rec::IndexOf("Stop:3"), rec::IndexOf("DeleteSoundDevice"));
  g_VoicePlaying = 0;
}

TEST_F(ShutdownTest, ReleaseDeletesEachSoundObjectOnceChannelsBeforeTheEngineVoiceAfter) {
  g_SndDevice = new SndDevice(plat::kMainWindow);
  ASSERT_TRUE(g_SndDevice->m_device);
  for (int c = 0; c < 3; ++c) g_SndChannel[c] = new DirSnd(g_SndDevice, plat::kMainWindow, c);
  g_VoicePlayer = new DirVSnd(g_SndDevice, plat::kMainWindow, 3);
  // The recorder takes its snapshot of the sound objects inside GfxDelete, so an engine has to
  // exist for the order to be seen.
  rec::S().engine = true;
  QuitApp();
  // SoundObjects lists channel numbers after the word "channels"; none here means all three were
  // gone by then, while voice and device remained.
  EXPECT_EQ(rec::S().sound_at_gfx_delete, "channels, voice, device");
  EXPECT_EQ(rec::SoundObjects(), "channels");
  EXPECT_EQ(rec::Count("DeleteSoundDevice"), 1);
  // Released once: a second release finds nothing (a second delete would be caught here).
  ResetShutdownState();
  ReleaseSubsystems();
  // The back-end is called again and noted, but g_SndDevice is already null, so nothing is
  // deleted.
  EXPECT_EQ(rec::Count("DeleteSoundDevice"), 2);
  EXPECT_EQ(rec::SoundObjects(), "channels");
}

TEST_F(ShutdownTest, QuitAppWithoutEngineOrWindowIsSafe) {
  QuitApp();
  EXPECT_EQ(g_Running, 0);
  EXPECT_EQ(g_Quitting, 1);
  // Counts cannot be negative, so a sum of 0 means that none of the three was called.
  EXPECT_EQ(rec::Count("GfxSetActivePanelNone") + rec::Count("GfxClearOverlay") + rec::Count("GfxDelete"), 0);
  EXPECT_EQ(rec::Count("ScreenLayerDelete"), 0);  // never made
  EXPECT_EQ(rec::Count("DeleteSoundDevice"), 1);
  plat::Message q;
  EXPECT_FALSE(plat::GetMessage(&q));
}

}  // namespace
