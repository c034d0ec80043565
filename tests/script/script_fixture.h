// Shared set-up of the interpreter tests: the headless platform with a main window whose
// procedure routes timer ticks to OnTimer, and every global of the interpreter, the wait timer
// and the waits back to its start value.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "gamekit/assembler.h"
#include "link_gaps.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/message_command.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/wait_timer.h"
#include "shell/waits.h"

inline intptr_t ScriptTestWindowProc(plat::WindowHandle w, uint32_t id, uintptr_t wp, intptr_t lp) {
  if (id == plat::msg::kTimer) {
    OnTimer();
    return 0;
  }
  return plat::DefaultWindowProc(w, id, wp, lp);
}

inline void ResetScriptGlobals() {
  g_StopFlag = 0;
  g_ScriptLock = 0;
  g_ResumeOp = 0;
  g_ResumeOffset = 0;
  g_LastScriptTime = 0x7FFFFFFF;
  g_ScriptRunDepth = 0;
  g_CallDepth = 0;
  for (auto& v : g_ScriptVars) v = 0;
  g_ScriptFault = false;
  g_ReadMode = 0;
  g_MessageId = -1;  // a read mark would write the flag file
  g_RewindIndex = -2;
  g_NoReadSkip = 0;
  g_ScriptSwitch100 = 0;
  g_ScriptSwitch70 = 0;
  g_ScriptRunLinks = ScriptRunLinks{};
  g_ShellLinks = ShellLinks{};
  g_GameMode = 0;
  g_WaitReason = WaitReason::kNone;
  g_GameModeBeforeWait = 0;
  g_Busy = 0;
  g_InputInterrupt = 0;
  g_EffectState = 0;
  g_WaitDeadline = 0;
  ResetCommandTable();
  ScriptSetImage(nullptr, 0);
}

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::Reset();
    if (!plat::MainWindowExists()) plat::CreateMainWindow("test", 800, 600, 0, 0);
    plat::SetWindowProc(plat::kMainWindow, ScriptTestWindowProc);
    plat::ShowCursor(true);
    ResetScriptGlobals();
  }
  void TearDown() override { ResetScriptGlobals(); }

  // Builds the image and installs it; the test fails on assembler errors.
  void Load(gamekit::ScenarioBuilder& b) {
    image_ = b.Build();
    ASSERT_TRUE(b.ok()) << (b.errors().empty() ? "" : b.errors()[0]);
    ScriptSetImage(image_.data(), static_cast<uint32_t>(image_.size()));
  }
  void LoadBytes(std::vector<uint8_t> bytes) {
    image_ = std::move(bytes);
    ScriptSetImage(image_.data(), static_cast<uint32_t>(image_.size()));
  }
  // Lets the wait timer tick once through the queue (a reason-1 tick runs the interpreter).
  void Tick() {
    plat::Message m;
    const uint32_t until = plat::NowMs() + g_WaitInterval + 1;
    while (plat::TimeBefore(plat::NowMs(), until)) {
      plat::WaitForEventsOrMessage(nullptr, 0, 1);
      while (plat::PeekMessage(&m, 0, 0, true)) plat::DispatchMessage(m);
    }
  }

  std::vector<uint8_t> image_;
};
