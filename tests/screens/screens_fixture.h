// Shared set-up of the screen tests: the headless platform with the main window behind the
// game's own window procedure (so that scripted clicks reach the screens through the input
// routing), the engine over the software device in a game folder that holds the dialog and
// choice pictures, a log of every picture draw, and a probe window whose scheduled messages run
// actions from inside the screens' waits.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamekit/dialog_pictures.h"
#include "graphics/frame.h"
#include "graphics/gfx_engine.h"
#include "graphics/gfx_test_support.h"
#include "graphics/sprite_base.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/headless/msgbox_headless.h"
#include "platform/headless/window_headless.h"
#include "platform/menu.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "save/options.h"
#include "screens/msg_dlg.h"
#include "script/interpreter.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "shell/input_state.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "shell/utilities.h"
#include "shell/wait_timer.h"
#include "shell/wndproc.h"
#include "support/probe_window.h"
#include "ui/panel.h"

namespace screentest {

namespace hl = plat::headless;

struct DrawCall {
  std::string name;
  float x, y;
  uint32_t colour;
  float sx, sy;
  bool operator==(const DrawCall&) const = default;
};
inline std::vector<DrawCall>& Draws() {
  static std::vector<DrawCall> draws;
  return draws;
}

// The probe window: each scheduled message runs its action (from inside whatever pumps).
using testsupport::At;
// A message for the game's own window (the destroy that ends the program, ...).
inline void ScheduleMainMessage(uint64_t t, uint32_t id) {
  plat::Message m;
  m.window = plat::kMainWindow;
  m.id = id;
  hl::ScheduleMessage(t, m);
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::Reset(1000);
    hl::ResetWindow();
    hl::ResetMessageBoxes();
    plat::ResetMenus();
    ResetShutdownState();
    ResetWindowState();
    ASSERT_TRUE(plat::CreateMainWindow("", 800, 600, 0, 0));
    plat::SetWindowProc(plat::kMainWindow, &WndProc);
    testsupport::StartProbe();
    g_MainWnd = plat::kMainWindow;
    g_Running = 1;
    g_Quitting = 0;
    g_Busy = 0;
    g_GameMode = GameMode::kReading;
    g_WaitReason = WaitReason::kNone;
    g_GameModeBeforeWait = 0;
    g_WaitInterval = 0;
    g_LastScriptTime = 0;
    g_WindowActive = 1;
    g_OptAutoMCur = 1;
    g_ScriptResume = [](int) {};
    ClearCursorStack();
    g_InputLinks = InputLinks{};
    folder_ = gfxtest::MakeGameFolder();
    gfxtest::SetGameGlobals(folder_);
    std::filesystem::create_directories(folder_ + "/CG");
    ASSERT_TRUE(gamekit::WriteDialogPictures(folder_, 800, 600));
    ASSERT_TRUE(CreateGfxEngine());
    InstallPanelLinks();
    InstallMsgDlgLinks();
    Draws().clear();
    g_PictureDrawHook = [](const char* name, float x, float y, uint32_t colour, float sx, float sy) {
      Draws().push_back({name, x, y, colour, sx, sy});
    };
  }
  void TearDown() override {
    g_PictureDrawHook = nullptr;
    delete g_MsgDlg;
    g_MsgDlg = nullptr;
    SetWaitTimer(1, 0, 0);
    DestroyGfxEngine();
    g_FrameLinks = FrameLinks{};
    g_InputLinks = InputLinks{};
    g_ScriptResume = &ScriptRun;
    plat::DestroyMainWindow();
    g_MainWnd = 0;
    g_Quitting = 0;
    ResetShutdownState();
    std::filesystem::remove_all(folder_);
  }

  // The centre of rectangle r (game coordinates).
  static int CX(const ControlRect& r) { return r.x + r.w / 2; }
  static int CY(const ControlRect& r) { return r.y + r.h / 2; }

  std::string folder_;
};

}  // namespace screentest
