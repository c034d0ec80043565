// A lost device in the running game: the real start-up, engine, interpreter and window procedure
// on a gamekit data set, headless. The page waits for its click with the message window and its
// button bar up and settings screen 1 open over it when the platform loses the device: the
// window procedure's activation resets it once, every open screen is built again and the frame
// is the one shown before; a later plain activation rebuilds nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "shell/real_run_reset.h"
#include "support/probe_window.h"
#include "gamekit/assembler.h"
#include "gamekit/scene_art.h"
#include "gamekit/settings_art.h"
#include "gamekit/waku_bar_art.h"
#include "gamekit/window_pictures.h"
#include "graphics/device_reset.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_engine.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/gpu.h"
#include "platform/headless/headless.h"
#include "platform/queue.h"
#include "screens/config_page1.h"
#include "script/interpreter.h"
#include "script/message_window.h"
#include "shell/game_folder.h"
#include "shell/game_state.h"
#include "shell/input_state.h"
#include "shell/menu_resources.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "text/msg_layer.h"

namespace {

namespace hl = plat::headless;
using gamekit::Arg;
using gamekit::MessageItem;

using testsupport::At;

// The rebuilds counted where the reset calls them: settings screen 1's and the button bar's.
ScreenResetEntry g_page1Entry;
// Holds the real bar rebuild while counting is on. Null means nothing was swapped in, which
// StopCounting relies on.
void (*g_barRecreate)(WakuBar*) = nullptr;
int g_page1Rebuilds = 0, g_barRebuilds = 0;
void CountPage1Rebuild() {
  ++g_page1Rebuilds;
  g_page1Entry.rebuild();
}
void CountBarRebuild(WakuBar* bar) {
  ++g_barRebuilds;
  g_barRecreate(bar);
}
// Puts the counters in place of the two rebuild functions and keeps the originals for them to
// call. It must run after start-up has filled the tables and only once per run: a second call
// would save the counters as the originals, and each would then call itself without end.
void CountRebuilds() {
  ScreenResetEntry& e = g_ScreenResets[static_cast<int>(ResetScreen::kSettings1)];
  g_page1Entry = e;
  e.rebuild = &CountPage1Rebuild;
  g_barRecreate = g_DeviceResetLinks.bar_recreate;
  g_DeviceResetLinks.bar_recreate = &CountBarRebuild;
}
// Also runs when the test ended before CountRebuilds, so each table is written back only if
// something was saved. Clearing the saved values afterwards makes a repeated call do nothing.
void StopCounting() {
  if (g_page1Entry.rebuild != nullptr) g_ScreenResets[static_cast<int>(ResetScreen::kSettings1)] = g_page1Entry;
  if (g_barRecreate != nullptr) g_DeviceResetLinks.bar_recreate = g_barRecreate;
  g_page1Entry = ScreenResetEntry{};
  g_barRecreate = nullptr;
}

// The defaults are values the checks reject (lost, -1, 0xFF), so a look that was never taken
// cannot pass for a good one.
struct Look {
  bool lost = true, page_open = false, bar = false;
  int page_rebuilds = -1, bar_rebuilds = -1;
  uint8_t lock = 0xFF, input_blocked = 0xFF;
  int32_t mode = -1;
  uint64_t frame = 0;
};
// Renders a frame of its own before reading the hash, so the hash belongs to the state recorded
// here and not to an earlier frame. With a lost device or no engine nothing is drawn and the hash
// stays 0.
Look TakeLook() {
  Look l;
  l.lost = g_Device == nullptr || g_Device->CheckDevice() != plat::GpuStatus::Ok;
  l.page_open = g_ConfigPage1 != nullptr;
  l.bar = g_Gfx != nullptr && g_Gfx->m_msgLayer.m_bar != nullptr;
  l.page_rebuilds = g_page1Rebuilds;
  l.bar_rebuilds = g_barRebuilds;
  l.lock = g_ScriptLock;
  l.input_blocked = g_InputBlocked;
  l.mode = g_GameMode;
  if (g_Gfx != nullptr && !l.lost) {
    g_Gfx->RenderFrame();
    l.frame = g_Device->LastCapturedHash();
  }
  return l;
}

// 0 waiting for the page's click, 1 settings asked for, 2 device lost, 3 activated, 4 done.
int g_step = 0;
Look g_before, g_after, g_activated;
uint64_t Now() { return plat::NowMs64(); }

// Called every 100 ms by the probe window and moves on by at most one step per call. Steps 0 and 1
// wait for their condition, so a slower start only uses up more calls.
void Play() {
  switch (g_step) {
    case 0:
      if (g_GameMode == GameMode::kReading && g_WaitReason == WaitReason::kClickWait && MessageWindowOpen()) {
        plat::SendMessage(plat::kMainWindow, plat::msg::kCommand, kCmdConfig1, 0);
        g_step = 1;
      }
      return;
    case 1:
      if (g_ConfigPage1 == nullptr) return;
      // Counting starts only once the page is open, so building it the first time is not counted.
      CountRebuilds();
      g_before = TakeLook();
      // The loss is set 10 ms ahead, which puts it between this look and the next one 100 ms
      // later.
      hl::LoseDevice(Now() + 10);
      g_step = 2;
      return;
    case 2:
      g_after = TakeLook();
      // The device is intact by now, so this activation must leave both counts alone.
      hl::Activate(Now() + 10, plat::kWaActive, false);
      g_step = 3;
      return;
    case 3:
      g_activated = TakeLook();
      g_step = 4;
      return;
    default:
      return;
  }
}

// The line ends in a page end, so the script stops there waiting for a click, which is the state
// step 0 looks for.
std::vector<uint8_t> PageScenario() {
  gamekit::ScenarioBuilder b;
  b.Cmd(43, {Arg::S("BGHILL2"), Arg::D(0), Arg::D(0), Arg::W(800), Arg::W(600), Arg::W(0),
             Arg::W(0), Arg::Var(7)});
  b.Cmd(36, {Arg::W(0), Arg::W(24), Arg::W(400)});
  b.Message({MessageItem::Line(plat::Utf8ToCp932("「灯りが消えた。」")), MessageItem::PageEnd()});
  b.End();
  return b.Build();
}

class DeviceLossRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForARealRun();
    testsupport::StartProbe();
    g_step = 0;
    g_page1Rebuilds = g_barRebuilds = 0;
    g_before = g_after = g_activated = Look();
  }
  // The tables are global, so the original functions go back for whatever test runs next in this
  // process.
  void TearDown() override { StopCounting(); }
};

TEST_F(DeviceLossRunTest, ALostDeviceIsResetOnceThroughTheWindowProcedureWithTheOpenScreensBuiltAgain) {
  GameFolder folder;
  gamekit::StartupFixture f;
  f.scenario = PageScenario();
  ASSERT_TRUE(folder.Write(f));
  std::filesystem::create_directories(folder.path() + "/CG");
  ASSERT_TRUE(gamekit::WriteScenePictures(folder.path()));
  for (int wallpaper = 0; wallpaper < 4; ++wallpaper) {
    ASSERT_TRUE(gamekit::WriteWindowPictures(folder.path(), wallpaper, 800, 160));
  }
  ASSERT_TRUE(gamekit::WriteWakuBarPictures(folder.path()));
  ASSERT_TRUE(gamekit::WriteSettingsPictures(folder.path()));
  // Gives 110 calls, from 1000 to 11900 ms. Those left over after step 4 do nothing, and the quit
  // at 12500 comes after the last.
  for (uint64_t t = 1000; t < 12000; t += 100) At(t, &Play);
  At(12500, [] { QuitApp(); });
  EXPECT_EQ(WinMain(0, 0, "", 1), 0);

  // Stops here if a step was missed, since the looks below would hold only their defaults.
  ASSERT_EQ(g_step, 4) << "the page, the settings screen and the loss all came";
  EXPECT_FALSE(g_before.lost);
  EXPECT_TRUE(g_before.page_open);
  EXPECT_TRUE(g_before.bar) << "the message window has its button bar";
  EXPECT_EQ(g_before.page_rebuilds, 0);

  EXPECT_FALSE(g_after.lost) << "the activation's retry reset the device";
  EXPECT_EQ(g_after.page_rebuilds, 1) << "exactly one rebuild";
  EXPECT_EQ(g_after.bar_rebuilds, 1);
  EXPECT_TRUE(g_after.page_open);
  EXPECT_TRUE(g_after.bar);
  EXPECT_EQ(g_after.lock, 0);
  EXPECT_EQ(g_after.input_blocked, 0);
  EXPECT_EQ(g_after.mode, g_before.mode);
  // Both looks were checked as not lost, so both hashes come from frames really drawn.
  EXPECT_EQ(g_after.frame, g_before.frame) << "the rebuilt screen shows as before";

  // The counts are running totals: still 1 means that the second activation added none.
  EXPECT_EQ(g_activated.page_rebuilds, 1) << "a plain activation rebuilds nothing";
  EXPECT_EQ(g_activated.bar_rebuilds, 1);
  EXPECT_EQ(g_activated.frame, g_before.frame);
}

}  // namespace
